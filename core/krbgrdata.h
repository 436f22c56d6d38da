#pragma once

#include "krpixelblock.h"

#include <memory>

struct KRFrameBuffer;

// Rows of 24-bit pixels, stored blue, green, red (libyuv's RGB24). Owns its block; copies go
// through clone() so that the class is kept. A failed or refused allocation leaves the buffer
// empty: no data and zero sizes, like a default-constructed one.
class KRBGRData
{
public:
    KRBGRData() = default;
    virtual ~KRBGRData();
    Q_DISABLE_COPY_MOVE(KRBGRData)

    // Rows padded to a multiple of 4 bytes; the pixels are left uninitialised.
    static std::unique_ptr<KRBGRData> create(int width, int height);
    virtual std::unique_ptr<KRBGRData> clone() const;

    // Converts the buffer into a YUY2 frame of the same size; false when either is empty, the
    // frame has another layout or the sizes differ.
    static bool toFrame(const KRBGRData &buffer, KRFrameBuffer &frame);

    KRPixelBlock data;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;

protected:
    void allocate(int pixelWidth, int pixelHeight, qint64 rowBytes);
    void copyPixelsTo(KRBGRData &copy) const;
};
