/*
 * Takes a GIF89a byte stream apart into a Stream of frames, reading sequentially through Reader,
 * which yields -1 once the bytes run out so every loop stops at the end. parse checks the header,
 * skips the global colour table and then dispatches on each block separator. A graphic control
 * extension fills a pending Frame, and readImage completes it with its local table and LZW-decoded
 * indexes, appends it and starts a fresh one. Stream.valid becomes true only when the trailer byte
 * is reached.
 */
#include "gifstream.h"

namespace gifstream {

namespace {

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    bool atEnd() const { return m_position >= m_bytes.size(); }
    // At the end each call returns -1, so word() there yields -1 too, because the low byte's bits
    // are all set.
    int byte() { return atEnd() ? -1 : quint8(m_bytes.at(m_position++)); }
    int word()
    {
        const int low = byte();
        return low | (byte() << 8);
    }
    // mid() clamps at the end, but the position still advances by count, so a short read leaves
    // the reader at its end.
    QByteArray take(int count)
    {
        const QByteArray part = m_bytes.mid(m_position, count);
        m_position += count;
        return part;
    }
    // Concatenates length-prefixed sub-blocks up to the zero-length terminator; a -1 from the end
    // also stops the loop.
    QByteArray subBlocks()
    {
        QByteArray data;
        for (int length = byte(); length > 0; length = byte())
            data += take(length);
        return data;
    }

private:
    QByteArray m_bytes;
    int m_position = 0;
};

QVector<QRgb> readTable(Reader &reader, int entries)
{
    QVector<QRgb> table;
    for (int i = 0; i < entries; ++i) {
        const int r = reader.byte();
        const int g = reader.byte();
        const int b = reader.byte();
        table.append(qRgb(r, g, b));
    }
    return table;
}

class CodeReader
{
public:
    explicit CodeReader(const QByteArray &data)
        : m_data(data)
    { }
    // Reads size bits, least significant first, continuing across bytes; e.g. from byte 0xB4 at
    // bit 0 a 3-bit code is 4. Returns -1 if the data ends mid-code.
    int code(int size)
    {
        int value = 0;
        for (int bit = 0; bit < size; ++bit, ++m_bit) {
            if (m_bit / 8 >= m_data.size())
                return -1;
            value |= ((quint8(m_data.at(m_bit / 8)) >> (m_bit % 8)) & 1) << bit;
        }
        return value;
    }

private:
    QByteArray m_data;
    int m_bit = 0;
};

// The dictionary starts with one single-byte entry per index and two empty slots for the clear and
// end codes. With minimumCodeSize 2, clear is 4, end is 5, codes start 3 bits wide and the first
// added entry is 6. A code beyond the next free entry ends decoding silently.
void decodeLzw(const QByteArray &data, int minimumCodeSize, Frame &frame)
{
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    QVector<QByteArray> dictionary;
    auto reset = [&] {
        dictionary.clear();
        for (int i = 0; i < clearCode; ++i)
            dictionary.append(QByteArray(1, char(i)));
        dictionary.append(QByteArray());
        dictionary.append(QByteArray());
    };
    reset();
    CodeReader codes(data);
    int size = minimumCodeSize + 1;
    QByteArray previous;
    bool started = false;
    for (int code = codes.code(size); code >= 0 && code != endCode; code = codes.code(size)) {
        // Records the width of every code read, clear codes included.
        frame.largestCodeSize = std::max(frame.largestCodeSize, size);
        if (code == clearCode) {
            if (started)
                ++frame.innerClearCodes;
            reset();
            size = minimumCodeSize + 1;
            previous.clear();
            continue;
        }
        started = true;
        QByteArray entry;
        // A code equal to the next free entry names the string being defined: the previous string
        // plus its own first byte.
        if (code < dictionary.size())
            entry = dictionary.at(code);
        else if (code == dictionary.size() && !previous.isEmpty())
            entry = previous + previous.at(0);
        else
            return;
        frame.indexes += entry;
        // Entries stop being added at 4096, and the width then stays at 12 bits.
        if (!previous.isEmpty() && dictionary.size() < 4096)
            dictionary.append(previous + entry.at(0));
        // Widens once the dictionary fills the current width; with minimumCodeSize 2 the third
        // code after a clear adds entry 7, making 8 entries, so codes become 4 bits.
        if (dictionary.size() == (1 << size) && size < 12)
            ++size;
        previous = entry;
    }
}

// The block holds flags, a little-endian delay and the transparent index; flag bit 0 turns the
// index on.
void readGraphicControl(Reader &reader, Frame &pending)
{
    const QByteArray block = reader.subBlocks();
    if (block.size() < 4)
        return;
    pending.delay = quint8(block.at(1)) | (quint8(block.at(2)) << 8);
    if (block.at(0) & 1)
        pending.transparentIndex = quint8(block.at(3));
}

// Skips the frame's left, top, width and height; flag bit 0x80 brings a local table of 2^(n+1)
// colours. Resetting pending afterwards keeps a graphic control from carrying over to the next
// frame.
bool readImage(Reader &reader, Stream &stream, Frame &pending)
{
    reader.word();
    reader.word();
    reader.word();
    reader.word();
    const int flags = reader.byte();
    if (flags & 0x80)
        pending.table = readTable(reader, 1 << ((flags & 7) + 1));
    const int minimumCodeSize = reader.byte();
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return false;
    decodeLzw(reader.subBlocks(), minimumCodeSize, pending);
    stream.frames.append(pending);
    pending = Frame();
    return true;
}

} // namespace

// After the header come width, height, flags, background index and aspect byte; the global table
// is read only to be skipped.
Stream parse(const QByteArray &bytes)
{
    Stream stream;
    Reader reader(bytes);
    if (reader.take(6) != "GIF89a")
        return stream;
    stream.width = reader.word();
    stream.height = reader.word();
    const int flags = reader.byte();
    reader.byte();
    reader.byte();
    if (flags & 0x80)
        readTable(reader, 1 << ((flags & 7) + 1));
    Frame pending;
    // 0x3B is the trailer, 0x2C an image and 0x21 an extension; any other byte stops parsing with
    // valid still false.
    for (int separator = reader.byte(); separator >= 0; separator = reader.byte()) {
        if (separator == 0x3B) {
            stream.valid = true;
            return stream;
        }
        if (separator == 0x2C) {
            if (!readImage(reader, stream, pending))
                return stream;
            continue;
        }
        if (separator != 0x21)
            return stream;
        const int label = reader.byte();
        if (label == 0xF9) {
            readGraphicControl(reader, pending);
        } else {
            // For extensions other than graphic control the first sub-block is compared against
            // the looping application's identifier, then the rest is skipped.
            const QByteArray first = reader.take(reader.byte());
            stream.loops = stream.loops || first == "NETSCAPE2.0";
            reader.subBlocks();
        }
    }
    return stream;
}

} // namespace gifstream
