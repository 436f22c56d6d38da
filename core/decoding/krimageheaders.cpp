#include "krimageheaders.h"

#include "krimagelimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>

#include <zlib.h>

namespace KRImageHeaders {

namespace {

using KRImageLimits::pastAnyCount;
using KRImageLimits::plusBytes;

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray mngSignature("\x8aMNG\r\n\x1a\n", 8);
const QByteArray gifSignatures[] = { "GIF87a", "GIF89a" };

constexpr int gifHeaderBytes = 13;
// Qt's GIF reader refuses to lay out a screen of this many pixels or more.
constexpr quint64 gifScreenLimit = quint64(16384) * 16384;
constexpr int largestLzwCodeSize = 12;

constexpr int icnsHeaderBytes = 8;
// Enough for a PNG's header chunk up to its sample layout, and for either JPEG 2000 signature.
constexpr int icnsPayloadHeadBytes = 26;
// Real icon files hold a few dozen entries.
constexpr int maxIcnsEntries = 1024;
const QByteArray icnsContents("TOC ");
// Entries that Qt's reader opens to read the icons inside.
const QByteArray icnsContainers[] = { "tile", "over", "open", "drop", "odrp" };

// The width, height and sample layout of an embedded image's header chunk.
constexpr int imageHeaderFieldBytes = 10;
// A PNG's signature and header chunk up to its sample depth and colour type.
constexpr int pngHeadBytes = 26;

constexpr int icoHeaderBytes = 6;
constexpr int icoEntryBytes = 16;
// An entry's width or height of 0 stands for 256.
constexpr int icoLargestSide = 256;

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

int littleEndian16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// A side beyond int stays beyond the pixel budget.
int sideField(const QByteArray &bytes, int at)
{
    return int(std::min<quint32>(bigEndian32(bytes, at), INT_MAX));
}

// Width and height where a PNG's IHDR and an MNG's MHDR keep them: in the first chunk, right
// after the signature.
QSize firstChunkSize(const QByteArray &head, const QByteArray &signature, const char *chunk)
{
    if (head.size() < 24 || !head.startsWith(signature) || head.mid(12, 4) != chunk)
        return QSize();
    return { sideField(head, 16), sideField(head, 20) };
}

bool overBudget(const DecodedImage &image)
{
    return KRImageLimits::exceedsPixelLimit(image.size)
        || image.bytes() > KRImageLimits::maxDecodeBytes;
}

// The images of a file folded into the one of most bytes, unless one is over the pixel budget or
// unknown.
class LargestImage
{
public:
    void add(const DecodedImage &image)
    {
        if (!m_oversized.size.isValid() && overBudget(image))
            m_oversized = image;
        m_unknown = m_unknown || !image.size.isValid();
        if (image.size.isValid() && image.bytes() > m_largest.bytes())
            m_largest = image;
    }
    DecodedImage result() const
    {
        if (m_oversized.size.isValid())
            return m_oversized;
        return m_unknown ? DecodedImage() : m_largest;
    }

private:
    DecodedImage m_largest { { 0, 0 } };
    DecodedImage m_oversized;
    bool m_unknown = false;
};

// Reads a GIF stream as Qt's reader decodes it, up to where that reader knows an image comes.
class GifStream
{
public:
    explicit GifStream(QIODevice &device)
        : m_device(device)
    { }

    bool reachesImage()
    {
        if (!readHeader())
            return false;
        for (int introducer = next(); m_readable; introducer = next()) {
            if (introducer == ',' && imageHasData())
                return true;
            if (introducer == '!')
                skipExtension();
            else if (introducer != ',')
                return false;
        }
        return false;
    }

    // What Qt's reader sets aside to put back what a frame to be restored covers: as wide as the
    // widest such frame, as high as the highest, each clipped to the screen.
    QSize restoredArea()
    {
        if (!readHeader())
            return {};
        QSize largest(0, 0);
        for (int introducer = next(); m_readable && introducer != ';'; introducer = next()) {
            if (introducer == '!')
                readExtension();
            else if (introducer == ',')
                largest = largest.expandedTo(readImage());
            else
                break;
        }
        return largest;
    }

private:
    static constexpr int restoreDisposal = 3;

    bool readHeader()
    {
        const QByteArray header = m_device.read(gifHeaderBytes);
        if (header.size() < gifHeaderBytes)
            return false;
        m_screen = { littleEndian16(header, 6), littleEndian16(header, 8) };
        skipColourTable(header.at(10));
        return true;
    }

    int next()
    {
        char byte = 0;
        m_readable = m_readable && m_device.getChar(&byte);
        return uchar(byte);
    }

    void skip(int bytes) { m_readable = m_readable && m_device.skip(bytes) == bytes; }

    void skipColourTable(char flags)
    {
        if (flags & 0x80)
            skip(3 * (2 << (flags & 0x7)));
    }

    void skipBlocks()
    {
        for (int size = next(); m_readable && size > 0; size = next())
            skip(size);
    }

    // Qt's reader takes the first block of a control or application extension whole, even one
    // of no bytes, which elsewhere ends the extension.
    void skipExtension()
    {
        const int label = next();
        if (label == 0xf9 || label == 0xff)
            skip(next());
        skipBlocks();
    }

    // The first image lays out the screen; where the screen has no side, the image's extent.
    bool screenFits(const QByteArray &descriptor)
    {
        if (m_laidOut)
            return true;
        m_laidOut = true;
        const quint64 width = m_screen.width() > 0
            ? m_screen.width()
            : littleEndian16(descriptor, 0) + littleEndian16(descriptor, 4);
        const quint64 height = m_screen.height() > 0
            ? m_screen.height()
            : littleEndian16(descriptor, 2) + littleEndian16(descriptor, 6);
        return width * height < gifScreenLimit;
    }

    // A control extension gives the disposal of the images after it.
    void readExtension()
    {
        if (m_device.peek(1) != QByteArray(1, '\xf9')) {
            skipExtension();
            return;
        }
        next();
        const QByteArray control = m_device.read(std::max(next(), 0));
        if (!control.isEmpty())
            m_disposal = (uchar(control.at(0)) >> 2) & 0x7;
        skipBlocks();
    }

    // The area the image puts back when it is disposed of by restoring; empty for another.
    QSize readImage()
    {
        const QByteArray descriptor = m_device.read(9);
        m_readable = m_readable && descriptor.size() == 9;
        if (!m_readable)
            return {};
        skipColourTable(descriptor.at(8));
        next(); // the code size
        skipBlocks();
        if (m_disposal != restoreDisposal)
            return {};
        const auto clipped = [](int at, int extent, int side) {
            const int last = std::max(side - 1, 0);
            return std::min(last, at + extent - 1) - std::min(last, at) + 1;
        };
        return {
            clipped(littleEndian16(descriptor, 0), littleEndian16(descriptor, 4), m_screen.width()),
            clipped(littleEndian16(descriptor, 2), littleEndian16(descriptor, 6), m_screen.height())
        };
    }

    // An image without data is passed over; one with data makes Qt's reader take the file.
    bool imageHasData()
    {
        const QByteArray descriptor = m_device.read(9);
        m_readable = m_readable && descriptor.size() == 9 && screenFits(descriptor);
        if (!m_readable)
            return false;
        skipColourTable(descriptor.at(8));
        const int lzwCodeSize = next();
        m_readable = m_readable && lzwCodeSize <= largestLzwCodeSize;
        const int firstBlock = next();
        if (firstBlock == 0)
            return false;
        next();
        return m_readable;
    }

    QIODevice &m_device;
    QSize m_screen;
    int m_disposal = 0;
    bool m_laidOut = false;
    bool m_readable = true;
};

// One chunk of an MNG: its type and the first bytes of its data.
struct MngChunk
{
    QByteArray type;
    QByteArray fields;
};

// The fields read of a chunk: those of a header or of a chunk that changes objects, and the lists
// of PAST and DISC up to a length no real file reaches, as the start of a JNG's JPEG data.
constexpr qint64 mngFieldBytes = 20;
constexpr qint64 mngListBytes = 1 << 16;

// The next chunk, the device moved past it; none at the end of the file.
std::optional<MngChunk> nextChunk(QIODevice &device)
{
    const QByteArray header = device.read(8);
    if (header.size() < 8)
        return std::nullopt;
    const qint64 length = bigEndian32(header, 0);
    const QByteArray type = header.mid(4);
    const bool list = type == "PAST" || type == "DISC" || type == "JDAT";
    const qint64 read = list ? mngListBytes : mngFieldBytes;
    MngChunk chunk { type, device.read(std::min(length, read)) };
    device.skip(length - chunk.fields.size() + 4); // the rest of the data, the checksum
    return chunk;
}

// libmng hands Qt's reader the first header it meets as the frame: MHDR, or, where none came
// first, the header of the first image.
bool declaresFrame(const MngChunk &chunk)
{
    static const QList<QByteArray> headers = { "MHDR", "IHDR", "JHDR" };
    return headers.contains(chunk.type) && chunk.fields.size() >= 8;
}

// Bytes a pixel of libmng's image buffers, by colour type and sample depth: 8-bit samples for
// fewer bits, 16-bit for more, palette indices in one byte. A JNG colour type is the PNG one
// plus 8.
int libmngSampleBytes(int colourType, int sampleDepth)
{
    static const QHash<int, int> samplesByPngColourType { { 0, 1 }, { 2, 3 }, { 4, 2 }, { 6, 4 } };
    if (colourType == 3)
        return 1;
    const int pngColourType = colourType >= 8 ? colourType - 8 : colourType;
    return samplesByPngColourType.value(pngColourType) * (sampleDepth > 8 ? 2 : 1);
}

int field16(const QByteArray &fields, int at, int absent)
{
    return fields.size() >= at + 2 ? qFromBigEndian<quint16>(fields.constData() + at) : absent;
}

int field8(const QByteArray &fields, int at, int absent)
{
    return fields.size() > at ? uchar(fields.at(at)) : absent;
}

// The objects libmng keeps while it goes through an MNG's chunks, each by its id: its picture
// and the bytes it holds. Counts the most bytes held at once, a buffer being made counted beside
// the one it replaces.
class MngObjects
{
public:
    void take(const MngChunk &chunk)
    {
        if (chunk.type == "JDAT")
            addJpegData(chunk.fields);
        else
            finish();
        if (chunk.type == "LOOP")
            ++m_loops;
        else if (chunk.type == "ENDL")
            m_loops = std::max(m_loops - 1, 0);
        else if (chunk.type == "DEFI")
            m_current = field16(chunk.fields, 0, 0);
        else if (chunk.type == "IHDR" || chunk.type == "BASI" || chunk.type == "JHDR")
            embed(chunk);
        else if (chunk.type == "CLON")
            clone(chunk.fields);
        else if (chunk.type == "MAGN")
            magnify(chunk.fields);
        else if (chunk.type == "PROM")
            promote(chunk.fields);
        else if (chunk.type == "PAST")
            paste(chunk.fields);
        else if (chunk.type == "DHDR")
            changeByDelta(chunk.fields);
        else if (chunk.type == "DISC")
            discard(chunk.fields);
    }

    // Counts what the JPEG data read last holds; called at the end of the chunks too. libmng hands
    // the data to libjpeg through a buffer of 65500 bytes, and ends the process when libjpeg
    // skips a segment past its end while the data goes on (a camera's 64 KiB of EXIF): data whose
    // markers up to the first scan do not fit in it cannot be decoded, and is refused.
    void finish()
    {
        constexpr qint64 libmngJpegBufferBytes = 65500;
        if (!m_jpegPending || m_jpegHead.isEmpty())
            return;
        QBuffer head(&m_jpegHead);
        head.open(QIODevice::ReadOnly);
        const JpegFrame frame = jpegFrame(head);
        if (frame.toFirstScan ? frame.headerBytes > libmngJpegBufferBytes
                              : m_jpegHead.size() >= mngListBytes)
            m_mostHeld = pastAnyCount;
        else if (frame.toFirstScan)
            holdWhileDecoding(frame.coefficientBytes);
        m_jpegPending = false;
    }

    qint64 mostHeld() const { return m_mostHeld; }

private:
    struct Object
    {
        QSize size;
        int sampleBytes = 1;
        qint64 held = 0;

        qint64 pictureBytes() const { return KRImageLimits::decodedBytes(size, sampleBytes); }
    };

    // A new buffer for the object, made while its old one is still held.
    void replace(int id, const Object &object)
    {
        m_mostHeld = std::max(m_mostHeld, plusBytes(m_held, object.held));
        m_held = plusBytes(m_held - m_objects.value(id).held, object.held);
        m_mostHeld = std::max(m_mostHeld, m_held);
        m_objects.insert(id, object);
    }

    // libmng decodes a JNG image's JPEG data with libjpeg, whatever its header chunk says; the
    // data's markers, up to the first scan, tell what libjpeg keeps beside the object. They are
    // read once the data ends, or once enough of it is there.
    void addJpegData(const QByteArray &data)
    {
        if (!m_jpegPending)
            return;
        m_jpegHead += data;
        if (m_jpegHead.size() >= mngListBytes)
            finish();
    }

    void holdWhileDecoding(qint64 bytes)
    {
        m_mostHeld = std::max(m_mostHeld, plusBytes(m_held, bytes));
    }

    // libmng keeps an embedded image and its copy for playback, magnified as its object is.
    void embed(const MngChunk &chunk)
    {
        if (chunk.fields.size() < imageHeaderFieldBytes)
            return;
        const bool png = chunk.type != "JHDR";
        m_jpegPending = !png;
        m_jpegHead.clear();
        Object object { { sideField(chunk.fields, 0), sideField(chunk.fields, 4) },
                        libmngSampleBytes(uchar(chunk.fields.at(png ? 9 : 8)),
                                          uchar(chunk.fields.at(png ? 8 : 9))) };
        object.size = magnified(object.size, m_magnification.value(m_current));
        object.held = plusBytes(object.pictureBytes(), object.pictureBytes());
        // libmng frees an object's buffers before it fills the object again.
        m_held -= m_objects.value(m_current).held;
        m_objects.remove(m_current);
        replace(m_current, object);
    }

    // A full or partial clone copies the picture (a partial one when it is changed); a
    // renumbering moves the object.
    void clone(const QByteArray &fields)
    {
        const int source = field16(fields, 0, -1);
        const int target = field16(fields, 2, -1);
        if (target < 0 || !m_objects.contains(source))
            return;
        Object copy = m_objects.value(source);
        copy.held = copy.pictureBytes();
        constexpr int renumber = 2;
        if (field8(fields, 4, 0) == renumber) {
            m_held -= m_objects.value(source).held;
            m_objects.remove(source);
        }
        replace(target, copy);
    }

    struct Magnification
    {
        int x = 1;
        int y = 1;
    };

    // The factors a MAGN chunk gives, each side taking the largest of its inner, left and right
    // (top and bottom) factors; an absent one repeats the one before it.
    static Magnification magnification(const QByteArray &fields)
    {
        const int methodX = field8(fields, 4, 0);
        const int mx = field16(fields, 5, 1);
        const int my = field16(fields, 7, mx);
        const int ml = field16(fields, 9, mx);
        const int mr = field16(fields, 11, ml);
        const int mt = field16(fields, 13, my);
        const int mb = field16(fields, 15, mt);
        const int methodY = field8(fields, 17, methodX);
        return { methodX ? std::max({ mx, ml, mr, 1 }) : 1,
                 methodY ? std::max({ my, mt, mb, 1 }) : 1 };
    }

    static QSize magnified(const QSize &size, const Magnification &factors)
    {
        const qint64 width = std::min<qint64>(qint64(size.width()) * factors.x, INT_MAX);
        const qint64 height = std::min<qint64>(qint64(size.height()) * factors.y, INT_MAX);
        return { int(width), int(height) };
    }

    // Every object of the range is magnified now, and object 0's magnification holds for the
    // images embedded later. Inside a loop each round would magnify the objects again.
    void magnify(const QByteArray &fields)
    {
        if (fields.isEmpty())
            return;
        if (m_loops > 0) {
            m_mostHeld = pastAnyCount;
            return;
        }
        const int first = field16(fields, 0, 0);
        const int last = field16(fields, 2, first);
        const Magnification factors = magnification(fields);
        if (factors.x == 1 && factors.y == 1)
            return;
        if (first == 0)
            m_magnification.insert(0, factors);
        for (const int id : m_objects.keys()) {
            if (id < first || id > last)
                continue;
            Object object = m_objects.value(id);
            object.size = magnified(object.size, factors);
            object.held = object.pictureBytes();
            replace(id, object);
        }
    }

    // The current object in samples of another colour type or depth.
    void promote(const QByteArray &fields)
    {
        if (fields.size() < 2 || !m_objects.contains(m_current))
            return;
        Object object = m_objects.value(m_current);
        object.sampleBytes = std::max(object.sampleBytes,
                                      libmngSampleBytes(uchar(fields.at(0)), uchar(fields.at(1))));
        object.held = object.pictureBytes();
        replace(m_current, object);
    }

    // Sources are pasted into the target as it is; a source turned or mirrored is copied first.
    void paste(const QByteArray &fields)
    {
        constexpr int targetBytes = 11;
        constexpr int sourceBytes = 30;
        qint64 largestSource = 0;
        for (int at = targetBytes; at + 2 <= fields.size(); at += sourceBytes)
            largestSource
                = std::max(largestSource, m_objects.value(field16(fields, at, 0)).pictureBytes());
        m_mostHeld = std::max(m_mostHeld, plusBytes(m_held, largestSource));
    }

    // A delta image changes the object it names from here on; its block may replace the whole
    // picture, in samples of up to 8 bytes.
    void changeByDelta(const QByteArray &fields)
    {
        m_current = field16(fields, 0, 0);
        if (fields.size() < 12)
            return;
        Object object = m_objects.value(m_current);
        constexpr int largestSampleBytes = 8;
        object.size = object.size.expandedTo({ sideField(fields, 4), sideField(fields, 8) });
        object.sampleBytes = largestSampleBytes;
        object.held = object.pictureBytes();
        replace(m_current, object);
    }

    // Without a list, every object but object 0.
    void discard(const QByteArray &fields)
    {
        QList<int> ids;
        for (int at = 0; at + 2 <= fields.size(); at += 2)
            ids << field16(fields, at, 0);
        if (fields.isEmpty())
            ids = m_objects.keys();
        for (const int id : std::as_const(ids)) {
            if (id == 0 && !fields.isEmpty())
                continue;
            m_held -= m_objects.value(id).held;
            m_objects.remove(id);
        }
    }

    QHash<int, Object> m_objects;
    QHash<int, Magnification> m_magnification;
    bool m_jpegPending = false;
    QByteArray m_jpegHead;
    int m_current = 0;
    int m_loops = 0;
    qint64 m_held = 0;
    qint64 m_mostHeld = 0;
};

// One component of a JPEG frame: its horizontal and vertical sampling factors.
struct JpegComponent
{
    int horizontal = 1;
    int vertical = 1;
};

// A device read a block at a time: looking for a byte goes through a block at once.
class ByteStream
{
public:
    explicit ByteStream(QIODevice &device)
        : m_device(device)
    { }

    // The next byte; -1 at the end.
    int next()
    {
        if (m_at == m_block.size() && !refill())
            return -1;
        return uchar(m_block.at(m_at++));
    }

    // Moves to the next byte of the value; false at the end.
    bool moveTo(char value)
    {
        for (;;) {
            const int found = m_block.indexOf(value, m_at);
            if (found >= 0) {
                m_at = found;
                return true;
            }
            if (!refill())
                return false;
        }
    }

    QByteArray read(int bytes)
    {
        QByteArray read = m_block.mid(m_at, bytes);
        m_at += read.size();
        if (read.size() < bytes)
            read += m_device.read(bytes - read.size());
        return read;
    }

    // Bytes read from the device so far.
    qint64 position() const { return m_device.pos() - (m_block.size() - m_at); }

    void skip(int bytes)
    {
        const int inBlock = std::min(bytes, int(m_block.size()) - m_at);
        m_at += inBlock;
        if (bytes > inBlock)
            m_device.skip(bytes - inBlock);
    }

private:
    bool refill()
    {
        constexpr qint64 blockBytes = 1 << 16;
        m_block = m_device.read(blockBytes);
        m_at = 0;
        return !m_block.isEmpty();
    }

    QIODevice &m_device;
    QByteArray m_block;
    int m_at = 0;
};

// Reads a JPEG's markers up to its first scan as libjpeg reads them: the frame, and whether
// libjpeg keeps the whole picture's coefficients to decode it. Like libjpeg it goes on past any
// number of segments, and past bytes that stand between two of them.
class JpegMarkers
{
public:
    explicit JpegMarkers(QIODevice &device)
        : m_device(device)
        , m_bytes(device)
    { }

    JpegFrame frame()
    {
        if (!m_device.seek(0) || m_bytes.read(2) != QByteArray("\xff\xd8", 2))
            return {};
        while (!m_atScan && nextSegment()) { }
        if (!m_size.isValid() || !m_atScan)
            return { m_size };
        return { m_size, m_wholePicture ? coefficientBytes() : 0, true, m_bytes.position() };
    }

private:
    // The next marker, past any other bytes, fill bytes and a 0 after 0xff; -1 at the end.
    int nextMarker()
    {
        for (;;) {
            if (!m_bytes.moveTo('\xff'))
                return -1;
            int byte = m_bytes.next();
            while (byte == 0xff)
                byte = m_bytes.next();
            if (byte != 0)
                return byte;
        }
    }

    // False where libjpeg would stop before a scan: at the end, another start or an end of image.
    bool nextSegment()
    {
        const int marker = nextMarker();
        if (marker < 0 || marker == 0xd8 || marker == 0xd9)
            return false;
        const bool standalone = marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
        if (standalone)
            return true;
        const int high = m_bytes.next();
        const int low = m_bytes.next();
        if (high < 0 || low < 0)
            return false;
        const int length = (high << 8 | low) - 2;
        if (length < 0)
            return false;
        if (!isFrame(marker) && marker != 0xda) {
            m_bytes.skip(length);
            return true;
        }
        const QByteArray segment = m_bytes.read(length);
        return segment.size() == length && take(marker, segment);
    }

    // Start of frame: C0 to CF, but for the Huffman and arithmetic tables (C4, CC) and C8.
    static bool isFrame(int marker)
    {
        return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc;
    }

    bool take(int marker, const QByteArray &segment)
    {
        if (isFrame(marker))
            readFrame(marker, segment);
        if (marker == 0xda && !segment.isEmpty()) {
            m_atScan = true;
            m_wholePicture = m_progressive || uchar(segment.at(0)) < m_components.size();
        }
        return true;
    }

    void readFrame(int marker, const QByteArray &segment)
    {
        if (segment.size() < 6)
            return;
        const int count = uchar(segment.at(5));
        if (segment.size() < 6 + 3 * count)
            return;
        m_size = { qFromBigEndian<quint16>(segment.constData() + 3),
                   qFromBigEndian<quint16>(segment.constData() + 1) };
        m_progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        m_components.clear();
        for (int index = 0; index < count; ++index) {
            const int factors = uchar(segment.at(6 + 3 * index + 1));
            m_components.append({ std::max(factors >> 4, 1), std::max(factors & 0xf, 1) });
        }
    }

    // 64 coefficients of 2 bytes a block of 8 x 8 samples; a component's blocks rounded up to
    // its sampling factors, as libjpeg allocates them.
    qint64 coefficientBytes() const
    {
        int mostHorizontal = 1;
        int mostVertical = 1;
        for (const JpegComponent &component : m_components) {
            mostHorizontal = std::max(mostHorizontal, component.horizontal);
            mostVertical = std::max(mostVertical, component.vertical);
        }
        const auto blocks = [](qint64 pixels, int factor, int most) {
            const qint64 samples = (pixels * factor + most - 1) / most;
            const qint64 count = (samples + 7) / 8;
            return (count + factor - 1) / factor * factor;
        };
        qint64 bytes = 0;
        for (const JpegComponent &component : m_components)
            bytes += blocks(m_size.width(), component.horizontal, mostHorizontal)
                * blocks(m_size.height(), component.vertical, mostVertical) * 128;
        return bytes;
    }

    QIODevice &m_device;
    ByteStream m_bytes;
    QSize m_size;
    QList<JpegComponent> m_components;
    bool m_progressive = false;
    bool m_atScan = false;
    bool m_wholePicture = false;
};

// The most any chunk from where the device stands up to end makes libwebp hold beyond the
// picture; the frames of an animation, which stand at the top level only, looked into there.
int webpChunksPixelBytes(QIODevice &device, qint64 end, bool topLevel = true)
{
    constexpr int chunkHeaderBytes = 8;
    constexpr int frameHeaderBytes = 16;
    int most = 0;
    while (device.pos() + chunkHeaderBytes <= end) {
        const QByteArray header = device.read(chunkHeaderBytes);
        const QByteArray type = header.left(4);
        const qint64 size = qFromLittleEndian<quint32>(header.constData() + 4);
        // Chunks are padded to an even length.
        const qint64 next = std::min(device.pos() + size + (size & 1), end);
        // Qt's reader copies a still whole to give it the colour profile a VP8X file carries,
        // once libwebp's own buffers are gone.
        if (type == "VP8L" || (topLevel && type == "ICCP"))
            most = std::max(most, 4);
        else if (type == "ALPH")
            most = 5;
        // Qt's reader decodes each frame of an animation into an image of its own, up to the
        // canvas, and paints it on the canvas from a premultiplied copy.
        else if (topLevel && type == "ANMF" && device.skip(frameHeaderBytes) == frameHeaderBytes)
            most = std::max(most, 8 + webpChunksPixelBytes(device, next, false));
        if (!device.seek(next))
            break;
    }
    return most;
}

bool isJpeg2000(const QByteArray &payloadHead)
{
    return payloadHead.startsWith(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12))
        || payloadHead.startsWith("\xff\x4f\xff\x51");
}

// Every icon type's size, masks included; empty for the entries that hold no image.
const QHash<QByteArray, QSize> &iconTypeSizes()
{
    static const QHash<QByteArray, QSize> sizes {
        { "ICON", { 32, 32 } },     { "ICN#", { 32, 32 } },   { "icm#", { 16, 12 } },
        { "icm4", { 16, 12 } },     { "icm8", { 16, 12 } },   { "ics#", { 16, 16 } },
        { "ics4", { 16, 16 } },     { "ics8", { 16, 16 } },   { "is32", { 16, 16 } },
        { "s8mk", { 16, 16 } },     { "icl4", { 32, 32 } },   { "icl8", { 32, 32 } },
        { "il32", { 32, 32 } },     { "l8mk", { 32, 32 } },   { "ich#", { 48, 48 } },
        { "ich4", { 48, 48 } },     { "ich8", { 48, 48 } },   { "ih32", { 48, 48 } },
        { "h8mk", { 48, 48 } },     { "it32", { 128, 128 } }, { "t8mk", { 128, 128 } },
        { "icp4", { 16, 16 } },     { "icp5", { 32, 32 } },   { "icp6", { 64, 64 } },
        { "ic07", { 128, 128 } },   { "ic08", { 256, 256 } }, { "ic09", { 512, 512 } },
        { "ic10", { 1024, 1024 } }, { "ic11", { 32, 32 } },   { "ic12", { 64, 64 } },
        { "ic13", { 256, 256 } },   { "ic14", { 512, 512 } }, { "ic04", { 16, 16 } },
        { "ic05", { 32, 32 } },     { "icsb", { 18, 18 } },   { "icsB", { 36, 36 } },
        { "sb24", { 24, 24 } },     { "SB24", { 48, 48 } },   { "icnV", { 0, 0 } },
        { "name", { 0, 0 } },       { "info", { 0, 0 } },     { icnsContents, { 0, 0 } },
    };
    return sizes;
}

struct IcnsEntry
{
    QByteArray type;
    qint64 at;
    quint32 length;
    // The whole payload of a table of contents.
    QByteArray payloadHead;
};

bool isContainer(const QByteArray &type)
{
    return std::find(std::begin(icnsContainers), std::end(icnsContainers), type)
        != std::end(icnsContainers);
}

// The entries from at up to end, in order; none when one leaves that range or is shorter than
// its header, or when the file holds more entries than left allows (which goes down by each).
std::optional<QList<IcnsEntry>> icnsEntries(QIODevice &device, qint64 at, qint64 end, int &left)
{
    QList<IcnsEntry> entries;
    for (; at < end; at += entries.last().length) {
        if (left-- == 0 || !device.seek(at))
            return std::nullopt;
        const QByteArray header = device.read(icnsHeaderBytes);
        if (header.size() < icnsHeaderBytes)
            return std::nullopt;
        const QByteArray type = header.left(4);
        const quint32 length = bigEndian32(header, 4);
        const qint64 payload = qint64(length) - icnsHeaderBytes;
        if (payload < 0 || length > end - at
            || (type == icnsContents && payload > maxIcnsEntries * icnsHeaderBytes))
            return std::nullopt;
        entries.append({ type, at, length,
                         device.read(type == icnsContents
                                         ? payload
                                         : std::min<qint64>(payload, icnsPayloadHeadBytes)) });
    }
    return entries;
}

// Qt's reader finds the entries through a table of contents where there is one: it must list
// the entries that follow it, as they are.
bool contentsListTheRest(const QList<IcnsEntry> &entries, int contents)
{
    const QByteArray &listing = entries.at(contents).payloadHead;
    const int listed = listing.size() / icnsHeaderBytes;
    if (listing.size() % icnsHeaderBytes != 0 || listed != entries.size() - contents - 1)
        return false;
    for (int index = 0; index < listed; ++index) {
        const IcnsEntry &entry = entries.at(contents + 1 + index);
        const int at = index * icnsHeaderBytes;
        if (listing.mid(at, 4) != entry.type || bigEndian32(listing, at + 4) != entry.length)
            return false;
    }
    return true;
}

// The file's entries and those of its containers, read as Qt's reader reads them: the entries
// follow the file header up to the end of the file, past the length that header declares.
std::optional<QList<IcnsEntry>> icnsImageEntries(QIODevice &device)
{
    if (!device.seek(0) || device.read(4) != "icns")
        return std::nullopt;
    int left = maxIcnsEntries;
    const std::optional<QList<IcnsEntry>> entries
        = icnsEntries(device, icnsHeaderBytes, device.size(), left);
    if (!entries)
        return std::nullopt;
    QList<IcnsEntry> images;
    for (int index = 0; index < entries->size(); ++index) {
        const IcnsEntry &entry = entries->at(index);
        if (entry.type == icnsContents && !contentsListTheRest(*entries, index))
            return std::nullopt;
        if (!isContainer(entry.type)) {
            images.append(entry);
            continue;
        }
        const std::optional<QList<IcnsEntry>> variants
            = icnsEntries(device, entry.at + icnsHeaderBytes, entry.at + entry.length, left);
        if (!variants)
            return std::nullopt;
        images += *variants;
    }
    return images;
}

// Every PNG in the file, wherever it starts: the largest, or the first over the pixel budget.
DecodedImage largestPngAnywhere(QIODevice &device)
{
    constexpr int headBytes = pngHeadBytes;
    constexpr qint64 blockBytes = 1 << 16;
    LargestImage largest;
    QByteArray window;
    for (bool more = device.seek(0); more;) {
        const QByteArray block = device.read(blockBytes);
        more = !block.isEmpty();
        window += block;
        for (int at = window.indexOf(pngSignature); at >= 0 && at + headBytes <= window.size();
             at = window.indexOf(pngSignature, at + 1))
            largest.add(pngImage(window.mid(at, headBytes)));
        // A head cut by the end of the block is read whole with the next one.
        window = window.right(headBytes - 1);
    }
    return largest.result();
}

// What Qt's reader decodes of an entry: a PNG at its own size, else an icon of its type's size.
DecodedImage icnsEntryDecoded(QIODevice &device, const IcnsEntry &entry)
{
    if (entry.payloadHead.startsWith(pngSignature))
        return pngImage(device, entry.at + icnsHeaderBytes);
    return { icnsEntryImage(entry.type, entry.payloadHead) };
}

// Entry index of an ICO directory as Qt's reader decodes it: a PNG at the size its own header
// declares, a bitmap at the directory's size, 32-bit. Unknown when it cannot be read.
DecodedImage icoEntryImage(QIODevice &device, int index)
{
    if (!device.seek(icoHeaderBytes + qint64(index) * icoEntryBytes))
        return {};
    const QByteArray entry = device.read(icoEntryBytes);
    if (entry.size() < icoEntryBytes)
        return {};
    const auto side = [&](int at) {
        return uchar(entry.at(at)) ? uchar(entry.at(at)) : icoLargestSide;
    };
    const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
    const QByteArray head = device.seek(offset) ? device.read(pngHeadBytes) : QByteArray();
    return head.startsWith(pngSignature) ? pngImage(device, offset)
                                         : DecodedImage { { side(0), side(1) } };
}

constexpr int pngTextHeldPerByte = 8;
// Texts past this many bytes are past the budget however they are held.
constexpr qint64 mostPngTextBytes = KRImageLimits::maxDecodeBytes / pngTextHeldPerByte + 1;

// The bytes the zlib stream of count bytes from where the device stands inflates to, counted up
// to a part past limit; what inflated before the stream broke off where it does.
qint64 inflatedBytes(QIODevice &device, qint64 count, qint64 limit)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    constexpr int partBytes = 1 << 16;
    QByteArray input;
    QByteArray output(partBytes, Qt::Uninitialized);
    qint64 inflated = 0;
    for (int status = Z_OK; status == Z_OK && inflated <= limit;) {
        if (stream.avail_in == 0) {
            input = device.read(std::min<qint64>(count, partBytes));
            count -= input.size();
            if (input.isEmpty())
                break;
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        stream.avail_out = partBytes;
        status = inflate(&stream, Z_NO_FLUSH);
        inflated += partBytes - stream.avail_out;
    }
    inflateEnd(&stream);
    return inflated;
}

// The text of a text chunk of length bytes from where the device stands: tEXt as it is, zTXt
// and a compressed iTXt inflated after their keyword and fields.
qint64 pngTextBytes(QIODevice &device, const QByteArray &type, qint64 length, qint64 limit)
{
    if (type == "tEXt")
        return length;
    const QByteArray fields = device.peek(std::min<qint64>(length, 1 << 16));
    int at = fields.indexOf('\0') + 1;
    bool compressed = type == "zTXt";
    if (type == "iTXt" && at > 0 && at < fields.size()) {
        compressed = fields.at(at) != 0;
        // The flag, the method, the language and the translated keyword.
        at = fields.indexOf('\0', at + 2) + 1;
        at = at > 0 ? fields.indexOf('\0', at) + 1 : 0;
    } else if (compressed && at > 0) {
        ++at; // the method
    }
    if (at <= 0 || !compressed)
        return length;
    device.skip(at);
    return inflatedBytes(device, length - at, limit);
}

// What the PNG's chunks after the header at tell, up to its end chunk: the bytes of their texts,
// counted up to a part past what the budget holds, and whether a transparent colour is given.
struct PngChunks
{
    qint64 texts = 0;
    bool transparentColour = false;
};

PngChunks pngChunks(QIODevice &device, qint64 at)
{
    static const QList<QByteArray> textTypes = { "tEXt", "zTXt", "iTXt" };
    PngChunks chunks;
    for (qint64 chunk = at + pngSignature.size();
         chunks.texts < mostPngTextBytes && device.seek(chunk);) {
        const QByteArray header = device.read(8);
        if (header.size() < 8 || header.mid(4) == "IEND")
            break;
        const qint64 length = bigEndian32(header, 0);
        if (textTypes.contains(header.mid(4)))
            chunks.texts
                += pngTextBytes(device, header.mid(4), length, mostPngTextBytes - chunks.texts);
        chunks.transparentColour = chunks.transparentColour || header.mid(4) == "tRNS";
        chunk += 8 + length + 4; // the header, the data, the checksum
    }
    return chunks;
}

// Qt's reader decodes 16-bit grey without a transparent colour into Grayscale16, and every other
// 16-bit PNG into RGBA64.
bool isGrey16(const QByteArray &head)
{
    constexpr int greyColourType = 0;
    return head.size() >= pngHeadBytes && uchar(head.at(24)) == 16
        && uchar(head.at(25)) == greyColourType;
}

} // namespace

qint64 DecodedImage::bytes() const
{
    return plusBytes(KRImageLimits::decodedBytes(size, pixelBytes), besideBytes);
}

DecodedImage pngImage(QIODevice &device, qint64 at)
{
    const QByteArray head = device.seek(at) ? device.read(pngHeadBytes) : QByteArray();
    DecodedImage image = pngImage(head);
    if (!image.size.isValid())
        return image;
    const PngChunks chunks = pngChunks(device, at);
    image.besideBytes = chunks.texts * pngTextHeldPerByte;
    if (isGrey16(head) && !chunks.transparentColour)
        image.pixelBytes = 2;
    return image;
}

DecodedImage pngImage(const QByteArray &head)
{
    const QSize size = firstChunkSize(head, pngSignature, "IHDR");
    if (!size.isValid() || head.size() < pngHeadBytes)
        return { size };
    const int sampleDepth = uchar(head.at(24));
    return { size, sampleDepth > 8 ? 8 : 4 };
}

QSize gifScreen(const QByteArray &head)
{
    if (head.size() < 10)
        return QSize();
    const QSize screen(littleEndian16(head, 6), littleEndian16(head, 8));
    return screen.isEmpty() ? QSize() : screen;
}

bool gifReaderTakes(QIODevice &device)
{
    if (!device.seek(0))
        return false;
    const QByteArray signature = device.peek(6);
    if (std::find(std::begin(gifSignatures), std::end(gifSignatures), signature)
        != std::end(gifSignatures))
        return true;
    return GifStream(device).reachesImage();
}

bool gifReaderLaysOut(const QSize &screen)
{
    return screen.isValid() && quint64(screen.width()) * quint64(screen.height()) < gifScreenLimit;
}

QSize gifRestoredArea(QIODevice &device)
{
    return device.seek(0) ? GifStream(device).restoredArea() : QSize();
}

int webpDecoderPixelBytes(QIODevice &device)
{
    constexpr int riffHeaderBytes = 12;
    return device.seek(riffHeaderBytes) ? webpChunksPixelBytes(device, device.size()) : 0;
}

JpegFrame jpegFrame(QIODevice &device)
{
    return JpegMarkers(device).frame();
}

MngLayout mngLayout(QIODevice &device)
{
    MngLayout layout;
    if (!device.seek(0) || device.read(mngSignature.size()) != mngSignature)
        return layout;
    MngObjects objects;
    // libmng reads no further than the end chunk.
    for (std::optional<MngChunk> chunk = nextChunk(device); chunk && chunk->type != "MEND";
         chunk = nextChunk(device)) {
        if (!layout.frame.isValid() && declaresFrame(*chunk))
            layout.frame = { sideField(chunk->fields, 0), sideField(chunk->fields, 4) };
        objects.take(*chunk);
    }
    objects.finish();
    layout.imageBytes = objects.mostHeld();
    return layout;
}

QSize icnsEntryImage(const QByteArray &type, const QByteArray &payloadHead)
{
    if (payloadHead.startsWith(pngSignature))
        return firstChunkSize(payloadHead, pngSignature, "IHDR");
    if (isJpeg2000(payloadHead))
        return QSize();
    return iconTypeSizes().value(type);
}

DecodedImage icnsLargestImage(QIODevice &device)
{
    const std::optional<QList<IcnsEntry>> entries = icnsImageEntries(device);
    if (entries) {
        LargestImage largest;
        for (const IcnsEntry &entry : *entries)
            largest.add(icnsEntryDecoded(device, entry));
        if (largest.result().size.isValid())
            return largest.result();
    }
    // Whichever entry Qt's reader decodes then, a PNG in it starts somewhere in the file.
    const DecodedImage anyPng = largestPngAnywhere(device);
    return overBudget(anyPng) ? anyPng : DecodedImage();
}

DecodedImage icoLargestImage(QIODevice &device)
{
    const QByteArray directory = device.seek(0) ? device.read(icoHeaderBytes) : QByteArray();
    if (directory.size() < icoHeaderBytes || littleEndian16(directory, 0) != 0)
        return {};
    const int count = littleEndian16(directory, 4);
    LargestImage largest;
    for (int index = 0; index < count; ++index)
        largest.add(icoEntryImage(device, index));
    return largest.result();
}

} // namespace KRImageHeaders
