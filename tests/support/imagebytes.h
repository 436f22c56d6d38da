#pragma once

#include <QByteArray>
#include <QImage>
#include <QPair>
#include <QSize>
#include <QVector>

// Small image files built byte by byte, for the parts of a format that Qt does not write.
namespace ImageBytes {

// The image as a file of the given Qt format.
QByteArray encoded(const QImage &image, const char *format);

// A 1 x 1 GIF89a whose frames alternate red and blue at 100 ms; a NETSCAPE2.0 loop block with
// loopCount unless it is negative.
QByteArray gif(int frameCount, int loopCount);
// A file without the GIF signature declaring a screen of 16384 x 16383, cut after its first
// image descriptor: offered it (named .gif), Qt's GIF reader lays that screen out, 1 GiB, and
// then refuses the file, no image data following.
QByteArray gifScreenWithoutImageData();

// An uncompressed RGB TIFF with one page per image; each page's pixels follow its directory,
// so cutting the file short spoils the last page only.
QByteArray multiPageTiff(const QVector<QImage> &pages);

// How a TIFF page lays out its samples of bitsPerSample: in strips of rowsPerStrip rows (0: one
// strip) or, when tile is not empty, in tiles of that size; with every sample of a pixel
// together, or each sample in a plane of its own; photometric interpretation 1 (grey, black is
// 0) or 2 (RGB); compression 1 (none, which libtiff reads a few rows at a time when the page is
// one strip) or another (5: LZW).
struct TiffLayout
{
    TiffLayout(QSize size, int samplesPerPixel = 1, int rowsPerStrip = 0, QSize tile = {},
               bool separatePlanes = false, int bitsPerSample = 8, int photometric = 1,
               int compression = 1)
        : size(size)
        , samplesPerPixel(samplesPerPixel)
        , rowsPerStrip(rowsPerStrip)
        , tile(tile)
        , separatePlanes(separatePlanes)
        , bitsPerSample(bitsPerSample)
        , photometric(photometric)
        , compression(compression)
    { }

    QSize size;
    int samplesPerPixel;
    int rowsPerStrip;
    QSize tile;
    bool separatePlanes;
    int bitsPerSample;
    int photometric;
    int compression;
};

// A TIFF with one directory per layout and no pixels: every strip or tile is the header's
// first byte. Enough for a reader to lay the pages out, not to decode them.
QByteArray tiffDirectories(const QVector<TiffLayout> &pages);

// A page of 8192 x 32 in two strips (8184 samples a pixel), one of which beside the 32-bit image
// makes 2^30 bytes, what a 32-bit image at the pixel limit takes; the largest that is read.
// libtiff would read one uncompressed strip a few rows at a time.
TiffLayout stripsAtTheLimit();
// A page of 1321 x 50 in two strips (32505 samples a pixel), one of which beside the image makes
// 2^30 + 1 bytes.
TiffLayout stripsOverTheLimit();

// A 16 x 16 PNG holding, after its pixels or before them, count compressed text chunks, each
// inflating to textBytes.
QByteArray pngWithCompressedTexts(int count, int textBytes, bool beforePixels = false);

// The markers of a baseline JPEG of the size in 4:2:0 (three components, the first sampled 2 x 2)
// up to its first scan, which holds the first scanComponents of them; no picture data.
QByteArray baselineJpegMarkers(QSize size, int scanComponents);

// A progressive JPEG of the image (libjpeg's default sampling, 4:2:0); with declared valid, its
// frame header declares that size instead, its scans then too short for it.
QByteArray progressiveJpeg(const QImage &image, QSize declared = {});

// A JPEG of the image with an EXIF block holding the orientation tag.
QByteArray jpegWithOrientation(const QImage &image, int orientation);

// A PNG of the image with an acTL chunk after its header, behind paddingBytes of text.
QByteArray pngWithAnimationControl(const QImage &image, int paddingBytes);

// The start of a WebP container: a VP8X chunk with the given flags byte, or a plain "VP8 "
// chunk header when extended is false. Enough for identification, not for decoding.
QByteArray webpHeader(bool extended, quint8 flags);

// A bottom-up BMP with a 40-byte information header: the palette, then the pixel data as given,
// rows or run-length codes after the compression (0 none, 1 RLE8, 2 RLE4).
QByteArray bitmap(QSize size, int bitCount, int compression, const QVector<QRgb> &palette,
                  const QByteArray &pixelData);

// A bottom-up 32-bit BMP whose version 4 header keeps alpha: Qt reads it as ARGB32.
QByteArray alphaBitmap(QSize size, const QByteArray &pixelData);

// A PNG chunk: length, type, payload and checksum. MNG and JNG chunks are built alike.
QByteArray pngChunk(const QByteArray &type, const QByteArray &payload);

// A PNG's signature and header chunk alone, declaring that size, 8-bit RGBA unless told.
QByteArray pngHeader(QSize size, int bitDepth = 8, int colourType = 6);

// A JNG header chunk (JHDR) declaring that size, with a colour type of 8 (grey), 10 (colour),
// 12 or 14 (either with alpha) and a sample depth of 8, 12 or 20 (both).
QByteArray jngHeaderChunk(QSize size, int colourType, int sampleDepth);

// An MNG whose header declares the frame, holding the image as its one PNG datastream.
QByteArray mng(QSize frame, const QImage &image);

// An MNG whose header declares the frame, followed by the chunks as given, then its end.
QByteArray mngOfChunks(QSize frame, const QByteArray &chunks);

// One entry of an ICO file: the width and height its directory tells (0 for 256), and its
// payload, a PNG or a bitmap.
struct IcoEntry
{
    int width = 0;
    int height = 0;
    QByteArray payload;
};

// An ICO file of 32-bit entries: the directory, then each payload in order.
QByteArray ico(const QVector<IcoEntry> &entries);

// An SVG document of the size, drawing one <image> whose xlink:href is the reference.
QByteArray svg(QSize size, const QString &reference);

// The same drawing the picture given inline, as a base64 "data:" reference.
QByteArray svgEmbedding(QSize size, const QByteArray &picture);

// The bytes compressed as gzip data, as a compressed SVG file holds its document.
QByteArray gzip(const QByteArray &bytes);
// The same of head, padding spaces and tail, compressed a part at a time: a small file that
// inflates to far more.
QByteArray gzipPadded(const QByteArray &head, qint64 padding, const QByteArray &tail);
// A PNG of black 8-bit RGB pixels, made a row at a time: a large picture in a small file, at
// little cost.
QByteArray blackPng(QSize size);

// A file for a test, described.
struct NamedFile
{
    QString description;
    QString name;
    QByteArray bytes;
    // What its reader tells before decoding.
    QSize size { -1, -1 };
};

// Small files whose decoding would hold more than the pixel budget though no header the reader
// asks tells it: pictures an SVG embeds, compressed or not, objects an MNG magnifies or clones,
// the coefficients of a progressive JPEG.
QVector<NamedFile> decodesOverTheBudget();

// An ICNS file of the entries, each a type and its payload, in order.
QByteArray icns(const QVector<QPair<QByteArray, QByteArray>> &entries);

// The entries alone, as a container entry of an ICNS file holds them.
QByteArray icnsEntries(const QVector<QPair<QByteArray, QByteArray>> &entries);

// A table of contents entry ("TOC ") listing the entries as they are.
QPair<QByteArray, QByteArray> icnsContents(const QVector<QPair<QByteArray, QByteArray>> &entries);

} // namespace ImageBytes
