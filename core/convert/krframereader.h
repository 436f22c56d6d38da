#pragma once

#include "krimagelimits.h"
#include "krtiffblocks.h"

#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <memory>
#include <optional>

// The frames of one image file, read upright: outputs carry no orientation tag, so the EXIF
// orientation is applied to the pixels.
class KRFrameReader
{
public:
    explicit KRFrameReader(const QString &path);

    // Counted before the first read: a multi-page TIFF reports its page count only then.
    // -1 when no reader opens the file, or the file declares a size over the pixel budget.
    int imageCount() const { return m_count; }
    // False for a refused file; neither this nor storedSize asks Qt's reader then, whose WebP
    // reader would lay out the whole canvas.
    bool canRead() const { return m_readable; }

    // Frame k (from 1) is image k - 1 for every k: a multi-image HEIF starts at its primary
    // image, which need not be image 0. Sequential formats cannot jump; their next read gives
    // the next frame. Null when the frame declares a size over the pixel budget.
    QImage readFrame(int frame);

    // The stored size and the turn or mirror that makes it upright (its EXIF orientation). No
    // size for a refused file: asking would make Qt's WebP reader lay out its canvas.
    QSize storedSize() const { return m_refused ? QSize() : KRImageLimits::storedSize(m_reader); }
    QImageIOHandler::Transformations orientation() const { return m_reader.transformation(); }
    // The size of frame 1 as read: the stored size, turned by its orientation.
    QSize orientedSize() const;
    // The most memory, in bytes, that libtiff sets aside at once to decode any image of a TIFF
    // file, however small its pictures; 0 for any other file.
    qint64 largestTiffBlock();
    // Whether Qt's reader maps the file: a TIFF's. The pages it reads stay resident while it is
    // open.
    bool mapsFile() const;
    // Whether LibRaw decodes the file's raw data: a camera file read at its full size, whose
    // preview is no larger.
    bool decodesRawData() const;
    // The most bytes that decoding any one image of the file holds, as far as the reader tells
    // before decoding: a TIFF's largest strip, tile or page at its decoded bytes a pixel, the
    // largest top-level image of a HEIF file. 0 for a refused file.
    qint64 largestDecodeBytes();
    // The bytes a pixel of the image frame 1 is read into, at least the 4 of a 32-bit image:
    // samples of 16 bits give 8. 4 for a refused file.
    int framePixelBytes() const;
    // Makes a JPEG's next reads give it as stored, not upright. Answers whether it will.
    bool readStoredOrientation();

    // Pixel memory that first-frame reads reuse from file to file, so that a large photograph
    // costs no fresh pages, which the system would clear and map one by one. One thread's.
    struct Memory
    {
        std::unique_ptr<uchar, decltype(&std::free)> bytes { nullptr, &std::free };
        qsizetype size = 0;
        // Gives the memory back when it is larger than an ordinary photograph needs, so that a
        // large file's pixels are not kept for the rest of a run.
        void trim();
    };
    // Frame 1; a JPEG is decoded into memory (grown as needed), and the image shares memory
    // until its next use.
    QImage readFirstFrame(Memory &memory);
    // The pixels of frame 1 that readFirstFrame decodes into the memory it is given: a JPEG's.
    qint64 pixelsReadIntoMemory() const;

private:
    QImageReader m_reader;
    // The layouts of a TIFF's images, read once for all of them.
    KRTiffBlocks m_tiffBlocks;
    // What the file's header tells, read once for all of its frames.
    std::optional<KRImageLimits::HeaderImage> m_header;
    bool m_refused;
    bool m_readable;
    int m_count;
};
