#pragma once

#include <QByteArray>
#include <QSize>

#include <limits>

class KRTiffBlocks;
class QImage;
class QImageReader;
class QString;

// The program's pixel budget: what decoding an image may hold, counted before it is decoded.
namespace KRImageLimits {

// Above every real camera. A larger image fails like an unreadable one: it is refused on its
// declared size before it is decoded, and as an output size before anything scales to it.
constexpr int maxImageSide = 65535;
constexpr qint64 maxImagePixels = qint64(1) << 28;
// The most bytes decoding one image may hold at once: what a 32-bit image at the pixel limit
// takes. Pixels of more bytes (16-bit samples) count as more of the budget.
constexpr qint64 maxDecodeBytes = maxImagePixels * 4;

// False for a size that is not known (negative sides).
bool exceedsPixelLimit(const QSize &size);

// The size the reader's next image declares, read without decoding; unknown when the format
// does not tell. A reader that decodes when asked is not asked when its file's header passes the
// budget: the size is the header's then (unknown for an SVG). Ask this before anything else of a
// reader.
QSize declaredSize(QImageReader &reader);

// Whether Qt's reader of the format decodes what its header counts as soon as it is asked its
// size or image count: the WebP reader lays out an animation's canvas, the SVG reader decodes the
// document's pictures and reads the files it names, the PNG reader inflates and copies the texts
// before the pixels. Such a file is checked before its reader is asked anything.
bool decodesWhenAsked(const QByteArray &format);

// The size the reader's image is stored at, before any orientation turns it, as asked of the
// reader (unknown when it does not tell); a top-down BMP's height, which Qt's reader tells
// negative as the file stores it, made positive.
QSize storedSize(const QImageReader &reader);

// What a file's header declares before Qt's reader decodes it, for the readers that lay out
// more than they tell (GIF, WebP), tell nothing before decoding (MNG, ICNS), tell another image
// than they decode (ICO, whose directory gives a PNG entry's size as at most 256 x 256) or decode
// pictures while they are asked the size (SVG, whose own size is told only then).
struct HeaderImage
{
    // The format of the reader whose header was read; empty when another reader decodes the
    // file: that reader tells the size itself.
    QByteArray format;
    // The image the reader lays out; unknown when the header does not tell.
    QSize size;
    // The most bytes decoding holds at once, as far as the header tells: the image's, at the
    // bytes a pixel of the format it decodes to, or more where the decoder keeps images of its
    // own (libmng, for the objects of an MNG). Told for a PNG too, whose reader tells its size
    // but not its 16-bit samples.
    qint64 bytes = 0;
    // An SVG document that names a file to draw: it is refused, whatever it holds.
    bool namesFile = false;

    bool measured() const { return !format.isEmpty(); }
};

// True when the image, or what decoding holds, is over the pixel budget; false for what the
// header does not tell.
bool exceedsPixelLimit(const HeaderImage &header);

// The header of the file at path, for the reader that Qt's QImageReader picks for it: the
// suffix's reader when that one can read the content, else the content's. The GIF reader lays
// out its screen whole, whatever size the frames give, the moment it looks at a file named .gif
// that lacks the GIF signature; the WebP reader once it counts the frames of an animation:
// neither is asked anything here.
HeaderImage headerImage(const QString &path);

// Makes a reader of a file named .gif that Qt's GIF reader would refuse read it by its content
// alone, as Qt's reader does once the GIF reader has refused it: that reader would first lay out
// the screen the file declares, before anything could count it. Call it before asking the
// reader anything.
void passOverRefusingGifReader(QImageReader &reader);

// True, with a warning, when decoding the reader's next image would hold more than the pixel
// budget: its declared size, at the bytes a pixel of the format it decodes to, and its file's
// header read for that reader (the frame and objects of an MNG, any image of an ICNS or ICO
// file, a PNG's samples), or, for a TIFF image, the strip or tile libtiff would set aside. A
// reader that goes through the images of a file passes the TIFF layouts it keeps; without them,
// the file's directories are read up to the image.
// header is what fileHeader told of the reader's file, for a reader that goes through its images:
// without it, the header is read for each.
bool declaresOversizedImage(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr,
                            const HeaderImage *header = nullptr);

// What declaresOversizedImage reads of the header of the reader's file, read once for all of its
// images: the header of an animation is read through every frame.
HeaderImage fileHeader(QImageReader &reader);

// The bytes an image of the size takes at pixelBytes a pixel: 0 for an unknown size, past any
// count for sides beyond the pixel budget's count.
qint64 decodedBytes(const QSize &size, int pixelBytes);

// Counts past any count, which stay there when anything is added.
constexpr qint64 pastAnyCount = std::numeric_limits<qint64>::max();
// The sum of two counts of bytes, without wrapping.
constexpr qint64 plusBytes(qint64 a, qint64 b)
{
    return a > pastAnyCount - b ? pastAnyCount : a + b;
}

// The bytes a pixel of what the reader decodes its next image to, at least 4 but for a TIFF's:
// 16-bit grey takes 2, 16-bit RGB 8; a HEIF image what libheif holds a pixel for its depth,
// chroma, alpha and layout (HeifDecoding). tiffBlocks as below.
int decodedPixelBytes(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr);

// The most bytes decoding the reader's next image holds, as far as its file tells before it is
// decoded: its stored size at decodedPixelBytes, or for a HEIF image what libheif holds, which
// may decode a larger picture than it hands on. tiffBlocks as below.
qint64 decodeBytes(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr);

// The reader's next image, or null without decoding when what decoding it holds is over the
// budget; null too when a reader decodes an image over the budget that it did not declare. A
// reader that cannot decode at a smaller size is read whole and scaled here, as QImageReader
// would scale it, so that the check sees what was decoded.
// Device pixel ratio 1 whatever the file is called: a name ending in "@2x" must not halve
// where anything is drawn on the image. tiffBlocks and header as for declaresOversizedImage.
QImage readWithinLimit(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr,
                       const HeaderImage *header = nullptr);

} // namespace KRImageLimits
