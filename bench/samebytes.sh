#!/usr/bin/env bash
# Converts every file of the sample corpus to every output format and checks that the bytes
# written depend on the file alone: not on what the memory held before (jemalloc filling fresh
# and freed memory with a pattern), not on the file converted before it in the same process, not
# on the number of threads. Prints each output that differs and a count per check and format.
#   bench/samebytes.sh [junk] [after] [threads]     (all three by default)
#     junk     every file at once, THREADS threads, plainly and with MALLOC_CONF=junk:true
#     after    each file alone and right after the file before it, one thread, JOBS at a time
#     threads  every file at once, with 1 thread and with 8 threads (on at most THREADS cores)
# BUILD_DIR, CORPUS_DIR, FORMATS ("0 1 2 3 4"), THREADS (4) and JOBS (4) may override.
# Exit status: 0 when every output is the same, 1 when one differs, 2 when krbatch or the corpus
# is missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Beside the main clone, or two levels up from a work tree.
corpus=${CORPUS_DIR:-$root/../shared/corpus}
[ -d "$corpus" ] || corpus=$root/../../shared/corpus
krbatch=$build/bench/krbatch
formats=${FORMATS:-0 1 2 3 4}
threads=${THREADS:-4}
jobs=${JOBS:-4}
checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(junk after threads)

[ -x "$krbatch" ] || { echo "samebytes.sh: build krbatch first ($krbatch)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -d '' files < <(find "$corpus" -type f ! -name MANIFEST.txt -print0 2>/dev/null | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "samebytes.sh: no files in $corpus (CORPUS_DIR)" >&2; exit 2; }
export krbatch work
differing=0

# Converts every file into a new folder: folder, format, threads, then environment assignments.
convert_all() {
    local out=$1 format=$2 count=$3
    shift 3
    mkdir -p "$out"
    env "$@" "$krbatch" --threads "$count" --set format="$format" --out "$out" "${files[@]}" \
        >/dev/null 2>>"$work/krbatch.log"
}

# Names the outputs of two folders that differ or exist in one only; counts them.
report() { # check format folder-a folder-b
    local changed
    changed=$(diff -rq "$3" "$4" | sed -e "s|^Files $3/\(.*\) and .* differ$|\1|" \
        -e "s|^Only in \($3\|$4\): |only in one run: |")
    local count=0
    [ -z "$changed" ] || count=$(printf '%s\n' "$changed" | wc -l)
    [ -z "$changed" ] || printf '%s\n' "$changed" | sed "s/^/  $1 format $2: /"
    echo "$1 format $2: $count of $(find "$3" -type f | wc -l) outputs differ"
    differing=$((differing + count))
}

check_junk() {
    for format in $formats; do
        convert_all "$work/plain" "$format" "$threads"
        convert_all "$work/junk" "$format" "$threads" MALLOC_CONF=junk:true
        report junk "$format" "$work/plain" "$work/junk"
        rm -rf "$work/plain" "$work/junk"
    done
}

check_threads() {
    local cores
    cores=$(seq -s, 0 $((threads - 1)))
    for format in $formats; do
        convert_all "$work/one" "$format" 1
        convert_all "$work/eight" "$format" 8 taskset -c "$cores"
        report threads "$format" "$work/one" "$work/eight"
        rm -rf "$work/one" "$work/eight"
    done
}

# One file converted alone and after another, under fixed names so that the outputs of the two
# cannot take each other's names; prints the file when its outputs differ.
after_one() { # format previous subject index
    local dir=$work/after/$1/$4
    mkdir -p "$dir/in" "$dir/alone" "$dir/after"
    local previous=$dir/in/previous.${2##*.} subject=$dir/in/subject.${3##*.}
    ln -s "$2" "$previous"
    ln -s "$3" "$subject"
    "$krbatch" --threads 1 --set format="$1" --out "$dir/alone" "$subject" >/dev/null 2>&1
    "$krbatch" --threads 1 --set format="$1" --out "$dir/after" "$previous" "$subject" \
        >/dev/null 2>&1
    rm -f "$dir/after"/previous*
    diff -rq "$dir/alone" "$dir/after" >/dev/null || echo "  after format $1: ${3#"$corpus"/}"
    rm -rf "$dir"
}
export -f after_one
export corpus

check_after() {
    for format in $formats; do
        local list=$work/after-$format.txt
        for i in "${!files[@]}"; do
            local previous=${files[$(((i + ${#files[@]} - 1) % ${#files[@]}))]}
            printf '%s\0' "$format" "$previous" "${files[$i]}" "$i"
        done | xargs -0 -n 4 -P "$jobs" bash -c 'after_one "$@"' _ | tee "$list"
        local count
        count=$(wc -l <"$list")
        echo "after format $format: $count of ${#files[@]} files differ"
        differing=$((differing + count))
    done
}

for check in "${checks[@]}"; do
    case $check in
    junk) check_junk ;;
    after) check_after ;;
    threads) check_threads ;;
    *) echo "samebytes.sh: unknown check $check" >&2; exit 2 ;;
    esac
done
echo "differing: $differing"
[ "$differing" -eq 0 ]
