# shellcheck shell=bash disable=SC2154  # work, corpus and row come from bench/calibrate.sh
# The reader rows of bench/calibrate.sh, which sources this file: every reader shape of
# docs/ARCHITECTURE.md's reader table, made at run time from the mosaic (READER_SIZE, 6000x4000 by
# default) with libvips, ImageMagick, libheif's, libwebp's, libjpeg's and libtiff's tools, and
# the corpus's HEIF and camera files, each converted to JPEG.
size=${READER_SIZE:-6000x4000}
width=${size%x*}
height=${size#*x}
frame_width=$((width * 2 / 3))
frame_height=$((height * 2 / 3))
in=$work/readers
mkdir -p "$in"

# The pictures every input is made from: colour, grey, with an alpha channel, and 16-bit.
vips crop "$work/tiles.v" "$in/rgb.v" 0 0 "$width" "$height"
vips colourspace "$in/rgb.v" "$in/grey.v" b-w
vips bandjoin "$in/rgb.v $in/grey.v" "$in/rgba.v"
vips colourspace "$in/rgb.v" "$in/rgb16.v" rgb16
vips colourspace "$in/rgb.v" "$in/grey16.v" grey16
for picture in rgb grey rgba rgb16 grey16; do
    vips pngsave "$in/$picture.v" "$in/$picture.png" --compression 1
done
vips crop "$work/tiles.v" "$in/frame.png" 0 0 "$frame_width" "$frame_height"
vips crop "$work/tiles.v" "$in/frame-2.png" "$frame_width" 0 "$frame_width" "$frame_height"
vips crop "$work/tiles.v" "$in/frame-3.png" 0 "$frame_height" "$frame_width" "$frame_height"
frames=("$in/frame.png" "$in/frame-2.png" "$in/frame-3.png")

# Chunks, entries and documents that wrap a picture, written by hand.
wrap() { # kind source target
    python3 - "$@" <<'EOF'
import base64, gzip, struct, sys, zlib
kind, source, target = sys.argv[1:4]
data = open(source, "rb").read() if kind != "animation" else b""

def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

if kind == "texts":  # 16 compressed texts of 4 MB each (libpng's most is 8 MB) after the header
    text = png_chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"calibration " * 350000, 9))
    out = data[:33] + text * 16 + data[33:]
elif kind == "tga":  # the raw RGB samples of a picture of sys.argv[4] x sys.argv[5], top down
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, int(sys.argv[4]),
                         int(sys.argv[5]), 24, 0x20)
    out = header + data + struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
elif kind in ("ico", "cur"):  # one entry: the PNG
    out = struct.pack("<HHH", 0, 1 if kind == "ico" else 2, 1)
    out += struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(data), 22) + data
elif kind == "icns":  # one 'ic10' entry: the PNG
    entry = b"ic10" + struct.pack(">I", len(data) + 8) + data
    out = b"icns" + struct.pack(">I", len(entry) + 8) + entry
elif kind == "svg-embedded":
    out = (b'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
           b' width="1000" height="750"><image width="1000" height="750"'
           b' xlink:href="data:image/png;base64,' + base64.b64encode(data) + b'"/></svg>')
elif kind == "animation":  # the stills named in source, comma-separated, as frames covering
    def chunk(kind, body):  # a canvas of sys.argv[4] x sys.argv[5]
        return kind + struct.pack("<I", len(body)) + body + b"\0" * (len(body) & 1)
    def side(value):
        return struct.pack("<I", value)[:3]
    width, height = int(sys.argv[4]), int(sys.argv[5])
    body = b"WEBP" + chunk(b"VP8X", b"\2\0\0\0" + side(width - 1) + side(height - 1))
    body += chunk(b"ANIM", bytes(6))
    for still in source.split(","):
        frame = side(0) + side(0) + side(width - 1) + side(height - 1) + side(100) + b"\2"
        body += chunk(b"ANMF", frame + open(still, "rb").read()[12:])
    out = b"RIFF" + struct.pack("<I", len(body)) + body
elif kind == "svgz":
    out = gzip.compress(data)
open(target, "wb").write(out)
EOF
}
drawing() { # target width height [entity references]
    python3 - "$@" <<'EOF'
import sys
target, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
references = int(sys.argv[4]) if len(sys.argv) > 4 else 0
head = '<?xml version="1.0"?>\n'
if references:  # namespaces and a style as entities, as drawing programs declare them
    head += ('<!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">'
             '<!ENTITY ns_xlink "http://www.w3.org/1999/xlink">'
             '<!ENTITY st0 "fill:#3366CC;stroke:#000000;">]>\n')
    root = '<svg xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;"'
else:
    root = '<svg xmlns="http://www.w3.org/2000/svg"'
parts = [head + f'{root} width="{width}" height="{height}">']
for i in range(400):
    x, y = (i * 97) % width, (i * 61) % height
    colour = (i * 2654435) % 16777216
    parts.append(f'<circle cx="{x}" cy="{y}" r="{50 + i % 300}" fill="#{colour:06x}"/>')
for i in range(references):
    x, y = (i * 13) % width, (i * 7) % height
    parts.append(f'<text x="{x}" y="{y}">caf&#xE9; &amp; th&#xE9;</text>')
    parts.append(f'<rect style="&st0;" x="{x}" y="{y}" width="20" height="20"/>')
open(target, "w").write("\n".join(parts) + "</svg>\n")
EOF
}

# A sequential JPEG of one component a scan: the first lacks two, so libjpeg keeps every
# coefficient as it does for a progressive one.
printf '0;\n1;\n2;\n' >"$in/scans.txt"

make_inputs() {
    local convert=(convert -limit memory 2GiB -limit map 4GiB -limit disk 8GiB -limit area 1GP)
    "${convert[@]}" "$in/grey.png" -threshold 50% -type bilevel BMP3:"$in/bmp-1.bmp"
    "${convert[@]}" "$in/grey.png" -type palette BMP3:"$in/bmp-8.bmp"
    "${convert[@]}" "$in/grey.png" -type palette -compress RLE BMP3:"$in/bmp-rle.bmp"
    "${convert[@]}" "$in/rgb.png" -type truecolor BMP3:"$in/bmp-24.bmp"
    "${convert[@]}" "$in/rgba.png" -type truecoloralpha BMP:"$in/bmp-32.bmp"
    "${convert[@]}" "$in/grey.png" -threshold 50% "$in/pbm.pbm"
    vips copy "$in/grey.v" "$in/pgm-8.pgm"
    vips copy "$in/grey16.v" "$in/pgm-16.pgm"
    vips copy "$in/rgb.v" "$in/ppm-8.ppm"
    vips copy "$in/rgb16.v" "$in/ppm-16.ppm"
    "${convert[@]}" "$in/grey.png" -threshold 50% "$in/xbm.xbm"
    "${convert[@]}" "$in/grey.png" -posterize 4 "$in/xpm.xpm"
    cp "$in/grey.png" "$in/png-grey-8.png"
    cp "$in/grey16.png" "$in/png-grey-16.png"
    cp "$in/rgb.png" "$in/png-rgb-8.png"
    cp "$in/rgb16.png" "$in/png-rgb-16.png"
    cp "$in/rgba.png" "$in/png-rgba-8.png"
    vips colourspace "$in/rgba.v" "$in/rgba16.png" rgb16
    cp "$in/rgba16.png" "$in/png-rgba-16.png"
    vips pngsave "$in/rgb.v" "$in/png-palette.png" --palette --effort 1
    wrap texts "$in/rgb.png" "$in/png-texts.png"
    vips gifsave "$in/rgb.v" "$in/gif-one.gif" --effort 1
    "${convert[@]}" "${frames[@]}" -loop 0 "$in/gif-frames.gif"
    "${convert[@]}" -dispose previous "${frames[@]}" -loop 0 "$in/gif-restored.gif"
    wrap ico "$in/rgba.png" "$in/ico.ico"
    wrap cur "$in/rgba.png" "$in/cur.cur"
    wrap icns "$in/rgba.png" "$in/icns.icns"
    vips jpegsave "$in/rgb.v" "$in/jpeg-baseline.jpg" --Q 92
    vips jpegsave "$in/rgb.v" "$in/jpeg-progressive.jpg" --Q 92 --interlace
    vips jpegsave "$in/grey.v" "$in/jpeg-grey.jpg" --Q 92
    vips jpegsave "$in/rgb.v" "$in/jpeg-444.jpg" --Q 92 --subsample-mode off
    "${convert[@]}" "$in/jpeg-baseline.jpg" -colorspace CMYK -quality 92 "$in/jpeg-cmyk.jpg"
    jpegtran -scans "$in/scans.txt" -outfile "$in/jpeg-scans.jpg" "$in/jpeg-baseline.jpg"
    "${convert[@]}" "$in/rgb.png" "$in/mng.mng"
    # Without the photograph's metadata: libmng's JPEG reading ends the process on its 100 KB
    # EXIF segment.
    vips jpegsave "$in/rgb.v" "$in/jng-source.jpg" --Q 92 --strip
    "${convert[@]}" "$in/jng-source.jpg" -compress JPEG MNG:"$in/mng-jng.mng"
    drawing "$in/svg-plain.svg" "$width" "$height"
    wrap svgz "$in/svg-plain.svg" "$in/svgz.svgz"
    vips pngsave "$in/frame.png" "$in/embedded.png" --compression 1
    wrap svg-embedded "$in/embedded.png" "$in/svg-embedded.svg"
    drawing "$in/svg-entities.svg" "$width" "$height" 30000
    vips rawsave "$in/rgb.v" "$in/rgb.raw" \
        && wrap tga "$in/rgb.raw" "$in/tga.tga" "$width" "$height"
    vips tiffsave "$in/rgb.v" "$in/tiff-strips.tif" --compression lzw
    tiffcp -c lzw -r 100000 "$in/tiff-strips.tif" "$in/tiff-one-strip.tif"
    vips tiffsave "$in/rgb.v" "$in/tiff-tiles.tif" --compression lzw --tile
    tiffcp "$in/tiff-strips.tif" "$in/tiff-strips.tif" "$in/tiff-strips.tif" "$in/tiff-pages.tif"
    vips tiffsave "$in/grey16.v" "$in/tiff-grey-16.tif" --compression lzw
    tiffcp -c lzw -r 100000 "$in/tiff-grey-16.tif" "$in/tiff-grey-16-one-strip.tif"
    vips tiffsave "$in/rgb16.v" "$in/tiff-rgb-16.tif" --compression lzw
    tiffcp -c lzw -r 100000 "$in/tiff-rgb-16.tif" "$in/tiff-rgb-16-one-strip.tif"
    vips tiffsave "$in/rgb.v" "$in/tiff-jpeg.tif" --compression jpeg --Q 92
    "${convert[@]}" "$in/grey.png" -threshold 50% "$in/wbmp.wbmp"
    cwebp -quiet -q 90 "$in/rgb.png" -o "$in/webp-lossy.webp"
    cwebp -quiet -lossless -z 0 "$in/rgb.png" -o "$in/webp-lossless.webp"
    cwebp -quiet -q 90 "$in/rgba.png" -o "$in/webp-alpha.webp"
    local stills=()
    for frame in "${frames[@]}"; do
        cwebp -quiet -q 90 "$frame" -o "$frame.webp" && stills+=("$frame.webp")
    done
    wrap animation "$(IFS=,; echo "${stills[*]}")" "$in/webp-animated.webp" "$frame_width" \
        "$frame_height"
    img2webp -q 90 -lossy "${frames[@]}" -o "$in/webp-animated-alpha.webp" >/dev/null
    local encode=(heif-enc -q 60 -p preset=ultrafast)
    "${encode[@]}" "$in/rgb.png" -o "$in/heif-8-420.heic" >/dev/null
    "${encode[@]}" -p chroma=422 "$in/rgb.png" -o "$in/heif-8-422.heic" >/dev/null
    "${encode[@]}" -p chroma=444 "$in/rgb.png" -o "$in/heif-8-444.heic" >/dev/null
    "${encode[@]}" -b 10 "$in/rgb16.png" -o "$in/heif-10-420.heic" >/dev/null
    "${encode[@]}" -b 10 -p chroma=422 "$in/rgb16.png" -o "$in/heif-10-422.heic" >/dev/null
    "${encode[@]}" -b 10 -p chroma=444 "$in/rgb16.png" -o "$in/heif-10-444.heic" >/dev/null
    "${encode[@]}" "$in/grey.png" -o "$in/heif-grey.heic" >/dev/null
    "${encode[@]}" "$in/rgba.png" -o "$in/heif-alpha.heic" >/dev/null
} 2>"$work/inputs.log"
make_inputs

depth="counted at 32 bits a pixel, as the readers' checks count every frame; at its own depth \
the count would still pass 1.3 times the holding, as the JPEG writer's allowance for a file \
encoded at any quality outweighs such a frame"
alone="its size is told only when Qt's reader parses it: it runs alone, checked then"
reader_row() { # case file [why]
    row "$1" 0 "$2" "${3:-}"
}
reader_row "bmp, 1-bit" "$in/bmp-1.bmp" "$depth"
reader_row "bmp, 8-bit palette" "$in/bmp-8.bmp" "$depth"
reader_row "bmp, 8-bit RLE" "$in/bmp-rle.bmp" "$depth"
reader_row "bmp, 24-bit" "$in/bmp-24.bmp"
reader_row "bmp, 32-bit with alpha" "$in/bmp-32.bmp"
reader_row "pbm" "$in/pbm.pbm" "$depth"
reader_row "pgm, 8-bit" "$in/pgm-8.pgm" "$depth"
reader_row "pgm, 16-bit" "$in/pgm-16.pgm" "$depth"
reader_row "ppm, 8-bit" "$in/ppm-8.ppm"
reader_row "ppm, 16-bit" "$in/ppm-16.ppm"
reader_row "xbm" "$in/xbm.xbm" "$depth"
reader_row "xpm, 4 levels of grey" "$in/xpm.xpm" "$depth"
reader_row "png, 8-bit grey" "$in/png-grey-8.png" "$depth"
reader_row "png, 16-bit grey" "$in/png-grey-16.png" "$depth"
reader_row "png, 8-bit RGB" "$in/png-rgb-8.png"
reader_row "png, 16-bit RGB" "$in/png-rgb-16.png"
reader_row "png, 8-bit RGBA" "$in/png-rgba-8.png"
reader_row "png, 16-bit RGBA" "$in/png-rgba-16.png"
reader_row "png, palette" "$in/png-palette.png" "$depth"
reader_row "png, 8-bit RGB with 16 texts of 4 MB" "$in/png-texts.png"
reader_row "gif, one frame" "$in/gif-one.gif"
reader_row "gif, 3 frames of ${frame_width}x$frame_height" "$in/gif-frames.gif"
reader_row "gif, 3 frames restored (disposal 3)" "$in/gif-restored.gif"
reader_row "ico, a PNG entry" "$in/ico.ico"
reader_row "cur, a PNG entry" "$in/cur.cur"
reader_row "icns, a PNG entry" "$in/icns.icns"
reader_row "jpeg, baseline 4:2:0" "$in/jpeg-baseline.jpg"
reader_row "jpeg, progressive" "$in/jpeg-progressive.jpg"
reader_row "jpeg, grey" "$in/jpeg-grey.jpg" "$depth"
reader_row "jpeg, CMYK" "$in/jpeg-cmyk.jpg"
reader_row "jpeg, 4:4:4" "$in/jpeg-444.jpg"
reader_row "jpeg, sequential, first scan lacking a component" "$in/jpeg-scans.jpg"
reader_row "mng, one PNG" "$in/mng.mng"
reader_row "mng, one JNG" "$in/mng-jng.mng"
reader_row "svg, plain drawing" "$in/svg-plain.svg" "$alone"
reader_row "svgz, the same" "$in/svgz.svgz" "$alone"
reader_row "svg embedding a ${frame_width}x$frame_height PNG" "$in/svg-embedded.svg" "$alone"
reader_row "svg declaring entities as drawing programs do, 30000 named, 30000 character \
references" "$in/svg-entities.svg" "$alone"
reader_row "tga" "$in/tga.tga"
reader_row "tiff, LZW strips" "$in/tiff-strips.tif"
reader_row "tiff, one LZW strip" "$in/tiff-one-strip.tif"
reader_row "tiff, LZW tiles" "$in/tiff-tiles.tif"
reader_row "tiff, 3 pages" "$in/tiff-pages.tif"
reader_row "tiff, 16-bit grey, strips" "$in/tiff-grey-16.tif" "$depth"
reader_row "tiff, 16-bit grey, one strip" "$in/tiff-grey-16-one-strip.tif" "$depth"
reader_row "tiff, 16-bit RGB, strips" "$in/tiff-rgb-16.tif"
reader_row "tiff, 16-bit RGB, one strip" "$in/tiff-rgb-16-one-strip.tif"
reader_row "tiff, JPEG-compressed YCbCr" "$in/tiff-jpeg.tif"
reader_row "wbmp" "$in/wbmp.wbmp" "$depth"
reader_row "webp, lossy" "$in/webp-lossy.webp"
reader_row "webp, lossless" "$in/webp-lossless.webp"
reader_row "webp, lossy with alpha" "$in/webp-alpha.webp"
reader_row "webp, 3 lossy frames" "$in/webp-animated.webp"
reader_row "webp, 3 lossy frames, the last two with an alpha plane (as img2webp writes them)" \
    "$in/webp-animated-alpha.webp" "an alpha plane is counted at 5 bytes a pixel, as libwebp \
decodes it unless its prefix codes let it decode 1 byte a pixel, which only they tell"
reader_row "heic, 8-bit 4:2:0" "$in/heif-8-420.heic"
reader_row "heic, 8-bit 4:2:2" "$in/heif-8-422.heic"
reader_row "heic, 8-bit 4:4:4" "$in/heif-8-444.heic"
reader_row "heic, 10-bit 4:2:0" "$in/heif-10-420.heic"
reader_row "heic, 10-bit 4:2:2" "$in/heif-10-422.heic"
reader_row "heic, 10-bit 4:4:4" "$in/heif-10-444.heic"
reader_row "heic, 8-bit grey" "$in/heif-grey.heic"
reader_row "heic, 8-bit with alpha" "$in/heif-alpha.heic"
for file in "$corpus"/heif/* "$corpus"/raw/*; do
    why=
    case $file in
    *msf1*) why="an image sequence without a still image: unreadable" ;;
    *.GPR) why="Qt's TIFF reader takes it and cannot read its samples: nothing is decoded" ;;
    esac
    reader_row "corpus $(basename "$file")" "$file" "$why"
done
