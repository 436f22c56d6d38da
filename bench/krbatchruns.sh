# Sourced by the memory benchmarks: inputs made by krbatch from a photo of the shared corpus, and
# krbatch runs measured with /usr/bin/time, one at a time. The script that sources it sets krbatch
# and work (a folder of its own) first.

corpus=${CORPUS_DIR:-$root/../shared/corpus}
seed=$(ls "$corpus"/jpeg_photos/* 2>/dev/null | head -1)
[ -n "$seed" ] || { echo "$(basename "$0"): no photo in $corpus/jpeg_photos" >&2; exit 0; }
export QT_QPA_PLATFORM=offscreen

# krbatch resizes the seed photo to width x height, as JPEG, into folder.
make_photo() { # width height folder
    mkdir -p "$3"
    "$krbatch" --threads 1 --set resizeEnabled=1 --set resizeMode=3 --set resizeWidth="$1" \
        --set resizeHeight="$2" --set enlargeSmall=1 --set jpegQuality=80 --out "$3" \
        "$seed" >/dev/null 2>&1
}

# Prints one row: case, threads, seconds, peak resident MB, files written.
measure() { # case threads folder-of-inputs [krbatch-arguments...]
    local name=$1 threads=$2 inputs=$3
    shift 3
    local out=$work/out-$RANDOM
    mkdir -p "$out"
    local report
    report=$( { /usr/bin/time -f 'peak %M' "$krbatch" --threads "$threads" "$@" --out "$out" \
        "$inputs"/* >"$work/log"; } 2>&1 | grep '^peak')
    local seconds outputs
    seconds=$(grep -o 'seconds [0-9.]*' "$work/log" | cut -d' ' -f2)
    outputs=$(grep -o 'outputs [0-9]*' "$work/log" | cut -d' ' -f2)
    printf '| %s | %s | %s | %d | %s |\n' "$name" "$threads" "$seconds" \
        $(( ${report#peak } / 1024 )) "$outputs"
    rm -rf "$out"
}
