#pragma once

#include <QByteArray>
#include <QSize>

// What an HEVC image item's decoder configuration ('hvcC') tells of the picture libde265 decodes:
// its chroma format and sample depths, from the box's own fields and from the sequence parameter
// set it carries, whichever says more, and the coded picture's size from that set. libde265
// decodes the picture at that size whatever the item's 'ispe' declares.
class HevcConfiguration
{
public:
    enum class Chroma { Monochrome, Yuv420, Yuv422, Yuv444 };

    // The content of an 'hvcC' box, after its header. One that cannot be read tells the most
    // any picture holds: 4:4:4 at 16 bits, its size unknown.
    explicit HevcConfiguration(const QByteArray &content);

    Chroma chroma() const { return m_chroma; }
    // The deeper of luma and chroma, in bits.
    int bitDepth() const { return m_bitDepth; }
    // The picture libde265 allocates (pic_width_in_luma_samples x pic_height_in_luma_samples);
    // unknown without a sequence parameter set.
    QSize pictureSize() const { return m_pictureSize; }
    // The same within its conformance window: the image libde265 hands on.
    QSize croppedSize() const { return m_croppedSize; }

private:
    void readFields(const QByteArray &content);
    void readParameterSets(const QByteArray &content);
    void readSequenceParameterSet(const QByteArray &unit);

    Chroma m_chroma = Chroma::Yuv444;
    int m_bitDepth = 16;
    QSize m_pictureSize;
    QSize m_croppedSize;
};
