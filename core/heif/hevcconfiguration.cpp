#include "hevcconfiguration.h"

#include <QVector>

#include <algorithm>
#include <climits>

namespace {

// The fields before the arrays of parameter sets.
constexpr int fieldBytes = 23;
constexpr int sequenceParameterSetType = 33;

// A NAL unit's payload without the bytes that keep it from looking like a start code: each 3
// after two zero bytes.
QByteArray withoutEmulationPrevention(const QByteArray &unit)
{
    QByteArray payload;
    payload.reserve(unit.size());
    int zeros = 0;
    for (const char byte : unit) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        payload.append(byte);
    }
    return payload;
}

// Reads the bits of a payload, first the most significant; past its end every read fails.
class BitReader
{
public:
    explicit BitReader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    bool ok() const { return m_ok; }

    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int bit = 0; bit < count; ++bit)
            value = value << 1 | nextBit();
        return value;
    }

    void skip(int count)
    {
        for (int bit = 0; bit < count; ++bit)
            nextBit();
    }

    // An unsigned Exp-Golomb number; past 32 bits the read fails.
    quint64 unsignedGolomb()
    {
        int leadingZeros = 0;
        while (m_ok && nextBit() == 0)
            ++leadingZeros;
        if (leadingZeros > 32)
            m_ok = false;
        if (!m_ok)
            return 0;
        return (quint64(1) << leadingZeros) - 1 + bits(leadingZeros);
    }

private:
    quint32 nextBit()
    {
        if (m_position >= qint64(m_bytes.size()) * 8) {
            m_ok = false;
            return 0;
        }
        const quint32 bit = uchar(m_bytes.at(int(m_position / 8))) >> (7 - m_position % 8) & 1;
        ++m_position;
        return bit;
    }

    const QByteArray &m_bytes;
    qint64 m_position = 0;
    bool m_ok = true;
};

// profile_tier_level(1, maxSubLayersMinus1): the general profile and level, then what each
// sub-layer says it holds.
void skipProfileTierLevel(BitReader &reader, int maxSubLayersMinus1)
{
    constexpr int generalBits = 96;
    reader.skip(generalBits);
    QVector<bool> profilePresent;
    QVector<bool> levelPresent;
    for (int layer = 0; layer < maxSubLayersMinus1; ++layer) {
        profilePresent << (reader.bits(1) != 0);
        levelPresent << (reader.bits(1) != 0);
    }
    if (maxSubLayersMinus1 > 0)
        reader.skip(2 * (8 - maxSubLayersMinus1));
    for (int layer = 0; layer < maxSubLayersMinus1; ++layer)
        reader.skip((profilePresent.at(layer) ? 88 : 0) + (levelPresent.at(layer) ? 8 : 0));
}

int side(quint64 value)
{
    return int(std::min<quint64>(value, INT_MAX));
}

HevcConfiguration::Chroma chromaOf(quint64 format)
{
    return HevcConfiguration::Chroma(std::min<quint64>(format, 3));
}

} // namespace

HevcConfiguration::HevcConfiguration(const QByteArray &content)
{
    if (content.size() < fieldBytes)
        return;
    readFields(content);
    readParameterSets(content);
}

void HevcConfiguration::readFields(const QByteArray &content)
{
    m_chroma = chromaOf(uchar(content.at(16)) & 3);
    m_bitDepth = 8 + std::max(uchar(content.at(17)) & 7, uchar(content.at(18)) & 7);
}

// Arrays of NAL units, each a type, a count and units of a 16-bit length; a unit that leaves the
// box ends the walk.
void HevcConfiguration::readParameterSets(const QByteArray &content)
{
    const int arrays = uchar(content.at(22));
    int at = fieldBytes;
    for (int array = 0; array < arrays && at + 3 <= content.size(); ++array) {
        const int type = uchar(content.at(at)) & 0x3f;
        const int units = uchar(content.at(at + 1)) << 8 | uchar(content.at(at + 2));
        at += 3;
        for (int unit = 0; unit < units && at + 2 <= content.size(); ++unit) {
            const int length = uchar(content.at(at)) << 8 | uchar(content.at(at + 1));
            at += 2;
            if (at + length > content.size())
                return;
            if (type == sequenceParameterSetType)
                readSequenceParameterSet(content.mid(at, length));
            at += length;
        }
    }
}

// H.265 7.3.2.2, up to the sample depths, after the unit's two-byte header. A set that cannot be
// read tells nothing; of several, the largest picture counts.
void HevcConfiguration::readSequenceParameterSet(const QByteArray &unit)
{
    const QByteArray payload = withoutEmulationPrevention(unit.mid(2));
    BitReader reader(payload);
    reader.skip(4); // sps_video_parameter_set_id
    const int maxSubLayersMinus1 = int(reader.bits(3));
    reader.skip(1); // sps_temporal_id_nesting_flag
    skipProfileTierLevel(reader, maxSubLayersMinus1);
    reader.unsignedGolomb(); // sps_seq_parameter_set_id
    const quint64 chromaFormat = reader.unsignedGolomb();
    if (chromaFormat == 3)
        reader.skip(1); // separate_colour_plane_flag
    const int width = side(reader.unsignedGolomb());
    const QSize picture(width, side(reader.unsignedGolomb()));
    quint64 crop[4] = {};
    if (reader.bits(1)) {
        for (quint64 &offset : crop)
            offset = reader.unsignedGolomb();
    }
    const quint64 lumaDepth = reader.unsignedGolomb() + 8;
    const quint64 chromaDepth = reader.unsignedGolomb() + 8;
    if (!reader.ok())
        return;
    // Conformance offsets count in chroma samples.
    const int cropUnitX = chromaFormat == 1 || chromaFormat == 2 ? 2 : 1;
    const int cropUnitY = chromaFormat == 1 ? 2 : 1;
    const QSize cropped(
        side(std::max<qint64>(0, picture.width() - qint64(crop[0] + crop[1]) * cropUnitX)),
        side(std::max<qint64>(0, picture.height() - qint64(crop[2] + crop[3]) * cropUnitY)));
    m_chroma = std::max(m_chroma, chromaOf(chromaFormat));
    m_bitDepth = side(std::max<quint64>({ quint64(m_bitDepth), lumaDepth, chromaDepth }));
    m_pictureSize = m_pictureSize.expandedTo(picture);
    m_croppedSize = m_croppedSize.expandedTo(cropped);
}
