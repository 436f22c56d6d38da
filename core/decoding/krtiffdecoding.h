#pragma once

#include <QSize>
#include <QVector>

class QIODevice;

// What libtiff sets aside to decode an image of a TIFF file. A broken file can declare a small
// picture of huge strips (65535 samples a pixel, say), which libtiff would allocate whole before
// it fails: the pixel budget alone does not bound it.
namespace KRTiffDecoding {

// What decoding one image of a TIFF file holds: the largest block libtiff allocates at once, and
// the image Qt's reader decodes into: 2 bytes a pixel for 16-bit grey (Grayscale16), 8 for 16-bit
// RGB (RGBX64, RGBA64), else at least the 4 of a 32-bit image.
struct Page
{
    qint64 block = 0;
    QSize size;
    int pixelBytes = 4;
    // What libtiff holds while Qt's reader reads the image line by line (bilevel, grey, palette
    // and 16-bit RGB strips): the raw bytes it reads ahead, never a decoded strip. 0 for an image
    // read through libtiff's RGBA interface or in tiles.
    qint64 lineReadAhead = 0;

    // 0 for an unknown size; past any count of bytes for sides beyond the pixel budget's count.
    qint64 imageBytes() const;
    // What libtiff holds beside the image while it is decoded: the raw bytes read ahead of line
    // reads (no more than a strip), else the block. libtiff's RGBA interface, which Qt's reader
    // decodes other colour through, holds a whole decoded strip or tile, and its tile reads a tile.
    qint64 decodingBytes() const;
    // The image and what libtiff holds beside it.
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
