#!/usr/bin/env bash
# Time and peak memory of one photograph at the pixel limit (16384 x 16384, 2^28 pixels) converted
# into each output format, at full size, one run at a time. WebP holds at most 16383 pixels a
# side: it refuses that photograph before decoding it, so it also gets a photograph of 16383 x
# 16383. krbatch makes both from a photo of the shared corpus. A benchmark: it never fails a build
# or CI, and CI never runs it. The runs take minutes and up to about 10 GB; run nothing else
# heavy beside it.
#   bench/pixellimit.sh        (after scripts/setup.sh; BUILD_DIR and CORPUS_DIR may override)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
krbatch=$build/bench/krbatch

"$root/scripts/install-packages.sh" time \
    || { echo "pixellimit.sh: cannot install time" >&2; exit 0; }
[ -x "$krbatch" ] || { echo "pixellimit.sh: build krbatch first ($krbatch)" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/krbatchruns.sh"

make_photo 16384 16384 "$work/limit"
make_photo 16383 16383 "$work/webp-limit"

echo "| case | threads | seconds | peak MB | outputs |"
echo "|---|---:|---:|---:|---:|"
names=(JPEG PNG BMP GIF WebP)
for format in 0 1 2 3 4; do
    measure "16384 x 16384 to ${names[format]}" 1 "$work/limit" --set format=$format
done
measure "16383 x 16383 to WebP" 1 "$work/webp-limit" --set format=4
