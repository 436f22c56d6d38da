#pragma once

#include <QTimer>

struct FlowState;

// Glides the cover flow from slide to slide: every tick of its timer moves the poses of the
// shared state and may move the centre index on, slowing down on arrival at the target.
class FlowAnimator
{
public:
    explicit FlowAnimator(FlowState *state);

    // Starts gliding towards slide.
    void start(int slide);
    // Stops at slide: no glide, the frame on that slide.
    void stopAt(int slide);
    // One step of the glide; nothing while stopped.
    void tick();
    // How far one tick moves, 16.16 fixed point, at a distance from the target.
    static int speedAt(int distance);

    FlowState *state; // borrowed
    int target = 0;
    int step = 0; // +1 towards higher indices, -1 towards lower, 0 idle
    int frame = 0; // 16.16 fixed point: slide index and the fraction travelled
    QTimer animateTimer;

private:
    void moveToIndex(int index);
    void poseCenterSlide(int tick, int fraction);
    void poseSideSlides(int fraction, int pos, int neg);
    void fadeOuterSlides(int pos);
};
