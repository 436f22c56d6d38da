#pragma once

#include <QByteArray>
#include <QSize>

class KRTiffBlocks;
class QImage;
class QImageReader;
class QRect;
class QString;

// Fitting a width and height into a box, keeping the aspect ratio; the program's pixel budget;
// reading images on several threads.
namespace KRImageUtils {

// Above every real camera. A larger image fails like an unreadable one: it is refused on its
// declared size before it is decoded, and as an output size before anything scales to it.
constexpr int maxImageSide = 65535;
constexpr qint64 maxImagePixels = qint64(1) << 28;

// False for a size that is not known (negative sides).
bool exceedsPixelLimit(const QSize &size);

// The size the reader's next image declares, read without decoding; unknown when the format
// does not tell. Ask this before anything else of a reader: Qt's WebP reader lays out the whole
// canvas of an animation as soon as it is asked for its size or image count.
QSize declaredSize(QImageReader &reader);

// The size the reader's image is stored at, before any orientation turns it, as asked of the
// reader (unknown when it does not tell); a top-down BMP's height, which Qt's reader tells
// negative as the file stores it, made positive.
QSize storedSize(const QImageReader &reader);

// What a file's header declares before Qt's reader decodes it, for the readers that lay out
// more than they tell (GIF, WebP) or tell nothing before decoding (MNG, ICNS).
struct HeaderImage
{
    // The format of the reader whose header was read; empty when another reader decodes the
    // file: that reader tells the size itself.
    QByteArray format;
    // The image the reader lays out; unknown when the header does not tell.
    QSize size;
    // The most 32-bit pixels decoding holds at once: the image's, or more where the decoder
    // keeps images of its own (libmng, for those an MNG embeds).
    qint64 pixels = 0;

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

// True, with a warning, when the reader's next image declares a size over the pixel budget (for a
// reader that declares none, its file's header read for that reader: the frame and embedded
// images of an MNG, any image of an ICNS file), or when it is a TIFF image whose decoding would
// set aside more memory than that budget. A reader that goes through the images of a file passes
// the TIFF layouts it keeps; without them, the file's directories are read up to the image.
bool declaresOversizedImage(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr);

// The image with a device pixel ratio of 1, sharing its pixels: whatever a file was called
// ("name@2x.png" reads at a ratio of 2), everything is measured and painted in pixels.
QImage inPixels(QImage image);

// The reader's next image, or null without decoding when its declared size is over the budget;
// null too when a reader that declares no size decodes an image over the budget.
// Device pixel ratio 1 whatever the file is called: a name ending in "@2x" must not halve
// where anything is drawn on the image. tiffBlocks as for declaresOversizedImage.
QImage readWithinLimit(QImageReader &reader, KRTiffBlocks *tiffBlocks = nullptr);

// Creates every image-format plug-in's instance, once; every worker's constructor calls it, on
// the thread that starts the worker. Qt creates a plug-in's instance the first time it is asked
// for it, without a lock, so workers asking at the same moment would race to create it.
void createImagePlugins();

// Gives the memory freed since back to the system where the allocator keeps it for later (jemalloc
// until its decay time has passed, glibc in an arena of every thread that freed it); call it once
// large work is done.
void releaseFreedMemory();

// Shrinks or enlarges (w, h) to fit inside the box; rounds to the nearest pixel.
void scaleToFit(int &w, int &h, int boxW, int boxH);

// Makes (w, h) cover the box; returns the factor applied (1 when nothing changed, 0 for an
// empty size).
double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge);

// Shrinks only; the box extent is inclusive. Either output may be null.
void fitScale(const QSize &size, const QRect &box, double *outW, double *outH);

} // namespace KRImageUtils
