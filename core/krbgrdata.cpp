/*
 * Owns a block of 24-bit rows sized by allocate(), which also serves KRBGRAData with its own row
 * width. clone() copies into the same class, and toFrame() converts to YUY2 through a temporary
 * 32-bit block.
 */
#include "krbgrdata.h"

#include "krframebuffer.h"

#include <libyuv.h>

#include <cstring>

KRBGRData::~KRBGRData() = default;

std::unique_ptr<KRBGRData> KRBGRData::create(int width, int height)
{
    auto buffer = std::make_unique<KRBGRData>();
    // Each row is rounded up to whole 32-bit words: a width of 5 gives (120 + 31) / 32 * 4 = 16
    // bytes, not 15.
    buffer->allocate(width, height, (qint64(width) * 24 + 31) / 32 * 4);
    return buffer;
}

std::unique_ptr<KRBGRData> KRBGRData::clone() const
{
    auto copy = std::make_unique<KRBGRData>();
    copyPixelsTo(*copy);
    return copy;
}

bool KRBGRData::toFrame(const KRBGRData &buffer, KRFrameBuffer &frame)
{
    if (!buffer.data || frame.format != KRFrameBuffer::YUY2 || frame.blockSize() == 0
        || buffer.width != frame.width || buffer.height != frame.height)
        return false;
    const int argbStride = buffer.width * 4;
    // The pixels pass through a temporary ARGB block of width times 4 bytes a row, held only for
    // the two libyuv calls.
    const KRPixelBlock argb = allocatePixelBlock(qint64(argbStride) * buffer.height);
    if (!argb)
        return false;
    libyuv::RGB24ToARGB(buffer.data.get(), buffer.bytesPerLine, argb.get(), argbStride,
                        buffer.width, buffer.height);
    return libyuv::ARGBToYUY2(argb.get(), argbStride, frame.planes[0], frame.strides[0],
                              frame.width, frame.height)
        == 0;
}

void KRBGRData::allocate(int pixelWidth, int pixelHeight, qint64 rowBytes)
{
    // The sizes are set only after the block exists, so a refused size or a failed allocation
    // leaves data, width, height and bytesPerLine untouched.
    if (!isAllowedPixelSize(pixelWidth, pixelHeight))
        return;
    data = allocatePixelBlock(rowBytes * pixelHeight);
    if (!data)
        return;
    width = pixelWidth;
    height = pixelHeight;
    bytesPerLine = int(rowBytes);
}

void KRBGRData::copyPixelsTo(KRBGRData &copy) const
{
    if (!data)
        return;
    // The copy keeps the source's row stride, so one memcpy of height times bytesPerLine bytes
    // moves the padding along with the pixels.
    copy.allocate(width, height, bytesPerLine);
    if (copy.data)
        std::memcpy(copy.data.get(), data.get(), size_t(height) * size_t(bytesPerLine));
}
