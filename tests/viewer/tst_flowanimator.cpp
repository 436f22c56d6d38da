/*
 * Tests the flow view's animator against a real FlowState that holds twenty slides. Each test
 * drives the animator by hand through start, stopAt and tick, and never waits for its timer. The
 * tests then check the step direction, the frame position, the centre index and the poses the
 * animator writes back into the state. init rebuilds both objects before every test, so no test
 * inherits another's position. runToTheEnd ticks until step falls to zero, with a cap of maxTicks,
 * and records each new centre index.
 */
#include "krtestmain.h"

#include "flowanimator.h"
#include "flowposes.h"
#include "flowstate.h"

namespace {

// One slide of travel in the animator's fixed-point frame units; a frame of 4 * oneSlide means
// resting exactly on slide 4, as stopAtRestsOnTheSlide checks.
const int oneSlide = 65536;

} // namespace

class TestFlowAnimator : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void speedSlowsDownOnArrival_data();
    void speedSlowsDownOnArrival();
    void startPicksTheDirection_data();
    void startPicksTheDirection();
    void stopAtRestsOnTheSlide();
    void tickDoesNothingWhileStopped();
    void firstTickForwardsPosesTheSlides();
    void firstTickBackwardsTurnsTheLeftNeighbour();
    void glideVisitsEverySlideAndRestsOnTheTarget();
    void farGlideRunsAtHalfASlidePerTick();
    void glideTurnsBackWhenTheTargetIsBehind();

private:
    // Ticks until the animator stops; returns the centre indexes passed through.
    QVector<int> runToTheEnd(int maxTicks = 1000);

    // The animator keeps the raw state pointer, so state is declared first; members are destroyed
    // in reverse order, which removes the animator before the state it points to.
    std::unique_ptr<FlowState> state;
    std::unique_ptr<FlowAnimator> animator;
};

void TestFlowAnimator::init()
{
    state = std::make_unique<FlowState>();
    // Only the slide count matters to these tests; twenty leaves room for a glide to slide 12 with
    // six neighbours on each side.
    state->slideImages.resize(20);
    // computeGeometry comes first because the resting poses use its offsets: the resting-layout
    // test finds the first neighbour at offsetX and offsetY.
    state->computeGeometry();
    state->layoutSlides();
    animator = std::make_unique<FlowAnimator>(state.get());
}

QVector<int> TestFlowAnimator::runToTheEnd(int maxTicks)
{
    QVector<int> centres;
    // The loop ends when step drops to zero, which marks rest, or after maxTicks, so a glide that
    // never settles fails a comparison instead of hanging the test.
    for (int i = 0; i < maxTicks && animator->step != 0; ++i) {
        const int before = state->centerIndex;
        animator->tick();
        // Only changes are recorded, so a centre held for several ticks appears once in the
        // result.
        if (state->centerIndex != before)
            centres << state->centerIndex;
    }
    return centres;
}

void TestFlowAnimator::speedSlowsDownOnArrival_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("speed");
    // Speed is in frame units per tick. It rises with the distance to the target and levels off at
    // 33264 from two slides onwards. It never drops below 512, even at distance zero.
    QTest::newRow("arrived") << 0 << 512;
    QTest::newRow("almost arrived") << 1 << 512;
    QTest::newRow("one slide") << oneSlide << 16944;
    QTest::newRow("between") << 100000 << 28912;
    QTest::newRow("just under two slides") << 2 * oneSlide - 1 << 33248;
    QTest::newRow("two slides") << 2 * oneSlide << 33264;
    QTest::newRow("far") << 50 * oneSlide << 33264;
}

void TestFlowAnimator::speedSlowsDownOnArrival()
{
    QFETCH(int, distance);
    QFETCH(int, speed);
    // speedAt is static and takes only the distance, so no running animator or state is needed.
    QCOMPARE(FlowAnimator::speedAt(distance), speed);
}

void TestFlowAnimator::startPicksTheDirection_data()
{
    QTest::addColumn<int>("center");
    QTest::addColumn<int>("slide");
    QTest::addColumn<int>("step");
    // step is +1 towards higher slide numbers and -1 towards lower ones; starting on the current
    // slide takes the forwards branch.
    QTest::newRow("forwards") << 2 << 5 << 1;
    QTest::newRow("backwards") << 5 << 2 << -1;
    QTest::newRow("same slide counts as forwards") << 3 << 3 << 1;
}

void TestFlowAnimator::startPicksTheDirection()
{
    QFETCH(int, center);
    QFETCH(int, slide);
    QFETCH(int, step);
    state->centerIndex = center;
    // The layout is redone after moving the centre, so the poses match the new centre before start
    // is called.
    state->layoutSlides();
    animator->start(slide);
    QCOMPARE(animator->step, step);
    // start runs a repeating 30 ms timer; the other tests call tick themselves instead of waiting
    // for it.
    QVERIFY(animator->animateTimer.isActive());
    QCOMPARE(animator->animateTimer.interval(), 30);
    QVERIFY(!animator->animateTimer.isSingleShot());

    // An animator without a state refuses to start: step stays 0 and its timer stays off.
    FlowAnimator detached(nullptr);
    detached.start(slide);
    QCOMPARE(detached.step, 0);
    QVERIFY(!detached.animateTimer.isActive());
}

void TestFlowAnimator::stopAtRestsOnTheSlide()
{
    animator->start(5);
    // stopAt snaps frame onto the whole slide and clears step, even in the middle of a running
    // glide.
    animator->stopAt(4);
    QCOMPARE(animator->target, 4);
    QCOMPARE(animator->step, 0);
    QCOMPARE(animator->frame, 4 * oneSlide);
    QVERIFY(!animator->animateTimer.isActive());
}

void TestFlowAnimator::tickDoesNothingWhileStopped()
{
    animator->target = 3;
    animator->step = 1;
    // step is set by hand but start was never called, and this tick is expected to leave frame at
    // 0; the second case runs the timer but clears step, with the same result.
    animator->tick();
    QCOMPARE(animator->frame, 0);
    animator->start(3);
    animator->step = 0;
    animator->tick();
    QCOMPARE(animator->frame, 0);
    // The centre still rests flat. The pose values are slide index, angle, x, y and blend, in the
    // order the resting-layout test builds them.
    KR_COMPARE_POSE(state->centerSlide, FlowSlide({ 0, 0, 0, 0, 256 }));
}

void TestFlowAnimator::firstTickForwardsPosesTheSlides()
{
    animator->target = 3;
    animator->start(3);
    animator->tick();
    // The target is three slides away, which is beyond two slides, so the first tick moves at full
    // speed: 0 + 33264 = 33264. That is short of a whole slide, so the centre index stays 0.
    QCOMPARE(animator->frame, 33264);
    QCOMPARE(state->centerIndex, 0);
    // Midway between slides, the centre slide turns by 101 and moves left, while its right
    // neighbour turns from -199 to -98 and moves towards the middle.
    KR_COMPARE_POSE(state->centerSlide, FlowSlide({ 0, 101, -103584, 55992, 256 }));
    KR_COMPARE_POSE(state->rightSlides[0], FlowSlide({ 1, -98, 100590, 54374, 256 }));
    // The remaining slides keep their resting angles of ±199 but all move left; at rest they lie
    // at ±(204375 + i * 40960).
    const QVector<int> leftX { -225135, -266095, -307055, -348015, -388975, -429935 };
    const QVector<int> rightX { 183615, 224575, 265535, 306495, 347455, 388415 };
    // Compared with the resting fades of 256, 128 and 0 at the outer end, the left row dims and
    // the right row brightens as the whole row slides left.
    const QVector<int> leftBlends { 256, 256, 256, 192, 64, 0 };
    const QVector<int> rightBlends { 256, 256, 256, 256, 192, 64 };
    for (int i = 0; i < 6; ++i) {
        KR_COMPARE_POSE(state->leftSlides[i],
                        FlowSlide({ -1 - i, 199, leftX[i], 110475, leftBlends[i] }));
        // rightSlides[0] has its own turning pose, which was checked above.
        if (i > 0)
            KR_COMPARE_POSE(state->rightSlides[i],
                            FlowSlide({ 1 + i, -199, rightX[i], 110475, rightBlends[i] }));
    }
}

void TestFlowAnimator::firstTickBackwardsTurnsTheLeftNeighbour()
{
    state->centerIndex = 3;
    state->layoutSlides();
    // stopAt(3) puts frame at 3 * 65536 = 196608, so the backward glide starts from rest on slide
    // 3.
    animator->stopAt(3);
    animator->target = 0;
    animator->start(0);
    animator->tick();
    // One full-speed step backwards: 196608 - 33264 = 163344. That is still within slide 3.
    QCOMPARE(animator->frame, 163344);
    QCOMPARE(state->centerIndex, 3);
    // This is the mirror of the forward case: the centre turns towards -102 and moves right, while
    // the left neighbour turns in from 199 to 97.
    KR_COMPARE_POSE(state->centerSlide, FlowSlide({ 3, -102, 103584, 55992, 256 }));
    KR_COMPARE_POSE(state->leftSlides[0], FlowSlide({ 2, 97, -103584, 55992, 256 }));
    // The fades mirror the forward tick except for one unit of rounding, which gives 193 and 191
    // here instead of 192.
    const QVector<int> leftBlends { 256, 256, 256, 256, 193, 65 };
    const QVector<int> rightBlends { 256, 256, 256, 191, 63, 0 };
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(state->leftSlides[i].blend, leftBlends[i]);
        QCOMPARE(state->rightSlides[i].blend, rightBlends[i]);
    }
}

void TestFlowAnimator::glideVisitsEverySlideAndRestsOnTheTarget()
{
    animator->target = 4;
    animator->start(4);
    // Every slide in between becomes the centre in turn; none is skipped, even at full speed.
    QCOMPARE(runToTheEnd(), QVector<int>({ 1, 2, 3, 4 }));
    QCOMPARE(animator->step, 0);
    QCOMPARE(animator->frame, 4 * oneSlide);
    QVERIFY(!animator->animateTimer.isActive());
    // A fresh state laid out at rest on slide 4 supplies the exact poses a finished glide must
    // match, so no tilt or offset is left over at the end.
    FlowState rest;
    rest.computeGeometry();
    rest.centerIndex = 4;
    rest.layoutSlides();
    KR_COMPARE_POSE(state->centerSlide, rest.centerSlide);
    for (int i = 0; i < 6; ++i) {
        KR_COMPARE_POSE(state->leftSlides[i], rest.leftSlides[i]);
        KR_COMPARE_POSE(state->rightSlides[i], rest.rightSlides[i]);
    }
}

// Two ticks a slide while far away; the last two slides take much longer.
void TestFlowAnimator::farGlideRunsAtHalfASlidePerTick()
{
    animator->target = 12;
    animator->start(12);
    int ticks = 0;
    while (state->centerIndex < 10) {
        animator->tick();
        ++ticks;
    }
    // Far from the target each tick moves 33264, just over half of 65536. After 19 ticks frame is
    // 632016, still below slide 10 at 655360, and the 20th tick reaches 665280.
    QCOMPARE(ticks, 20);
    int finalTicks = 0;
    while (animator->step != 0) {
        animator->tick();
        ++finalTicks;
    }
    // Within two slides the speed falls towards 512 per tick, so the last 131072 frame units take
    // well over ten ticks.
    QVERIFY2(finalTicks > 10, qPrintable(QString::number(finalTicks)));
    QCOMPARE(state->centerIndex, 12);
}

void TestFlowAnimator::glideTurnsBackWhenTheTargetIsBehind()
{
    animator->target = 6;
    animator->start(6);
    while (state->centerIndex < 2)
        animator->tick();
    // Only the target changes; with no new start the animator is expected to reverse by itself,
    // with step still running.
    animator->target = 0;
    // The slide it was gliding onto may still arrive; from there it runs back down.
    QVector<int> centres = runToTheEnd();
    if (centres.first() == 3)
        centres.removeFirst();
    QCOMPARE(centres, QVector<int>({ 2, 1, 0 }));
    QCOMPARE(animator->step, 0);
}

KR_TEST_MAIN(TestFlowAnimator)
#include "tst_flowanimator.moc"
