/*
 * Tests the cover-flow widget through its public calls, key presses and mouse clicks on an 800 x
 * 600 widget. The slides are coloured 150 x 200 images, matching the default slide size, so they
 * can be found by colour along row 300. Glides are animated, so the tests wait on
 * centerIndexChanged with long timeouts. Cases where nothing may happen are bounded by timing a
 * full glide in a second widget.
 */
#include "krtestmain.h"

#include "qpictureflow.h"

namespace {

// The default size equals the widget's default slide size, so a slide is drawn without scaling at
// the centre.
QImage filledImage(QRgb colour, QSize size = QSize(150, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb slideColour(int i)
{
    // Only green changes, by 20 per index. Indexes 0 to 12 stay within 255, and their halved
    // colours differ from each other too.
    return qRgb(200, 20 * i, 100);
}

bool rowHas(const QImage &image, int y, QRgb colour)
{
    // Scans a whole row, because slide positions beside the centre are not fixed here.
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

// Lets a glide of one slide run in another widget: it takes far longer than a wrongly started
// glide would need to move its centre.
bool glideOfOneSlideElsewhere()
{
    // Null images are enough to glide between. Its two slides give one glide from index 0 to 1.
    QPictureFlow other;
    other.addSlide(QImage());
    other.addSlide(QImage());
    QSignalSpy otherSpy(&other, &QPictureFlow::centerIndexChanged);
    other.showNext();
    // Returns false if that glide does not finish within ten seconds. Callers then cannot tell
    // that their own widget stayed idle.
    return otherSpy.wait(10000);
}

// Collects the first signal argument, the new centre index, from each call that was recorded.
QVector<int> indexes(const QSignalSpy &spy)
{
    QVector<int> result;
    for (const QVariantList &arguments : spy)
        result << arguments.at(0).toInt();
    return result;
}

} // namespace

class TestQPictureFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsEmptyAndBlack();
    void slidesAreCopiesKeptInOrder();
    void outOfRangeIndexesChangeNothing();
    void sevenSlidesAtRest();
    void setCenterIndexClampsWithoutSignal_data();
    void setCenterIndexClampsWithoutSignal();
    void lookSettings();
    void idleAtEitherEndStaysPut_data();
    void idleAtEitherEndStaysPut();
    void rightTwiceGlidesTwoSlides();
    void ctrlArrowsJumpTenSlides_data();
    void ctrlArrowsJumpTenSlides();
    void clickOnEitherHalf_data();
    void clickOnEitherHalf();
    void otherKeysAreLeftToTheParent();
    void showSlideOnAnEmptyListDoesNothing();

private:
    void addColouredSlides(int count);
    QImage rendered();

    std::unique_ptr<QPictureFlow> flow;
};

void TestQPictureFlow::init()
{
    flow = std::make_unique<QPictureFlow>();
    flow->resize(800, 600);
}

void TestQPictureFlow::cleanup()
{
    flow.reset();
}

void TestQPictureFlow::addColouredSlides(int count)
{
    for (int i = 0; i < count; ++i)
        flow->addSlide(filledImage(slideColour(i)));
}

QImage TestQPictureFlow::rendered()
{
    // render draws the slides before the grab, so the image reflects the current state and not a
    // stale paint.
    flow->render();
    return flow->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestQPictureFlow::startsEmptyAndBlack()
{
    QVERIFY(flow->testAttribute(Qt::WA_StaticContents));
    QVERIFY(flow->testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(flow->testAttribute(Qt::WA_NoSystemBackground));
    QCOMPARE(flow->property("slideCount").toInt(), 0);
    QCOMPARE(flow->property("centerIndex").toInt(), 0);
    QCOMPARE(flow->property("slideSize").toSize(), QSize(150, 200));
    QCOMPARE(flow->property("backgroundColor").value<QColor>(), QColor(Qt::black));
    QCOMPARE(flow->reflectionMode(), 0);
    const QImage image = rendered();
    QCOMPARE(image.size(), QSize(800, 600));
    QCOMPARE(image.pixel(400, 300), qRgb(0, 0, 0));
    // Grey 64 is the placeholder colour, so an empty widget draws neither slide content nor a
    // placeholder.
    QVERIFY(!rowHas(image, 300, qRgb(255, 255, 255)) && !rowHas(image, 250, qRgb(64, 64, 64)));
}

void TestQPictureFlow::slidesAreCopiesKeptInOrder()
{
    QImage first = filledImage(qRgb(1, 2, 3));
    // Filling `first` afterwards must not change slide 0, so the widget stores its own copy.
    flow->addSlide(first);
    first.fill(Qt::white);
    QPixmap pixmap(10, 10);
    pixmap.fill(QColor(4, 5, 6));
    // A pixmap slide is read back as an image with the same pixels.
    flow->addSlide(pixmap);
    // A null image is kept as a slide and counted.
    flow->addSlide(QImage());
    QCOMPARE(flow->slideCount(), 3);
    QCOMPARE(flow->slide(0).pixel(0, 0), qRgb(1, 2, 3));
    QCOMPARE(flow->slide(1).pixel(0, 0), qRgb(4, 5, 6));
    QVERIFY(flow->slide(2).isNull());

    flow->setSlide(2, filledImage(qRgb(7, 8, 9)));
    flow->setSlide(0, QImage());
    QVERIFY(flow->slide(0).isNull());
    QCOMPARE(flow->slide(2).pixel(0, 0), qRgb(7, 8, 9));
    flow->setSlide(0, pixmap);
    QCOMPARE(flow->slide(0).pixel(0, 0), qRgb(4, 5, 6));

    flow->setCenterIndex(2);
    // Removing a slide leaves the centre index at 2 even though only indexes 0 and 1 remain. The
    // former slide 2 now sits at index 1.
    flow->removeSlide(0);
    QCOMPARE(flow->slideCount(), 2);
    QCOMPARE(flow->slide(1).pixel(0, 0), qRgb(7, 8, 9));
    QCOMPARE(flow->centerIndex(), 2);

    // Clearing keeps the centre index too, and reading from an empty list gives a null image.
    flow->clear();
    QCOMPARE(flow->slideCount(), 0);
    QCOMPARE(flow->centerIndex(), 2);
    QVERIFY(flow->slide(0).isNull());
}

void TestQPictureFlow::outOfRangeIndexesChangeNothing()
{
    addColouredSlides(3);
    // -1, the count itself (3) and a far index are all ignored by set, remove and read.
    for (int index : { -1, 3, 100 }) {
        flow->setSlide(index, filledImage(qRgb(9, 9, 9)));
        flow->removeSlide(index);
        QVERIFY(flow->slide(index).isNull());
    }
    QCOMPARE(flow->slideCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(flow->slide(i).pixel(0, 0), slideColour(i));
}

// The centre and four slides to its right opaque, the fifth half blended, the sixth not drawn.
void TestQPictureFlow::sevenSlidesAtRest()
{
    addColouredSlides(7);
    const QImage image = rendered();
    for (int i = 0; i < 5; ++i)
        QVERIFY2(rowHas(image, 300, slideColour(i)), qPrintable(QString::number(i)));
    // Slide 5 is (200, 100, 100) and shows only at half strength, as (100, 50, 50).
    const QRgb fifth = slideColour(5);
    QVERIFY(!rowHas(image, 300, fifth));
    QVERIFY(rowHas(image, 300, qRgb(qRed(fifth) / 2, qGreen(fifth) / 2, qBlue(fifth) / 2)));
    const QRgb sixth = slideColour(6);
    QVERIFY(!rowHas(image, 300, sixth));
    QVERIFY(!rowHas(image, 300, qRgb(qRed(sixth) / 2, qGreen(sixth) / 2, qBlue(sixth) / 2)));
    // The centre starts at 0, so the left of the widget is bare background.
    QCOMPARE(image.pixel(100, 300), qRgb(0, 0, 0));
}

void TestQPictureFlow::setCenterIndexClampsWithoutSignal_data()
{
    QTest::addColumn<int>("slides");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("center");
    // Clamped to the range 0 to slides - 1: 99 becomes 9, -3 becomes 0, and with no slides the
    // result is 0.
    QTest::newRow("beyond the end") << 10 << 99 << 9;
    QTest::newRow("inside") << 10 << 4 << 4;
    QTest::newRow("negative") << 10 << -3 << 0;
    QTest::newRow("no slides") << 0 << 5 << 0;
}

void TestQPictureFlow::setCenterIndexClampsWithoutSignal()
{
    QFETCH(int, slides);
    QFETCH(int, requested);
    QFETCH(int, center);
    addColouredSlides(slides);
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    flow->setCenterIndex(requested);
    QCOMPARE(flow->centerIndex(), center);
    QCoreApplication::processEvents();
    // Events are processed first, so a queued signal would also have been caught. A direct set
    // emits nothing.
    QVERIFY(centreSpy.isEmpty());
    if (slides > 0)
        QVERIFY(rowHas(rendered(), 300, slideColour(center)));
}

void TestQPictureFlow::lookSettings()
{
    flow->setBackgroundColor(QColor(10, 20, 30, 40));
    // The alpha of 40 is dropped and the colour is stored opaque.
    QCOMPARE(flow->backgroundColor(), QColor(10, 20, 30));
    QCOMPARE(rendered().pixel(5, 5), qRgb(10, 20, 30));
    flow->setSlideSize(QSize(100, 120));
    QCOMPARE(flow->slideSize(), QSize(100, 120));
    flow->setReflectionMode(2);
    QCOMPARE(flow->reflectionMode(), 2);
    flow->addSlide(filledImage(qRgb(255, 255, 255), QSize(100, 120)));
    const QImage image = rendered();
    QCOMPARE(image.pixel(400, 300), qRgb(255, 255, 255));
    // Pixel 420 lies below the 120-high slide centred at 300. With reflection mode 2 it is not
    // plain background.
    QVERIFY(image.pixel(400, 420) != qRgb(10, 20, 30));
}

void TestQPictureFlow::idleAtEitherEndStaysPut_data()
{
    QTest::addColumn<int>("center");
    QTest::addColumn<bool>("next");
    QTest::newRow("next on the last") << 4 << true;
    QTest::newRow("previous on the first") << 0 << false;
}

void TestQPictureFlow::idleAtEitherEndStaysPut()
{
    QFETCH(int, center);
    QFETCH(bool, next);
    addColouredSlides(5);
    flow->setCenterIndex(center);
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    if (next)
        flow->showNext();
    else
        flow->showPrevious();
    // Waits as long as a one-slide glide, so a glide wrongly started at the end would have had
    // time to emit.
    QVERIFY(glideOfOneSlideElsewhere());
    QVERIFY(centreSpy.isEmpty());
    QCOMPARE(flow->centerIndex(), center);
}

void TestQPictureFlow::rightTwiceGlidesTwoSlides()
{
    addColouredSlides(6);
    flow->setCenterIndex(1);
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    QTest::keyClick(flow.get(), Qt::Key_Right);
    QTest::keyClick(flow.get(), Qt::Key_Right);
    // Two presses from 1 give one signal per slide passed, 2 then 3, not a single jump.
    QTRY_COMPARE_WITH_TIMEOUT(indexes(centreSpy), QVector<int>({ 2, 3 }), 10000);
    QCOMPARE(flow->centerIndex(), 3);
    QVERIFY(rowHas(rendered(), 300, slideColour(3)));
}

void TestQPictureFlow::ctrlArrowsJumpTenSlides_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVector<int>>("centres");
    // A ten-slide jump is clamped to the five slides. From 0 the centre passes 1, 2, 3 and stops
    // at 4. From 3 it passes 2, 1 and stops at 0.
    QTest::newRow("Ctrl+Right") << 0 << int(Qt::Key_Right) << QVector<int>({ 1, 2, 3, 4 });
    QTest::newRow("Ctrl+Left") << 3 << int(Qt::Key_Left) << QVector<int>({ 2, 1, 0 });
}

void TestQPictureFlow::ctrlArrowsJumpTenSlides()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QVector<int>, centres);
    addColouredSlides(5);
    flow->setCenterIndex(start);
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    QTest::keyClick(flow.get(), Qt::Key(key), Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(indexes(centreSpy), centres, 10000);
    QCOMPARE(flow->centerIndex(), centres.last());
}

void TestQPictureFlow::clickOnEitherHalf_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("center");
    // The widget is 800 wide. x = 400 and below count as the left half and move one slide back,
    // from 2 to 1. Beyond 400 moves forward to 3. The button does not matter.
    QTest::newRow("right half") << 401 << int(Qt::LeftButton) << 3;
    QTest::newRow("middle is the left half") << 400 << int(Qt::LeftButton) << 1;
    QTest::newRow("left half, any button") << 10 << int(Qt::RightButton) << 1;
}

void TestQPictureFlow::clickOnEitherHalf()
{
    QFETCH(int, x);
    QFETCH(int, button);
    QFETCH(int, center);
    addColouredSlides(5);
    flow->setCenterIndex(2);
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    QTest::mouseClick(flow.get(), Qt::MouseButton(button), Qt::NoModifier, QPoint(x, 300));
    QVERIFY(centreSpy.wait(10000));
    QCOMPARE(indexes(centreSpy), QVector<int>({ center }));
}

void TestQPictureFlow::otherKeysAreLeftToTheParent()
{
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(flow.get(), &up);
    // Up is not accepted, so Qt passes it on to the parent widget. Right is taken by the flow.
    QVERIFY(!up.isAccepted());
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(flow.get(), &right);
    QVERIFY(right.isAccepted());
}

void TestQPictureFlow::showSlideOnAnEmptyListDoesNothing()
{
    QSignalSpy centreSpy(flow.get(), &QPictureFlow::centerIndexChanged);
    // Neither a jump to 3 nor Ctrl+Left starts a glide on an empty list.
    flow->showSlide(3);
    QTest::keyClick(flow.get(), Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(glideOfOneSlideElsewhere());
    QVERIFY(centreSpy.isEmpty());
    QCOMPARE(flow->centerIndex(), 0);
}

KR_TEST_MAIN(TestQPictureFlow)
#include "tst_qpictureflow.moc"
