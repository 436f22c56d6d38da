/*
 * Allocates rows of exactly width times 4 bytes, with no padding, and clones through the base
 * class's copy.
 */
#include "krbgradata.h"

std::unique_ptr<KRBGRAData> KRBGRAData::create(int width, int height)
{
    auto buffer = std::make_unique<KRBGRAData>();
    buffer->allocate(width, height, qint64(width) * 4);
    return buffer;
}

std::unique_ptr<KRBGRData> KRBGRAData::clone() const
{
    auto copy = std::make_unique<KRBGRAData>();
    copyPixelsTo(*copy);
    return copy;
}
