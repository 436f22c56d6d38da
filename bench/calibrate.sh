#!/usr/bin/env bash
# What the batch counts for a file beside what converting it holds, for every writer and for the
# canvases of GIF screens: photographs of 48 and 100 megapixels (a corpus photograph, mirrored and
# turned into a mosaic so that no encoder finds it repeated) and GIFs of a 15000 x 15000 screen,
# converted at full size, one krbatch run at a time under /usr/bin/time. The count is what
# krbatch logs for the file ("Counted:"); the holding is the peak resident size less the
# process's own baseline: the peak of the same conversion of a 2 MP photograph less its count.
# A row is within its bounds when the count is between the holding and 1.3 times it. A
# benchmark: it never fails a build or CI, and CI never runs it. The runs take minutes and up to
# about 2.5 GB; run nothing else heavy beside it.
#   bench/calibrate.sh         (after scripts/setup.sh; BUILD_DIR and CORPUS_DIR may override)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
krbatch=$build/bench/krbatch
corpus=${CORPUS_DIR:-$root/../shared/corpus}
seed=$corpus/jpeg_photos/Sony_A6400_DSC00007.JPG

"$root/scripts/install-packages.sh" time libvips-tools \
    || { echo "calibrate.sh: cannot install time and libvips-tools" >&2; exit 0; }
[ -x "$krbatch" ] || { echo "calibrate.sh: build krbatch first ($krbatch)" >&2; exit 0; }
[ -f "$seed" ] || { echo "calibrate.sh: no $seed" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A 12000 x 8000 mosaic of the seed, mirrored and turned, cut to width x height as JPEG.
vips flip "$seed" "$work/h.v" horizontal && vips flip "$seed" "$work/v.v" vertical \
    && vips rot "$seed" "$work/r.v" d180 && vips join "$seed" "$work/h.v" "$work/top.v" horizontal \
    && vips join "$work/v.v" "$work/r.v" "$work/bottom.v" horizontal \
    && vips join "$work/top.v" "$work/bottom.v" "$work/mosaic.v" vertical \
    && vips replicate "$work/mosaic.v" "$work/tiles.v" 2 2 \
    || { echo "calibrate.sh: vips failed" >&2; exit 0; }
photo() { # width height
    vips crop "$work/tiles.v" "$work/photo-$1x$2.jpg[Q=92]" 0 0 "$1" "$2" && echo "$work/photo-$1x$2.jpg"
}
small=$(photo 1800 1200)
inputs=("$(photo 8000 6000)" "$(photo 11600 8640)")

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
gif_screen 1 "$work/screen-one.gif"
gif_screen 3 "$work/screen-three.gif"

# Peak resident MiB and counted MiB of one run: format, file.
run() {
    local out=$work/out
    rm -rf "$out" && mkdir -p "$out"
    /usr/bin/time -f 'peak %M' "$krbatch" --threads 1 --set format="$1" --out "$out" "$2" \
        >/dev/null 2>"$work/log"
    local peak counted
    peak=$(awk '/^peak/ { print int($2 / 1024) }' "$work/log")
    counted=$(awk '/^Counted:/ { bytes += $(NF - 1) } END { print int(bytes / 1048576) }' \
        "$work/log")
    echo "$peak $counted"
}

names=(JPEG PNG BMP GIF WebP)
row() { # case format file
    local peak counted base_peak base_counted baseline holding
    read -r peak counted < <(run "$2" "$3")
    read -r base_peak base_counted < <(run "$2" "$small")
    baseline=$((base_peak - base_counted))
    holding=$((peak - baseline))
    printf '| %s | %s | %d | %d | %d | %d | %s |\n' "$1" "${names[$2]}" "$counted" "$peak" \
        "$baseline" "$holding" "$(awk -v c="$counted" -v h="$holding" 'BEGIN {
            printf "%.2f", (h > 0 ? c / h : 0) }')"
}

echo "| case | writer | count MiB | peak MiB | baseline MiB | holding MiB | count / holding |"
echo "|---|---|---:|---:|---:|---:|---:|"
for input in "${inputs[@]}"; do
    for format in 0 1 2 3 4; do
        row "photograph of $(basename "$input" .jpg | cut -d- -f2)" "$format" "$input"
    done
done
row "GIF, one frame on a 15000 x 15000 screen" 0 "$work/screen-one.gif"
row "GIF, three frames on a 15000 x 15000 screen" 0 "$work/screen-three.gif"
