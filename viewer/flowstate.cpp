/*
 * Keeps the cover flow's shared settings and poses. computeGeometry derives the side offsets, and
 * layoutSlides, which reads them, sets the resting poses around centerIndex.
 */
#include "flowstate.h"

#include "flowfixedpoint.h"

namespace {

// The two outermost slides on a side fade into the background.
int restingBlend(int i)
{
    if (i == FlowState::sideSlideCount - 1)
        return 0;
    if (i == FlowState::sideSlideCount - 2)
        return 128;
    return 256;
}

} // namespace

FlowState::FlowState()
    : leftSlides(sideSlideCount)
    , rightSlides(sideSlideCount)
{ }

int FlowState::slideCount() const
{
    return int(slideImages.size());
}

void FlowState::computeGeometry()
{
    const int half = slideWidth / 2;
    angle = 199;
    spacing = 40;
    // Resets angle and spacing first. For the default width of 150, fixedCos(199) is 347, so
    // offsetX = 75 × 677 + 153600 = 204375; fixedSin(199) is 961, so offsetY = 75 × 961 + 38400 =
    // 110475.
    offsetX = half * (1024 - fixedCos(angle)) + slideWidth * 1024;
    offsetY = half * fixedSin(angle) + slideWidth * 256;
}

void FlowState::layoutSlides()
{
    centerSlide = { centerIndex, 0, 0, 0, 256 };
    for (int i = 0; i < sideSlideCount; ++i) {
        const int sideX = offsetX + i * spacing * 1024;
        leftSlides[i] = { centerIndex - 1 - i, angle, -sideX, offsetY, restingBlend(i) };
        rightSlides[i] = { centerIndex + 1 + i, -angle, sideX, offsetY, restingBlend(i) };
    }
}
