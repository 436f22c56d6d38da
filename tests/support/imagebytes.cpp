#include "imagebytes.h"

#include "endianbytes.h"

#include <QBuffer>

namespace {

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

QByteArray pngChunk(const QByteArray &type, const QByteArray &payload)
{
    QByteArray chunk;
    EndianBytes::appendBig<quint32>(chunk, quint32(payload.size()));
    chunk += type + payload;
    EndianBytes::appendBig<quint32>(chunk, crc32(type + payload));
    return chunk;
}

// LZW data of a single pixel with the given palette index (minimum code size 2): clear code,
// the index, end of information.
QByteArray onePixelImageData(int index)
{
    QByteArray data("\x02\x02", 2);
    data.append(char(0x44 | (index << 3)));
    data.append('\x01');
    data.append('\0');
    return data;
}

} // namespace

namespace ImageBytes {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray gif(int frameCount, int loopCount)
{
    QByteArray bytes("GIF89a");
    EndianBytes::appendLittle<quint16>(bytes, 1);
    EndianBytes::appendLittle<quint16>(bytes, 1);
    bytes.append("\x80\x00\x00", 3); // a global table of two colours
    bytes.append("\xff\x00\x00\x00\x00\xff", 6);
    if (loopCount >= 0) {
        bytes.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        EndianBytes::appendLittle<quint16>(bytes, quint16(loopCount));
        bytes.append('\0');
    }
    for (int frame = 0; frame < frameCount; ++frame) {
        bytes.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 10 hundredths of a second
        bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        bytes.append(onePixelImageData(frame % 2));
    }
    bytes.append('\x3b');
    return bytes;
}

QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    EndianBytes::appendBig<quint16>(exif, 1); // one entry
    EndianBytes::appendBig<quint16>(exif, 0x0112); // Orientation
    EndianBytes::appendBig<quint16>(exif, 3); // SHORT
    EndianBytes::appendBig<quint32>(exif, 1);
    EndianBytes::appendBig<quint16>(exif, quint16(orientation));
    EndianBytes::appendBig<quint16>(exif, 0);
    EndianBytes::appendBig<quint32>(exif, 0); // no next directory
    QByteArray segment("\xff\xe1", 2);
    EndianBytes::appendBig<quint16>(segment, quint16(exif.size() + 2));
    QByteArray jpeg = encoded(image, "JPEG");
    return jpeg.insert(2, segment + exif);
}

QByteArray pngWithAnimationControl(const QImage &image, int paddingBytes)
{
    const int afterHeader = 8 + 25; // signature, IHDR chunk
    QByteArray control;
    EndianBytes::appendBig<quint32>(control, 2); // frames
    EndianBytes::appendBig<quint32>(control, 0); // loop forever
    QByteArray inserted;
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
        EndianBytes::appendLittle<quint32>(chunk, 10);
        chunk.append(char(flags));
        chunk.append(QByteArray(9, '\0'));
    } else {
        chunk = "VP8 ";
        EndianBytes::appendLittle<quint32>(chunk, 10);
        chunk.append(QByteArray(10, '\0'));
    }
    QByteArray bytes("RIFF");
    EndianBytes::appendLittle<quint32>(bytes, quint32(4 + chunk.size()));
    return bytes + "WEBP" + chunk;
}

} // namespace ImageBytes
