/*
 * Tests QProgressIndicator's defaults, painting and timer by rendering it into transparent images
 * and reading pixel alpha. advance sends timer events straight to the widget so the animation
 * moves a known number of ticks without waiting, and no spinner is shown on screen. The pixel
 * checks rest on capsules 30 degrees apart around the centre, the first at the top and fully
 * opaque and each later one fainter.
 */
#include "krtestmain.h"

#include "qprogressindicator.h"

namespace {

// The spinner alone, on a transparent background.
QImage paintedSpinner(QProgressIndicator &spinner)
{
    // Premultiplied ARGB filled transparent keeps alpha 0 wherever nothing is drawn, so alpha
    // alone shows where the spinner painted.
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, so the window background is left out of the image.
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// True only when every pixel has alpha 0; an image with no pixels counts as blank.
bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

void advance(QProgressIndicator &spinner, int ticks)
{
    for (int tick = 0; tick < ticks; ++tick) {
        // sendEvent delivers each event synchronously, so after the loop the spinner has handled
        // ticks timer events without its real timer firing.
        QTimerEvent event(0);
        QApplication::sendEvent(&spinner, &event);
    }
}

} // namespace

class TestQProgressIndicator : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void stoppedSpinnerPaintsNothingUnlessAskedTo();
    void capsuleGeometry_data();
    void capsuleGeometry();
    void capsulesFadeBehindTheFirst();
    void delayChangesTheRunningTimer();
};

void TestQProgressIndicator::defaults()
{
    QProgressIndicator spinner;
    // Height follows width, as 37 gives 37; the defaults are a 20x20 hint, delay 40 and black.
    QCOMPARE(spinner.sizeHint(), QSize(20, 20));
    QCOMPARE(spinner.heightForWidth(37), 37);
    QCOMPARE(spinner.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.focusPolicy(), Qt::NoFocus);
    QCOMPARE(spinner.property("delay").toInt(), 40);
    QCOMPARE(spinner.property("displayedWhenStopped").toBool(), false);
    QCOMPARE(spinner.property("color").value<QColor>(), QColor(Qt::black));
    QVERIFY(!spinner.isAnimated());
    spinner.startAnimation();
    QVERIFY(spinner.isAnimated());
    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());
}

void TestQProgressIndicator::stoppedSpinnerPaintsNothingUnlessAskedTo()
{
    QProgressIndicator spinner;
    spinner.resize(80, 80);
    // Stopped by default and not displayedWhenStopped, so nothing is painted, and the same holds
    // after three ticks and a stop.
    QVERIFY(isBlank(paintedSpinner(spinner)));

    spinner.startAnimation();
    advance(spinner, 3);
    spinner.stopAnimation();
    QVERIFY(isBlank(paintedSpinner(spinner)));

    // Three ticks turned the first capsule to the right-hand side and brought the fourth,
    // at three quarters of the opacity, to the top.
    spinner.setDisplayedWhenStopped(true);
    const QImage image = paintedSpinner(spinner);
    QCOMPARE(qAlpha(image.pixel(66, 39)), 255);
    // 255 * 3 / 4 is 191 in integer arithmetic, and the check allows 3 either way.
    QVERIFY(qAbs(qAlpha(image.pixel(39, 12)) - 255 * 3 / 4) <= 3);
}

// Capsule 0 points straight up from the centre ((size - 1) / 2); its width and length follow from
// the side: at 80, radius 39.5, inner radius 15, 24 x 5; at 20, radius 9.5, inner 3, 6 x 2.
void TestQProgressIndicator::capsuleGeometry_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("covered");

    // With a 5-pixel width about x = 39.5, columns 38 to 40 are covered and 35 and 43 are not; row
    // 22 is inside and 26 lies past the inner radius.
    QTest::newRow("80: inside the top capsule") << 80 << QPoint(39, 12) << true;
    QTest::newRow("80: left column of the capsule") << 80 << QPoint(38, 12) << true;
    QTest::newRow("80: right column of the capsule") << 80 << QPoint(40, 12) << true;
    QTest::newRow("80: left of the capsule") << 80 << QPoint(35, 12) << false;
    QTest::newRow("80: right of the capsule") << 80 << QPoint(43, 12) << false;
    QTest::newRow("80: last row of the capsule") << 80 << QPoint(39, 22) << true;
    QTest::newRow("80: below the capsule") << 80 << QPoint(39, 26) << false;
    // The centre stays uncovered at both sizes because capsules begin at the inner radius.
    QTest::newRow("80: centre") << 80 << QPoint(39, 39) << false;
    QTest::newRow("20: inside the top capsule") << 20 << QPoint(8, 2) << true;
    QTest::newRow("20: right column of the capsule") << 20 << QPoint(9, 2) << true;
    QTest::newRow("20: below the capsule") << 20 << QPoint(8, 7) << false;
    QTest::newRow("20: centre") << 20 << QPoint(9, 9) << false;
}

void TestQProgressIndicator::capsuleGeometry()
{
    QFETCH(int, side);
    QFETCH(QPoint, pixel);
    QFETCH(bool, covered);

    QProgressIndicator spinner;
    spinner.resize(side, side);
    // Started but not advanced, capsule 0 is at the top and fully opaque; each pixel checked must
    // be exactly 255 or 0.
    spinner.startAnimation();
    const int alpha = qAlpha(paintedSpinner(spinner).pixel(pixel));
    if (covered)
        QCOMPARE(alpha, 255);
    else
        QCOMPARE(alpha, 0);
}

void TestQProgressIndicator::capsulesFadeBehindTheFirst()
{
    QProgressIndicator spinner;
    spinner.resize(80, 80);
    // White lets the colour at the top pixel be compared exactly.
    spinner.setColor(Qt::white);
    spinner.startAnimation();
    const QImage image = paintedSpinner(spinner);
    // Capsule 1 sits 30 degrees back (counter-clockwise), capsule 6 opposite the first.
    QVERIFY(qAbs(qAlpha(image.pixel(25, 16)) - 255 * 11 / 12) <= 3);
    // Opacity falls by 1/12 per capsule: capsule 1 at 11/12, capsule 6 at 1 - 6/12 = 1/2.
    QVERIFY(qAbs(qAlpha(image.pixel(39, 66)) - 255 / 2) <= 3);
    QCOMPARE(QColor(image.pixel(39, 12)), QColor(Qt::white));
}

void TestQProgressIndicator::delayChangesTheRunningTimer()
{
    QProgressIndicator spinner;
    spinner.setAnimationDelay(100);
    // Setting the delay while stopped does not start the animation; while running, a new delay
    // replaces it and the spinner stays animated.
    QVERIFY(!spinner.isAnimated());
    QCOMPARE(spinner.animationDelay(), 100);
    spinner.startAnimation();
    spinner.setAnimationDelay(5);
    QVERIFY(spinner.isAnimated());
    QCOMPARE(spinner.property("delay").toInt(), 5);
    spinner.resize(80, 80);
    // Displaying when stopped keeps the capsules in every render; QTRY_VERIFY processes events,
    // letting the 5 ms timer fire.
    spinner.setDisplayedWhenStopped(true);
    // Running at 5 ms, the first capsule soon leaves the top.
    QTRY_VERIFY(qAlpha(paintedSpinner(spinner).pixel(39, 12)) != 255);
}

KR_TEST_MAIN(TestQProgressIndicator)
#include "tst_qprogressindicator.moc"
