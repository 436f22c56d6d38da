/*
 * Tests FlowState by itself. It covers the defaults of a new state, and how computeGeometry
 * derives the neighbour offsets from slideWidth while resetting angle and spacing. It also covers
 * the resting poses that layoutSlides gives the centre slide and its six neighbours on each side.
 * Expected offsets are written as the fixed-point sums they come from.
 */
#include "krtestmain.h"

#include "flowposes.h"
#include "flowstate.h"

class TestFlowState : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheDefaults();
    void geometryFollowsTheSlideWidth_data();
    void geometryFollowsTheSlideWidth();
    void restingLayoutAroundTheCentre();
};

void TestFlowState::startsWithTheDefaults()
{
    FlowState state;
    // A new state holds no slides, and six left and six right neighbour poses already exist before
    // any layout.
    QCOMPARE(state.backgroundColor, QRgb(0));
    QCOMPARE(state.slideWidth, 150);
    QCOMPARE(state.slideHeight, 200);
    QCOMPARE(state.reflectionMode, 0);
    QCOMPARE(state.slideCount(), 0);
    QCOMPARE(state.angle, 199);
    QCOMPARE(state.spacing, 40);
    QCOMPARE(state.leftSlides.size(), 6);
    QCOMPARE(state.rightSlides.size(), 6);
    QCOMPARE(state.centerIndex, 0);
}

void TestFlowState::geometryFollowsTheSlideWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    // offsetX is half the width times 677 plus the width times 1024, and offsetY is half the width
    // times 961 plus the width times 256. For 150 that gives 204375 and 110475.
    QTest::newRow("150") << 150 << 75 * 677 + 150 * 1024 << 75 * 961 + 150 * 256;
    // For width 100: 50 * 677 + 100 * 1024 = 136250 and 50 * 961 + 100 * 256 = 73650.
    QTest::newRow("100") << 100 << 136250 << 73650;
    // The half width is truncated: 101 gives 50.
    QTest::newRow("odd width") << 101 << 50 * 677 + 101 * 1024 << 50 * 961 + 101 * 256;
}

void TestFlowState::geometryFollowsTheSlideWidth()
{
    QFETCH(int, width);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    FlowState state;
    state.slideWidth = width;
    // These values are overwritten, since computeGeometry sets angle back to 199 and spacing back
    // to 40.
    state.angle = 5;
    state.spacing = 7;
    state.computeGeometry();
    QCOMPARE(state.offsetX, offsetX);
    QCOMPARE(state.offsetY, offsetY);
    QCOMPARE(state.angle, 199);
    QCOMPARE(state.spacing, 40);
}

void TestFlowState::restingLayoutAroundTheCentre()
{
    FlowState state;
    state.computeGeometry();
    state.centerIndex = 3;
    state.layoutSlides();
    KR_COMPARE_POSE(state.centerSlide, FlowSlide({ 3, 0, 0, 0, 256 }));
    // Only the outer two of the six neighbours fade: half at the fifth and fully at the sixth.
    const QVector<int> blends { 256, 256, 256, 256, 128, 0 };
    for (int i = 0; i < 6; ++i) {
        // The first neighbour sits offsetX away from the centre and each further one 40 * 1024
        // more. The sides are mirrored in x and in angle, and all share offsetY.
        const int x = 204375 + i * 40 * 1024;
        const FlowSlide left { 2 - i, 199, -x, 110475, blends[i] };
        const FlowSlide right { 4 + i, -199, x, 110475, blends[i] };
        KR_COMPARE_POSE(state.leftSlides[i], left);
        KR_COMPARE_POSE(state.rightSlides[i], right);
    }
}

KR_TEST_MAIN(TestFlowState)
#include "tst_flowstate.moc"
