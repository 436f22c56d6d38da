#!/usr/bin/env bash
# Runs krbatch and the tools a user would otherwise reach for (ImageMagick, libvips, Pillow) side
# by side on the same real inputs and prints images/s, peak memory, output size and, for GIF, the
# PSNR against the source frames. krbatch runs with one thread and with THREADS (all cores by
# default), also converting a folder of the photographs into itself; the peers run one process
# per file, THREADS at a time. Beside the load it prints the share of CPU time the hypervisor
# stole during the run. A benchmark: it never fails a build or CI, and CI never runs it.
#   bench/compare.sh            (after scripts/setup.sh; BUILD_DIR, CORPUS_DIR, THREADS and
#                                MIN_PHOTOS may override)
# BEFORE_BUILD_DIR names the build folder of an earlier version: its krbatch then runs every
# krbatch row too, right after this one's ("was x1"), and the outputs of both are compared.
# ROUNDS (1) runs every krbatch row that many times, the two builds in turn, and keeps the
# fastest run of each: a busy machine's noise is then less likely to decide between them.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
corpus=${CORPUS_DIR:-$root/../shared/corpus}
krbatch=$build/bench/krbatch
krbatch_before=${BEFORE_BUILD_DIR:+$BEFORE_BUILD_DIR/bench/krbatch}
# ImageMagick by full path: another "convert" may come first on PATH.
im_convert=/usr/bin/convert
im_mogrify=/usr/bin/mogrify
im_compare=/usr/bin/compare
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
text="Vantrel Pictomerande"
min_photos=${MIN_PHOTOS:-40}
threads=${THREADS:-$(nproc)}
rounds=${ROUNDS:-1}
# Debian's interpreter, where python3-pil installs; another python3 may come first on PATH.
python=/usr/bin/python3

"$root/scripts/install-packages.sh" imagemagick libvips-tools time python3-pil \
    || { echo "compare.sh: cannot install the peer tools" >&2; exit 0; }
for binary in "$krbatch" $krbatch_before; do
    [ -x "$binary" ] || { echo "compare.sh: build krbatch first ($binary)" >&2; exit 0; }
done

# Stolen and total CPU time so far, in ticks (guest time is counted in user time already).
cpu_ticks() {
    awk '/^cpu / { print $9, $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 }' /proc/stat
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r steal_before ticks_before < <(cpu_ticks)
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
heif=("$corpus"/heif/*)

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
    local thumb=$work/thumb.$$.v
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

im_photo() { # input output-folder
    "$im_mogrify" -path "$2" -auto-orient -resize 1920x -gravity southeast -font "$font" \
        -pointsize 48 -fill white -annotate +0+0 "$text" -quality 85 "$1"
}
export im_convert im_mogrify font text work overlay_w overlay_h
export -f vips_photo vips_animation im_animation im_photo

# Runs function on every input, threads processes at a time.
in_parallel() { # function args-after-input... -- inputs...
    local function=$1
    shift
    local args=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    printf '%s\0' "$@" | xargs -0 -P "$threads" -I{} bash -c "$function \"\$@\"" _ {} "${args[@]}"
}

# Pillow: draft mode (libjpeg's reduced DCT scale), then resize to width, text and JPEG 85, over a
# pool; a width of 0 turns the images upright at full size and writes JPEG 90.
pillow_photos() { # output-folder processes width inputs...
    "$python" - "$@" <<'PY'
import os, sys
from multiprocessing import Pool
from PIL import Image, ImageDraw, ImageFont, ImageOps

folder, processes, width, inputs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

def full_size(path):
    image = ImageOps.exif_transpose(Image.open(path))
    name = os.path.splitext(os.path.basename(path))[0] + ".jpg"
    image.save(os.path.join(folder, name), quality=90)

def convert(path):
    if width == 0:
        return full_size(path)
    image = Image.open(path)
    image.draft("RGB", (width, width * image.height // image.width))
    image = ImageOps.exif_transpose(image)
    image = image.resize((width, round(image.height * width / image.width)), Image.BICUBIC)
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 48)
    text = "Vantrel Pictomerande"
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text((image.width - right, image.height - bottom), text, font=font, fill="white")
    name = os.path.splitext(os.path.basename(path))[0] + ".jpg"
    image.save(os.path.join(folder, name), quality=85)

if processes == 1:
    for path in inputs:
        convert(path)
else:
    with Pool(processes) as pool:
        pool.map(convert, inputs, chunksize=1)
PY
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
# Adds a row; keeps in seconds how long the command took.
measure() { # task tool count output-folder command...
    local task=$1 tool=$2 count=$3 folder=$4
    shift 4
    mkdir -p "$folder"
    local size_before
    size_before=$(du -sb "$folder" | cut -f1)
    /usr/bin/time -f '%e %M %R' -o "$work/time" "$@" >/dev/null 2>"$work/stderr"
    local kilobytes faults
    read -r seconds kilobytes faults < <(tail -1 "$work/time")
    local size
    size=$(($(du -sb "$folder" | cut -f1) - size_before))
    local rate
    rate=$(awk -v n="$count" -v s="$seconds" 'BEGIN { print (s > 0 ? n / s : 0) }')
    rows+=("$(printf '%-22s %-12s %6d %8.2f %8.2f %8d %10.1f %10d' "$task" "$tool" "$count" \
        "$seconds" "$rate" $((kilobytes / 1024)) "$(awk -v b="$size" 'BEGIN { print b / 1048576 }')" \
        $((faults / count)))")
}

# measure, for a function of this script, run in a bash of its own.
measure_function() { # task tool count output-folder function args...
    local task=$1 tool=$2 count=$3 folder=$4 function=$5
    shift 5
    measure "$task" "$tool" "$count" "$folder" bash -c "$(declare -f in_parallel pillow_photos)
        threads=$threads; python=$python; $function \"\$@\"" _ "$@"
}

# Adds the row of the fastest of the runs given as "seconds|row".
keep_fastest() { # runs...
    rows+=("$(printf '%s\n' "$@" | sort -t'|' -k1,1g | head -1 | cut -d'|' -f2-)")
}

# Runs runner rounds times for this build and for the earlier one, in turn, each into an emptied
# folder, and keeps the fastest row of each. runner measures one run; it is called with a krbatch
# binary, the row's tool name and the output folder.
in_turns() { # runner threads output-folder
    local runner=$1 threads=$2 folder=$3 mine=() theirs=()
    for ((round = 0; round < rounds; round++)); do
        rm -rf "$folder"
        $runner "$krbatch" "krbatch x$threads" "$folder"
        mine+=("$seconds|${rows[-1]}")
        unset 'rows[-1]'
        [ -z "$krbatch_before" ] && continue
        rm -rf "$folder-was"
        $runner "$krbatch_before" "was x$threads" "$folder-was"
        theirs+=("$seconds|${rows[-1]}")
        unset 'rows[-1]'
    done
    keep_fastest "${mine[@]}"
    [ ${#theirs[@]} -eq 0 ] || keep_fastest "${theirs[@]}"
}

# One krbatch run of measure_krbatch's task.
run_krbatch() { # binary tool output-folder
    measure "$run_task" "$2" "$run_count" "$3" "$1" --threads "$run_threads" --out "$3" \
        "${run_arguments[@]}"
}

# krbatch on threads threads, and the earlier build's krbatch into folder-was.
measure_krbatch() { # task threads count output-folder krbatch-arguments...
    run_task=$1 run_threads=$2 run_count=$3
    local folder=$4
    shift 4
    run_arguments=("$@")
    in_turns run_krbatch "$run_threads" "$folder"
}

out=$work/out
photo_task="resize+text+jpeg85"
kr_photo_settings=(--set resizeWidth=1920 --set text="$text" --set textSize=48
    --set textColor=#ffffffff --set jpegQuality=85)
for count in 1 "$threads"; do
    measure_krbatch "$photo_task" "$count" ${#photos[@]} "$out/a-kr$count" \
        "${kr_photo_settings[@]}" "${photos[@]}"
done
measure_function "$photo_task" "magick x$threads" ${#photos[@]} "$out/a-im" \
    in_parallel im_photo "$out/a-im" -- "${photos[@]}"
measure_function "$photo_task" "vips x$threads" ${#photos[@]} "$out/a-vips" \
    in_parallel vips_photo "$out/a-vips" -- "${photos[@]}"
measure_function "$photo_task" "pillow x1" ${#photos[@]} "$out/a-pil1" \
    pillow_photos "$out/a-pil1" 1 1920 "${photos[@]}"
measure_function "$photo_task" "pillow x$threads" ${#photos[@]} "$out/a-pil" \
    pillow_photos "$out/a-pil" "$threads" 1920 "${photos[@]}"
# In place: the output folder is the input folder, overwrite off, so the outputs land beside
# the photographs. Copies, not links: the outputs are written beside them; each run gets its own.
run_in_place() { # binary tool output-folder
    mkdir -p "$3"
    cp -L "${photos[@]}" "$3"
    local copies=("$3"/*)
    measure "resize+text in place" "$2" ${#copies[@]} "$3" "$1" --threads "$run_threads" \
        "${kr_photo_settings[@]}" --set overwrite=off --out "$3" "${copies[@]}"
}
for run_threads in 1 "$threads"; do
    in_turns run_in_place "$run_threads" "$out/d-kr$run_threads"
done
# No watermark: vipsthumbnail alone, one process for all files.
measure "resize+jpeg85 (no text)" "vipsthumb x1" ${#photos[@]} "$out/a-vt1" \
    vipsthumbnail --size 1920x -o "$out/a-vt1/%s.jpg[Q=85]" "${photos[@]}"
measure_krbatch "resize+jpeg85 (no text)" 1 ${#photos[@]} "$out/a-krnt" \
    --set resizeWidth=1920 --set jpegQuality=85 "${photos[@]}"

# What the program does with its default settings: every image at full size, upright, as JPEG
# 90. The peers turn photographs upright too; libvips reads the first image of a HEIF file only.
im_full_size() { # input output-folder
    "$im_convert" "$1" -auto-orient -quality 90 "$2/$(basename "${1%.*}").jpg"
}
vips_full_size() { # input output-folder
    vips autorot "$1" "$2/$(basename "${1%.*}").jpg[Q=90]"
}
export -f im_full_size vips_full_size
full_size_task() { # task key inputs...
    local task=$1 key=$2
    shift 2
    for count in 1 "$threads"; do
        measure_krbatch "$task" "$count" $# "$out/$key-kr$count" "$@"
    done
    measure_function "$task" "magick x$threads" $# "$out/$key-im" \
        in_parallel im_full_size "$out/$key-im" -- "$@"
    measure_function "$task" "vips x$threads" $# "$out/$key-vips" \
        in_parallel vips_full_size "$out/$key-vips" -- "$@"
}
full_size_task "full size jpeg90" e "${photos[@]}"
measure_function "full size jpeg90" "pillow x$threads" ${#photos[@]} "$out/e-pil" \
    pillow_photos "$out/e-pil" "$threads" 0 "${photos[@]}"
full_size_task "heif full size jpeg90" f "${heif[@]}"

animation_task() { # task label-key format-index suffix krbatch-settings...
    local task=$1 key=$2 format=$3 suffix=$4
    shift 4
    for count in 1 "$threads"; do
        measure_krbatch "$task" "$count" ${#gifs[@]} "$out/$key-kr$count" \
            --set format="$format" "$@" "${gifs[@]}"
    done
    measure_function "$task" "magick x$threads" ${#gifs[@]} "$out/$key-im" \
        in_parallel im_animation "$out/$key-im" "$suffix" -- "${gifs[@]}"
    measure_function "$task" "vips x$threads" ${#gifs[@]} "$out/$key-vips" \
        in_parallel vips_animation "$out/$key-vips" "$suffix" -- "${gifs[@]}"
}
animation_task "gif re-encode" b 3 gif
animation_task "animated webp q90" c 4 webp --set webpQuality=90

read -r steal_after ticks_after < <(cpu_ticks)
steal=$(awk -v s=$((steal_after - steal_before)) -v t=$((ticks_after - ticks_before)) \
    'BEGIN { printf "%.1f", (t > 0 ? 100 * s / t : 0) }')
echo "cores: $(nproc), $threads at a time; load average before: $load_before," \
    "after: $(cut -d' ' -f1-3 /proc/loadavg); steal: $steal % of CPU time during the run"
echo "peak MB: largest resident size of any one process (the peers run THREADS processes at once);"
echo "faults/img: minor page faults of the whole run (every process of it) per image"
printf '%-22s %-12s %6s %8s %8s %8s %10s %10s\n' task tool images seconds images/s "peak MB" \
    "output MB" faults/img
printf '%s\n' "${rows[@]}"
echo
same() { # folder folder label
    diff -r -q "$1" "$2" >/dev/null && echo "$3: identical" || echo "$3: DIFFER"
}
for task in a b c d e f; do
    same "$out/$task-kr1" "$out/$task-kr$threads" "krbatch x1 and x$threads outputs of $task"
done
if [ -n "$krbatch_before" ]; then
    for folder in "$out"/*-was; do
        same "$folder" "${folder%-was}" "outputs of $(basename "${folder%-was}") and of the earlier build"
    done
fi
echo
echo "GIF PSNR against the source frames (composed, alpha dropped):"
for tool in kr1 im vips; do
    printf '  %-12s %s\n' "$tool" "$(gif_psnr "$out/b-$tool" "${gifs[@]}")"
done
exit 0
