#include "losslessjpeg.h"

#include "endianbytes.h"

namespace {

enum Marker : quint16 {
    StartOfImage = 0xffd8,
    EndOfImage = 0xffd9,
    Huffman = 0xffc4,
    LosslessFrame = 0xffc3,
    StartOfScan = 0xffda,
};

const int codeLength = 5;
const int categories = 17;

// MSB first; a 0xff byte is followed by a stuffed zero so that it is not read as a marker.
class BitWriter
{
public:
    void put(quint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            m_byte = quint8((m_byte << 1) | ((value >> bit) & 1));
            if (++m_bits == 8)
                flushByte();
        }
    }
    // Pads the last byte with ones, as JPEG asks.
    QByteArray finish()
    {
        while (m_bits != 0)
            put(1, 1);
        return m_bytes;
    }

private:
    void flushByte()
    {
        m_bytes.append(char(m_byte));
        if (m_byte == 0xff)
            m_bytes.append('\0');
        m_byte = 0;
        m_bits = 0;
    }

    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_bits = 0;
};

void appendSegment(QByteArray &bytes, Marker marker, const QByteArray &body)
{
    EndianBytes::appendBig<quint16>(bytes, marker);
    EndianBytes::appendBig<quint16>(bytes, quint16(body.size() + 2));
    bytes.append(body);
}

// Class 0, table 0: categories 0..16, all with codes of the same length.
QByteArray huffmanTable()
{
    QByteArray body(1, '\0');
    for (int length = 1; length <= 16; ++length)
        body.append(char(length == codeLength ? categories : 0));
    for (int category = 0; category < categories; ++category)
        body.append(char(category));
    return body;
}

QByteArray frameHeader(int width, int height, int precision)
{
    QByteArray body(1, char(precision));
    EndianBytes::appendBig<quint16>(body, quint16(height));
    EndianBytes::appendBig<quint16>(body, quint16(width));
    // One component, id 1, no subsampling, no quantisation table.
    body.append("\x01\x01\x11\x00", 4);
    return body;
}

// One component on table 0, predictor 1 (left), no point transform.
QByteArray scanHeader()
{
    return QByteArray("\x01\x01\x00\x01\x00\x00", 6);
}

int category(int difference)
{
    int magnitude = qAbs(difference);
    int bits = 0;
    for (; magnitude != 0; magnitude >>= 1)
        ++bits;
    return bits;
}

// The first column is predicted from the row above, the first sample from half the range.
int predictor(const QVector<quint16> &samples, int width, int x, int y, int precision)
{
    if (x > 0)
        return samples.at(y * width + x - 1);
    if (y > 0)
        return samples.at((y - 1) * width);
    return 1 << (precision - 1);
}

QByteArray scanData(const QVector<quint16> &samples, int width, int height, int precision)
{
    BitWriter writer;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int difference
                = samples.at(y * width + x) - predictor(samples, width, x, y, precision);
            const int bits = category(difference);
            writer.put(quint32(bits), codeLength);
            // Negative differences are stored as their ones' complement.
            if (bits > 0)
                writer.put(quint32(difference > 0 ? difference : difference + (1 << bits) - 1),
                           bits);
        }
    }
    return writer.finish();
}

} // namespace

namespace LosslessJpeg {

QByteArray encode(const QVector<quint16> &samples, int width, int height, int precision)
{
    QByteArray bytes;
    EndianBytes::appendBig<quint16>(bytes, StartOfImage);
    appendSegment(bytes, Huffman, huffmanTable());
    appendSegment(bytes, LosslessFrame, frameHeader(width, height, precision));
    appendSegment(bytes, StartOfScan, scanHeader());
    bytes.append(scanData(samples, width, height, precision));
    EndianBytes::appendBig<quint16>(bytes, EndOfImage);
    return bytes;
}

} // namespace LosslessJpeg
