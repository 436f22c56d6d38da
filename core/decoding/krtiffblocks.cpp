/*
 * Answers per-image and whole-file TIFF questions from one list of pages, read by
 * KRTiffDecoding::pages the first time any is asked and reused after. Every query goes through
 * pages(), so the directories are walked at most once while the device stays open.
 */
#include "krtiffblocks.h"

#include <QIODevice>

#include <algorithm>

KRTiffBlocks::KRTiffBlocks(QIODevice *device)
    : m_device(device)
{ }

qint64 KRTiffBlocks::largestBlock(int image)
{
    return page(image).block;
}

qint64 KRTiffBlocks::largestBlock()
{
    qint64 largest = 0;
    for (const KRTiffDecoding::Page &page : pages())
        largest = std::max(largest, page.block);
    return largest;
}

KRTiffDecoding::Page KRTiffBlocks::page(int image)
{
    // An image past the last, or a negative one, gives a default Page: block 0, unknown size.
    return pages().value(image);
}

qint64 KRTiffBlocks::largestHeldBytes()
{
    qint64 largest = 0;
    for (const KRTiffDecoding::Page &page : pages())
        largest = std::max(largest, page.heldBytes());
    return largest;
}

QVector<KRTiffDecoding::Page> KRTiffBlocks::pages()
{
    // An empty list from a non-TIFF file is kept too, so it is never read again; a closed device
    // keeps nothing.
    if (!m_pages && m_device->isOpen())
        m_pages = KRTiffDecoding::pages(*m_device);
    return m_pages.value_or(QVector<KRTiffDecoding::Page>());
}
