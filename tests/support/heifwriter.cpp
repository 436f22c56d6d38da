#include "heifwriter.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace {

using ContextPtr = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using EncoderPtr = std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)>;
using ImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

ImagePtr heifImage(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image *created = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &created);
    ImagePtr image(created, heif_image_release);
    if (!image)
        return image;
    heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

heif_error appendBytes(heif_context *, const void *data, size_t size, void *bytes)
{
    static_cast<QByteArray *>(bytes)->append(static_cast<const char *>(data), int(size));
    return { heif_error_Ok, heif_suberror_Unspecified, "ok" };
}

} // namespace

namespace HeifWriter {

QByteArray heicFile(const QVector<QImage> &pictures, int primaryIndex)
{
    ContextPtr context(heif_context_alloc(), heif_context_free);
    heif_encoder *found = nullptr;
    heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found);
    EncoderPtr encoder(found, heif_encoder_release);
    if (!encoder)
        return {};
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    for (int i = 0; i < pictures.size(); ++i) {
        const ImagePtr image = heifImage(pictures.at(i));
        heif_image_handle *handle = nullptr;
        if (!image
            || heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr,
                                         &handle)
                    .code
                != heif_error_Ok)
            return {};
        if (i == primaryIndex)
            heif_context_set_primary_image(context.get(), handle);
        heif_image_handle_release(handle);
    }
    QByteArray bytes;
    heif_writer writer {};
    writer.writer_api_version = 1;
    writer.write = appendBytes;
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

} // namespace HeifWriter
