#pragma once

#include <QVector>

#include <optional>

class QIODevice;

// What libtiff sets aside to decode an image of a TIFF file. A broken file can declare a small
// picture of huge strips (65535 samples a pixel, say), which libtiff would allocate whole before
// it fails: the pixel budget alone does not bound it.
namespace KRTiffDecoding {

// The largest block libtiff allocates at once to decode the given image (0-based) of the TIFF on
// device: a strip or tile, one per sample plane where planes are stored apart. 0 when the device
// holds no such image or the file does not tell. The device's position is kept.
qint64 largestBlock(QIODevice &device, int image);

} // namespace KRTiffDecoding

// The largest block of every image of one TIFF file, read in one pass over its directories the
// first time one is asked for, and kept. A reader that goes through the images of a file keeps
// one: reading the directories from the first again for every image would take a time that grows
// with the square of their number.
class KRTiffBlocks
{
public:
    // device is the reader's; it outlives this and is the same every time.
    explicit KRTiffBlocks(QIODevice *device);

    // Of the image (0-based), as KRTiffDecoding::largestBlock.
    qint64 largestBlock(int image);
    // The largest of every image of the file.
    qint64 largestBlock();

private:
    // Nothing is kept while the device is closed.
    QVector<qint64> blocks();

    QIODevice *m_device;
    std::optional<QVector<qint64>> m_blocks;
};
