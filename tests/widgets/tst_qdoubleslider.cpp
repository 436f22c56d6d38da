/*
 * Tests QDoubleSlider, which stores its position as an integer count of ten-thousandths and
 * reports doubles in its signals. init sets a 0 to 10 range, so positions run from 0 to 100000;
 * the slider is never shown. Each test compares integer positions on the QAbstractSlider side with
 * the double values and signals of the override.
 */
#include "krtestmain.h"

#include "qdoubleslider.h"

class TestQDoubleSlider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructedHorizontalWithoutFocus();
    void setValueReports_data();
    void setValueReports();
    void valueHasFourDecimalPlaces();
    void rangeIsScaled();
    void boundsAreReportedFromThePositions();
    void userMovesAreReportedAsDoubles();

private:
    std::unique_ptr<QDoubleSlider> slider;
};

void TestQDoubleSlider::init()
{
    slider = std::make_unique<QDoubleSlider>();
    slider->setRange(0.0, 10.0);
}

void TestQDoubleSlider::cleanup()
{
    slider.reset();
}

void TestQDoubleSlider::constructedHorizontalWithoutFocus()
{
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->focusPolicy(), Qt::NoFocus);
    // singleStep is in integer positions, so one step is worth 0.0001.
    QCOMPARE(slider->singleStep(), 1);
}

void TestQDoubleSlider::setValueReports_data()
{
    QTest::addColumn<int>("startPosition");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QVector<double>>("reported");

    // startPosition is a raw position: 25000 stands for 2.5.
    QTest::newRow("blocked") << 0 << true << QVector<double>();
    QTest::newRow("moved") << 0 << false << QVector<double> { 2.5, 2.5 };
    QTest::newRow("already there") << 25000 << false << QVector<double> { 2.5 };
}

void TestQDoubleSlider::setValueReports()
{
    QFETCH(int, startPosition);
    QFETCH(bool, block);
    QFETCH(QVector<double>, reported);

    // Sets the raw start, bypassing the double setValue; 2.5 must then land on 25000 and report
    // twice when moving, once when already there, never when blocked, with signals unblocked
    // afterwards.
    slider->QAbstractSlider::setValue(startPosition);
    QSignalSpy spy(slider.get(), &QDoubleSlider::valueChanged);
    slider->setValue(2.5, block);
    QCOMPARE(slider->sliderPosition(), 25000);
    QVector<double> values;
    for (const QVariantList &arguments : qAsConst(spy))
        values << arguments.at(0).toDouble();
    QCOMPARE(values, reported);
    QVERIFY(!slider->signalsBlocked());
}

void TestQDoubleSlider::valueHasFourDecimalPlaces()
{
    // 0.12345 becomes 1234, not 1235: the fifth decimal is cut off, and value() reads back 0.1234.
    slider->setValue(0.12345);
    QCOMPARE(slider->sliderPosition(), 1234);
    QCOMPARE(slider->value(), 0.1234);
}

void TestQDoubleSlider::rangeIsScaled()
{
    QSignalSpy spy(slider.get(), &QDoubleSlider::rangeChanged);
    // 0.2 and 10.0 scale to 2000 and 100000, and a single rangeChanged carries the two doubles.
    slider->setRange(0.2, 10.0);
    QCOMPARE(slider->QAbstractSlider::minimum(), 2000);
    QCOMPARE(slider->QAbstractSlider::maximum(), 100000);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), QVariantList({ 0.2, 10.0 }));
    QCOMPARE(slider->minimum(), 0.2);
    QCOMPARE(slider->maximum(), 10.0);
}

void TestQDoubleSlider::boundsAreReportedFromThePositions()
{
    QSignalSpy spy(slider.get(), &QDoubleSlider::rangeChanged);
    // 0.33335 cuts to 3333, so the reported minimum is 0.3333; each bound change emits once,
    // pairing it with the other current bound.
    slider->setMinimum(0.33335);
    slider->setMaximum(4.5);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), QVariantList({ 0.3333, 10.0 }));
    QCOMPARE(spy.at(1), QVariantList({ 0.3333, 4.5 }));
}

void TestQDoubleSlider::userMovesAreReportedAsDoubles()
{
    QSignalSpy spy(slider.get(), &QDoubleSlider::valueChanged);
    // One single step from 0 reports 0.0001; position 31234 reports 3.1234.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->setSliderPosition(31234);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.0001);
    QCOMPARE(spy.at(1).at(0).toDouble(), 3.1234);
}

KR_TEST_MAIN(TestQDoubleSlider)
#include "tst_qdoubleslider.moc"
