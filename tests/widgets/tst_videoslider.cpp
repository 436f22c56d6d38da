/*
 * Checks VideoSlider's mouse handling: a left press jumps straight to the value under the pointer,
 * and dragging follows the pointer with the value clamped to the range. Other buttons are ignored,
 * and setValueSilently moves the slider without valueChanged. sliderMovedX is expected for each
 * press and move that is handled, even when the value does not change.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "videoslider.h"

using krtest::sendMouse;

class TestVideoSlider : public QObject
{
    Q_OBJECT

private slots:
    void leftClickJumpsToThePointer_data();
    void leftClickJumpsToThePointer();
    void dragBeyondTheEndClampsAndKeepsReporting();
    void otherButtonsDoNothing();
    void setValueSilentlyReportsOnlyTheMove();
};

void TestVideoSlider::leftClickJumpsToThePointer_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("value");

    // The expected values fit the pixel scaled by the maximum over the slider's length, truncated:
    // 100 * 99 / 200 = 49.5 gives 49, and 199 * 99 / 200 = 98.5 gives 98. Vertical sliders count
    // from the bottom, so y 55 of 100 gives 45 * 10 / 100 = 4.5, which is 4.
    QTest::newRow("middle") << Qt::Horizontal << 99 << QPoint(100, 5) << 49;
    QTest::newRow("last pixel") << Qt::Horizontal << 99 << QPoint(199, 5) << 98;
    QTest::newRow("first pixel") << Qt::Horizontal << 99 << QPoint(0, 5) << 0;
    QTest::newRow("vertical top") << Qt::Vertical << 10 << QPoint(5, 0) << 10;
    QTest::newRow("vertical bottom") << Qt::Vertical << 10 << QPoint(5, 100) << 0;
    QTest::newRow("vertical middle") << Qt::Vertical << 10 << QPoint(5, 55) << 4;
}

void TestVideoSlider::leftClickJumpsToThePointer()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, maximum);
    QFETCH(QPoint, click);
    QFETCH(int, value);

    VideoSlider slider;
    slider.setOrientation(orientation);
    slider.setRange(0, maximum);
    slider.resize(orientation == Qt::Horizontal ? QSize(200, 20) : QSize(20, 100));
    // Starts away from every expected value, so each click must move the slider to pass.
    slider.setValue(maximum / 3);
    QSignalSpy movedSpy(&slider, &VideoSlider::sliderMovedX);
    sendMouse(&slider, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(slider.value(), value);
    QCOMPARE(movedSpy.count(), 1);
    QCOMPARE(movedSpy.at(0).at(0).toInt(), value);
}

void TestVideoSlider::dragBeyondTheEndClampsAndKeepsReporting()
{
    VideoSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 99);
    slider.resize(200, 20);
    QSignalSpy movedSpy(&slider, &VideoSlider::sliderMovedX);
    QSignalSpy valueSpy(&slider, &QSlider::valueChanged);
    sendMouse(&slider, QEvent::MouseButtonPress, QPoint(150, 5), Qt::LeftButton, Qt::LeftButton);
    for (int x : { 250, 300, 400 })
        sendMouse(&slider, QEvent::MouseMove, QPoint(x, 5), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(slider.value(), 99);
    // One report for the press and one for each move, and every move is clamped to 99.
    QCOMPARE(movedSpy.count(), 4);
    for (int move = 1; move < 4; ++move)
        QCOMPARE(movedSpy.at(move).at(0).toInt(), 99);
    // The value changes only at the press and at the first move past the end; later moves keep it
    // at 99.
    QCOMPARE(valueSpy.count(), 2);
    sendMouse(&slider, QEvent::MouseMove, QPoint(-30, 5), Qt::NoButton, Qt::LeftButton);
    // Past the start, the value clamps to the minimum.
    QCOMPARE(slider.value(), 0);
}

void TestVideoSlider::otherButtonsDoNothing()
{
    VideoSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 99);
    slider.resize(200, 20);
    slider.setValue(10);
    QSignalSpy movedSpy(&slider, &VideoSlider::sliderMovedX);
    sendMouse(&slider, QEvent::MouseButtonPress, QPoint(150, 5), Qt::RightButton, Qt::RightButton);
    sendMouse(&slider, QEvent::MouseMove, QPoint(160, 5), Qt::NoButton, Qt::RightButton);
    // A move with no button held, after the right-button press, changes nothing either.
    sendMouse(&slider, QEvent::MouseMove, QPoint(170, 5), Qt::NoButton, Qt::NoButton);
    QCOMPARE(slider.value(), 10);
    QVERIFY(movedSpy.isEmpty());
}

void TestVideoSlider::setValueSilentlyReportsOnlyTheMove()
{
    VideoSlider slider;
    slider.setRange(0, 20);
    QSignalSpy movedSpy(&slider, &VideoSlider::sliderMovedX);
    QSignalSpy valueSpy(&slider, &QSlider::valueChanged);
    slider.setValueSilently(50);
    // 50 is clamped to the maximum of 20, and the move is reported while valueChanged stays
    // silent.
    QCOMPARE(slider.value(), 20);
    QVERIFY(valueSpy.isEmpty());
    QCOMPARE(movedSpy.count(), 1);
    QCOMPARE(movedSpy.at(0).at(0).toInt(), 20);
}

KR_TEST_MAIN(TestVideoSlider)
#include "tst_videoslider.moc"
