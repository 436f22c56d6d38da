/*
 * Builds HEIF files for tests in two ways: by encoding pictures with libheif's HEVC encoder and
 * gathering the written bytes through appendBytes, and by assembling ISO boxes by hand from an
 * ItemLayout with box, fullBox and itemStructure. gainMapFile patches libheif's output in place,
 * using Span and boxesIn to locate boxes, then rewriting a reference, enlarging the enclosing
 * boxes' sizes and shifting iloc base offsets to match. gridFile lifts the decoder configuration
 * and coded data of one encoded tile file and reuses them for every tile of a grid item. The
 * unique_ptr aliases release each libheif object through its matching call.
 */
#include "heifwriter.h"

#include "endianbytes.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using ContextPtr = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using EncoderPtr = std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)>;
using HandlePtr = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using ImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// Rows are copied one at a time because the plane's stride may exceed width times 3. A failed
// creation returns the null pointer.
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

// A plane of the size, of one grey value at half the samples' range.
void addFlatPlane(heif_image *image, heif_channel channel, QSize size, int bitDepth)
{
    heif_image_add_plane(image, channel, size.width(), size.height(), bitDepth);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, channel, &stride);
    // Half the range: 128 for 8 bits, 512 for 10 bits.
    const int half = 1 << (bitDepth - 1);
    for (int y = 0; y < size.height(); ++y) {
        uint8_t *row = plane + y * stride;
        for (int x = 0; x < size.width(); ++x) {
            // Depths above 8 bits take two bytes per sample.
            if (bitDepth > 8)
                reinterpret_cast<uint16_t *>(row)[x] = uint16_t(half);
            else
                row[x] = uint8_t(half);
        }
    }
}

// chromas is indexed by the enum's integer value, so its order has to follow the enum's order.
// Every plane is flat mid-grey, so only size, subsampling, depth and alpha vary.
ImagePtr codedImage(QSize size, const HeifWriter::Coding &coding)
{
    using Chroma = HeifWriter::Coding::Chroma;
    const bool grey = coding.chroma == Chroma::Monochrome;
    static const heif_chroma chromas[]
        = { heif_chroma_monochrome, heif_chroma_420, heif_chroma_422, heif_chroma_444 };
    heif_image *created = nullptr;
    heif_image_create(size.width(), size.height(),
                      grey ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                      chromas[int(coding.chroma)], &created);
    ImagePtr image(created, heif_image_release);
    if (!image)
        return image;
    addFlatPlane(image.get(), heif_channel_Y, size, coding.bitDepth);
    if (!grey) {
        // Subsampled chroma sizes round up: for a 5x5 picture 4:2:0 gives 3x3 and 4:2:2 gives 3x5,
        // while 4:4:4 keeps 5x5.
        const QSize chroma((size.width() + (coding.chroma == Chroma::Yuv444 ? 0 : 1))
                               / (coding.chroma == Chroma::Yuv444 ? 1 : 2),
                           (size.height() + (coding.chroma == Chroma::Yuv420 ? 1 : 0))
                               / (coding.chroma == Chroma::Yuv420 ? 2 : 1));
        addFlatPlane(image.get(), heif_channel_Cb, chroma, coding.bitDepth);
        addFlatPlane(image.get(), heif_channel_Cr, chroma, coding.bitDepth);
    }
    if (coding.alpha)
        addFlatPlane(image.get(), heif_channel_Alpha, size, coding.bitDepth);
    return image;
}

// x265's chroma subsampling of a colour picture.
const char *chromaParameter(HeifWriter::Coding::Chroma chroma)
{
    using Chroma = HeifWriter::Coding::Chroma;
    // Anything other than 4:4:4 or 4:2:2 maps to "420"; codedFile calls this only for colour
    // pictures.
    return chroma == Chroma::Yuv444 ? "444" : chroma == Chroma::Yuv422 ? "422" : "420";
}

// The heif_writer callback; its user data is the QByteArray that collects the file.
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

// Each 'infe' holds the item ID (32 bits only in version 3), a zero protection index and the
// NUL-terminated type; a 16-bit item count precedes the entries.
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

// A big-endian number of size bytes, its higher bytes dropped.
void appendNumber(QByteArray &bytes, quint64 value, int size)
{
    // Sizes above 8 are padded with leading zeros and a size of 0 appends nothing; value 0x1234 in
    // 3 bytes gives 00 12 34.
    for (int byte = size - 1; byte >= 0; --byte)
        bytes.append(char(byte < 8 ? value >> (8 * byte) & 0xff : 0));
}

struct Extent
{
    quint64 offset = 0;
    quint64 length = 0;
};

struct ItemLocation
{
    quint32 id = 0;
    QVector<Extent> extents;
};

// An 'iloc' box in the layout's form; each location's extents are at offsets from the start of
// the file or of 'idat'.
QByteArray itemLocations(const QVector<ItemLocation> &locations,
                         const HeifWriter::ItemLayout &layout)
{
    // Offset and length sizes share the first byte's nibbles, and base offset and index sizes
    // share the second. Index fields and 32-bit item IDs and counts appear only in version 2, and
    // construction methods appear only from version 1. Extent offsets are written relative to the
    // base offset.
    const int field = layout.ilocFieldBytes;
    const int indexField = layout.ilocVersion == 2 ? field : 0;
    const bool wide = layout.ilocVersion == 2;
    QByteArray content;
    content.append(char(field << 4 | field));
    content.append(char(field << 4 | indexField));
    appendId(content, quint32(locations.size()), wide);
    for (const ItemLocation &location : locations) {
        appendId(content, location.id, wide);
        if (layout.ilocVersion > 0)
            EndianBytes::appendBig<quint16>(content, quint16(layout.constructionMethod));
        EndianBytes::appendBig<quint16>(content, 0); // data reference: this file
        appendNumber(content, layout.baseOffset, field);
        EndianBytes::appendBig<quint16>(content, quint16(location.extents.size()));
        for (const Extent &extent : location.extents) {
            appendNumber(content, 0, indexField);
            appendNumber(content, extent.offset - layout.baseOffset, field);
            appendNumber(content, extent.length, field);
        }
    }
    return HeifWriter::fullBox("iloc", layout.ilocVersion, content, layout.largeSizes);
}

// The items' data one after another from dataAt, each in up to extentsPerItem extents.
QVector<ItemLocation> dataLocations(const HeifWriter::ItemLayout &layout, quint64 dataAt)
{
    // Items without data get no location. With 10 bytes and extentsPerItem 3 the piece is 4,
    // giving extents of 4, 4 and 2; when extentsPerItem exceeds the data size, pieces shrink to
    // one byte.
    QVector<ItemLocation> locations;
    for (const HeifWriter::Item &item : layout.items) {
        const QByteArray data = layout.data.value(item.id);
        if (data.isEmpty())
            continue;
        ItemLocation location { item.id, {} };
        const int extents = std::min(layout.extentsPerItem, data.size());
        const int piece = (data.size() + extents - 1) / extents;
        for (int start = 0; start < data.size(); start += piece)
            location.extents << Extent { dataAt + quint64(start),
                                         quint64(std::min(piece, data.size() - start)) };
        dataAt += quint64(data.size());
        locations << location;
    }
    return locations;
}

// Version 1 widens every ID to 32 bits; each reference is a plain child box of 'iref'.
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

// One top-level image per picture; the picture at primaryIndex becomes the primary image.
ContextPtr encodedContext(const QVector<QImage> &pictures, int primaryIndex)
{
    // Any failure to find the encoder or to encode a picture returns a null context. Each handle
    // is released right after marking the primary, since the context keeps the image.
    ContextPtr context(heif_context_alloc(), heif_context_free);
    heif_encoder *found = nullptr;
    heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found);
    EncoderPtr encoder(found, heif_encoder_release);
    if (!encoder)
        return ContextPtr(nullptr, heif_context_free);
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    for (int i = 0; i < pictures.size(); ++i) {
        const ImagePtr image = heifImage(pictures.at(i));
        heif_image_handle *handle = nullptr;
        if (!image
            || heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr,
                                         &handle)
                    .code
                != heif_error_Ok)
            return ContextPtr(nullptr, heif_context_free);
        if (i == primaryIndex)
            heif_context_set_primary_image(context.get(), handle);
        heif_image_handle_release(handle);
    }
    return context;
}

// An error from libheif gives empty bytes rather than a partial file.
QByteArray written(heif_context *context)
{
    QByteArray bytes;
    heif_writer writer {};
    writer.writer_api_version = 1;
    writer.write = appendBytes;
    if (heif_context_write(context, &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

// A box within file bytes, as libheif writes them: a 32-bit size, and a full box's version and
// flags at the start of its content.
struct Span
{
    // begin is the size field's offset, content follows the 8-byte header and end is one past the
    // box's last byte.
    QByteArray type;
    int begin = 0;
    int content = 0;
    int end = 0;
};

quint64 numberAt(const QByteArray &bytes, int offset, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | uchar(bytes.at(offset + i));
    return value;
}

// Writes the lowest byte last, dropping bits that do not fit in size bytes.
void setNumberAt(QByteArray &bytes, int offset, int size, quint64 value)
{
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[offset + i] = char(value & 0xff);
}

// The boxes that fill [begin, end), up to the first that does not fit.
QVector<Span> boxesIn(const QByteArray &bytes, int begin, int end)
{
    // Stops at sizes below 8, which include the 64-bit marker 1 and the to-end marker 0, and at
    // boxes that overrun end.
    QVector<Span> boxes;
    for (int offset = begin; end - offset >= 8;) {
        const int size = int(numberAt(bytes, offset, 4));
        if (size < 8 || size > end - offset)
            break;
        boxes << Span { bytes.mid(offset + 4, 4), offset, offset + 8, offset + size };
        offset += size;
    }
    return boxes;
}

// When the type is absent, the returned Span has an empty type and zero offsets.
Span boxIn(const QByteArray &bytes, int begin, int end, const QByteArray &type)
{
    for (const Span &box : boxesIn(bytes, begin, end)) {
        if (box.type == type)
            return box;
    }
    return {};
}

// Rewrites only the 32-bit size field, so it applies just to boxes written with small sizes.
void grow(QByteArray &bytes, const Span &box, int growth)
{
    setNumberAt(bytes, box.begin, 4, quint64(box.end - box.begin + growth));
}

// Moves by delta bytes the file offset of every item whose data lies in the file rather than in
// the 'meta' box: bytes are inserted before that data. libheif writes 'iloc' version 1 and each
// item's file offset as its base offset.
bool moveItemData(QByteArray &bytes, const Span &iloc, int delta)
{
    // After version and flags come the size nibbles and a 16-bit item count. Each item holds a
    // 16-bit ID, construction method and data reference, so six bytes on lies its base offset. The
    // method returns false unless the box is version 1 with a base offset field.
    int position = iloc.content + 4;
    const int baseSize = uchar(bytes.at(position + 1)) >> 4;
    if (numberAt(bytes, iloc.content, 1) != 1 || baseSize == 0)
        return false;
    const int offsetSize = uchar(bytes.at(position)) >> 4;
    const int lengthSize = uchar(bytes.at(position)) & 15;
    const int indexSize = uchar(bytes.at(position + 1)) & 15;
    const int count = int(numberAt(bytes, position + 2, 2));
    position += 4;
    for (int item = 0; item < count; ++item) {
        const bool inFile = (numberAt(bytes, position + 2, 2) & 15) == 0;
        position += 6;
        if (inFile)
            setNumberAt(bytes, position, baseSize, numberAt(bytes, position, baseSize) + delta);
        const int extents = int(numberAt(bytes, position + baseSize, 2));
        position += baseSize + 2 + extents * (indexSize + offsetSize + lengthSize);
    }
    return true;
}

// libheif's file with its generic 'tmap' item made a tone map: its reference to the primary
// image becomes a derivation from the primary image and the gain map, the gain map is hidden and
// the file type names the brand.
QByteArray withToneMap(QByteArray bytes, heif_item_id primary, heif_item_id gainMap)
{
    // Every offset below comes from the unmodified bytes, so all size and offset patches land
    // before the reference is replaced, and the brand is inserted last because 'ftyp' precedes
    // everything else. iinf.content+6 skips version, flags and the 16-bit count.
    const Span fileType = boxIn(bytes, 0, bytes.size(), "ftyp");
    const Span meta = boxIn(bytes, 0, bytes.size(), "meta");
    const Span iinf = boxIn(bytes, meta.content + 4, meta.end, "iinf");
    const Span iref = boxIn(bytes, meta.content + 4, meta.end, "iref");
    const Span iloc = boxIn(bytes, meta.content + 4, meta.end, "iloc");
    quint64 toneMap = 0;
    for (const Span &infe : boxesIn(bytes, iinf.content + 6, iinf.end)) {
        // In a version 2 'infe' the ID sits after version and flags, and the type follows the ID
        // and protection index. Setting bit 0 of the last flag byte hides the gain map.
        const quint64 id = numberAt(bytes, infe.content + 4, 2);
        if (id == gainMap)
            bytes[infe.content + 3] = char(bytes.at(infe.content + 3) | 1);
        if (bytes.mid(infe.content + 8, 4) == "tmap")
            toneMap = id;
    }
    QByteArray sources;
    EndianBytes::appendBig<quint16>(sources, quint16(toneMap));
    EndianBytes::appendBig<quint16>(sources, 2);
    EndianBytes::appendBig<quint16>(sources, quint16(primary));
    EndianBytes::appendBig<quint16>(sources, quint16(gainMap));
    const QByteArray derivation = HeifWriter::box("dimg", sources);
    const QByteArray brand("tmap");
    for (const Span &reference : boxesIn(bytes, iref.content + 4, iref.end)) {
        // The target is the 'cdsc' whose from-ID is the tone map item; the 'dimg' replacing it
        // lists the primary image and the gain map as sources.
        if (reference.type != "cdsc" || numberAt(bytes, reference.content, 2) != toneMap)
            continue;
        // Item data moves by the reference's growth plus the four brand bytes that end up in
        // 'ftyp' before it.
        const int growth = derivation.size() - (reference.end - reference.begin);
        if (!moveItemData(bytes, iloc, growth + brand.size()))
            return {};
        grow(bytes, iref, growth);
        grow(bytes, meta, growth);
        bytes.replace(reference.begin, reference.end - reference.begin, derivation);
        grow(bytes, fileType, brand.size());
        return bytes.insert(fileType.end, brand);
    }
    // No matching reference, or an 'iloc' moveItemData cannot patch, gives empty bytes.
    return {};
}

} // namespace

namespace HeifWriter {

// A large box writes size 1 and then a 64-bit size after the type: 10 content bytes make a box of
// 18 bytes, or 26 when large.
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

// The flags are always zero here; flaggedBox below sets them.
QByteArray fullBox(const QByteArray &type, int version, const QByteArray &content, bool large)
{
    QByteArray versionAndFlags;
    EndianBytes::appendBig<quint32>(versionAndFlags, quint32(version) << 24);
    return box(type, versionAndFlags + content, large);
}

// The 'hdlr' holds zero pre_defined bytes, the 'pict' handler, 12 reserved zeros and an empty
// NUL-terminated name.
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
    QByteArray data;
    for (const Item &item : layout.items)
        data += layout.data.value(item.id);
    const bool inMeta = layout.constructionMethod == 1;
    // With construction method 1 the data goes into 'idat' and offsets count from 0; otherwise
    // they are file offsets into 'mdat'.
    const auto meta = [&](quint64 dataAt) {
        QByteArray children = handler + primary + itemInfo(layout) + references;
        if (!data.isEmpty())
            children += itemLocations(dataLocations(layout, dataAt), layout);
        if (!data.isEmpty() && inMeta)
            children += box("idat", data, layout.largeSizes);
        return fullBox("meta", 0, children, layout.largeSizes);
    };
    const QByteArray fileType
        = box("ftyp", QByteArray("heic") + QByteArray(4, '\0') + "mif1heic", layout.largeSizes);
    if (data.isEmpty() || inMeta)
        return fileType + meta(0);
    const QByteArray mediaData = box("mdat", data, layout.largeSizes);
    // meta(0) is built only to measure it, so this relies on 'meta' keeping its size whatever
    // dataAt is; the sum lands just past the 'mdat' header, whether 8 or 16 bytes.
    const int dataAt = fileType.size() + meta(0).size() + mediaData.size() - data.size();
    return fileType + meta(quint64(dataAt)) + mediaData;
}

// Version 0, then flags whose value 1 widens the output size to 32 bits, then rows and columns
// each minus one.
QByteArray gridData(int rows, int columns, QSize output, bool wideFields)
{
    QByteArray data(1, '\0');
    data.append(char(wideFields));
    data.append(char(rows - 1));
    data.append(char(columns - 1));
    appendNumber(data, quint64(output.width()), wideFields ? 4 : 2);
    appendNumber(data, quint64(output.height()), wideFields ? 4 : 2);
    return data;
}

// After version and flags come four 16-bit fill values, all zero, the canvas size and, per layer,
// a horizontal and vertical offset, all zero.
QByteArray overlayData(QSize canvas, int layers, bool wideFields)
{
    const int field = wideFields ? 4 : 2;
    QByteArray data(1, '\0');
    data.append(char(wideFields));
    data.append(QByteArray(8, '\0')); // transparent fill
    appendNumber(data, quint64(canvas.width()), field);
    appendNumber(data, quint64(canvas.height()), field);
    return data + QByteArray(layers * 2 * field, '\0');
}

QByteArray heicFile(const QVector<QImage> &pictures, int primaryIndex)
{
    const ContextPtr context = encodedContext(pictures, primaryIndex);
    return context ? written(context.get()) : QByteArray();
}

// The picture is flat grey, so the file varies only in size and coding; quality 50 with the
// ultrafast preset keeps encoding quick.
QByteArray codedFile(QSize size, const Coding &coding)
{
    const ContextPtr context(heif_context_alloc(), heif_context_free);
    heif_encoder *found = nullptr;
    heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found);
    const EncoderPtr encoder(found, heif_encoder_release);
    const ImagePtr image = codedImage(size, coding);
    if (!encoder || !image)
        return {};
    heif_encoder_set_lossy_quality(encoder.get(), 50);
    heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast");
    if (coding.chroma != Coding::Chroma::Monochrome)
        heif_encoder_set_parameter_string(encoder.get(), "chroma", chromaParameter(coding.chroma));
    heif_image_handle *handle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &handle).code
        != heif_error_Ok)
        return {};
    heif_image_handle_release(handle);
    return written(context.get());
}

// The gain map is encoded as a second top-level image, and ids[0] is taken as the picture because
// the pictures are encoded in that order. The generic 'tmap' metadata item produces the 'cdsc'
// reference that withToneMap rewrites.
QByteArray gainMapFile(const QImage &picture, const QImage &gainMap)
{
    const ContextPtr context = encodedContext({ picture, gainMap }, 0);
    // The picture first, as encoded.
    heif_item_id ids[2] = {};
    heif_image_handle *found = nullptr;
    if (!context || heif_context_get_list_of_top_level_image_IDs(context.get(), ids, 2) != 2
        || heif_context_get_image_handle(context.get(), ids[0], &found).code != heif_error_Ok)
        return {};
    const HandlePtr primary(found, heif_image_handle_release);
    // libheif 1.15 keeps a tone map as metadata of the image it names, without reading it.
    const QByteArray toneMap("\0\0\0\0\0\0", 6);
    if (heif_context_add_generic_metadata(context.get(), primary.get(), toneMap.constData(),
                                          toneMap.size(), "tmap", nullptr)
            .code
        != heif_error_Ok)
        return {};
    return withToneMap(written(context.get()), ids[0], ids[1]);
}

namespace {

// The first box found along the path of box types, whole; empty when there is none.
QByteArray isoBox(const QByteArray &bytes, const QList<QByteArray> &path)
{
    // Walks siblings at each depth until the type matches, then narrows end to that box and
    // descends. Any box with a size below 8 or past its parent ends the search empty.
    int at = 0;
    int end = bytes.size();
    for (int depth = 0; depth < path.size();) {
        if (at + 8 > end)
            return {};
        const int size = int(qFromBigEndian<quint32>(bytes.constData() + at));
        const QByteArray type = bytes.mid(at + 4, 4);
        if (size < 8 || at + size > end)
            return {};
        if (type != path.at(depth)) {
            at += size;
            continue;
        }
        if (++depth == path.size())
            return bytes.mid(at, size);
        end = at + size;
        // A 'meta' box has a version and flags before its boxes.
        at += type == "meta" ? 12 : 8;
    }
    return {};
}

QByteArray flaggedBox(const QByteArray &type, int version, int flags, const QByteArray &content)
{
    QByteArray versionAndFlags;
    EndianBytes::appendBig<quint32>(versionAndFlags, quint32(version) << 24 | quint32(flags));
    return box(type, versionAndFlags + content);
}

} // namespace

// The tile's coded data is the tile file's 'mdat' content after an 8-byte header. Tiles are one
// pixel larger than an even split: output 100x50 with 3 columns and 2 rows gives 34x26 tiles.
QByteArray gridFile(const QByteArray &tileFile, int rows, int columns, QSize output, QSize declared,
                    bool quarterTurn)
{
    const QByteArray tile = isoBox(tileFile, { "mdat" }).mid(8);
    const QSize tileSize(output.width() / columns + 1, output.height() / rows + 1);
    const auto sides = [](QSize size) {
        QByteArray bytes;
        EndianBytes::appendBig<quint32>(bytes, quint32(size.width()));
        EndianBytes::appendBig<quint32>(bytes, quint32(size.height()));
        return bytes;
    };
    const QByteArray grid = gridData(rows, columns, output);
    const int tiles = rows * columns;
    const auto itemEntry = [](int id, const QByteArray &type, int flags) {
        QByteArray content;
        EndianBytes::appendBig<quint16>(content, quint16(id));
        EndianBytes::appendBig<quint16>(content, 0);
        return flaggedBox("infe", 2, flags, content + type + QByteArray(1, '\0'));
    };
    QByteArray entries;
    // Item 1 is the grid and items 2 onwards are the tiles, in the order the 'dimg' lists them.
    EndianBytes::appendBig<quint16>(entries, quint16(1 + tiles));
    entries += itemEntry(1, "grid", 0);
    QByteArray derivation;
    EndianBytes::appendBig<quint16>(derivation, 1);
    EndianBytes::appendBig<quint16>(derivation, quint16(tiles));
    QByteArray associations;
    EndianBytes::appendBig<quint32>(associations, quint32(1 + tiles));
    // The grid: its declared size, property 3, and its quarter turn, property 4.
    associations.append(quarterTurn ? QByteArray("\0\1\2\x83\x84", 5)
                                    : QByteArray("\0\1\1\x83", 4));
    for (int id = 2; id < 2 + tiles; ++id) {
        entries += itemEntry(id, "hvc1", 1); // hidden
        EndianBytes::appendBig<quint16>(derivation, quint16(id));
        EndianBytes::appendBig<quint16>(associations, quint16(id));
        associations.append("\2\x81\x82", 3); // the tile's decoder configuration and size
    }
    const QByteArray properties = box("iprp",
                                      box("ipco",
                                          isoBox(tileFile, { "meta", "iprp", "ipco", "hvcC" })
                                              + flaggedBox("ispe", 0, 0, sides(tileSize))
                                              + flaggedBox("ispe", 0, 0, sides(declared))
                                              + box("irot", QByteArray(1, '\1')))
                                          + flaggedBox("ipma", 0, 0, associations));
    const QByteArray ftyp = isoBox(tileFile, { "ftyp" });
    const auto meta = [&](int dataAt) {
        // Every tile is the one picture after the grid's data.
        QVector<ItemLocation> locations { { 1, { { quint64(dataAt), quint64(grid.size()) } } } };
        for (quint32 id = 2; id < quint32(2 + tiles); ++id)
            locations << ItemLocation {
                id, { { quint64(dataAt + grid.size()), quint64(tile.size()) } }
            };
        QByteArray primary;
        EndianBytes::appendBig<quint16>(primary, 1);
        return flaggedBox("meta", 0, 0,
                          isoBox(tileFile, { "meta", "hdlr" }) + flaggedBox("pitm", 0, 0, primary)
                              + itemLocations(locations, ItemLayout())
                              + flaggedBox("iinf", 0, 0, entries)
                              + flaggedBox("iref", 0, 0, box("dimg", derivation)) + properties);
    };
    // The sum is the 'ftyp', the measured 'meta' and the 8-byte 'mdat' header, so it relies on
    // 'meta' keeping its size when dataAt changes.
    const int dataAt = ftyp.size() + meta(0).size() + 8;
    return ftyp + meta(dataAt) + box("mdat", grid + tile);
}

} // namespace HeifWriter
