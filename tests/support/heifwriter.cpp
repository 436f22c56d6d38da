#include "heifwriter.h"

#include "endianbytes.h"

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

// An item ID of 16 or 32 bits.
void appendId(QByteArray &bytes, quint32 id, bool wide)
{
    if (wide)
        EndianBytes::appendBig<quint32>(bytes, id);
    else
        EndianBytes::appendBig<quint16>(bytes, quint16(id));
}

QByteArray itemInfo(const HeifWriter::ItemLayout &layout)
{
    QByteArray entries;
    for (const HeifWriter::Item &item : layout.items) {
        QByteArray entry;
        appendId(entry, item.id, layout.infeVersion == 3);
        EndianBytes::appendBig<quint16>(entry, 0);
        entry += item.type + QByteArray(1, '\0');
        entries += HeifWriter::fullBox("infe", layout.infeVersion, entry, layout.largeSizes);
    }
    QByteArray count;
    EndianBytes::appendBig<quint16>(count, quint16(layout.items.size()));
    return HeifWriter::fullBox("iinf", 0, count + entries, layout.largeSizes);
}

QByteArray itemReferences(const HeifWriter::ItemLayout &layout)
{
    QByteArray references;
    for (const HeifWriter::Reference &reference : layout.references) {
        QByteArray ids;
        appendId(ids, reference.from, layout.irefVersion == 1);
        EndianBytes::appendBig<quint16>(ids, quint16(reference.to.size()));
        for (quint32 to : reference.to)
            appendId(ids, to, layout.irefVersion == 1);
        references += HeifWriter::box(reference.type, ids);
    }
    return HeifWriter::fullBox("iref", layout.irefVersion, references, layout.largeSizes);
}

} // namespace

namespace HeifWriter {

QByteArray box(const QByteArray &type, const QByteArray &content, bool large)
{
    QByteArray bytes;
    if (large) {
        EndianBytes::appendBig<quint32>(bytes, 1);
        bytes += type;
        EndianBytes::appendBig<quint64>(bytes, quint64(16 + content.size()));
    } else {
        EndianBytes::appendBig<quint32>(bytes, quint32(8 + content.size()));
        bytes += type;
    }
    return bytes + content;
}

QByteArray fullBox(const QByteArray &type, int version, const QByteArray &content, bool large)
{
    QByteArray versionAndFlags;
    EndianBytes::appendBig<quint32>(versionAndFlags, quint32(version) << 24);
    return box(type, versionAndFlags + content, large);
}

QByteArray itemStructure(const ItemLayout &layout)
{
    const QByteArray handler
        = fullBox("hdlr", 0, QByteArray(4, '\0') + "pict" + QByteArray(13, '\0'));
    QByteArray primary;
    if (layout.primary) {
        QByteArray id;
        appendId(id, *layout.primary, layout.pitmVersion == 1);
        primary = fullBox("pitm", layout.pitmVersion, id, layout.largeSizes);
    }
    const QByteArray references
        = layout.references.isEmpty() ? QByteArray() : itemReferences(layout);
    const QByteArray meta
        = fullBox("meta", 0, handler + primary + itemInfo(layout) + references, layout.largeSizes);
    return box("ftyp", QByteArray("heic") + QByteArray(4, '\0') + "mif1heic", layout.largeSizes)
        + meta;
}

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
