/*
 * Builds small image files byte by byte for tests: TIFF, GIF, PNG, MNG and JNG chunks, JPEG
 * markers, BMP, WebP, ICO, ICNS, SVG and gzip data. PNG, MNG and JNG builders all frame their
 * chunks through pngChunk, which checksums them with the local crc32. TIFF pages pass from
 * tiffEntries or a fixed entry list through appendTiffDirectory into tiffFile, which chains the
 * directories by patching each previous next-directory offset once the next directory's position
 * is known. Several builders start from Qt's own encoder output and splice in or overwrite bytes
 * at fixed offsets. deflated streams its input through zlib a piece at a time, so files that
 * inflate to huge sizes are made without holding those sizes.
 */
#include "imagebytes.h"

#include "endianbytes.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <functional>

namespace {

// Bitwise CRC-32 over every byte, as a PNG chunk's checksum needs: the register starts at all ones
// and is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Width and height as the header chunks of PNG, MNG and JNG keep them.
QByteArray bigEndianSides(QSize size)
{
    QByteArray bytes;
    EndianBytes::appendBig<quint32>(bytes, quint32(size.width()));
    EndianBytes::appendBig<quint32>(bytes, quint32(size.height()));
    return bytes;
}

// LZW data of a single pixel with the given palette index (minimum code size 2): clear code,
// the index, end of information.
QByteArray onePixelImageData(int index)
{
    // Minimum code size 2 makes codes 3 bits wide, the clear code 4 and the end code 5, packed
    // from the low bit. For index 1: 4 in bits 0-2, 1 in bits 3-5, and 5 in bits 6-8 give 0x4c;
    // bit 8 spills into the second byte, the 0x01. The leading 2 is the sub-block length and the
    // final zero ends the sub-blocks.
    QByteArray data("\x02\x02", 2);
    data.append(char(0x44 | (index << 3)));
    data.append('\x01');
    data.append('\0');
    return data;
}

// One directory entry of a little-endian TIFF: a short or long value, or several.
struct TiffEntry
{
    quint16 tag;
    quint16 type;
    QVector<quint32> values;
};

constexpr quint16 tiffShort = 3;
constexpr quint16 tiffLong = 4;

// Rounds up; for example ceilDivided(100, 64) is 2.
int ceilDivided(int a, int b)
{
    return (a + b - 1) / b;
}

QVector<TiffEntry> tiffEntries(const ImageBytes::TiffLayout &page)
{
    // One strip or tile per block, and with separate planes that many again per sample: a tiled
    // page of 100 x 100 in 64 x 64 tiles with 3 samples in separate planes has 2 * 2 * 3 = 12
    // tiles.
    const bool tiled = !page.tile.isEmpty();
    const int rows = page.rowsPerStrip > 0 ? page.rowsPerStrip : page.size.height();
    const int blocks = (tiled ? ceilDivided(page.size.width(), page.tile.width())
                                * ceilDivided(page.size.height(), page.tile.height())
                              : ceilDivided(page.size.height(), rows))
        * (page.separatePlanes ? page.samplesPerPixel : 1);
    // Every block points at a single byte at offset 8, where tiffFile places the first directory,
    // so the layout can be read without any pixels.
    const QVector<quint32> offsets(blocks, 8);
    const QVector<quint32> byteCounts(blocks, 1);
    QVector<TiffEntry> entries = {
        { 256, tiffLong, { quint32(page.size.width()) } },
        { 257, tiffLong, { quint32(page.size.height()) } },
        { 258, tiffShort, { quint32(page.bitsPerSample) } },
        { 259, tiffShort, { quint32(page.compression) } },
        { 262, tiffShort, { quint32(page.photometric) } },
    };
    // Entries are appended in ascending tag order, strip tags only for strips and tile tags only
    // for tiles, as a TIFF directory lists them.
    if (!tiled)
        entries.append({ 273, tiffLong, offsets });
    entries.append({ 277, tiffShort, { quint32(page.samplesPerPixel) } });
    if (!tiled)
        entries += { { 278, tiffLong, { quint32(rows) } }, { 279, tiffLong, byteCounts } };
    entries.append({ 284, tiffShort, { page.separatePlanes ? 2u : 1u } });
    if (tiled)
        entries += { { 322, tiffLong, { quint32(page.tile.width()) } },
                     { 323, tiffLong, { quint32(page.tile.height()) } },
                     { 324, tiffLong, offsets },
                     { 325, tiffLong, byteCounts } };
    return entries;
}

// A strip offset with this value points at the pixels that follow its directory.
constexpr quint32 pixelsHere = 0xffffffffu;

// A short takes 2 bytes and a long 4; anything longer than 4 bytes cannot sit in the entry itself.
int packedSize(const TiffEntry &entry)
{
    return entry.values.size() * (entry.type == tiffShort ? 2 : 4);
}

QByteArray packed(const TiffEntry &entry, quint32 pixelsAt)
{
    QByteArray bytes;
    for (quint32 value : entry.values) {
        if (entry.type == tiffShort)
            EndianBytes::appendLittle<quint16>(bytes, quint16(value));
        else
            EndianBytes::appendLittle<quint32>(bytes, value == pixelsHere ? pixelsAt : value);
    }
    return bytes;
}

// The directory at the end of bytes, then the values that do not fit in an entry, then the
// pixels; answers where the offset of the next directory goes.
int appendTiffDirectory(QByteArray &bytes, const QVector<TiffEntry> &entries,
                        const QByteArray &pixels)
{
    // Out-of-line values start after the entry count (2 bytes), the 12-byte entries and the 4-byte
    // next-directory offset; the pixels follow all of them. In multiPageTiff's first page, at 8
    // with 10 entries, values start at 8 + 2 + 120 + 4 = 134, and the one out-of-line value, the
    // three shorts of tag 258 (6 bytes), puts the pixels at 140.
    const int valuesAt = bytes.size() + 2 + entries.size() * 12 + 4;
    int pixelsAt = valuesAt;
    for (const TiffEntry &entry : entries)
        pixelsAt += packedSize(entry) > 4 ? packedSize(entry) : 0;
    QByteArray values;
    EndianBytes::appendLittle<quint16>(bytes, quint16(entries.size()));
    for (const TiffEntry &entry : entries) {
        EndianBytes::appendLittle<quint16>(bytes, entry.tag);
        EndianBytes::appendLittle<quint16>(bytes, entry.type);
        EndianBytes::appendLittle<quint32>(bytes, quint32(entry.values.size()));
        // pixelsAt is known before any entry is written, so a pixelsHere offset can be resolved
        // while packing.
        const QByteArray value = packed(entry, quint32(pixelsAt));
        if (value.size() <= 4) {
            // Values of 4 bytes or fewer are stored in the entry, padded with zeros to fill its
            // 4-byte field.
            bytes += value.leftJustified(4, '\0');
        } else {
            EndianBytes::appendLittle<quint32>(bytes, quint32(valuesAt + values.size()));
            values += value;
        }
    }
    // The next-directory offset is written as 0, ending the chain, and its position is returned so
    // that tiffFile can patch it when another page follows.
    const int next = bytes.size();
    EndianBytes::appendLittle<quint32>(bytes, 0);
    bytes += values + pixels;
    return next;
}

// A TIFF of one directory per page, each followed by its page's pixels.
QByteArray tiffFile(const QVector<QPair<QVector<TiffEntry>, QByteArray>> &pages)
{
    // "II" marks a little-endian file and 42 its version; the 4 bytes after them hold the first
    // directory's offset, patched in the loop.
    QByteArray bytes("II\x2a\x00", 4);
    int next = bytes.size();
    EndianBytes::appendLittle<quint32>(bytes, 0);
    for (const auto &[entries, pixels] : pages) {
        // The pending offset field, first the header's and then the previous directory's, is set
        // to where this directory begins. With no pages the header keeps an offset of 0.
        qToLittleEndian(quint32(bytes.size()), bytes.data() + next);
        next = appendTiffDirectory(bytes, entries, pixels);
    }
    return bytes;
}

// The part of a BMP information header that every version starts with.
QByteArray bitmapInfo(int headerSize, QSize size, int bitCount, int compression, int colours,
                      int dataSize)
{
    QByteArray info;
    EndianBytes::appendLittle<quint32>(info, quint32(headerSize));
    EndianBytes::appendLittle<qint32>(info, size.width());
    EndianBytes::appendLittle<qint32>(info, size.height()); // bottom-up
    EndianBytes::appendLittle<quint16>(info, 1); // planes
    EndianBytes::appendLittle<quint16>(info, quint16(bitCount));
    EndianBytes::appendLittle<quint32>(info, quint32(compression));
    EndianBytes::appendLittle<quint32>(info, quint32(dataSize));
    EndianBytes::appendLittle<qint32>(info, 2835); // 72 dpi
    EndianBytes::appendLittle<qint32>(info, 2835);
    EndianBytes::appendLittle<quint32>(info, quint32(colours));
    // The count of important colours; 0 means all of them.
    EndianBytes::appendLittle<quint32>(info, 0);
    return info;
}

QByteArray bitmapFile(const QByteArray &info, const QByteArray &palette,
                      const QByteArray &pixelData)
{
    // The pixels start after the 14-byte file header, the information header and the palette; the
    // file size field adds the pixel data to that.
    const quint32 pixelsAt = quint32(14 + info.size() + palette.size());
    QByteArray bytes("BM");
    EndianBytes::appendLittle<quint32>(bytes, pixelsAt + quint32(pixelData.size()));
    // Two reserved 16-bit fields, zero.
    EndianBytes::appendLittle<quint32>(bytes, 0);
    EndianBytes::appendLittle<quint32>(bytes, pixelsAt);
    return bytes + info + palette + pixelData;
}

} // namespace

namespace ImageBytes {

QByteArray tiffDirectories(const QVector<TiffLayout> &pages)
{
    QVector<QPair<QVector<TiffEntry>, QByteArray>> directories;
    for (const TiffLayout &page : pages)
        directories.append({ tiffEntries(page), QByteArray() });
    return tiffFile(directories);
}

TiffLayout stripsAtTheLimit()
{
    // Two strips of 16 rows at 8184 samples a pixel take 8192 * 16 * 8184 = 1,072,693,248 bytes
    // each; with the 32-bit image of 8192 * 32 * 4 = 1,048,576 bytes that is exactly 2^30.
    return { { 8192, 32 }, 8184, 16 };
}

TiffLayout stripsOverTheLimit()
{
    // Each 25-row strip takes 1321 * 25 * 32505 = 1,073,477,625 bytes; with the image of 1321 * 50
    // * 4 = 264,200 bytes that is 2^30 + 1.
    return { { 1321, 50 }, 32505, 25 };
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save leaves the result empty.
    image.save(&buffer, format);
    return bytes;
}

QByteArray gif(int frameCount, int loopCount)
{
    QByteArray bytes("GIF89a");
    // The logical screen is 1 x 1.
    EndianBytes::appendLittle<quint16>(bytes, 1);
    EndianBytes::appendLittle<quint16>(bytes, 1);
    bytes.append("\x80\x00\x00", 3); // a global table of two colours
    bytes.append("\xff\x00\x00\x00\x00\xff", 6);
    if (loopCount >= 0) {
        // An application extension of 11 bytes naming NETSCAPE2.0, then a 3-byte sub-block whose
        // first byte is 1 and whose next two, written below, are the loop count, then the
        // terminator.
        bytes.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        EndianBytes::appendLittle<quint16>(bytes, quint16(loopCount));
        bytes.append('\0');
    }
    for (int frame = 0; frame < frameCount; ++frame) {
        bytes.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 10 hundredths of a second
        bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // Frames alternate palette entries 0 and 1, the two colours of the global table.
        bytes.append(onePixelImageData(frame % 2));
    }
    bytes.append('\x3b');
    return bytes;
}

QByteArray pngWithCompressedTexts(int count, int textBytes, bool beforePixels)
{
    // qCompress puts the length before a zlib stream, which is what a zTXt chunk holds.
    const QByteArray text = qCompress(QByteArray(textBytes, 'A'), 9).mid(4);
    QByteArray chunks;
    for (int index = 0; index < count; ++index)
        chunks += pngChunk("zTXt",
                           "Comment" + QByteArray::number(index) + QByteArray("\0\0", 2) + text);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Before the end chunk, of 12 bytes, or after the signature and header chunk, of 33.
    const QByteArray png = encoded(picture, "PNG");
    return QByteArray(png).insert(beforePixels ? 33 : png.size() - 12, chunks);
}

QByteArray baselineJpegMarkers(QSize size, int scanComponents)
{
    // SOF0 with a length of 17: 8 bytes plus 3 for each of the three components declared below.
    QByteArray frame("\xff\xc0\x00\x11\x08", 5);
    EndianBytes::appendBig<quint16>(frame, quint16(size.height()));
    EndianBytes::appendBig<quint16>(frame, quint16(size.width()));
    frame.append("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    QByteArray scan("\xff\xda", 2);
    // The scan header's length grows by 2 per component: 12 for three.
    EndianBytes::appendBig<quint16>(scan, quint16(6 + 2 * scanComponents));
    scan.append(char(scanComponents));
    for (int component = 1; component <= scanComponents; ++component)
        scan.append(char(component)).append('\0');
    // Spectral selection from 0 to 63 and no successive approximation, as a baseline scan has.
    scan.append("\x00\x3f\x00", 3);
    return QByteArray("\xff\xd8", 2) + frame + scan;
}

QByteArray gifScreenWithoutImageData()
{
    QByteArray bytes = gif(1, -1);
    // Bytes 6 to 9 are the screen's width and height, little-endian: 0x4000 and 0x3fff.
    bytes.replace(0, 6, "NOTGIF").replace(6, 4, QByteArray("\x00\x40\xff\x3f", 4));
    // Built with no loop block, the first 0x2c is the image descriptor's separator, after the
    // graphic control extension; keeping its 10 bytes drops the LZW data and the trailer.
    bytes.truncate(bytes.indexOf('\x2c') + 10);
    return bytes;
}

QByteArray progressiveJpeg(const QImage &image, QSize declared)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    // 0xffc2 starts a progressive frame header: marker, 2-byte length and 1-byte precision come
    // before the height at +5 and the width at +7. Without that marker the bytes are returned as
    // written.
    const int frame = bytes.indexOf(QByteArray("\xff\xc2", 2));
    if (declared.isValid() && frame >= 0) {
        qToBigEndian<quint16>(quint16(declared.height()), bytes.data() + frame + 5);
        qToBigEndian<quint16>(quint16(declared.width()), bytes.data() + frame + 7);
    }
    return bytes;
}

QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    // A big-endian TIFF header whose first directory is at offset 8, right after it.
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    EndianBytes::appendBig<quint16>(exif, 1); // one entry
    EndianBytes::appendBig<quint16>(exif, 0x0112); // Orientation
    EndianBytes::appendBig<quint16>(exif, 3); // SHORT
    EndianBytes::appendBig<quint32>(exif, 1);
    EndianBytes::appendBig<quint16>(exif, quint16(orientation));
    // A SHORT occupies the first 2 bytes of the 4-byte value field; these 2 pad it.
    EndianBytes::appendBig<quint16>(exif, 0);
    EndianBytes::appendBig<quint32>(exif, 0); // no next directory
    QByteArray segment("\xff\xe1", 2);
    // The segment length counts its own 2 bytes as well as the payload.
    EndianBytes::appendBig<quint16>(segment, quint16(exif.size() + 2));
    QByteArray jpeg = encoded(image, "JPEG");
    // Inserted right after the start-of-image marker, so it precedes every segment Qt wrote.
    return jpeg.insert(2, segment + exif);
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &payload)
{
    QByteArray chunk;
    EndianBytes::appendBig<quint32>(chunk, quint32(payload.size()));
    chunk += type + payload;
    // The checksum covers the type and the payload, not the length.
    EndianBytes::appendBig<quint32>(chunk, crc32(type + payload));
    return chunk;
}

QByteArray pngWithAnimationControl(const QImage &image, int paddingBytes)
{
    // The 8-byte signature plus an IHDR chunk of 4 length, 4 type, 13 data and 4 checksum bytes.
    const int afterHeader = 8 + 25; // signature, IHDR chunk
    QByteArray control;
    EndianBytes::appendBig<quint32>(control, 2); // frames
    EndianBytes::appendBig<quint32>(control, 0); // loop forever
    QByteArray inserted;
    // The text chunk goes first, so the acTL chunk lands paddingBytes (plus the text chunk's own
    // 20 bytes) further from the header.
    if (paddingBytes > 0)
        inserted += pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(paddingBytes, 'x'));
    inserted += pngChunk("acTL", control);
    return encoded(image, "PNG").insert(afterHeader, inserted);
}

QByteArray webpHeader(bool extended, quint8 flags)
{
    QByteArray chunk;
    if (extended) {
        chunk = "VP8X";
        // A 10-byte payload: the flags byte, then 9 zero bytes of reserved bits and canvas size.
        EndianBytes::appendLittle<quint32>(chunk, 10);
        chunk.append(char(flags));
        chunk.append(QByteArray(9, '\0'));
    } else {
        chunk = "VP8 ";
        EndianBytes::appendLittle<quint32>(chunk, 10);
        chunk.append(QByteArray(10, '\0'));
    }
    QByteArray bytes("RIFF");
    // The RIFF size counts "WEBP" and the chunk: 4 + 18 = 22 for either kind of chunk.
    EndianBytes::appendLittle<quint32>(bytes, quint32(4 + chunk.size()));
    return bytes + "WEBP" + chunk;
}

QByteArray multiPageTiff(const QVector<QImage> &pages)
{
    QVector<QPair<QVector<TiffEntry>, QByteArray>> directories;
    for (const QImage &page : pages) {
        // RGB888 scan lines may be padded, so each row copies only width * 3 bytes.
        const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        const QVector<TiffEntry> entries = {
            { 256, tiffLong, { quint32(rgb.width()) } },
            { 257, tiffLong, { quint32(rgb.height()) } },
            { 258, tiffShort, { 8, 8, 8 } },
            { 259, tiffShort, { 1 } },
            { 262, tiffShort, { 2 } },
            { 273, tiffLong, { pixelsHere } },
            { 277, tiffShort, { 3 } },
            { 278, tiffLong, { quint32(rgb.height()) } },
            { 279, tiffLong, { quint32(pixels.size()) } },
            { 284, tiffShort, { 1 } },
        };
        directories.append({ entries, pixels });
    }
    return tiffFile(directories);
}

QByteArray bitmap(QSize size, int bitCount, int compression, const QVector<QRgb> &palette,
                  const QByteArray &pixelData)
{
    QByteArray colours;
    for (const QRgb colour : palette)
        EndianBytes::appendLittle<quint32>(colours, colour & 0xffffffu);
    return bitmapFile(bitmapInfo(40, size, bitCount, compression, palette.size(), pixelData.size()),
                      colours, pixelData);
}

QByteArray alphaBitmap(QSize size, const QByteArray &pixelData)
{
    constexpr int bitFields = 3;
    // A 108-byte header: the 40 bytes of bitmapInfo, 16 of masks, 4 of colour space type, then 48
    // zero bytes, the end points and gamma.
    QByteArray info = bitmapInfo(108, size, 32, bitFields, 0, pixelData.size());
    // Red, green, blue and alpha masks in that order.
    for (const quint32 mask : { 0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u })
        EndianBytes::appendLittle<quint32>(info, mask);
    info.append("BGRs", 4); // sRGB, so no end points or gamma are read
    info.append(QByteArray(48, '\0'));
    return bitmapFile(info, QByteArray(), pixelData);
}

QByteArray pngHeader(QSize size, int bitDepth, int colourType)
{
    // The 13-byte IHDR payload: 8 of sides, depth, colour type and three method bytes.
    QByteArray header = bigEndianSides(size);
    header.append(char(bitDepth));
    header.append(char(colourType));
    header.append(QByteArray(3, '\0')); // deflate, adaptive filters, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

QByteArray jngHeaderChunk(QSize size, int colourType, int sampleDepth)
{
    QByteArray header = bigEndianSides(size);
    header.append(char(colourType));
    header.append(char(sampleDepth));
    header.append("\x08\x00", 2); // baseline JPEG, not progressive
    header.append(QByteArray(4, '\0')); // no alpha
    return pngChunk("JHDR", header);
}

QByteArray mng(QSize frame, const QImage &image)
{
    // mid(8) drops the PNG signature, leaving the chunks from IHDR to IEND as the MNG's embedded
    // datastream.
    return mngOfChunks(frame, encoded(image, "PNG").mid(8));
}

QByteArray mngOfChunks(QSize frame, const QByteArray &chunks)
{
    // A 28-byte MHDR payload: 8 of sides, 4 of ticks and 16 of unstated fields.
    QByteArray header = bigEndianSides(frame);
    EndianBytes::appendBig<quint32>(header, 1000); // ticks per second
    header.append(QByteArray(16, '\0')); // layers, frames, play time, profile: unstated
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + pngChunk("MHDR", header) + chunks
        + pngChunk("MEND", QByteArray());
}

QByteArray icnsEntries(const QVector<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray body;
    for (const auto &[type, payload] : entries) {
        body += type;
        // Each entry's length includes its 8-byte type and length header.
        EndianBytes::appendBig<quint32>(body, quint32(8 + payload.size()));
        body += payload;
    }
    return body;
}

QPair<QByteArray, QByteArray> icnsContents(const QVector<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray listing;
    for (const auto &[type, payload] : entries) {
        listing += type;
        // The listing holds each entry's type and full length but no payload.
        EndianBytes::appendBig<quint32>(listing, quint32(8 + payload.size()));
    }
    return { "TOC ", listing };
}

QByteArray ico(const QVector<IcoEntry> &entries)
{
    // Reserved zero, then type 1 (icon); the count follows.
    QByteArray file("\0\0\1\0", 4);
    EndianBytes::appendLittle<quint16>(file, quint16(entries.size()));
    // The payloads start after the 6-byte header and a 16-byte directory entry per icon.
    qint64 offset = 6 + 16 * entries.size();
    for (const IcoEntry &entry : entries) {
        // char(256) is 0, so a width or height of 256 is stored as 0; then a colour count and a
        // reserved byte, both 0.
        file.append(char(entry.width)).append(char(entry.height)).append(QByteArray(2, '\0'));
        EndianBytes::appendLittle<quint16>(file, 1);
        EndianBytes::appendLittle<quint16>(file, 32);
        EndianBytes::appendLittle<quint32>(file, quint32(entry.payload.size()));
        EndianBytes::appendLittle<quint32>(file, quint32(offset));
        // Payloads follow in directory order, so each offset is the previous one plus that
        // payload's size.
        offset += entry.payload.size();
    }
    for (const IcoEntry &entry : entries)
        file += entry.payload;
    return file;
}

QByteArray svg(QSize size, const QString &reference)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" "
                          "height=\"%2\"><image x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                          "xlink:href=\"%3\"/></svg>")
        .arg(size.width())
        .arg(size.height())
        .arg(reference)
        .toUtf8();
}

QByteArray svgEmbedding(QSize size, const QByteArray &picture)
{
    return svg(size, "data:image/png;base64," + QString::fromLatin1(picture.toBase64()));
}

QByteArray gzip(const QByteArray &bytes)
{
    z_stream stream {};
    // 16: a gzip header and trailer around the deflated data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the most one call can produce, so a single deflate with Z_FINISH fits,
    // and total_out trims the buffer to what was written.
    QByteArray compressed(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(int(stream.total_out));
    deflateEnd(&stream);
    return compressed;
}

namespace {

using Feed = std::function<void(const QByteArray &)>;

// What write feeds, deflated a piece at a time: a stream of far more bytes than are ever held at
// once. windowBits as deflateInit2 takes them (16 more for gzip).
QByteArray deflated(int windowBits, const std::function<void(const Feed &)> &write)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray compressed;
    const auto add = [&](const QByteArray &bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        do {
            char out[1 << 16];
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            // A full 64 KiB output buffer means deflate may have more to give, so the loop
            // repeats; one left partly empty means this input, or with Z_FINISH the whole stream,
            // is done.
            deflate(&stream, flush);
            compressed.append(out, int(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    write([&](const QByteArray &bytes) { add(bytes, Z_NO_FLUSH); });
    // An empty call with Z_FINISH flushes what deflate still holds and writes the stream's end.
    add({}, Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

} // namespace

QByteArray gzipPadded(const QByteArray &head, qint64 padding, const QByteArray &tail)
{
    return deflated(MAX_WBITS + 16, [&](const Feed &feed) {
        const QByteArray spaces(1 << 20, ' ');
        feed(head);
        // The padding goes in 1 MiB pieces, the last one cut short: 2.5 MiB feeds 1, 1 and 0.5
        // MiB. A padding of 0 or less feeds none.
        for (qint64 left = padding; left > 0; left -= spaces.size())
            feed(spaces.left(int(std::min<qint64>(left, spaces.size()))));
        feed(tail);
    });
}

QByteArray blackPng(QSize size)
{
    const QByteArray pixels = deflated(MAX_WBITS, [&](const Feed &feed) {
        // A filter byte of 0 and black samples.
        const QByteArray row(1 + 3 * size.width(), '\0');
        for (int y = 0; y < size.height(); ++y)
            feed(row);
    });
    // Colour type 2 is RGB; the whole zlib stream sits in one IDAT chunk.
    return pngHeader(size, 8, 2) + pngChunk("IDAT", pixels) + pngChunk("IEND", {});
}

QVector<NamedFile> decodesOverTheBudget()
{
    // A PNG declaring 17000 x 17000 and ending at once: Qt's readers take it.
    const QByteArray large = pngHeader(QSize(17000, 17000)) + pngChunk("IEND", {});
    const QByteArray embedding = svgEmbedding(QSize(16, 16), large);
    // Object 1, 100 x 100 RGBA, magnified 170 times or cloned 20 times at 4000 x 4000.
    const auto object = [](QSize size) {
        // DEFI declares object 1; the PNG header chunk without its signature then opens that
        // object's datastream.
        return pngChunk("DEFI", QByteArray("\0\1", 2)) + pngHeader(size).mid(8);
    };
    // Each 4000 x 4000 RGBA copy takes 64,000,000 bytes, so the source and its 20 clones take
    // 1,344,000,000.
    QByteArray clones = object(QSize(4000, 4000));
    for (int id = 2; id <= 21; ++id)
        clones += pngChunk("CLON", QByteArray("\0\1\0", 3) + char(id));
    return {
        { "an SVG embedding a large PNG", "embedding.svg", embedding },
        { "a compressed SVG embedding a large PNG", "embedding.svgz", gzip(embedding) },
        { "an MNG magnifying an object past the budget", "magnified.mng",
          mngOfChunks(QSize(64, 64),
                      object(QSize(100, 100))
                          + pngChunk("MAGN", QByteArray("\0\1\0\1\1\0\xaa", 7))) },
        { "an MNG cloning an object past the budget", "cloned.mng",
          mngOfChunks(QSize(64, 64), clones) },
        { "a progressive JPEG whose coefficients pass the budget", "progressive.jpg",
          progressiveJpeg(QImage(16, 16, QImage::Format_RGB32), QSize(16000, 16000)),
          QSize(16000, 16000) },
    };
}

QByteArray icns(const QVector<QPair<QByteArray, QByteArray>> &entries)
{
    const QByteArray body = icnsEntries(entries);
    QByteArray bytes("icns");
    // The file's length includes its own 8-byte header.
    EndianBytes::appendBig<quint32>(bytes, quint32(8 + body.size()));
    return bytes + body;
}

} // namespace ImageBytes
