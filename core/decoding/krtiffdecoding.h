#pragma once

#include <QSize>
#include <QVector>

class QIODevice;

// What libtiff sets aside to decode an image of a TIFF file. A broken file can declare a small
// picture of huge strips (65535 samples a pixel, say), which libtiff would allocate whole before
// it fails: the pixel budget alone does not bound it.
namespace KRTiffDecoding {

// What decoding one image of a TIFF file holds: the largest block libtiff allocates at once, and
// the image Qt's reader decodes into, 8 bytes a pixel for samples of more than 8 bits (RGBA64),
// else at least the 4 of a 32-bit image.
struct Page
{
    qint64 block = 0;
    QSize size;
    int pixelBytes = 4;

    // 0 for an unknown size; past any count of bytes for sides beyond the pixel budget's count.
    qint64 imageBytes() const;
    // The image and the block together: libtiff's RGBA interface, which Qt's reader decodes
    // colour through, holds a whole strip beside the image, and its line reads the strip's bytes.
    qint64 heldBytes() const;
};

// The largest block libtiff allocates at once to decode the given image (0-based) of the TIFF on
// device: a strip or tile, one per sample plane where planes are stored apart. 0 when the device
// holds no such image or the file does not tell. The device's position is kept.
qint64 largestBlock(QIODevice &device, int image);

// The largest block of every image of the file, in order, read in one pass over its directories;
// empty when the device holds no TIFF.
QVector<qint64> largestBlocks(QIODevice &device);

// Every image of the file, in order, read in one pass over its directories; empty when the
// device holds no TIFF. A directory libtiff cannot read counts as an empty image.
QVector<Page> pages(QIODevice &device);

// The image (0-based) as pages() gives it; an empty one when the device holds no such image.
Page page(QIODevice &device, int image);

} // namespace KRTiffDecoding
