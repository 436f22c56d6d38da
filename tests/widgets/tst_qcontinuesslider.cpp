/*
 * Tests QContinuesSlider, a QSlider that reports valueChanging during a drag, emits valueChanged
 * once on release, leaves its value alone on a wheel event, and takes a flag in setValue to block
 * the signal. Each test shows a fresh 220x30 slider with range 0 to 100, first checking it is
 * horizontal and takes no focus. ProbedSlider finds where the handle is drawn so krtest::sendMouse
 * can aim at it.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "qcontinuesslider.h"

#include <QStyleOptionSlider>

using krtest::sendMouse;

namespace {

// Exposes the style option, to find where the handle is drawn.
class ProbedSlider : public QContinuesSlider
{
public:
    // initStyleOption fills in the current value and geometry, so the style's handle rectangle
    // matches the drawn handle.
    QPoint handleCentre()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
            .center();
    }
};

} // namespace

class TestQContinuesSlider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dragReportsContinuouslyAndOnceOnRelease();
    void wheelDoesNotMoveIt();
    void setValueReports_data();
    void setValueReports();

private:
    std::unique_ptr<ProbedSlider> slider;
};

void TestQContinuesSlider::init()
{
    slider = std::make_unique<ProbedSlider>();
    slider->setRange(0, 100);
    slider->resize(220, 30);
    slider->show();
    QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->focusPolicy(), Qt::NoFocus);
}

void TestQContinuesSlider::cleanup()
{
    slider.reset();
}

void TestQContinuesSlider::dragReportsContinuouslyAndOnceOnRelease()
{
    QSignalSpy changedSpy(slider.get(), &QSlider::valueChanged);
    QSignalSpy changingSpy(slider.get(), &QContinuesSlider::valueChanging);
    const QPoint handle = slider->handleCentre();
    // A press on the handle starts the drag; each 30-pixel move with the left button held must
    // emit valueChanging with the value just reached, rising every time, and no valueChanged.
    sendMouse(slider.get(), QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(slider->isSliderDown());
    QVector<int> reported;
    for (int dx : { 30, 60, 90 }) {
        sendMouse(slider.get(), QEvent::MouseMove, handle + QPoint(dx, 0), Qt::NoButton,
                  Qt::LeftButton);
        reported << slider->value();
    }
    QVERIFY(changedSpy.isEmpty());
    QCOMPARE(changingSpy.count(), 3);
    for (int move = 0; move < 3; ++move)
        QCOMPARE(changingSpy.at(move).at(0).toInt(), reported.at(move));
    QVERIFY(reported.at(0) > 0 && reported.at(0) < reported.at(1)
            && reported.at(1) < reported.at(2));

    // Release emits valueChanged once with the last dragged value, and signals must not be left
    // blocked.
    sendMouse(slider.get(), QEvent::MouseButtonRelease, handle + QPoint(90, 0), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(changedSpy.count(), 1);
    QCOMPARE(changedSpy.at(0).at(0).toInt(), reported.last());
    QVERIFY(!slider->signalsBlocked());
}

void TestQContinuesSlider::wheelDoesNotMoveIt()
{
    // The stack parent is dropped before the test returns, so the parent's destruction does not
    // delete the slider that the unique_ptr still owns.
    QWidget parent;
    slider->setParent(&parent);
    slider->setValue(50);
    // A 120-unit vertical wheel step must leave the value at 50 and come back accepted.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider.get(), &wheel);
    QCOMPARE(slider->value(), 50);
    QVERIFY(wheel.isAccepted());
    slider->setParent(nullptr);
}

void TestQContinuesSlider::setValueReports_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("reports");

    QTest::newRow("blocked") << 0 << true << 0;
    QTest::newRow("moved") << 0 << false << 2;
    QTest::newRow("already there") << 40 << false << 1;
}

void TestQContinuesSlider::setValueReports()
{
    QFETCH(int, start);
    QFETCH(bool, block);
    QFETCH(int, reports);

    // QSlider::setValue sets the start without the override; the override must reach 40 in every
    // row, emitting valueChanged twice when moving from 0, once when already at 40, and never when
    // blocked.
    slider->QSlider::setValue(start);
    QSignalSpy spy(slider.get(), &QSlider::valueChanged);
    slider->setValue(40, block);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(spy.count(), reports);
    QVERIFY(!slider->signalsBlocked());
}

KR_TEST_MAIN(TestQContinuesSlider)
#include "tst_qcontinuesslider.moc"
