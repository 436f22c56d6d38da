/*
 * Builds little-endian DNG test files from a Spec: an 8-byte TIFF header, then image file
 * directories and their strips, with an optional maker block after the header. Ifd gathers typed
 * entries keyed by tag and lays them out with out-of-line values. The strip builders turn the
 * Spec's picture into 12-bit Bayer samples, lossless or lossy JPEG, or a filler, and build a
 * preview strip as JPEG or plain RGB. directoriesAndStrips measures each directory before patching
 * in the forward offsets, then serializes. Spec fields choose damaged variants such as cut or
 * marker-laden JPEG scans and declared sizes that differ from the data.
 */
#include "dngwriter.h"

#include "endianbytes.h"
#include "losslessjpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMap>
#include <QtEndian>

namespace {

// TIFF field types; each number is the value written into an entry's type field.
enum Type : quint16 { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SRational = 10 };

enum Tag : quint16 {
    NewSubFileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    Make = 271,
    Model = 272,
    StripOffsets = 273,
    Orientation = 274,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    PlanarConfiguration = 284,
    SubIFDs = 330,
    CFARepeatPatternDim = 33421,
    CFAPattern = 33422,
    DNGVersion = 50706,
    DNGBackwardVersion = 50707,
    UniqueCameraModel = 50708,
    BlackLevel = 50714,
    WhiteLevel = 50717,
    DefaultScale = 50718,
    ColorMatrix1 = 50721,
    AsShotNeutral = 50728,
    CalibrationIlluminant1 = 50778,
};

// The largest 12-bit sample, matching jpegPrecision; 8-bit channels are scaled into 0..4095.
const int whiteLevel = 4095;
const int jpegPrecision = 12;

// A directory entry before layout: value holds the encoded bytes, count the number of items of
// type.
struct Entry
{
    Type type;
    quint32 count;
    QByteArray value;
};

// One image file directory; entries come out sorted by tag, values that do not fit the entry
// follow the directory.
class Ifd
{
public:
    void shorts(Tag tag, const QVector<quint16> &values)
    {
        QByteArray bytes;
        for (quint16 value : values)
            EndianBytes::appendLittle<quint16>(bytes, value);
        // Setting a tag again replaces its entry, which later calls rely on to patch offsets.
        m_entries[tag] = { Short, quint32(values.size()), bytes };
    }
    void longValue(Tag tag, quint32 value)
    {
        QByteArray bytes;
        EndianBytes::appendLittle<quint32>(bytes, value);
        m_entries[tag] = { Long, 1, bytes };
    }
    void bytes(Tag tag, const QByteArray &values)
    {
        m_entries[tag] = { Byte, quint32(values.size()), values };
    }
    void ascii(Tag tag, const QByteArray &text)
    {
        // ASCII values carry a terminating NUL that count includes: "Fixture" gives a count of 8.
        m_entries[tag] = { Ascii, quint32(text.size() + 1), text + '\0' };
    }
    // Numerators over 10000.
    void rationals(Tag tag, Type type, const QVector<int> &numerators)
    {
        QByteArray bytes;
        for (int numerator : numerators) {
            EndianBytes::appendLittle<quint32>(bytes, quint32(numerator));
            EndianBytes::appendLittle<quint32>(bytes, 10000);
        }
        // count is the number of rationals, each 8 bytes: a numerator of 15000 stands for 1.5.
        m_entries[tag] = { type, quint32(numerators.size()), bytes };
    }

    // The layout's length does not depend on the offset, since offsets are fixed-width fields, so
    // serializing at 0 measures it.
    quint32 byteSize() const { return quint32(serialize(0).size()); }

    QByteArray serialize(quint32 offset) const
    {
        QByteArray directory;
        QByteArray outOfLine;
        // Out-of-line values start right after the directory: 2 bytes of count, 12 per entry and a
        // 4-byte next-directory link. With 16 entries at offset 8 that is 8 + 2 + 192 + 4 = 206.
        const quint32 dataOffset = offset + 2 + 12 * quint32(m_entries.size()) + 4;
        EndianBytes::appendLittle<quint16>(directory, quint16(m_entries.size()));
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            EndianBytes::appendLittle<quint16>(directory, it.key());
            EndianBytes::appendLittle<quint16>(directory, it->type);
            EndianBytes::appendLittle<quint32>(directory, it->count);
            // Values of up to four bytes sit in the entry itself, zero-padded on the right; longer
            // ones get an offset instead.
            if (it->value.size() <= 4) {
                directory.append(it->value.leftJustified(4, '\0'));
                continue;
            }
            EndianBytes::appendLittle<quint32>(directory, dataOffset + quint32(outOfLine.size()));
            outOfLine.append(it->value);
            // Each out-of-line value is padded to an even length so the next one starts on a word
            // boundary.
            if (outOfLine.size() % 2)
                outOfLine.append('\0');
        }
        // A next-directory link of 0: each directory written here ends its chain.
        EndianBytes::appendLittle<quint32>(directory, 0);
        return directory + outOfLine;
    }

private:
    QMap<quint16, Entry> m_entries;
};

// 12-bit RGGB samples, row by row.
QVector<quint16> bayerSamples(const QImage &picture)
{
    QVector<quint16> samples;
    samples.reserve(picture.width() * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Channel index from row and column parity: (0,0) red, (0,1) and (1,0) green, (1,1)
            // blue, repeating every 2 x 2.
            const int channel = (y % 2) + (x % 2);
            const int value = channel == 0 ? qRed(pixel)
                : channel == 1             ? qGreen(pixel)
                                           : qBlue(pixel);
            // Scales 0..255 to 0..whiteLevel with integer division: 255 gives 4095, 128 gives
            // 2055.
            samples << quint16(value * whiteLevel / 255);
        }
    }
    return samples;
}

// Little-endian 16-bit words.
QByteArray plainStrip(const QVector<quint16> &samples)
{
    QByteArray strip;
    strip.reserve(samples.size() * 2);
    for (quint16 sample : samples)
        EndianBytes::appendLittle<quint16>(strip, sample);
    return strip;
}

// A restart marker where a marker cannot be: not after a 0xff byte, which takes a stuffed zero.
QByteArray withMarkerInScan(QByteArray jpeg)
{
    // Starts at the middle and moves forward past any position that directly follows a 0xff byte.
    int position = jpeg.size() / 2;
    while (jpeg.at(position - 1) == '\xff')
        ++position;
    return jpeg.insert(position, QByteArray("\xff\xd0", 2));
}

QByteArray losslessJpegStrip(const DngWriter::Spec &spec)
{
    QVector<quint16> samples = bayerSamples(spec.picture);
    // 5095 lies beyond the 4095 that 12 bits can hold; it replaces the middle sample before
    // encoding.
    if (spec.jpegDamage == DngWriter::JpegDamage::SampleBeyondPrecision)
        samples[samples.size() / 2] = whiteLevel + 1000;
    const QByteArray jpeg
        = LosslessJpeg::encode(samples, spec.picture.width(), spec.picture.height(), jpegPrecision);
    switch (spec.jpegDamage) {
    case DngWriter::JpegDamage::MarkerInScan:
        return withMarkerInScan(jpeg);
    case DngWriter::JpegDamage::Cut:
        // Keeps only the first half of the encoded bytes.
        return jpeg.left(jpeg.size() / 2);
    default:
        return jpeg;
    }
}

QByteArray declaringSize(QByteArray jpeg, const QSize &size);

QByteArray lossyJpegStrip(const DngWriter::Spec &spec)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.write(spec.picture.convertToFormat(QImage::Format_RGB888));
    // The frame header is rewritten to the size in lossyJpegDeclares, which may differ from the
    // picture actually encoded.
    return declaringSize(jpeg, spec.lossyJpegDeclares);
}

QByteArray rawStrip(const DngWriter::Spec &spec)
{
    // Order of choice: a lossy JPEG wins over the stripped filler, which wins over lossless JPEG;
    // otherwise the samples go in uncompressed.
    if (spec.lossyJpegDeclares.isValid())
        return lossyJpegStrip(spec);
    // 22 filler bytes in place of sample data.
    if (spec.rawDataStripped)
        return QByteArray(22, '\x11');
    if (spec.losslessJpeg)
        return losslessJpegStrip(spec);
    return plainStrip(bayerSamples(spec.picture));
}

// The JPEG with its frame header (SOF0) declaring the size; its scan is then cut short.
QByteArray declaringSize(QByteArray jpeg, const QSize &size)
{
    const int baseline = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    // The baseline frame header is looked for first, else the progressive one, which
    // lossyJpegStrip's progressive writer produces.
    const int frame = baseline >= 0 ? baseline : jpeg.indexOf(QByteArray("\xff\xc2", 2));
    // After the marker (2 bytes), segment length (2) and precision (1), the frame header holds
    // height and then width, each a big-endian 16-bit value.
    qToBigEndian<quint16>(quint16(size.height()), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(size.width()), jpeg.data() + frame + 7);
    return jpeg;
}

QByteArray previewStrip(const DngWriter::Spec &spec)
{
    // Scaled to previewSize without keeping the aspect ratio, in 3-byte RGB.
    const QImage preview
        = spec.picture.scaled(spec.previewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGB888);
    QByteArray strip;
    if (spec.preview == DngWriter::Preview::Jpeg) {
        QBuffer buffer(&strip);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(95);
        writer.setProgressiveScanWrite(spec.previewProgressive);
        writer.write(preview);
        return spec.previewJpegDeclares.isValid() ? declaringSize(strip, spec.previewJpegDeclares)
                                                  : strip;
    }
    // Only width * 3 bytes per row are copied, dropping any scanline padding QImage adds.
    for (int y = 0; y < preview.height(); ++y)
        strip.append(reinterpret_cast<const char *>(preview.constScanLine(y)), preview.width() * 3);
    return strip;
}

void addStrip(Ifd &ifd, const QSize &size, quint32 byteCount)
{
    ifd.longValue(ImageWidth, quint32(size.width()));
    ifd.longValue(ImageLength, quint32(size.height()));
    // Offset 0 is a placeholder; directoriesAndStrips replaces it once the layout is known,
    // without changing the directory's size.
    ifd.longValue(StripOffsets, 0);
    ifd.longValue(RowsPerStrip, quint32(size.height()));
    // One strip holds every row.
    ifd.longValue(StripByteCounts, byteCount);
    ifd.shorts(PlanarConfiguration, { 1 });
}

void addDngTags(Ifd &ifd, int orientation)
{
    ifd.ascii(Make, "Vantrel");
    ifd.ascii(Model, "Fixture");
    ifd.ascii(UniqueCameraModel, "Vantrel Fixture");
    ifd.shorts(Orientation, { quint16(orientation) });
    ifd.bytes(DNGVersion, QByteArray("\x01\x04\x00\x00", 4));
    ifd.bytes(DNGBackwardVersion, QByteArray("\x01\x01\x00\x00", 4));
    // XYZ to linear sRGB: the camera sees sRGB primaries.
    ifd.rationals(ColorMatrix1, SRational,
                  { 32406, -15372, -4986, -9689, 18758, 415, 557, -2040, 10570 });
    ifd.rationals(AsShotNeutral, Rational, { 10000, 10000, 10000 });
    ifd.shorts(CalibrationIlluminant1, { 21 });
}

Ifd rawIfd(const DngWriter::Spec &spec, quint32 stripBytes)
{
    Ifd ifd;
    ifd.longValue(NewSubFileType, 0);
    // When declaredSize is set, the directory states it instead of the picture's real size.
    addStrip(ifd, spec.declaredSize.isValid() ? spec.declaredSize : spec.picture.size(),
             stripBytes);
    if (spec.lossyJpegDeclares.isValid()) {
        ifd.shorts(BitsPerSample, { 8, 8, 8 });
        ifd.shorts(Compression, { 34892 });
        ifd.shorts(Photometric, { 34892 });
        ifd.shorts(SamplesPerPixel, { 3 });
        return ifd;
    }
    ifd.shorts(BitsPerSample, { 16 });
    // The stripped filler is declared with the same compression value as the lossless JPEG strip.
    ifd.shorts(Compression, { quint16(spec.rawDataStripped || spec.losslessJpeg ? 7 : 1) });
    ifd.shorts(Photometric, { 32803 });
    ifd.shorts(SamplesPerPixel, { 1 });
    ifd.shorts(CFARepeatPatternDim, { 2, 2 });
    ifd.bytes(CFAPattern, QByteArray("\x00\x01\x01\x02", 4));
    ifd.shorts(BlackLevel, { 0 });
    ifd.shorts(WhiteLevel, { whiteLevel });
    // DefaultScale is written only when the scale is not 1: a horizontal scale of 2 becomes
    // 20000/10000 and 10000/10000, that is 2 and 1.
    if (spec.horizontalScale != 1)
        ifd.rationals(DefaultScale, Rational, { spec.horizontalScale * 10000, 10000 });
    return ifd;
}

Ifd previewIfd(const DngWriter::Spec &spec, quint32 stripBytes)
{
    Ifd ifd;
    ifd.longValue(NewSubFileType, 1);
    addStrip(ifd, spec.previewSize, stripBytes);
    ifd.shorts(BitsPerSample, { 8, 8, 8 });
    const bool jpeg = spec.preview == DngWriter::Preview::Jpeg;
    ifd.shorts(Compression, { quint16(jpeg ? 7 : 1) });
    ifd.shorts(Photometric, { quint16(jpeg ? 6 : 2) });
    ifd.shorts(SamplesPerPixel, { 3 });
    // A placeholder so the entry already counts in byteSize; the real offset is set later.
    ifd.longValue(SubIFDs, 0);
    return ifd;
}

const quint32 headerSize = 8;

QByteArray header(quint32 firstIfdOffset)
{
    // Little-endian byte order mark, then 42 and the first directory's offset.
    QByteArray bytes("II");
    EndianBytes::appendLittle<quint16>(bytes, 42);
    EndianBytes::appendLittle<quint32>(bytes, firstIfdOffset);
    return bytes;
}

// Phase One's maker block, right after the header: its own byte order, its magic and where its
// directory lies, counted from the block's start. LibRaw looks for it among a file's first bytes.
const quint32 makerBlockSize = 12;

QByteArray makerBlock(quint32 directoryOffset)
{
    QByteArray bytes("IIIICwaR");
    // The stored offset counts from the block's start at headerSize: a directory at 1020 is stored
    // as 1012.
    EndianBytes::appendLittle<quint32>(bytes, directoryOffset - headerSize);
    return bytes;
}

// One entry: the metadata block (tag 0x110), its length and its offset from the maker block.
QByteArray makerDirectory(quint32 metadataLength)
{
    QByteArray bytes;
    for (quint32 value : { 1u, 0u, 0x110u, quint32(Byte), metadataLength, 0u })
        EndianBytes::appendLittle<quint32>(bytes, value);
    return bytes;
}

// The directories and strips of a file whose first directory starts at the given offset.
QByteArray directoriesAndStrips(const DngWriter::Spec &spec, quint32 offset)
{
    const QByteArray raw = rawStrip(spec);
    if (spec.preview == DngWriter::Preview::None) {
        Ifd ifd0 = rawIfd(spec, quint32(raw.size()));
        addDngTags(ifd0, spec.orientation);
        // The strip follows the directory directly, at the offset plus the directory's serialized
        // length.
        ifd0.longValue(StripOffsets, offset + ifd0.byteSize());
        return ifd0.serialize(offset) + raw;
    }
    const QByteArray preview = previewStrip(spec);
    Ifd ifd0 = previewIfd(spec, quint32(preview.size()));
    addDngTags(ifd0, spec.orientation);
    Ifd subIfd = rawIfd(spec, quint32(raw.size()));
    // Layout: ifd0, subIfd, preview strip, raw strip, each placed right after the previous one.
    const quint32 subIfdOffset = offset + ifd0.byteSize();
    const quint32 previewOffset = subIfdOffset + subIfd.byteSize();
    ifd0.longValue(SubIFDs, subIfdOffset);
    ifd0.longValue(StripOffsets, previewOffset);
    subIfd.longValue(StripOffsets, previewOffset + quint32(preview.size()));
    return ifd0.serialize(offset) + subIfd.serialize(subIfdOffset) + preview + raw;
}

} // namespace

namespace DngWriter {

QByteArray dngFile(const Spec &spec)
{
    // Without metadata, the first directory sits right after the header.
    if (spec.metadataLength == 0)
        return header(headerSize) + directoriesAndStrips(spec, headerSize);
    const quint32 firstIfdOffset = headerSize + makerBlockSize;
    const QByteArray body = directoriesAndStrips(spec, firstIfdOffset);
    // With metadata the order is header, maker block, directories and strips, and then the maker
    // directory at the end, whose position the maker block records.
    return header(firstIfdOffset) + makerBlock(firstIfdOffset + quint32(body.size())) + body
        + makerDirectory(spec.metadataLength);
}

} // namespace DngWriter
