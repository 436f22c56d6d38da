#pragma once

#include "krtiffdecoding.h"

#include <QVector>

#include <optional>

class QIODevice;

// The largest block and the decoded image of every image of one TIFF file, read in one pass over
// its directories the first time one is asked for, and kept. A reader that goes through the images
// of a file keeps one: reading the directories from the first again for every image would take a
// time that grows with the square of their number.
class KRTiffBlocks
{
public:
    // device is the reader's; it outlives this and is the same every time.
    explicit KRTiffBlocks(QIODevice *device);

    // Of the image (0-based), as KRTiffDecoding::largestBlock.
    qint64 largestBlock(int image);
    // The largest of every image of the file.
    qint64 largestBlock();
    // Of the image (0-based); an empty one when the file holds no such image.
    KRTiffDecoding::Page page(int image);
    // The most bytes decoding an image of the file holds, whichever is read.
    qint64 largestHeldBytes();

private:
    // Nothing is kept while the device is closed.
    QVector<KRTiffDecoding::Page> pages();

    QIODevice *m_device;
    std::optional<QVector<KRTiffDecoding::Page>> m_pages;
};
