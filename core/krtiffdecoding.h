#pragma once

#include <QVector>

class QIODevice;

// What libtiff sets aside to decode an image of a TIFF file. A broken file can declare a small
// picture of huge strips (65535 samples a pixel, say), which libtiff would allocate whole before
// it fails: the pixel budget alone does not bound it.
namespace KRTiffDecoding {

// The largest block libtiff allocates at once to decode the given image (0-based) of the TIFF on
// device: a strip or tile, one per sample plane where planes are stored apart. 0 when the device
// holds no such image or the file does not tell. The device's position is kept.
qint64 largestBlock(QIODevice &device, int image);

// The largest block of every image of the file, in order, read in one pass over its directories;
// empty when the device holds no TIFF.
QVector<qint64> largestBlocks(QIODevice &device);

} // namespace KRTiffDecoding
