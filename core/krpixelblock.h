#pragma once

#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Pixel blocks come from malloc, so that C code taking one over (release()) can free it.
struct KRFreeDeleter
{
    void operator()(uint8_t *block) const { std::free(block); }
};

using KRPixelBlock = std::unique_ptr<uint8_t[], KRFreeDeleter>;

// Every conversion passes through 32-bit rows, whose strides libyuv takes as int.
inline bool isAllowedPixelSize(int width, int height)
{
    return width > 0 && height > 0 && width <= INT_MAX / 4;
}

// Empty when the size is not positive or malloc fails.
inline KRPixelBlock allocatePixelBlock(qint64 size)
{
    if (size <= 0)
        return {};
    return KRPixelBlock(static_cast<uint8_t *>(std::malloc(size_t(size))));
}
