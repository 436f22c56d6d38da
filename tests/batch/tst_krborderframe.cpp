/*
 * Checks the border page, whose width spin box, opacity slider and colour picker write borderWidth
 * and borderColor in KRConvertSettings. The slider owns the colour's alpha and the picker its RGB.
 * Each test gets a fresh page from init after resetRecord, and cleanup destroys it.
 */
#include "krtestmain.h"

#include "krborderframe.h"
#include "qcolorwidget.h"
#include "recordsnapshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

class TestKRBorderFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_page.reset(); }
    void initialState();
    void pickedColourTakesTheSlidersOpacity();
    void sliderChangesOnlyTheAlpha();
    void sliderWritesWhileTheModuleIsOff();
    void widthStopsAt99();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_page->findChild<T *>(name);
    }
    // Setting only the red spin box of the colour widget turns the default black into red, 255, 0,
    // 0.
    void pickRed()
    {
        auto *colorWidget = child<QColorWidget>("colorWidget");
        colorWidget->findChild<QSpinBox *>("rSpinBox")->setValue(255);
    }

    std::unique_ptr<KRBorderFrame> m_page;
};

void TestKRBorderFrame::init()
{
    resetRecord();
    m_page = std::make_unique<KRBorderFrame>();
}

void TestKRBorderFrame::initialState()
{
    QCOMPARE(child<QSpinBox>("widthSpinBox")->value(), 0);
    QCOMPARE(child<QSlider>("opacitySlider")->value(), 255);
    QCOMPARE(child<QLabel>("opacityValueLabel")->text(), QString("255"));
    QCOMPARE(KRConvertSettings::instance()->borderColor, QColor(0, 0, 0, 255));
    // The colour widget's description label is hidden on this page.
    QVERIFY(child<QColorWidget>("colorWidget")->findChild<QLabel *>("colorDescLabel")->isHidden());
}

void TestKRBorderFrame::pickedColourTakesTheSlidersOpacity()
{
    // Opacity is set before the colour is picked, so the picked red must take alpha 128 from the
    // slider.
    child<QSlider>("opacitySlider")->setValue(128);
    pickRed();
    QCOMPARE(KRConvertSettings::instance()->borderColor.rgba(), qRgba(255, 0, 0, 128));
    child<QSlider>("opacitySlider")->setValue(200);
    QCOMPARE(KRConvertSettings::instance()->borderColor.rgba(), qRgba(255, 0, 0, 200));
    QCOMPARE(child<QLabel>("opacityValueLabel")->text(), QString("200"));
}

void TestKRBorderFrame::sliderChangesOnlyTheAlpha()
{
    // Assigned straight to the record, bypassing the picker; the slider must then replace only the
    // alpha.
    KRConvertSettings::instance()->borderColor = QColor(10, 20, 30);
    child<QSlider>("opacitySlider")->setValue(40);
    QCOMPARE(KRConvertSettings::instance()->borderColor, QColor(10, 20, 30, 40));
}

void TestKRBorderFrame::sliderWritesWhileTheModuleIsOff()
{
    child<QCheckBox>("moduleCheck")->click();
    QVERIFY(!KRConvertSettings::instance()->borderEnabled);
    QVERIFY(child<QSlider>("opacitySlider")->isEnabled());
    child<QSlider>("opacitySlider")->setValue(77);
    QCOMPARE(KRConvertSettings::instance()->borderColor.alpha(), 77);
}

void TestKRBorderFrame::widthStopsAt99()
{
    child<QSpinBox>("widthSpinBox")->setValue(12);
    QCOMPARE(KRConvertSettings::instance()->borderWidth, 12);
    // 150 is past the limit, so the record holds 99.
    child<QSpinBox>("widthSpinBox")->setValue(150);
    QCOMPARE(KRConvertSettings::instance()->borderWidth, 99);
}

KR_TEST_MAIN(TestKRBorderFrame)
#include "tst_krborderframe.moc"
