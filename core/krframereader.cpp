#include "krframereader.h"

#include "krimageutils.h"

KRFrameReader::KRFrameReader(const QString &path)
    : m_reader(path)
{
    m_reader.setAutoTransform(true);
    // Counting makes Qt's WebP reader lay out the whole canvas, so its header is checked first.
    // Other formats are checked frame by frame: asking a TIFF its size first spoils its count.
    m_refused = m_reader.format() == "webp" && KRImageUtils::declaresOversizedImage(m_reader);
    m_count = m_refused ? -1 : m_reader.imageCount();
}

QImage KRFrameReader::readFrame(int frame)
{
    if (m_refused)
        return QImage();
    m_reader.jumpToImage(frame - 1);
    return KRImageUtils::readWithinLimit(m_reader);
}
