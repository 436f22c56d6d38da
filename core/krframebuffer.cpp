/*
 * Lays out one memory block per YUV frame and converts between it and 32-bit pixels through
 * libyuv. allocate() computes each plane's stride and offset from format, width and height, then
 * points planes into the block; every conversion reads planes and strides exactly as allocate()
 * left them. fromImage() writes YUY2 or I420, toARGB() reads all three formats, and toBGR() goes
 * through a temporary ARGB block.
 */
#include "krframebuffer.h"

#include "krbgrdata.h"

#include <QImage>

#include <libyuv.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Per-plane strides and byte offsets into the block, plus the block's total size.
struct Layout
{
    int strides[3] = {};
    qint64 planeOffsets[3] = { 0, -1, -1 }; // -1: the plane stays unset
    qint64 blockSize = 0;
};

bool isKnownFormat(int format)
{
    return format == KRFrameBuffer::YUY2 || format == KRFrameBuffer::I420
        || format == KRFrameBuffer::NV12;
}

// For a known format and an allowed size.
Layout layoutOf(int format, int width, int height)
{
    // Chroma rounds up and the products are taken in qint64. For example, width 5 and height 3
    // give chromaWidth 3, chromaHeight 2, lumaSize 15 and chromaSize 6: YUY2 gets stride 12 and
    // block 36; I420 gets strides 5, 3, 3, offsets 15 and 21, and block 27; NV12 gets strides 5
    // and 6, offset 15, and block 27.
    const int chromaWidth = int((qint64(width) + 1) / 2);
    const qint64 chromaHeight = (qint64(height) + 1) / 2;
    const qint64 lumaSize = qint64(width) * height;
    const qint64 chromaSize = chromaWidth * chromaHeight;
    Layout layout;
    if (format == KRFrameBuffer::YUY2) {
        // Each pixel pair takes 4 bytes, so an odd width still fills a whole last pair.
        layout.strides[0] = chromaWidth * 4;
        layout.blockSize = qint64(layout.strides[0]) * height;
    } else if (format == KRFrameBuffer::I420) {
        layout.strides[0] = width;
        layout.strides[1] = layout.strides[2] = chromaWidth;
        layout.planeOffsets[1] = lumaSize;
        layout.planeOffsets[2] = lumaSize + chromaSize;
        layout.blockSize = lumaSize + 2 * chromaSize;
    } else {
        layout.strides[0] = width;
        // U and V interleave in one plane, 2 bytes per chroma sample; the third plane stays unset.
        layout.strides[1] = chromaWidth * 2;
        layout.planeOffsets[1] = lumaSize;
        layout.blockSize = lumaSize + 2 * chromaSize;
    }
    return layout;
}

bool isArgbImage(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

} // namespace

bool KRFrameBuffer::allocate()
{
    // Returning before clear() leaves the record untouched for an unknown format.
    if (!isKnownFormat(format))
        return false;
    // Clearing first means a refused size or a failed allocation leaves no stale block or plane
    // pointers behind.
    clear();
    if (!isAllowedPixelSize(width, height))
        return false;
    const Layout layout = layoutOf(format, width, height);
    m_block = allocatePixelBlock(layout.blockSize);
    if (!m_block)
        return false;
    // The size is recorded only once the block exists; copyTo() compares it against the
    // destination's.
    m_blockSize = layout.blockSize;
    for (int plane = 0; plane < 3; ++plane) {
        strides[plane] = layout.strides[plane];
        const qint64 offset = layout.planeOffsets[plane];
        planes[plane] = offset < 0 ? nullptr : m_block.get() + offset;
    }
    return true;
}

bool KRFrameBuffer::copyTo(KRFrameBuffer &destination) const
{
    // Another format keeps its own plane layout, which this frame's size would overrun.
    if ((format != YUY2 && format != NV12) || destination.format != format || !m_block
        || !destination.m_block || destination.m_blockSize < m_blockSize)
        return false;
    // The whole source block is copied; the destination's first plane already points at its block
    // start.
    std::memcpy(destination.m_block.get(), m_block.get(), size_t(m_blockSize));
    destination.width = width;
    destination.height = height;
    destination.strides[0] = strides[0];
    if (format == NV12) {
        destination.strides[1] = strides[1];
        // The UV plane is re-pointed after a luma plane of the source's size, which the copied
        // bytes follow.
        destination.planes[1] = destination.m_block.get() + qint64(width) * height;
    }
    return true;
}

KRFrameBuffer *KRFrameBuffer::fromImage(const QImage &image, KRFrameBuffer *frame)
{
    if (!frame || !frame->m_block || !isArgbImage(image) || image.width() != frame->width
        || image.height() != frame->height)
        return nullptr;
    const uint8_t *pixels = image.constBits();
    // Passing the image's own row length lets padded rows convert correctly.
    const int stride = int(image.bytesPerLine());
    // NV12 frames match neither branch, so the result stays -1 and null is returned.
    int result = -1;
    if (frame->format == YUY2) {
        result = libyuv::ARGBToYUY2(pixels, stride, frame->planes[0], frame->strides[0],
                                    frame->width, frame->height);
    } else if (frame->format == I420) {
        result = libyuv::ARGBToI420(pixels, stride, frame->planes[0], frame->strides[0],
                                    frame->planes[1], frame->strides[1], frame->planes[2],
                                    frame->strides[2], frame->width, frame->height);
    }
    return result == 0 ? frame : nullptr;
}

bool KRFrameBuffer::toARGB(uint8_t *destination, const KRFrameBuffer &frame)
{
    if (!destination || !frame.m_block)
        return false;
    // The destination must hold width × height × 4 bytes, rows packed with no padding.
    const int stride = frame.width * 4;
    // A format that matches no branch leaves -1, so false is returned; libyuv answers 0 on
    // success.
    int result = -1;
    if (frame.format == YUY2) {
        result = libyuv::YUY2ToARGB(frame.planes[0], frame.strides[0], destination, stride,
                                    frame.width, frame.height);
    } else if (frame.format == I420) {
        result = libyuv::I420ToARGB(frame.planes[0], frame.strides[0], frame.planes[1],
                                    frame.strides[1], frame.planes[2], frame.strides[2],
                                    destination, stride, frame.width, frame.height);
    } else if (frame.format == NV12) {
        result
            = libyuv::NV12ToARGB(frame.planes[0], frame.strides[0], frame.planes[1],
                                 frame.strides[1], destination, stride, frame.width, frame.height);
    }
    return result == 0;
}

bool KRFrameBuffer::toBGR(const KRFrameBuffer &frame, KRBGRData &buffer)
{
    if (!buffer.data || buffer.width != frame.width || buffer.height != frame.height)
        return false;
    const int argbStride = frame.width * 4;
    // The temporary ARGB block is released when the function returns, whether or not the
    // conversion succeeded.
    const KRPixelBlock argb = allocatePixelBlock(qint64(argbStride) * frame.height);
    if (!argb || !toARGB(argb.get(), frame))
        return false;
    // Rows are written at the buffer's own bytesPerLine, so a padded buffer is fine.
    return libyuv::ARGBToRGB24(argb.get(), argbStride, buffer.data.get(), buffer.bytesPerLine,
                               buffer.width, buffer.height)
        == 0;
}

void KRFrameBuffer::clear()
{
    // With no block left, every conversion refuses this record until allocate() succeeds.
    m_block.reset();
    m_blockSize = 0;
    std::fill(std::begin(planes), std::end(planes), nullptr);
    std::fill(std::begin(strides), std::end(strides), 0);
}
