#include "krimagelimits.h"

#include "heifdecoding.h"
#include "heifitemstructure.h"
#include "krdefinedimage.h"
#include "krimageheaders.h"
#include "krimageutils.h"
#include "krsvgdocument.h"
#include "krtiffblocks.h"
#include "krtiffdecoding.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <limits>

namespace KRImageLimits {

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

// The same for what decoding the reader's file holds.
bool warnsOversized(const QImageReader &reader, const HeaderImage &header)
{
    if (!exceedsPixelLimit(header))
        return false;
    if (header.namesFile)
        qWarning().noquote() << "Image names a file:" << reader.fileName();
    else if (!warnsOversized(reader, header.size))
        qWarning().noquote() << "Image too large:" << reader.fileName() << header.bytes
                             << "bytes held while decoding";
    return true;
}

qint64 pixelsOf(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// The file's first bytes.
QByteArray headOf(QIODevice &device)
{
    return device.seek(0) ? device.read(headerBytes) : QByteArray();
}

HeaderImage decodedHeader(const QByteArray &format, const KRImageHeaders::DecodedImage &image)
{
    return { format, image.size, image.bytes() };
}

// A 32-bit image of the size, as the GIF and WebP readers lay out their canvas.
HeaderImage canvasHeader(const QByteArray &format, const QSize &canvas)
{
    return decodedHeader(format, { canvas });
}

bool isSvg(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

HeaderImage measuredHeader(const QByteArray &format, QIODevice &device);
HeaderImage declaredImage(HeaderImage header, const QSize &declared, int pixelBytes);

// What Qt's SVG reader holds for a picture a document embeds, which it reads as
// QImage::fromData does, by its content: the decoded picture and the copy it draws from (a
// document embedding a 12000 x 12000 PNG peaks at twice the picture's 576 MB), and while it is
// decoded a TIFF's strip or tile. Nothing where no reader takes it; past any count where it is
// not told before decoding (another SVG document among them, drawn at a size its own parse
// tells).
qint64 embeddedBytes(QByteArray picture)
{
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return 0;
    if (isSvg(format))
        return pastAnyCount;
    const HeaderImage header = measuredHeader(format, buffer);
    buffer.seek(0);
    const QSize size = header.size.isValid() ? header.size : storedSize(reader);
    if (!size.isValid())
        return pastAnyCount;
    const qint64 decoded = declaredImage(header, size, decodedPixelBytes(reader)).bytes;
    const qint64 block = format == "tiff" ? KRTiffDecoding::page(buffer, 0).decodingBytes() : 0;
    return plusBytes(plusBytes(decoded, decoded), block);
}

// The document and its pictures, before Qt's reader parses it; its own size is told only then.
HeaderImage svgHeader(const QByteArray &format, QIODevice &device)
{
    const KRSvgDocument::Contents contents = KRSvgDocument::contents(device);
    HeaderImage header { format, QSize(),
                         contents.parsedBytes() < 0 ? pastAnyCount : contents.parsedBytes() };
    for (const QByteArray &picture : contents.embeddedImages)
        header.bytes = plusBytes(header.bytes, embeddedBytes(picture));
    header.namesFile = contents.namesFile;
    return header;
}

// Qt's GIF reader lays out its screen, and beside it what frames to be restored cover.
HeaderImage gifHeader(QIODevice &device)
{
    HeaderImage header = canvasHeader("gif", KRImageHeaders::gifScreen(headOf(device)));
    header.bytes
        = plusBytes(header.bytes, decodedBytes(KRImageHeaders::gifRestoredArea(device), 4));
    return header;
}

// Qt's WebP reader lays out its canvas and keeps the file read whole; beside them an animation's
// frame, and libwebp a lossless picture or an alpha plane.
HeaderImage webpHeader(QIODevice &device)
{
    const QSize canvas = webpCanvas(headOf(device));
    HeaderImage header = canvasHeader("webp", canvas);
    header.bytes = plusBytes(plusBytes(header.bytes, device.size()),
                             decodedBytes(canvas, KRImageHeaders::webpDecoderPixelBytes(device)));
    return header;
}

// Qt's JPEG reader tells the size itself, not the coefficients libjpeg keeps beside the image.
HeaderImage jpegHeader(QIODevice &device)
{
    const KRImageHeaders::JpegFrame frame = KRImageHeaders::jpegFrame(device);
    return { QByteArray(), frame.size,
             plusBytes(decodedBytes(frame.size, 4), frame.coefficientBytes) };
}

// Qt's reader a 32-bit frame, libmng its objects and the chunks it has read.
HeaderImage mngHeader(QIODevice &device)
{
    const KRImageHeaders::MngLayout layout = KRImageHeaders::mngLayout(device);
    const qint64 objects = plusBytes(layout.imageBytes, decodedBytes(layout.frame, 4));
    return { "mng", layout.frame, plusBytes(objects, device.size()) };
}

// The header as the reader of that format lays the file out; the device is read from its start.
HeaderImage measuredHeader(const QByteArray &format, QIODevice &device)
{
    if (format == "gif")
        return gifHeader(device);
    if (format == "webp")
        return webpHeader(device);
    if (format == "icns")
        return decodedHeader(format, KRImageHeaders::icnsLargestImage(device));
    if (format == "ico" || format == "cur")
        return decodedHeader(format, KRImageHeaders::icoLargestImage(device));
    if (format == "mng")
        return mngHeader(device);
    // Qt's PNG reader tells the size itself, not its samples of 16 bits.
    if (format == "png")
        return decodedHeader(QByteArray(), KRImageHeaders::pngImage(device, 0));
    if (format == "jpeg")
        return jpegHeader(device);
    if (isSvg(format))
        return svgHeader(format, device);
    return {};
}

bool isNamedGif(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

// The reader Qt's QImageReader picks for the file, but for a file named .gif, settled here since
// asking Qt's GIF reader would make it lay out its screen: past that reader, the content decides.
QByteArray decodingFormat(const QString &path, QIODevice &file)
{
    const bool namedGif = isNamedGif(path);
    if (namedGif && KRImageHeaders::gifReaderTakes(file))
        return "gif";
    QImageReader reader(path);
    reader.setDecideFormatFromContent(namedGif);
    return reader.format();
}

// The reader's own format. Once its file has been read from, Qt's ICO reader finds no header
// where the file stands, and the reader tells no format: it is asked again from the start.
QByteArray formatOf(QImageReader &reader)
{
    const QByteArray format = reader.format();
    QIODevice *device = reader.device();
    if (!format.isEmpty() || !device || !device->isOpen() || device->isSequential())
        return format;
    const qint64 at = device->pos();
    const QByteArray fromStart = device->seek(0) ? reader.format() : QByteArray();
    device->seek(at);
    return fromStart;
}

// The header of the reader's file for the reader's own handler; its device is left where it was.
HeaderImage readerHeader(QImageReader &reader, const QByteArray &format)
{
    QIODevice *device = reader.device();
    if (!device || !device->isOpen() || device->isSequential())
        return {};
    const qint64 at = device->pos();
    const HeaderImage header = measuredHeader(format, *device);
    device->seek(at);
    return header;
}

// A reader given its format opens its device only when asked whether it can read.
QByteArray openedFormat(QImageReader &reader)
{
    if (reader.device() && !reader.device()->isOpen())
        reader.canRead();
    return formatOf(reader);
}

KRTiffDecoding::Page tiffPage(QImageReader &reader, KRTiffBlocks *blocks)
{
    const int image = reader.currentImageNumber();
    return blocks ? blocks->page(image) : KRTiffDecoding::page(*reader.device(), image);
}

// libtiff allocates a TIFF's strips or tiles whole, whatever size of picture they make, and
// holds one beside the image: together they are held to the budget.
bool warnsOversizedTiffBlocks(QImageReader &reader, const KRTiffDecoding::Page &page)
{
    if (page.heldBytes() <= maxDecodeBytes)
        return false;
    qWarning().noquote() << "Image too large:" << reader.fileName() << page.decodingBytes()
                         << "bytes a strip or tile beside" << page.imageBytes() << "of image";
    return true;
}

bool isHeif(const QByteArray &format)
{
    static const QByteArray formats[] = { "heic", "heif", "heics", "heifs" };
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

// What libheif holds decoding the reader's image, read from the file's structure: the reader's
// images are libheif's top-level ones, the primary one before the file is loaded. Unknown (-1)
// without a file to read.
qint64 heifHeldBytes(QImageReader &reader)
{
    QIODevice *device = reader.device();
    if (!device || !device->isOpen() || device->isSequential())
        return -1;
    const qint64 at = device->pos();
    const HeifItemStructure structure(device->seek(0) ? device->readAll() : QByteArray());
    device->seek(at);
    const QVector<quint32> images = structure.topLevelImages();
    const int current = reader.currentImageNumber();
    const quint32 item = current >= 0 && current < images.size() ? images.at(current)
                                                                 : structure.primary().value_or(0);
    return HeifDecoding::heldBytes(structure, item);
}

// The same a pixel of the size the reader tells, rounded up: libheif may decode a larger picture
// than it hands on.
int heifPixelBytes(QImageReader &reader)
{
    const qint64 held = heifHeldBytes(reader);
    const qint64 pixels = pixelsOf(storedSize(reader));
    if (held < 0 || pixels <= 0)
        return HeifDecoding::mostAnyPixelHolds;
    return int(std::min<qint64>(held / pixels + (held % pixels != 0), INT_MAX));
}

bool isTiff(const QImageReader &reader, const QByteArray &format)
{
    return format == "tiff" && reader.device();
}

// What the reader's next image holds at its declared size with what its header tells: the
// header's count holds that image where it tells its size, and comes beside it (an SVG's
// pictures) where not.
HeaderImage declaredImage(HeaderImage header, const QSize &declared, int pixelBytes)
{
    const qint64 image = decodedBytes(declared, pixelBytes);
    header.bytes
        = header.size.isValid() ? std::max(header.bytes, image) : plusBytes(header.bytes, image);
    header.size = declared;
    return header;
}

// QImageReader scales what a reader that cannot decode smaller decoded, and then turns it.
QImage scaledAsReaderScales(const QImage &image, QSize scaled, const QImageReader &reader)
{
    if (reader.autoTransform() && reader.transformation() & QImageIOHandler::TransformationRotate90)
        scaled.transpose();
    return image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool isOversizedDecode(const QImageReader &reader, const QImage &image)
{
    if (warnsOversized(reader, image.size()))
        return true;
    return warnsOversized(reader,
                          HeaderImage { reader.format(), image.size(), image.sizeInBytes() });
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

} // namespace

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
    const QByteArray format = openedFormat(reader);
    if (decodesWhenAsked(format)) {
        const HeaderImage header = readerHeader(reader, format);
        if (exceedsPixelLimit(header))
            return header.size;
    }
    // canRead() opens the device, which a reader given its format leaves closed until then.
    if (reader.format() == "webp" && reader.canRead()) {
        const QSize canvas = webpCanvas(reader.device());
        if (canvas.isValid())
            return canvas;
    }
    return storedSize(reader);
}

bool decodesWhenAsked(const QByteArray &format)
{
    return format == "webp" || format == "png" || isSvg(format);
}

bool exceedsPixelLimit(const HeaderImage &header)
{
    return header.namesFile || exceedsPixelLimit(header.size) || header.bytes > maxDecodeBytes;
}

HeaderImage headerImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return measuredHeader(decodingFormat(path, file), file);
}

void passOverRefusingGifReader(QImageReader &reader)
{
    const QString path = reader.fileName();
    QFile file(path);
    if (isNamedGif(path) && file.open(QIODevice::ReadOnly) && !KRImageHeaders::gifReaderTakes(file))
        reader.setDecideFormatFromContent(true);
}

bool declaresOversizedImage(QImageReader &reader, KRTiffBlocks *tiffBlocks,
                            const HeaderImage *fileHeader)
{
    // Qt's MNG and ICNS readers tell no size before decoding, its ICO reader a PNG entry's as
    // the directory gives it, its GIF and WebP readers not what they keep beside the canvas:
    // their files' headers tell what decoding holds.
    const QByteArray format = openedFormat(reader);
    HeaderImage header = fileHeader ? *fileHeader : readerHeader(reader, format);
    // A screen Qt's GIF reader refuses to lay out holds nothing.
    if (format == "gif" && !KRImageHeaders::gifReaderLaysOut(header.size))
        header = HeaderImage();
    if (warnsOversized(reader, header))
        return true;
    // Qt's SVG reader parses the document, its pictures decoded, when it is asked its size.
    const QSize declared = isSvg(format) ? storedSize(reader) : declaredSize(reader);
    const KRTiffDecoding::Page page
        = isTiff(reader, format) ? tiffPage(reader, tiffBlocks) : KRTiffDecoding::Page();
    const int pixelBytes = isHeif(format) ? heifPixelBytes(reader) : page.pixelBytes;
    return warnsOversized(reader, declared)
        || warnsOversized(reader, declaredImage(header, declared, pixelBytes))
        || warnsOversizedTiffBlocks(reader, page);
}

HeaderImage fileHeader(QImageReader &reader)
{
    return readerHeader(reader, openedFormat(reader));
}

qint64 decodedBytes(const QSize &size, int pixelBytes)
{
    // Two sides below 2^31 make no more than 2^62 pixels; past 2^58 any count is too many.
    const qint64 pixels = pixelsOf(size);
    return pixels > (qint64(1) << 58) ? pastAnyCount : pixels * pixelBytes;
}

int decodedPixelBytes(QImageReader &reader, KRTiffBlocks *tiffBlocks)
{
    const QByteArray format = formatOf(reader);
    if (isHeif(format))
        return heifPixelBytes(reader);
    return isTiff(reader, format) ? tiffPage(reader, tiffBlocks).pixelBytes : 4;
}

qint64 decodeBytes(QImageReader &reader, KRTiffBlocks *tiffBlocks)
{
    const qint64 held = isHeif(formatOf(reader)) ? heifHeldBytes(reader) : -1;
    return held >= 0 ? held
                     : decodedBytes(storedSize(reader), decodedPixelBytes(reader, tiffBlocks));
}

QImage readWithinLimit(QImageReader &reader, KRTiffBlocks *tiffBlocks, const HeaderImage *header)
{
    if (declaresOversizedImage(reader, tiffBlocks, header))
        return QImage();
    const QSize scaled = reader.scaledSize();
    const bool scaledHere = scaled.isValid() && !reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledHere)
        reader.setScaledSize(QSize());
    const QImage image = KRImageUtils::inPixels(readDefined(reader));
    if (scaledHere)
        reader.setScaledSize(scaled);
    if (isOversizedDecode(reader, image))
        return QImage();
    return scaledHere && !image.isNull() ? scaledAsReaderScales(image, scaled, reader) : image;
}

} // namespace KRImageLimits
