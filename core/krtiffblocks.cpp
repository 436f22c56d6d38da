/*
 * Reads the largest decode block of every image in a TIFF once, on the first question, and answers
 * later questions from that list.
 */
#include "krtiffblocks.h"

#include "krtiffdecoding.h"

#include <QIODevice>

#include <algorithm>

KRTiffBlocks::KRTiffBlocks(QIODevice *device)
    : m_device(device)
{ }

qint64 KRTiffBlocks::largestBlock(int image)
{
    // An image index past the end gives 0.
    return blocks().value(image);
}

qint64 KRTiffBlocks::largestBlock()
{
    const QVector<qint64> all = blocks();
    return all.isEmpty() ? 0 : *std::max_element(all.cbegin(), all.cend());
}

QVector<qint64> KRTiffBlocks::blocks()
{
    if (!m_blocks && m_device->isOpen())
        m_blocks = KRTiffDecoding::largestBlocks(*m_device);
    return m_blocks.value_or(QVector<qint64>());
}
