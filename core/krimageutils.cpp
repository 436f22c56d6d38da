#include "krimageutils.h"

#include "krdefinedimage.h"
#include "krimageheaders.h"
#include "krtiffblocks.h"
#include "krtiffdecoding.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPluginLoader>
#include <QRect>
#include <QSize>

#include <webp/decode.h>

#include <algorithm>
#include <climits>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace KRImageUtils {

namespace {
constexpr int headerBytes = 64;

// The canvas a WebP header declares, from the file's first bytes.
QSize webpCanvas(const QByteArray &head)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t *>(head.constData()), size_t(head.size()),
                        &features)
        != VP8_STATUS_OK)
        return QSize();
    return { features.width, features.height };
}

// The same from a device; unknown once the device has moved on.
QSize webpCanvas(QIODevice *device)
{
    return webpCanvas(device ? device->peek(headerBytes) : QByteArray());
}

// True, with a warning, when the size of the reader's image is over the pixel budget.
bool warnsOversized(const QImageReader &reader, const QSize &size)
{
    if (!exceedsPixelLimit(size))
        return false;
    qWarning().noquote() << "Image too large:" << reader.fileName() << size;
    return true;
}

// The same for what decoding the reader's file holds, as its header says.
bool warnsOversized(const QImageReader &reader, const HeaderImage &header)
{
    if (!exceedsPixelLimit(header))
        return false;
    if (!warnsOversized(reader, header.size))
        qWarning().noquote() << "Image too large:" << reader.fileName() << header.pixels
                             << "pixels held while decoding";
    return true;
}

// The file's first bytes.
QByteArray headOf(QIODevice &device)
{
    return device.seek(0) ? device.read(headerBytes) : QByteArray();
}

// The header as the reader of that format lays the file out; the device is read from its start.
HeaderImage measuredHeader(const QByteArray &format, QIODevice &device)
{
    HeaderImage header { format, QSize(), 0 };
    if (format == "gif") {
        header.size = KRImageHeaders::gifScreen(headOf(device));
    } else if (format == "webp") {
        header.size = webpCanvas(headOf(device));
    } else if (format == "icns") {
        header.size = KRImageHeaders::icnsLargestImage(device);
    } else if (format == "mng") {
        const KRImageHeaders::MngLayout layout = KRImageHeaders::mngLayout(device);
        header.size = layout.frame;
        header.pixels = layout.imageBytes / 4 + (layout.imageBytes % 4 != 0);
    } else {
        return {};
    }
    if (header.size.isValid())
        header.pixels += qint64(header.size.width()) * header.size.height();
    return header;
}

// The reader Qt's QImageReader picks for the file, but for a file named .gif, settled here since
// asking Qt's GIF reader would make it lay out its screen: past that reader, the content decides.
QByteArray decodingFormat(const QString &path, QIODevice &file)
{
    const bool namedGif
        = QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
    if (namedGif && KRImageHeaders::gifReaderTakes(file))
        return "gif";
    QImageReader reader(path);
    reader.setDecideFormatFromContent(namedGif);
    return reader.format();
}

// The header of the reader's file for the reader's own handler; its device is left where it was.
HeaderImage readerHeader(QImageReader &reader)
{
    QIODevice *device = reader.device();
    // A reader given its format opens its device only when asked whether it can read.
    if (device && !device->isOpen())
        reader.canRead();
    if (!device || !device->isOpen() || device->isSequential())
        return {};
    const qint64 at = device->pos();
    const HeaderImage header = measuredHeader(reader.format(), *device);
    device->seek(at);
    return header;
}

// libtiff allocates a TIFF's strips or tiles whole, whatever size of picture they make: they are
// held to what a 32-bit image at the pixel limit takes.
bool warnsOversizedTiffBlocks(QImageReader &reader, KRTiffBlocks *blocks)
{
    if (reader.format() != "tiff" || !reader.device())
        return false;
    const int image = reader.currentImageNumber();
    const qint64 block = blocks ? blocks->largestBlock(image)
                                : KRTiffDecoding::largestBlock(*reader.device(), image);
    if (block <= maxImagePixels * 4)
        return false;
    qWarning().noquote() << "Image too large:" << reader.fileName() << block
                         << "bytes a strip or tile";
    return true;
}

bool isBitmap(const QImageReader &reader)
{
    const QByteArray format = reader.format();
    return format == "bmp" || format == "dib";
}

// Qt's BMP reader decodes into the image it is given when its size and format fit, and leaves
// the pixels that run-length data skips, or that a cut file lacks, as that image held them:
// cleared, they are index 0, transparent or black instead of whatever the memory held before.
QImage clearedCanvas(QImageReader &reader)
{
    if (!isBitmap(reader))
        return QImage();
    QImage canvas(storedSize(reader), reader.imageFormat());
    if (canvas.depth() <= 8)
        canvas.fill(0u);
    else
        canvas.fill(canvas.hasAlphaChannel() ? Qt::transparent : Qt::black);
    return canvas;
}

QImage readDefined(QImageReader &reader)
{
    QImage image = clearedCanvas(reader);
    return reader.read(&image) ? KRDefinedImage::defined(std::move(image)) : QImage();
}

void scaleBy(int &w, int &h, double factor)
{
    w = int(w * factor + 0.5);
    h = int(h * factor + 0.5);
}
} // namespace

void scaleToFit(int &w, int &h, int boxW, int boxH)
{
    if (w == 0 || h == 0)
        return;
    scaleBy(w, h, std::min(double(boxW) / w, double(boxH) / h));
}

double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge)
{
    if (w == 0 || h == 0)
        return 0.0;
    const double factor = std::max(double(boxW) / w, double(boxH) / h);
    if (factor >= 1.0 && !enlarge)
        return 1.0;
    scaleBy(w, h, factor);
    return factor;
}

void fitScale(const QSize &size, const QRect &box, double *outW, double *outH)
{
    const double boxW = box.right() - box.left() + 1;
    const double boxH = box.bottom() - box.top() + 1;
    double w = size.width();
    double h = size.height();
    if (w > boxW || h > boxH) {
        const double factor = std::min(boxW / w, boxH / h);
        w *= factor;
        h *= factor;
    }
    if (outW)
        *outW = w;
    if (outH)
        *outH = h;
}

bool exceedsPixelLimit(const QSize &size)
{
    return size.width() > maxImageSide || size.height() > maxImageSide
        || qint64(size.width()) * size.height() > maxImagePixels;
}

QSize storedSize(const QImageReader &reader)
{
    const QSize size = reader.size();
    if (!isBitmap(reader) || size.height() >= 0)
        return size;
    return { size.width(), int(std::min(-qint64(size.height()), qint64(INT_MAX))) };
}

QSize declaredSize(QImageReader &reader)
{
    // canRead() opens the device, which a reader given its format leaves closed until then.
    if (reader.format() == "webp" && reader.canRead()) {
        const QSize canvas = webpCanvas(reader.device());
        if (canvas.isValid())
            return canvas;
    }
    return storedSize(reader);
}

bool exceedsPixelLimit(const HeaderImage &header)
{
    return exceedsPixelLimit(header.size) || header.pixels > maxImagePixels;
}

HeaderImage headerImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return measuredHeader(decodingFormat(path, file), file);
}

bool declaresOversizedImage(QImageReader &reader, KRTiffBlocks *tiffBlocks)
{
    // Qt's MNG and ICNS readers tell no size before decoding; their files' headers do. (Its GIF
    // reader declares a frame, and lays out no screen of 2^28 pixels or more.)
    const QSize declared = declaredSize(reader);
    const bool oversized = declared.isValid() ? warnsOversized(reader, declared)
                                              : warnsOversized(reader, readerHeader(reader));
    return oversized || warnsOversizedTiffBlocks(reader, tiffBlocks);
}

void createImagePlugins()
{
    static const bool created = [] {
        QPluginLoader::staticInstances();
        // Looking for a reader of nothing asks every plug-in, the system's own included.
        QByteArray nothing;
        QBuffer device(&nothing);
        device.open(QIODevice::ReadOnly);
        QImageReader(&device).canRead();
        return true;
    }();
    Q_UNUSED(created)
}

// jemalloc is looked up rather than linked: the sanitizer builds run on the C library's allocator.
void releaseFreedMemory()
{
#ifdef Q_OS_UNIX
    using Control = int (*)(const char *, void *, size_t *, void *, size_t);
    static const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    // 4096 stands for every arena.
    if (control) {
        control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
#endif
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QImage inPixels(QImage image)
{
    if (image.devicePixelRatio() != 1.0)
        image.setDevicePixelRatio(1.0);
    return image;
}

QImage readWithinLimit(QImageReader &reader, KRTiffBlocks *tiffBlocks)
{
    if (declaresOversizedImage(reader, tiffBlocks))
        return QImage();
    const QImage image = inPixels(readDefined(reader));
    return warnsOversized(reader, image.size()) ? QImage() : image;
}

} // namespace KRImageUtils
