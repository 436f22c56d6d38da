#!/usr/bin/env bash
# Peak memory of a batch with one thread and with THREADS (all cores by default), on inputs that
# hold many pixels: large scans among small photos, and a tiny GIF whose header declares a screen
# of 244 million pixels. krbatch makes its own inputs from a photo of the shared corpus. A
# benchmark: it never fails a build or CI, and CI never runs it.
#   bench/memory.sh            (after scripts/setup.sh; BUILD_DIR, CORPUS_DIR and THREADS may
#                               override)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
krbatch=$build/bench/krbatch
threads=${THREADS:-$(nproc)}

"$root/scripts/install-packages.sh" time || { echo "memory.sh: cannot install time" >&2; exit 0; }
[ -x "$krbatch" ] || { echo "memory.sh: build krbatch first ($krbatch)" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/krbatchruns.sh"

copies() { # source count prefix folder
    for i in $(seq 1 "$2"); do cp "$1" "$4/$3$i.${1##*.}"; done
}

mkdir -p "$work/scans" "$work/gifs"
make_photo 16000 16000 "$work/make-scan"
make_photo 1600 1200 "$work/make-small"
copies "$work/make-scan"/*.jpg 6 scan "$work/scans"
copies "$work/make-small"/*.jpg 40 small "$work/scans"
echo 'AAD///8JACBmdHkA/yz+/wEDAYMAAAAANGY=' | base64 -d >"$work/screen.gif"
copies "$work/screen.gif" 8 screen "$work/gifs"

echo "| case | threads | seconds | peak MB | outputs |"
echo "|---|---:|---:|---:|---:|"
for count in 1 "$threads"; do
    measure "6 scans of 16000 x 16000 among 40 photos of 1600 x 1200" "$count" "$work/scans"
done
mkdir -p "$work/two-gifs"
cp "$work/gifs/screen1.gif" "$work/gifs/screen2.gif" "$work/two-gifs/"
measure "2 GIFs declaring an 8192 x 29798 screen" 1 "$work/two-gifs"
measure "2 GIFs declaring an 8192 x 29798 screen" 2 "$work/two-gifs"
measure "8 GIFs declaring an 8192 x 29798 screen" "$threads" "$work/gifs"
