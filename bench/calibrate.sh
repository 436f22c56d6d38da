#!/usr/bin/env bash
# What the batch counts for a file beside what converting it holds, for every writer, the
# canvases of GIF screens and every reader shape the count knows (bench/calibratereaders.sh):
# inputs made at run time in a temporary folder, converted at full size, one krbatch run at a
# time under /usr/bin/time. The count is what krbatch logs for the file ("Counted:").
# Each file is converted twice: on an allocator that keeps nothing it freed
# (MALLOC_CONF=thp:never,dirty_decay_ms:0,muzzy_decay_ms:0), whose peak is what the conversion
# holds at once, and on the program's own options, which keep freed blocks for the next file. The
# holding is the first peak less the process's own baseline (the peak of converting a 2 MP
# photograph to the same format, less its count); a row is within its bounds when the count is
# between the holding and 1.3 times it. The second peak less the first is shown as kept.
# A benchmark: it never fails a build or CI, and CI never runs it. The runs take about a quarter
# of an hour and up to about 2.5 GB; run nothing else heavy beside it.
#   bench/calibrate.sh [writers|readers]   (after scripts/setup.sh; BUILD_DIR, CORPUS_DIR,
#                                           READER_SIZE=WIDTHxHEIGHT may override)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
krbatch=$build/bench/krbatch
corpus=${CORPUS_DIR:-$root/../shared/corpus}
seed=$corpus/jpeg_photos/Sony_A6400_DSC00007.JPG
parts=${1:-writers readers}

"$root/scripts/install-packages.sh" time libvips-tools imagemagick libheif-examples webp \
    libjpeg-turbo-progs libtiff-tools \
    || { echo "calibrate.sh: cannot install the tools that make the inputs" >&2; exit 0; }
[ -x "$krbatch" ] || { echo "calibrate.sh: build krbatch first ($krbatch)" >&2; exit 0; }
[ -f "$seed" ] || { echo "calibrate.sh: no $seed" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
lean_allocator=thp:never,dirty_decay_ms:0,muzzy_decay_ms:0

# A 12000 x 8000 mosaic of the seed, mirrored and turned, so that no encoder finds it repeated.
vips flip "$seed" "$work/h.v" horizontal && vips flip "$seed" "$work/v.v" vertical \
    && vips rot "$seed" "$work/r.v" d180 && vips join "$seed" "$work/h.v" "$work/top.v" horizontal \
    && vips join "$work/v.v" "$work/r.v" "$work/bottom.v" horizontal \
    && vips join "$work/top.v" "$work/bottom.v" "$work/mosaic.v" vertical \
    && vips replicate "$work/mosaic.v" "$work/tiles.v" 2 2 \
    || { echo "calibrate.sh: vips failed" >&2; exit 0; }
photo() { # width height: the mosaic cut to that size, as JPEG
    vips crop "$work/tiles.v" "$work/photo-$1x$2.jpg[Q=92]" 0 0 "$1" "$2" && echo "$work/photo-$1x$2.jpg"
}
small=$(photo 1800 1200)

# Peak resident KiB and counted KiB of one run: allocator options ("" for the program's own),
# format, file.
run() {
    local out=$work/out
    rm -rf "$out" && mkdir -p "$out"
    MALLOC_CONF=$1 /usr/bin/time -f 'peak %M' "$krbatch" --threads 1 --set format="$2" \
        --out "$out" "$3" >/dev/null 2>"$work/log"
    local peak counted
    peak=$(awk '/^peak/ { print $2 }' "$work/log")
    counted=$(awk '/^Counted:/ { bytes += $(NF - 1) } END { print int(bytes / 1024) }' "$work/log")
    echo "$peak $counted"
}

# The process's own share of a run's peak: the small photograph's peak less its count, once for
# each format.
declare -A baselines
baseline() { # format
    if [ -z "${baselines[$1]:-}" ]; then
        local peak counted
        read -r peak counted < <(run "$lean_allocator" "$1" "$small")
        baselines[$1]=$((peak - counted))
    fi
    echo "${baselines[$1]}"
}

names=(JPEG PNG BMP GIF WebP)
row() { # case format file [why a row may stand outside its bounds]
    if [ ! -f "$3" ]; then
        printf '| %s | %s | input not made | | | | | | | |\n' "$1" "${names[$2]}"
        return
    fi
    local peak counted own_peak base
    base=$(baseline "$2")
    read -r peak counted < <(run "$lean_allocator" "$2" "$3")
    read -r own_peak _ < <(run "" "$2" "$3")
    awk -v case="$1" -v writer="${names[$2]}" -v c="$counted" -v p="$peak" -v b="$base" \
        -v own="$own_peak" -v why="${4:-}" 'BEGIN {
        h = p - b
        if (c == 0) verdict = "not counted"
        else if (h < 10240 && c < 10240) verdict = "too small to judge beside the baseline"
        else if (c < h) verdict = "short"
        else if (c > 1.3 * h) verdict = "over 1.3"
        else verdict = "within"
        if (verdict != "within" && why != "") verdict = verdict ": " why
        printf "| %s | %s | %.0f | %.0f | %.0f | %.0f | %s | %.0f | %.0f | %s |\n", case, writer,
            c / 1024, p / 1024, b / 1024, h / 1024, (c > 0 && h > 0 ? sprintf("%.2f", c / h) : "-"),
            own / 1024, (own - p) / 1024, verdict }'
}

header() {
    echo "| case | writer | count MiB | peak MiB | baseline MiB | holding MiB | count / holding |" \
        "peak MiB, own options | kept MiB | row |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---|"
}

# A GIF89a of a 15000 x 15000 screen holding frames of one pixel each.
gif_screen() { # frames path
    python3 - "$1" "$2" <<'EOF'
import struct, sys
frames, path = int(sys.argv[1]), sys.argv[2]
data = b"GIF89a" + struct.pack("<HH", 15000, 15000) + bytes([0x80, 0, 0, 0, 0, 0, 255, 255, 255])
for i in range(frames):
    data += b"\x2c" + struct.pack("<HHHH", i, 0, 1, 1) + b"\x00\x02\x02\x4c\x01\x00"
open(path, "wb").write(data + b";")
EOF
}

writer_rows() {
    local input format
    for input in "$(photo 8000 6000)" "$(photo 11600 8640)"; do
        for format in 0 1 2 3 4; do
            row "photograph of $(basename "$input" .jpg | cut -d- -f2)" "$format" "$input"
        done
    done
    gif_screen 1 "$work/screen-one.gif"
    gif_screen 3 "$work/screen-three.gif"
    row "GIF, one frame on a 15000 x 15000 screen" 0 "$work/screen-one.gif" "the JPEG writer's \
allowance for the file it encodes, a byte a pixel for a photograph at any quality, where a blank \
screen encodes to almost nothing"
    row "GIF, three frames on a 15000 x 15000 screen" 0 "$work/screen-three.gif"
}

header
for part in $parts; do
    case $part in
    writers) writer_rows ;;
    readers)
        # shellcheck source=bench/calibratereaders.sh
        source "$root/bench/calibratereaders.sh"
        ;;
    esac
done
