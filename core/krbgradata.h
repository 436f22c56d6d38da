#pragma once

#include "krbgrdata.h"

// Rows of 32-bit pixels, stored blue, green, red, alpha (libyuv's ARGB), unpadded.
class KRBGRAData : public KRBGRData
{
public:
    static std::unique_ptr<KRBGRAData> create(int width, int height);
    std::unique_ptr<KRBGRData> clone() const override;
};
