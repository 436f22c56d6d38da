#pragma once

#include "krpixelblock.h"

class KRBGRData;
class QImage;

// A YUV frame in one of three layouts, converted to and from 32-bit pixels with libyuv. The
// record owns one block for the whole frame; planes point into it. Odd widths and heights round
// the chroma up ((width + 1) / 2 by (height + 1) / 2 samples), as libyuv reads and writes it.
// A record without a block (never allocated, or the allocation failed) converts nothing. The
// conversions take format, width, height, planes and strides as they stand: change them only
// through allocate().
struct KRFrameBuffer
{
    enum Format : int {
        YUY2 = 0x0501, // packed 4:2:2, Y0 U Y1 V
        I420 = 0x0601, // planar 4:2:0: Y, U, V
        NV12 = 0x0802, // semi-planar 4:2:0: Y, interleaved UV
    };

    KRFrameBuffer() = default;
    Q_DISABLE_COPY_MOVE(KRFrameBuffer)

    // Lays out and allocates the block for format, width and height. An unknown format leaves
    // the record untouched; a refused size or a failed allocation leaves it without a block.
    bool allocate();
    qint64 blockSize() const { return m_blockSize; }

    // YUY2 and NV12 only, into a frame of the same format whose block is at least as large as
    // this one's.
    bool copyTo(KRFrameBuffer &destination) const;

    // Fills a YUY2 or I420 frame from an RGB32 or ARGB32 image of the frame's size; null when
    // nothing was filled.
    static KRFrameBuffer *fromImage(const QImage &image, KRFrameBuffer *frame);
    // Writes width x height ARGB pixels with stride width x 4 to the destination.
    static bool toARGB(uint8_t *destination, const KRFrameBuffer &frame);
    // Converts into a 24-bit buffer of the frame's size.
    static bool toBGR(const KRFrameBuffer &frame, KRBGRData &buffer);

    int format = 0;
    int width = 0;
    int height = 0;
    uint8_t *planes[3] = {};
    int strides[3] = {};

private:
    void clear();

    KRPixelBlock m_block;
    qint64 m_blockSize = 0;
};
