/*
 * Moves the shared FlowState's slide poses from the centre slide towards a target slide in 16.16
 * fixed-point frames. start picks a direction and starts the timer. Each tick advances the frame
 * by a speed that depends on the distance left and moves the centre index when the frame enters
 * another slide. It then poses the centre slide, the side slides and the fading outer slides from
 * the fraction of a slide travelled. On reaching the target, stopAt snaps the frame and
 * layoutSlides restores the resting poses.
 */
#include "flowanimator.h"

#include "flowfixedpoint.h"
#include "flowstate.h"

namespace {

const int tickMs = 30;
// One slide in 16.16 fixed point: frame >> 16 is the slide index.
const int oneSlide = 65536;

int scaleFixed(qint64 value, int fraction)
{
    // Multiplies by fraction / 1024 in 64 bits, so scaleFixed(204375, 512) gives 102187.
    return int((value * fraction) >> 10);
}

} // namespace

FlowAnimator::FlowAnimator(FlowState *state)
    : state(state)
{ }

void FlowAnimator::start(int slide)
{
    if (!state)
        return;
    // A target equal to the centre glides forwards; this call chooses only the direction.
    step = state->centerSlide.slideIndex <= slide ? 1 : -1;
    animateTimer.start(tickMs);
}

void FlowAnimator::stopAt(int slide)
{
    target = slide;
    step = 0;
    frame = slide * oneSlide;
    animateTimer.stop();
}

// About half a slide per tick when far from the target, slowing to 1/128 of a slide on arrival.
int FlowAnimator::speedAt(int distance)
{
    // Just inside this branch, at distance 131071, fixedSin(255) gives 1022 and a speed of 33248,
    // close to the 33264 beyond it, so the speed has no jump at the switch.
    if (distance < 2 * oneSlide)
        return 16 * (1056 + fixedSin((distance - oneSlide) / 256));
    return 16 * 2079;
}

void FlowAnimator::tick()
{
    if (!animateTimer.isActive() || step == 0 || !state)
        return;
    frame += step * speedAt(qAbs(frame - target * oneSlide));
    // Going backwards, the frame lies below the slide being left, so one is added: frame 3.25
    // slides with step -1 gives index 4.
    const int index = (frame >> 16) + (step < 0 ? 1 : 0);
    const int pos = frame & 0xFFFF;
    const int neg = oneSlide - pos;
    const int travelled = step < 0 ? neg : pos;
    // Ten bits of travel, 0 to 1023. At frame 3.25 slides with step +1, pos is 16384 and fraction
    // is 256; with step -1, travelled is neg, 49152, and fraction is 768.
    const int fraction = travelled >> 6;

    if (index != state->centerIndex)
        moveToIndex(index);
    poseCenterSlide(travelled, fraction);
    // Tested after moveToIndex, so the glide stops as soon as the centre index reaches the target,
    // whatever fraction remains.
    if (state->centerIndex == target) {
        stopAt(target);
        state->layoutSlides();
        return;
    }
    poseSideSlides(fraction, pos, neg);
    // Past the target the direction reverses, so an overshoot glides back.
    if (target < index && step > 0)
        step = -1;
    if (target > index && step < 0)
        step = 1;
    fadeOuterSlides(pos);
}

// The fraction of this tick is dropped: the glide goes on from the new centre slide.
void FlowAnimator::moveToIndex(int index)
{
    state->centerIndex = index;
    frame = index * oneSlide;
    state->centerSlide.slideIndex = index;
    for (int i = 0; i < FlowState::sideSlideCount; ++i) {
        state->leftSlides[i].slideIndex = index - 1 - i;
        state->rightSlides[i].slideIndex = index + 1 + i;
    }
}

void FlowAnimator::poseCenterSlide(int travelled, int fraction)
{
    FlowSlide &center = state->centerSlide;
    // Turns from 0 at the start of a slide towards the full side angle, with its sign following
    // the direction.
    center.angle = (travelled * step * state->angle) >> 16;
    center.cx = -step * scaleFixed(state->offsetX, fraction);
    center.cy = scaleFixed(state->offsetY, fraction);
}

// The side slides slide along by the fraction; the one next to the centre on the side being
// approached turns and moves towards the centre.
void FlowAnimator::poseSideSlides(int fraction, int pos, int neg)
{
    const int spacing = state->spacing;
    for (int i = 0; i < FlowState::sideSlideCount; ++i) {
        const int sideX = state->offsetX + i * spacing * 1024;
        state->leftSlides[i]
            = { state->leftSlides[i].slideIndex, state->angle, -(sideX + step * spacing * fraction),
                state->offsetY, state->leftSlides[i].blend };
        state->rightSlides[i]
            = { state->rightSlides[i].slideIndex, -state->angle, sideX - step * spacing * fraction,
                state->offsetY, state->rightSlides[i].blend };
    }
    if (step > 0) {
        const int approach = neg >> 6;
        FlowSlide &next = state->rightSlides[0];
        // The right slide being approached turns from -angle towards 0 and moves in from offsetX
        // as neg shrinks on arrival.
        next.angle = (-(neg * state->angle)) >> 16;
        next.cx = scaleFixed(state->offsetX, approach);
        next.cy = scaleFixed(state->offsetY, approach);
    } else {
        FlowSlide &previous = state->leftSlides[0];
        previous.angle = (pos * state->angle) >> 16;
        previous.cx = -scaleFixed(state->offsetX, fraction);
        previous.cy = scaleFixed(state->offsetY, fraction);
    }
}

// The outermost slides fade in on the side being approached and out on the other.
void FlowAnimator::fadeOuterSlides(int pos)
{
    // f runs from 0 to 127 over one slide. Going forward at pos 32768, f is 64: the left outer
    // three get 0, 64 and 192, and the right outer three get 64, 192 and 256.
    const int f = pos >> 9;
    const int n = FlowState::sideSlideCount;
    const bool forward = step > 0;
    // With six side slides, this makes the three nearest on each side fully opaque.
    for (int i = 0; i < n - 3; ++i)
        state->leftSlides[i].blend = state->rightSlides[i].blend = 256;
    state->leftSlides[n - 1].blend = forward ? 0 : 128 - f;
    state->leftSlides[n - 2].blend = forward ? 128 - f : 256 - f;
    state->leftSlides[n - 3].blend = forward ? 256 - f : 256;
    state->rightSlides[n - 1].blend = forward ? f : 0;
    state->rightSlides[n - 2].blend = forward ? 128 + f : f;
    state->rightSlides[n - 3].blend = forward ? 256 : 128 + f;
}
