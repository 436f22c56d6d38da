#include "krframereader.h"

KRFrameReader::KRFrameReader(const QString &path)
    : m_reader(path)
{
    m_reader.setAutoTransform(true);
    m_count = m_reader.imageCount();
}

QImage KRFrameReader::readFrame(int frame)
{
    m_reader.jumpToImage(frame - 1);
    return m_reader.read();
}

namespace {

bool turnsQuarter(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QSize KRFrameReader::uprightSize() const
{
    const QSize stored = m_reader.size();
    return turnsQuarter(m_reader.transformation()) ? stored.transposed() : stored;
}

bool KRFrameReader::setUprightScaledSize(const QSize &size)
{
    if (m_reader.format() != "jpeg")
        return false;
    m_reader.setScaledSize(turnsQuarter(m_reader.transformation()) ? size.transposed() : size);
    return true;
}
