/*
 * Reads and writes HEIF images through libheif for Qt's image plugin interface. The first call
 * that needs the file (read, option, jumpToImage or imageCount) runs loadContext, which reads the
 * whole device once. It vets the item structure with HeifItemStructure before libheif parses it.
 * It then keeps the bytes, the libheif context, the top-level image IDs, the current index and
 * that structure together in Context. Decoding asks libheif for interleaved RGBA and wraps its
 * pixels without a copy. Writing converts to RGBA8888, copies rows into a libheif image, encodes
 * HEVC at m_quality and streams the result to the device through a writer callback.
 */
#include "qheifhandler.h"

#include "heifitemstructure.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QVariant>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using ContextPtr = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HandlePtr = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using ImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;
using EncoderPtr = std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)>;

// libheif refuses wider or higher pictures (its own default allows 32768, and a file of a few
// hundred bytes can declare a grid that large: gigabytes and minutes of decoding).
const int largestImageSide = 16384;

// Only the main code is checked; the subcode is never looked at, so any code other than Ok counts
// as failure.
bool failed(const heif_error &error)
{
    return error.code != heif_error_Ok;
}

// The clean-up function QImage calls, with the heif_image passed as its info pointer, once the
// last QImage sharing the pixels is gone.
void releaseDecodedImage(void *image)
{
    heif_image_release(static_cast<heif_image *>(image));
}

// Wraps libheif's pixels without copying; the image is released with the last QImage sharing
// them. Wrapped writable: the image is ours alone, and a change made to an image wrapping
// read-only pixels copies them whole first (the engine sets every image's resolution).
QImage wrapDecodedImage(ImagePtr decoded)
{
    // Width and height are read from the interleaved channel; a value of zero or less there is
    // treated as a picture with no usable plane.
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (width <= 0 || height <= 0) {
        qWarning("QHeifHandler::read() invalid image size: %d x %d", width, height);
        return {};
    }
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels) {
        qWarning("QHeifHandler::read() pixel data not found");
        return {};
    }
    if (stride <= 0) {
        qWarning("QHeifHandler::read() invalid stride: %d", stride);
        return {};
    }
    // decodeCurrent asks for interleaved RGBA, so RGBA8888 is the usual outcome; RGB888 covers a
    // decoded image that reports interleaved RGB.
    const QImage::Format format
        = heif_image_get_chroma_format(decoded.get()) == heif_chroma_interleaved_RGB
        ? QImage::Format_RGB888
        : QImage::Format_RGBA8888;
    // Ownership passes to the QImage only when it is not null; otherwise decoded still owns the
    // image and releases it on return.
    QImage image(pixels, width, height, stride, format, releaseDecodedImage, decoded.get());
    // Qt calls the clean-up function only for an image it could make.
    if (!image.isNull())
        decoded.release();
    return image;
}

// libheif's writer callback; the device is the user pointer that encodeTo hands to
// heif_context_write. A size beyond qint64 cannot be passed to QIODevice::write. A short write,
// including -1 for an error, fails the whole encoding.
heif_error writeToDevice(heif_context *, const void *data, size_t size, void *device)
{
    if (size > size_t(std::numeric_limits<qint64>::max()))
        return { heif_error_Encoding_error, heif_suberror_Cannot_write_output_data,
                 "size too big" };
    const qint64 written
        = static_cast<QIODevice *>(device)->write(static_cast<const char *>(data), qint64(size));
    if (written < qint64(size))
        return { heif_error_Encoding_error, heif_suberror_Cannot_write_output_data,
                 "not all data written" };
    return { heif_error_Ok, heif_suberror_Unspecified, "ok" };
}

ImagePtr interleavedImage(const QImage &source)
{
    heif_image *created = nullptr;
    const heif_error error = heif_image_create(source.width(), source.height(), heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, &created);
    // Wrapped before the error check, so whatever libheif created is released on every path.
    ImagePtr image(created, heif_image_release);
    if (failed(error)) {
        qWarning("QHeifHandler::write() dest image creation failed: %s", error.message);
        return ImagePtr(nullptr, heif_image_release);
    }
    const heif_error planeError = heif_image_add_plane(image.get(), heif_channel_interleaved,
                                                       source.width(), source.height(), 32);
    if (failed(planeError)) {
        qDebug("QHeifHandler::write() failed to add image plane: %s", planeError.message);
        return ImagePtr(nullptr, heif_image_release);
    }
    return image;
}

bool copyPixels(const QImage &source, heif_image *destination)
{
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(destination, heif_channel_interleaved, &stride);
    if (!plane) {
        qWarning("QHeifHandler::write() could not get libheif image plane");
        return false;
    }
    if (stride < 1) {
        qWarning("QHeifHandler::write() invalid destination stride: %d", stride);
        return false;
    }
    // Each row copies the source's bytesPerLine, so the destination stride must be at least that.
    // For example, an RGBA8888 source 10 pixels wide copies 40 bytes per row.
    if (stride < source.bytesPerLine()) {
        qWarning("QHeifHandler::write() source line larger than destination");
        return false;
    }
    // The row offset is computed in size_t, so y times stride cannot overflow int on tall images.
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(plane + size_t(y) * size_t(stride), source.constScanLine(y),
                    size_t(source.bytesPerLine()));
    return true;
}

// A null context asks libheif for any HEVC encoder it has. The quality is m_quality, which
// setOption keeps within 0 to 100.
EncoderPtr hevcEncoder(int quality)
{
    heif_encoder *found = nullptr;
    const heif_error error
        = heif_context_get_encoder_for_format(nullptr, heif_compression_HEVC, &found);
    EncoderPtr encoder(found, heif_encoder_release);
    if (failed(error) || !encoder) {
        qWarning("QHeifHandler::write() failed to get encoder: %s", error.message);
        return EncoderPtr(nullptr, heif_encoder_release);
    }
    const heif_error qualityError = heif_encoder_set_lossy_quality(encoder.get(), quality);
    if (failed(qualityError)) {
        qWarning("QHeifHandler::write() failed to set quality: %s", qualityError.message);
        return EncoderPtr(nullptr, heif_encoder_release);
    }
    return encoder;
}

bool encodeTo(QIODevice *device, heif_image *image, heif_encoder *encoder)
{
    // Each write uses a fresh context holding only this image; the handle from encoding is
    // released at the end of the function, as only the written file is needed.
    ContextPtr context(heif_context_alloc(), heif_context_free);
    if (!context) {
        qWarning("QHeifHandler::write() failed to alloc context");
        return false;
    }
    heif_image_handle *encoded = nullptr;
    const heif_error error
        = heif_context_encode_image(context.get(), image, encoder, nullptr, &encoded);
    const HandlePtr handle(encoded, heif_image_handle_release);
    if (failed(error)) {
        qWarning("QHeifHandler::write() failed to encode image: %s", error.message);
        return false;
    }
    // The device travels as the writer's user pointer into writeToDevice.
    heif_writer writer {};
    writer.writer_api_version = 1;
    writer.write = writeToDevice;
    const heif_error writeError = heif_context_write(context.get(), &writer, device);
    if (failed(writeError)) {
        qWarning("QHeifHandler::write() failed to write image: %s", writeError.message);
        return false;
    }
    return true;
}

} // namespace

// Everything loadContext produces, kept for the handler's lifetime so that every later call reuses
// one parse of the file.
struct QHeifHandler::Context
{
    // libheif reads the file in place: the bytes must outlive the context.
    QByteArray data;
    // Declared after data, so it is freed before those bytes, because members are destroyed in
    // reverse order of declaration.
    ContextPtr context;
    // The top-level image IDs in libheif's order. current indexes into them; loadContext starts it
    // at the primary image's position.
    std::vector<heif_item_id> ids;
    int current = 0;
    HeifItemStructure structure;

    // Not bounds-checked: current only ever holds an index of ids, as set by loadContext or
    // jumpToImage.
    heif_item_id currentId() const { return ids[size_t(current)]; }

    HandlePtr currentHandle() const
    {
        heif_image_handle *handle = nullptr;
        const heif_error error = heif_context_get_image_handle(context.get(), currentId(), &handle);
        if (failed(error) || !handle) {
            qDebug("QHeifHandler::read() failed to get image handle: %s", error.message);
            // Releases whatever handle came back before reporting none, so a failed lookup leaves
            // nothing held.
            heif_image_handle_release(handle);
            return HandlePtr(nullptr, heif_image_handle_release);
        }
        return HandlePtr(handle, heif_image_handle_release);
    }
};

QHeifHandler::QHeifHandler() = default;

QHeifHandler::~QHeifHandler() = default;

// Peeks without consuming: bytes 4 to 7 must read 'ftyp' and bytes 8 to 11 hold the major brand.
// For example, a major brand of "heix" maps to "heic". An unknown brand gives an empty format.
QByteArray QHeifHandler::checkBrand(QIODevice *device)
{
    static const QHash<QByteArray, QByteArray> formatOfBrand
        = { { "mif1", "heif" }, { "msf1", "heifs" }, { "heic", "heic" },
            { "heix", "heic" }, { "hevc", "heics" }, { "hevx", "heics" } };
    const QByteArray header = device->peek(12);
    if (header.size() != 12 || header.mid(4, 4) != "ftyp")
        return {};
    return formatOfBrand.value(header.mid(8, 4));
}

bool QHeifHandler::canRead() const
{
    if (!device())
        return false;
    // Loading reads the device to its end, so the brand can no longer be peeked: the loaded
    // images answer instead (QImageReader asks again after imageCount() or size()).
    if (m_context)
        return !m_context->ids.empty();
    const QByteArray format = checkBrand(device());
    if (format.isEmpty())
        return false;
    // Records the format that the brand names for QImageReader.
    setFormat(format);
    return true;
}

void QHeifHandler::loadContext() const
{
    if (!device())
        return;
    if (m_context) {
        qDebug("QHeifHandler::loadContext() fcontext already loaded");
        return;
    }
    // readAll consumes the device, which is why canRead answers from the context once one exists.
    QByteArray data = device()->readAll();
    if (data.isEmpty()) {
        qDebug("QHeifHandler::loadContext() failed to read file data");
        return;
    }
    // libheif would end the process on some broken structures instead of failing.
    HeifItemStructure structure(data);
    // Returning without a context means later calls try again. They then find the device read to
    // its end and stop at the empty data.
    if (structure.fault() != HeifItemStructure::Fault::None) {
        qDebug("QHeifHandler::loadContext() refused item structure: %s",
               qPrintable(structure.reason()));
        return;
    }
    ContextPtr context(heif_context_alloc(), heif_context_free);
    if (!context) {
        qDebug("QHeifHandler::loadContext() failed to alloc context");
        return;
    }
    // Caps each side at largestImageSide before any image is parsed.
    heif_context_set_maximum_image_size_limit(context.get(), largestImageSide);
    const heif_error error = heif_context_read_from_memory_without_copy(
        context.get(), data.constData(), size_t(data.size()), nullptr);
    if (failed(error)) {
        qDebug("QHeifHandler::loadContext() failed to read context: %s", error.message);
        return;
    }
    // A negative count from libheif is clamped to an empty list.
    std::vector<heif_item_id> ids(
        size_t(std::max(0, heif_context_get_number_of_top_level_images(context.get()))));
    heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), int(ids.size()));
    heif_item_id primary = 0;
    const heif_error primaryError = heif_context_get_primary_image_ID(context.get(), &primary);
    if (failed(primaryError)) {
        qDebug("QHeifHandler::loadContext() failed to get primary ID: %s", primaryError.message);
        return;
    }
    // The primary image must be one of the top-level images; if it is not, no context is kept and
    // nothing can be read.
    const auto primaryIt = std::find(ids.cbegin(), ids.cend(), primary);
    if (primaryIt == ids.cend()) {
        qDebug("QHeifHandler::loadContext() primary image not found in id list");
        return;
    }
    const int current = int(primaryIt - ids.cbegin());
    // The aggregate's values follow the order in which Context declares its members.
    m_context.reset(new Context { std::move(data), std::move(context), std::move(ids), current,
                                  std::move(structure) });
}

// The target image is left unchanged on any failure.
bool QHeifHandler::read(QImage *image)
{
    if (!image) {
        qWarning("QHeifHandler::read() QImage to read into is null");
        return false;
    }
    loadContext();
    if (!m_context) {
        qWarning("QHeifHandler::read() failed to create context");
        return false;
    }
    const QImage decoded = decodeCurrent();
    if (decoded.isNull())
        return false;
    *image = decoded;
    return true;
}

QImage QHeifHandler::decodeCurrent() const
{
    const HandlePtr handle = m_context->currentHandle();
    if (!handle)
        return {};
    heif_image *decoded = nullptr;
    // A null options pointer leaves decoding to libheif's defaults.
    const heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, nullptr);
    ImagePtr decodedImage(decoded, heif_image_release);
    if (failed(error) || !decodedImage) {
        qDebug("QHeifHandler::read() failed to decode image: %s", error.message);
        return {};
    }
    return wrapDecodedImage(std::move(decodedImage));
}

bool QHeifHandler::write(const QImage &image)
{
    if (!device()) {
        qWarning("QHeifHandler::write() device null before write");
        return false;
    }
    if (image.isNull()) {
        qWarning("QHeifHandler::write() source image is null");
        return false;
    }
    // RGBA8888 matches the byte layout of the interleaved RGBA plane, so copyPixels can copy rows
    // as they are.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        qWarning("QHeifHandler::write() source image format conversion failed");
        return false;
    }
    const ImagePtr destination = interleavedImage(source);
    if (!destination || !copyPixels(source, destination.get()))
        return false;
    const EncoderPtr encoder = hevcEncoder(m_quality);
    return encoder && encodeTo(device(), destination.get(), encoder.get());
}

// Animation, Size and Quality may be supported, but only Size gets an answer; the context is
// loaded first even so.
QVariant QHeifHandler::option(ImageOption option) const
{
    if (!supportsOption(option))
        return {};
    loadContext();
    if (!m_context) {
        qDebug("QHeifHandler::read() failed to create context");
        return {};
    }
    if (option != Size)
        return {};
    const HandlePtr handle = m_context->currentHandle();
    if (!handle)
        return {};
    // shown is the size libheif reports after transforms. laidOut is an invalid QSize (-1 x -1)
    // when the structure gives none, and expanding by it changes nothing.
    const QSize shown(heif_image_handle_get_width(handle.get()),
                      heif_image_handle_get_height(handle.get()));
    const QSize laidOut
        = m_context->structure.laidOutSize(m_context->currentId()).value_or(QSize());
    // libheif lays a grid or an overlay out at the size its data give, whatever its size
    // property declares; it tells that property's size, turned and cropped. Where the data give
    // more, each side counts at the larger of both.
    const QSize declared(heif_image_handle_get_ispe_width(handle.get()),
                         heif_image_handle_get_ispe_height(handle.get()));
    // For example, an 'ispe' of 512x512 whose grid data give 1024x512 expands declared to
    // 1024x512, which differs from 512x512, so a shown 512x512 becomes 1024x512.
    return declared.expandedTo(laidOut) == declared ? shown : shown.expandedTo(laidOut);
}

void QHeifHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option != Quality)
        return;
    bool ok = false;
    const int quality = value.toInt(&ok);
    // A non-integer or out-of-range value is ignored, and the previous quality stays in effect.
    if (ok && quality >= 0 && quality <= 100)
        m_quality = quality;
}

bool QHeifHandler::supportsOption(ImageOption option) const
{
    if (option == Animation)
        return true;
    // Size and Quality are offered only on a random-access device; Animation is offered on any
    // device.
    const bool randomAccess = device() && !device()->isSequential();
    return randomAccess && (option == Size || option == Quality);
}

bool QHeifHandler::jumpToNextImage()
{
    if (!m_context) {
        qDebug("QHeifHandler::jumpToNextImage() failed to create context");
        return false;
    }
    // Does not load the context itself. Stepping past the last image is refused by jumpToImage.
    return jumpToImage(m_context->current + 1);
}

bool QHeifHandler::jumpToImage(int imageNumber)
{
    loadContext();
    if (!m_context) {
        qDebug("QHeifHandler::jumpToImage() failed to create context");
        return false;
    }
    // Keeps current a valid index of ids, as currentId relies on.
    if (imageNumber < 0 || imageNumber >= int(m_context->ids.size())) {
        qDebug() << "QHeifHandler::jumpToImage() error" << imageNumber;
        return false;
    }
    m_context->current = imageNumber;
    return true;
}

int QHeifHandler::loopCount() const
{
    // -1 tells Qt to loop forever.
    return -1;
}

int QHeifHandler::imageCount() const
{
    loadContext();
    if (!m_context) {
        qDebug("QHeifHandler::imageCount() error");
        return 0;
    }
    return int(m_context->ids.size());
}

int QHeifHandler::nextImageDelay() const
{
    // The same delay for every image, whatever the file holds.
    return 100;
}

int QHeifHandler::currentImageNumber() const
{
    if (!m_context) {
        qDebug("QHeifHandler::currentImageNumber() error");
        // -1 until a context has been loaded.
        return -1;
    }
    return m_context->current;
}
