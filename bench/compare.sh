#!/usr/bin/env bash
# Runs krbatch and the tools a user would otherwise reach for (ImageMagick, libvips) side by side
# on the same real inputs and prints images/s, peak memory, output size and, for GIF, the PSNR
# against the source frames. A benchmark: it never fails a build or CI, and CI never runs it.
#   bench/compare.sh            (after scripts/setup.sh; BUILD_DIR and CORPUS_DIR may override)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
corpus=${CORPUS_DIR:-$root/../shared/corpus}
krbatch=$build/bench/krbatch
# ImageMagick by full path: another "convert" may come first on PATH.
im_convert=/usr/bin/convert
im_mogrify=/usr/bin/mogrify
im_compare=/usr/bin/compare
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
text="Vantrel Pictomerande"
min_photos=40

install_peers() {
    local missing=()
    [ -x "$im_mogrify" ] || missing+=(imagemagick)
    command -v vips >/dev/null || missing+=(libvips-tools)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

install_peers || { echo "compare.sh: cannot install the peer tools" >&2; exit 0; }
[ -x "$krbatch" ] || { echo "compare.sh: build krbatch first ($krbatch)" >&2; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The photographs, repeated under distinct names until there are at least min_photos.
mkdir -p "$work/photos"
round=0
while [ "$(find "$work/photos" -type l | wc -l)" -lt $min_photos ]; do
    round=$((round + 1))
    for photo in "$corpus"/jpeg_photos/*; do
        ln -s "$photo" "$work/photos/r${round}_$(basename "$photo")"
    done
done
photos=("$work"/photos/*)

# The animated GIFs: more than one frame as ImageMagick counts them.
gifs=()
for gif in "$corpus"/gif/*.gif; do
    frames=$("$im_convert" "$gif" -format '%n\n' info: 2>/dev/null | head -1)
    [ "${frames:-0}" -gt 1 ] && gifs+=("$gif")
done

# Overlay for vips, which has no one-step text annotation.
"$im_convert" -background none -fill white -font "$font" -pointsize 48 label:"$text" \
    "$work/overlay.png"
overlay_w=$(vipsheader -f width "$work/overlay.png")
overlay_h=$(vipsheader -f height "$work/overlay.png")

vips_photo() { # input output-folder
    local thumb=$work/thumb.v
    vips thumbnail "$1" "$thumb" 1920 || return
    local height
    height=$(vipsheader -f height "$thumb")
    vips composite2 "$thumb" "$work/overlay.png" "$2/$(basename "${1%.*}").jpg[Q=85]" over \
        --x $((1920 - overlay_w)) --y $((height - overlay_h))
}

vips_animation() { # input output-folder suffix
    vips copy "$1[n=-1]" "$2/$(basename "${1%.*}").$3"
}

im_animation() { # input output-folder suffix
    "$im_convert" "$1" -quality 90 "$2/$(basename "${1%.*}").$3"
}

for_each() { # function args-after-input... -- inputs...
    local function=$1
    shift
    local args=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    for input in "$@"; do "$function" "$input" "${args[@]}"; done
}

# PSNR of the output's frames against the source's, both composed, from the mean squared error
# pooled over every frame of every file. Alpha is dropped on both sides: our encoder writes
# transparent pixels opaque, in their own colour.
gif_psnr() { # output-folder source-files...
    local folder=$1 total=0 count=0
    shift
    for source in "$@"; do
        local output
        output=$folder/$(basename "$source")
        [ -f "$output" ] || continue
        rm -rf "$work/a" "$work/b"
        mkdir "$work/a" "$work/b"
        for side in a b; do
            local file=$source
            [ $side = b ] && file=$output
            "$im_convert" "$file" -coalesce -alpha off "PNG24:$work/$side/%04d.png" 2>/dev/null
        done
        for frame in "$work"/a/*.png; do
            local other mse
            other=$work/b/$(basename "$frame")
            [ -f "$other" ] || continue
            mse=$("$im_compare" -metric MSE "$frame" "$other" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
            total=$(awk -v a="$total" -v b="${mse:-0}" 'BEGIN { print a + b }')
            count=$((count + 1))
        done
    done
    awk -v t="$total" -v n=$count 'BEGIN {
        if (n == 0) print "n/a"; else if (t == 0) print "identical";
        else printf "%.1f dB over %d frames\n", -10 * log(t / n) / log(10), n }'
}

rows=()
measure() { # task tool count output-folder command...
    local task=$1 tool=$2 count=$3 folder=$4
    shift 4
    mkdir -p "$folder"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr"
    local seconds kilobytes
    read -r seconds kilobytes < <(tail -1 "$work/time")
    local size
    size=$(du -sb "$folder" | cut -f1)
    local rate
    rate=$(awk -v n="$count" -v s="$seconds" 'BEGIN { print (s > 0 ? n / s : 0) }')
    rows+=("$(printf '%-22s %-12s %6d %8.2f %8.2f %8d %10.1f' "$task" "$tool" "$count" \
        "$seconds" "$rate" $((kilobytes / 1024)) "$(awk -v b="$size" 'BEGIN { print b / 1048576 }')")")
}

out=$work/out
measure "resize+text+jpeg85" krbatch ${#photos[@]} "$out/a-kr" \
    "$krbatch" --set resizeWidth=1920 --set text="$text" --set textSize=48 \
    --set textColor=#ffffffff --set jpegQuality=85 --out "$out/a-kr" "${photos[@]}"
measure "resize+text+jpeg85" imagemagick ${#photos[@]} "$out/a-im" \
    "$im_mogrify" -path "$out/a-im" -auto-orient -resize 1920x -gravity southeast -font "$font" \
    -pointsize 48 -fill white -annotate +0+0 "$text" -quality 85 "${photos[@]}"
measure "resize+text+jpeg85" vips ${#photos[@]} "$out/a-vips" \
    bash -c "$(declare -f vips_photo for_each); work='$work' overlay_w=$overlay_w overlay_h=$overlay_h \
        for_each vips_photo '$out/a-vips' -- \"\$@\"" _ "${photos[@]}"

animation_task() { # task label-key format-index suffix krbatch-settings...
    local task=$1 key=$2 format=$3 suffix=$4
    shift 4
    measure "$task" krbatch ${#gifs[@]} "$out/$key-kr" \
        "$krbatch" --set format="$format" "$@" --out "$out/$key-kr" "${gifs[@]}"
    measure "$task" imagemagick ${#gifs[@]} "$out/$key-im" \
        bash -c "$(declare -f im_animation for_each); im_convert=$im_convert \
            for_each im_animation '$out/$key-im' $suffix -- \"\$@\"" _ "${gifs[@]}"
    measure "$task" vips ${#gifs[@]} "$out/$key-vips" \
        bash -c "$(declare -f vips_animation for_each); \
            for_each vips_animation '$out/$key-vips' $suffix -- \"\$@\"" _ "${gifs[@]}"
}
animation_task "gif re-encode" b 3 gif
animation_task "animated webp q90" c 4 webp --set webpQuality=90

echo "cores: $(nproc) (shared with other work; figures vary from run to run)"
printf '%-22s %-12s %6s %8s %8s %8s %10s\n' task tool images seconds images/s "peak MB" "output MB"
printf '%s\n' "${rows[@]}"
echo
echo "GIF PSNR against the source frames (composed, alpha dropped):"
for tool in kr im vips; do
    printf '  %-12s %s\n' "$tool" "$(gif_psnr "$out/b-$tool" "${gifs[@]}")"
done
exit 0
