/*
 * Reads one frame of a multi-frame image by its 1-based number, applying the file's orientation.
 */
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
