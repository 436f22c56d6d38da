/*
 * Drives ImageViewerV2 inside a shown 800 x 600 window. Still pixmaps and FakeMovie animations go
 * in through its public calls. The tests check scale, fit mode, the on-screen image rectangle,
 * grabbed pixels, scroll bars, cursors and the order of its signals. init builds a new window and
 * viewer before every test, and cleanup destroys the window, which owns the viewer. imagePointAt
 * and viewportPosOf convert between viewport pixels and image coordinates through imageRect and
 * currentScale; the zoom tests use them to check that an anchored point stays still. Mouse and
 * wheel input are sent through the krtest helpers.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "fakemovie.h"
#include "imageviewerv2.h"

#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QScrollBar>

using krtest::sendMouse;
using krtest::sendWheel;

namespace {

// Colour the viewer paints around an image, as it appears in grabbed screenshots.
const QRgb canvas = qRgb(34, 34, 34);
// The expected numbers below assume this viewport; for example, 4000 x 3000 fits at min(800 /
// 4000, 600 / 3000) = 0.2.
const QSize viewportSize(800, 600);

std::unique_ptr<QPixmap> filledPixmap(QSize size, QColor color = Qt::darkCyan)
{
    // Returned as unique_ptr because showImage and replacePixmap take the pixmap by unique_ptr.
    auto pixmap = std::make_unique<QPixmap>(size);
    pixmap->fill(color);
    return pixmap;
}

// Red top row, blue everywhere else: shows whether the top edge is on screen.
std::unique_ptr<QPixmap> markedTopPixmap(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int x = 0; x < size.width(); ++x)
        image.setPixel(x, 0, qRgb(255, 0, 0));
    return std::make_unique<QPixmap>(QPixmap::fromImage(image));
}

std::unique_ptr<FakeMovie> colouredMovie(int frames, QSize size = QSize(40, 30))
{
    return std::make_unique<FakeMovie>(FakeMovie::colouredFrames(frames, size));
}

QStringList repeated(int count, const QString &command)
{
    // The command repeated count times, for long zoom runs.
    return QVector<QString>(count, command).toList();
}

QGraphicsPixmapItem *pixmapItemOf(ImageViewerV2 *viewer)
{
    // The picture is expected to be the scene's first item. value(0) yields null on an empty
    // scene, and the cast yields null for any other item type.
    return qgraphicsitem_cast<QGraphicsPixmapItem *>(viewer->scene()->items().value(0));
}

bool frameFilterPaintsMagenta(QPixmap *frame, void *context)
{
    // Counts each call through the int behind context and paints the frame magenta, so a frame
    // that passed through the filter can be recognised.
    ++*static_cast<int *>(context);
    frame->fill(Qt::magenta);
    return true;
}

} // namespace

class TestImageViewerV2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsEmptyInFitWindow();
    void scaleAndFit_data();
    void scaleAndFit();
    void zoomInAtMaximumStillReportsTheClampedScale();
    void smallImageStaysCentredAtEveryScale();
    void largeImageShowsNoCanvasAtItsEdges();
    void fitWidthShowsTheTopRow();
    void zoomKeepsTheAnchoredPointStill();
    void scalingRequestedOnlyBelowScaleOne();
    void zoomLockKeepsTheScaleForANewImage();
    void replacePixmapKeepsPositionAndScale();
    void nullPixmapIsNoImage();
    void doubleRatioShowsDevicePixels();
    void destroyingAViewerThatShowsAnImage_data();
    void destroyingAViewerThatShowsAnImage();

    void repeatedScrollStepsAccelerate();
    void scrollStepTheOtherWayStartsFromTheView();
    void scrollingStopsFlushWithTheEdge();

    void leftDragOnAFittingImageDragsOut_data();
    void leftDragOnAFittingImageDragsOut();
    void leftDragOnALargeImagePans();
    void rightDragZooms_data();
    void rightDragZooms();
    void rightDragOnALargeViewportScalesFast();
    void wheelZoomsAboutThePointer();
    void touchpadBeginAndEndDoNotZoom();

    void playbackSignalsComeInOrder();
    void frameFilterRunsBeforeFrameChanged();
    void oneFrameSourceNeverStarts();
    void loopOffEndsWithPlaybackFinished();
    void failingFrameLogsAndPauses();
    void frameOfAnotherSizeIsRelaidOut();
    void showAnimationFrameSeeks();
    void seekingAnUnreachableFrameEnds();
    void invalidSourceIsRefused();
    void sourceOfNullFramesIsNoImage();

private:
    void showPixmap(std::unique_ptr<QPixmap> pixmap);
    QPoint viewportPosOf(QPointF imagePoint) const;
    QPointF imagePointAt(QPoint viewportPos) const;

    std::unique_ptr<QWidget> window;
    // Parented to window and placed in its layout, so cleanup only needs to reset window.
    ImageViewerV2 *viewer = nullptr;
};

void TestImageViewerV2::initTestCase()
{
    // Registration lets QSignalSpy store scalingRequested's ScalingFilter argument and read it
    // back with value<ScalingFilter>().
    qRegisterMetaType<ScalingFilter>();
}

void TestImageViewerV2::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(window.get());
    // Without margins the viewport takes the whole 800 x 600 window, as checked at the end of
    // init.
    layout->setContentsMargins(0, 0, 0, 0);
    viewer = new ImageViewerV2(window.get());
    layout->addWidget(viewer);
    window->resize(viewportSize);
    window->show();
    // Waits for a real exposure, so the sizes and grabs below come from an actual layout.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(viewer->viewport()->size(), viewportSize);
}

void TestImageViewerV2::cleanup()
{
    window.reset();
}

void TestImageViewerV2::showPixmap(std::unique_ptr<QPixmap> pixmap)
{
    viewer->showImage(std::move(pixmap));
}

QPointF TestImageViewerV2::imagePointAt(QPoint viewportPos) const
{
    const QRect area = viewer->imageRect();
    // Subtracting the image's corner in the viewport and dividing by the scale gives image
    // coordinates.
    return QPointF(viewportPos - area.topLeft()) / viewer->currentScale();
}

QPoint TestImageViewerV2::viewportPosOf(QPointF imagePoint) const
{
    // The inverse of imagePointAt, rounded to whole pixels; the checks that use it therefore allow
    // up to two pixels of difference.
    return viewer->imageRect().topLeft() + (imagePoint * viewer->currentScale()).toPoint();
}

// ---- scale and fit

void TestImageViewerV2::startsEmptyInFitWindow()
{
    QVERIFY(!viewer->hasImage());
    QVERIFY(!viewer->hasAnimation());
    QCOMPARE(viewer->fitMode(), FIT_WINDOW);
    QCOMPARE(viewer->sourceSize(), QSize(0, 0));
    QCOMPARE(viewer->maxScale(), 10.0f);
    QCOMPARE(viewer->imageScrolling(), SCROLL_WHEEL_ZOOMS);
    // Zooming with no image still leaves window fit and reports a scale of 1.
    viewer->zoomIn();
    QCOMPARE(viewer->fitMode(), FIT_FREE);
    QCOMPARE(viewer->currentScale(), 1.0f);
}

void TestImageViewerV2::scaleAndFit_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<float>("scale");
    QTest::addColumn<ImageFitMode>("fitMode");
    QTest::addColumn<float>("minScale");

    const QSize small(100, 100);
    const QSize large(4000, 3000);
    // 100 x 100 in 600 rows could fit at 6, but expanding stops at 4. Without expanding it stays
    // at 1:1.
    QTest::newRow("small image expands to the limit")
        << small << true << QStringList() << 4.0f << FIT_WINDOW << 1.0f;
    QTest::newRow("small image without expanding")
        << small << false << QStringList() << 1.0f << FIT_WINDOW << 1.0f;
    // Each step out multiplies by 0.8: 4 * 0.8 = 3.2, then 2.56. Ten steps stop at 1, which is
    // also minScale for a small image.
    QTest::newRow("small image, one step out")
        << small << true << QStringList { "out" } << 3.2f << FIT_FREE << 1.0f;
    QTest::newRow("small image, two steps out")
        << small << true << QStringList { "out", "out" } << 2.56f << FIT_FREE << 1.0f;
    QTest::newRow("small image stops at 1:1")
        << small << true << repeated(10, "out") << 1.0f << FIT_FREE << 1.0f;
    // The fit scale 0.2 becomes the minimum, so stepping out stays at window fit.
    QTest::newRow("large image fits the window")
        << large << true << QStringList() << 0.2f << FIT_WINDOW << 0.2f;
    QTest::newRow("large image cannot go below fit")
        << large << true << QStringList { "out" } << 0.2f << FIT_WINDOW << 0.2f;
    // Stepping in multiplies by 1.2: 0.2 * 1.2 = 0.24. Stepping back out gives 0.192, which is
    // clamped to 0.2 and counts as window fit again.
    QTest::newRow("large image, one step in")
        << large << true << QStringList { "in" } << 0.24f << FIT_FREE << 0.2f;
    QTest::newRow("large image, in and out lands on fit window")
        << large << true << QStringList { "in", "out" } << 0.2f << FIT_WINDOW << 0.2f;
    // Thirty steps in stop at 10, the maximum in every row, as the second scaleRangeChanged
    // argument shows.
    QTest::newRow("large image stops at the maximum")
        << large << true << repeated(30, "in") << 10.0f << FIT_FREE << 0.2f;
    QTest::newRow("large image returns to fit window")
        << large << true << QStringList { "in", "in", "fit" } << 0.2f << FIT_WINDOW << 0.2f;
    QTest::newRow("large image at original size")
        << large << true << QStringList { "original" } << 1.0f << FIT_ORIGINAL << 0.2f;
    // Fitting 4000 pixels into a width of 800 is also 0.2, but the mode reads FIT_WIDTH.
    QTest::newRow("large image fit width")
        << large << true << QStringList { "in", "width" } << 0.2f << FIT_WIDTH << 0.2f;
    QTest::newRow("small image fit width expands to the limit")
        << small << true << QStringList { "width" } << 4.0f << FIT_WIDTH << 1.0f;
    QTest::newRow("small image fit width without expanding")
        << small << false << QStringList { "width" } << 1.0f << FIT_WIDTH << 1.0f;
}

void TestImageViewerV2::scaleAndFit()
{
    QFETCH(QSize, imageSize);
    QFETCH(bool, expand);
    QFETCH(QStringList, commands);
    QFETCH(float, scale);
    QFETCH(ImageFitMode, fitMode);
    QFETCH(float, minScale);

    QSignalSpy scaleSpy(viewer, &ImageViewerV2::scaleChanged);
    QSignalSpy rangeSpy(viewer, &ImageViewerV2::scaleRangeChanged);
    viewer->setExpandImage(expand);
    showPixmap(filledPixmap(imageSize));
    for (const QString &command : commands) {
        if (command == "in")
            viewer->zoomIn();
        else if (command == "out")
            viewer->zoomOut();
        else if (command == "fit")
            viewer->setFitWindow();
        else if (command == "width")
            viewer->setFitWidth();
        else if (command == "original")
            viewer->setFitOriginal();
    }

    QCOMPARE(viewer->currentScale(), scale);
    QCOMPARE(viewer->fitMode(), fitMode);
    QCOMPARE(viewer->minScale(), minScale);
    // In every row, showing the image emits scaleRangeChanged with (minScale, 10).
    QVERIFY(!rangeSpy.isEmpty());
    QCOMPARE(rangeSpy.last().at(0).toDouble(), double(minScale));
    QCOMPARE(rangeSpy.last().at(1).toDouble(), 10.0);
    // scaleChanged may not fire when the scale ends where it started, so it is checked only if it
    // did fire.
    if (!scaleSpy.isEmpty())
        QCOMPARE(float(scaleSpy.last().at(0).toDouble()), scale);
    QCOMPARE(viewer->sourceSize(), imageSize);
}

void TestImageViewerV2::zoomInAtMaximumStillReportsTheClampedScale()
{
    showPixmap(filledPixmap(QSize(4000, 3000)));
    viewer->zoom(10.0f);
    QSignalSpy scaleSpy(viewer, &ImageViewerV2::scaleChanged);
    viewer->zoomIn();
    // zoomIn at the maximum is clamped but still emits scaleChanged once, carrying 10.
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(scaleSpy.at(0).at(0).toDouble(), 10.0);
}

// The canvas colour shows right up to the image's left edge.
void TestImageViewerV2::smallImageStaysCentredAtEveryScale()
{
    showPixmap(filledPixmap(QSize(100, 60)));
    for (int step = 0; step < 8; ++step) {
        const QRect area = viewer->imageRect();
        // The centre must stay within a pixel of (400, 300) at every scale, from 4 down to 1.
        QVERIFY2(
            qAbs(area.center().x() - 400) <= 1 && qAbs(area.center().y() - 300) <= 1,
            qPrintable(QStringLiteral("step %1: %2,%3").arg(step).arg(area.x()).arg(area.y())));
        viewer->zoomOut();
    }
    QCOMPARE(viewer->currentScale(), 1.0f);
    // At 1:1 the 100 x 60 image sits at ((800 - 100) / 2, (600 - 60) / 2) = (350, 270).
    QCOMPARE(viewer->imageRect().topLeft(), QPoint(350, 270));
    const QImage shot = viewer->viewport()->grab().toImage();
    // The edge is exact: canvas at x 349 and image at x 350.
    QCOMPARE(shot.pixel(349, 300), canvas);
    QCOMPARE(shot.pixel(350, 300), QColor(Qt::darkCyan).rgb());
}

// Wherever the view is pushed, an image larger than the viewport covers it completely.
void TestImageViewerV2::largeImageShowsNoCanvasAtItsEdges()
{
    showPixmap(filledPixmap(QSize(1600, 1200), Qt::darkGreen));
    viewer->setFitOriginal();
    // Targets far beyond the scroll range must be clamped, so the 1600 x 1200 image at 1:1 always
    // covers all four viewport corners.
    const QVector<QPoint> targets
        = { { 0, 0 }, { 200000, 200000 }, { 0, 200000 }, { 200000, 0 }, { 99000, 99500 } };
    for (const QPoint &target : targets) {
        viewer->scrollTo(target.x(), target.y());
        const QRect area = viewer->imageRect();
        QVERIFY2(area.left() <= 0 && area.top() <= 0 && area.right() >= 800 && area.bottom() >= 600,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())));
        const QImage shot = viewer->viewport()->grab().toImage();
        for (const QPoint &corner :
             { QPoint(0, 0), QPoint(799, 0), QPoint(0, 599), QPoint(799, 599) })
            QCOMPARE(shot.pixel(corner), QColor(Qt::darkGreen).rgb());
    }
    viewer->scrollTo(0, 0);
    // Scrolling to the origin puts the image's top-left on the viewport's.
    QCOMPARE(viewer->imageRect().topLeft(), QPoint(0, 0));
}

void TestImageViewerV2::fitWidthShowsTheTopRow()
{
    showPixmap(markedTopPixmap(QSize(400, 2000)));
    viewer->setFitWidth();
    // 400 wide into 800 gives scale 2. The 2000-row image is then far taller than the view, and
    // fit width must start at its top.
    QCOMPARE(viewer->currentScale(), 2.0f);
    const QRect area = viewer->imageRect();
    QCOMPARE(area.top(), 0);
    QCOMPARE(area.left(), 0);
    QCOMPARE(area.right(), 800);
    const QImage shot = viewer->viewport()->grab().toImage();
    // The red top row shows on screen row 0, and by row 6 the blue body shows.
    QCOMPARE(shot.pixel(400, 0), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(400, 6), qRgb(0, 0, 255));
}

void TestImageViewerV2::zoomKeepsTheAnchoredPointStill()
{
    showPixmap(filledPixmap(QSize(4000, 3000)));
    viewer->setFitOriginal();
    // Viewport centre: every zoom below must keep the image point under it within two pixels.
    const QPoint centre(399, 299);
    for (const QString &command : QStringList { "in", "in", "out", "zoom" }) {
        const QPointF anchored = imagePointAt(centre);
        if (command == QLatin1String("in"))
            viewer->zoomIn();
        else if (command == QLatin1String("out"))
            viewer->zoomOut();
        else
            viewer->zoom(3.7f);
        const QPoint now = viewportPosOf(anchored);
        QVERIFY2((now - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1: %2,%3").arg(command).arg(now.x()).arg(now.y())));
    }
}

void TestImageViewerV2::scalingRequestedOnlyBelowScaleOne()
{
    QSignalSpy spy(viewer, &ImageViewerV2::scalingRequested);
    showPixmap(filledPixmap(QSize(4000, 3000)));
    // Below 1 the viewer requests a scaled copy: 4000 x 3000 at 0.5 is 2000 x 1500, with the
    // bilinear filter.
    viewer->zoom(0.5f);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toSize(), QSize(2000, 1500));
    QCOMPARE(spy.last().at(1).value<ScalingFilter>(), FILTER_BILINEAR);

    spy.clear();
    // At scales of 1 and above, no scaled copy is requested.
    viewer->zoom(1.0f);
    viewer->zoom(2.0f);
    QVERIFY(spy.isEmpty());

    viewer->showAnimation(colouredMovie(3, QSize(4000, 3000)));
    viewer->stopAnimation();
    // A movie fits the window just as a still image does, at 0.2. Zooming it to 0.5 requests no
    // scaled copy.
    QCOMPARE(viewer->currentScale(), 0.2f);
    viewer->zoom(0.5f);
    QVERIFY(spy.isEmpty());
}

void TestImageViewerV2::zoomLockKeepsTheScaleForANewImage()
{
    showPixmap(filledPixmap(QSize(4000, 3000)));
    viewer->zoom(0.5f);
    // Locking the zoom leaves the free fit mode that the explicit zoom set.
    viewer->toggleLockZoom();
    QVERIFY(viewer->lockZoomEnabled());
    QCOMPARE(viewer->fitMode(), FIT_FREE);

    // With the zoom locked, a new 400 x 300 image keeps 0.5 instead of fitting, and the minimum
    // scale follows it down to 0.5.
    showPixmap(filledPixmap(QSize(400, 300)));
    QCOMPARE(viewer->currentScale(), 0.5f);
    QCOMPARE(viewer->minScale(), 0.5f);
    QCOMPARE(viewer->fitMode(), FIT_FREE);

    // Turning the view lock on clears the zoom lock.
    viewer->toggleLockView();
    QVERIFY(viewer->lockViewEnabled());
    QVERIFY(!viewer->lockZoomEnabled());
    viewer->toggleLockView();
    QVERIFY(!viewer->lockViewEnabled());
    showPixmap(filledPixmap(QSize(400, 300)));
    // With neither lock on, a new 400 x 300 image fits the window again: min(800 / 400, 600 / 300)
    // = 2.
    QCOMPARE(viewer->currentScale(), 2.0f);
}

void TestImageViewerV2::replacePixmapKeepsPositionAndScale()
{
    showPixmap(filledPixmap(QSize(400, 300)));
    viewer->setFitOriginal();
    const QRect before = viewer->imageRect();
    // Replacing keeps the scale, fit mode and top-left corner even for a pixmap of another size;
    // only sourceSize follows the new one.
    viewer->replacePixmap(filledPixmap(QSize(200, 100), Qt::yellow));
    QCOMPARE(viewer->currentScale(), 1.0f);
    QCOMPARE(viewer->fitMode(), FIT_ORIGINAL);
    QCOMPARE(viewer->sourceSize(), QSize(200, 100));
    QCOMPARE(viewer->imageRect().topLeft(), before.topLeft());
    QCOMPARE(viewer->viewport()->grab().toImage().pixel(before.topLeft() + QPoint(1, 1)),
             QColor(Qt::yellow).rgb());

    // Null and empty replacements leave the previous source size in place.
    viewer->replacePixmap(nullptr);
    viewer->replacePixmap(std::make_unique<QPixmap>());
    QCOMPARE(viewer->sourceSize(), QSize(200, 100));
}

void TestImageViewerV2::nullPixmapIsNoImage()
{
    showPixmap(filledPixmap(QSize(400, 300)));
    QSignalSpy rangeSpy(viewer, &ImageViewerV2::scaleRangeChanged);
    // An empty pixmap clears the image without announcing a new scale range.
    showPixmap(std::make_unique<QPixmap>());
    QVERIFY(!viewer->hasImage());
    QCOMPARE(viewer->sourceSize(), QSize(0, 0));
    QVERIFY(rangeSpy.isEmpty());
    // With no image, fit, zoom and resize calls must all go through, and imageFits reports true.
    viewer->setFitWidth();
    viewer->zoomIn();
    window->resize(700, 500);
    QVERIFY(viewer->imageFits());
    showPixmap(nullptr);
    QVERIFY(!viewer->hasImage());
}

// Run by its own test entry with QT_SCALE_FACTOR=2; the other functions assume ratio 1.
void TestImageViewerV2::doubleRatioShowsDevicePixels()
{
    if (viewer->devicePixelRatioF() != 2.0)
        QSKIP("needs a device pixel ratio of 2");
    QSignalSpy spy(viewer, &ImageViewerV2::scalingRequested);
    showPixmap(filledPixmap(QSize(1600, 1200)));
    // At ratio 2, 1600 x 1200 device pixels fill the 800 x 600 viewport at scale 1, so the scale
    // is measured in device pixels.
    QVERIFY(viewer->imageFits());
    QCOMPARE(viewer->minScale(), 1.0f);
    QCOMPARE(viewer->currentScale(), 1.0f);
    QCOMPARE(viewer->imageRect(), QRect(QPoint(0, 0), QPoint(800, 600)));

    showPixmap(filledPixmap(QSize(3200, 2400)));
    // 3200 x 2400 needs 0.5 and requests a 1600 x 1200 copy.
    QCOMPARE(viewer->currentScale(), 0.5f);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toSize(), QSize(1600, 1200));
}

void TestImageViewerV2::destroyingAViewerThatShowsAnImage_data()
{
    QTest::addColumn<bool>("animation");
    QTest::newRow("still") << false;
    QTest::newRow("animation") << true;
}

void TestImageViewerV2::destroyingAViewerThatShowsAnImage()
{
    QFETCH(bool, animation);
    int deletions = 0;
    auto other = std::make_unique<ImageViewerV2>(window.get());
    if (animation) {
        auto movie = colouredMovie(3);
        // The viewer takes ownership of the movie; destroying the viewer must delete it exactly
        // once, which deletions counts.
        movie->deletions = &deletions;
        QVERIFY(other->showAnimation(std::move(movie)));
    } else {
        other->showImage(filledPixmap(QSize(300, 200)));
    }
    QVERIFY(other->hasImage());
    other.reset();
    QCOMPARE(deletions, animation ? 1 : 0);
}

// ---- scrolling

void TestImageViewerV2::repeatedScrollStepsAccelerate()
{
    showPixmap(filledPixmap(QSize(1000, 4000)));
    viewer->setFitOriginal();
    QScrollBar *bar = viewer->verticalScrollBar();
    const int start = bar->value();
    for (int step = 0; step < 4; ++step)
        viewer->scrollDown();
    // The first step moves 220 and each further step in the same direction 286: 220 + 3 * 286 =
    // 1078. The value is polled because the scroll completes over time.
    QTRY_COMPARE(bar->value(), start + 220 + 3 * 286);
}

void TestImageViewerV2::scrollStepTheOtherWayStartsFromTheView()
{
    showPixmap(filledPixmap(QSize(4000, 1000)));
    viewer->setFitOriginal();
    QScrollBar *bar = viewer->horizontalScrollBar();
    viewer->scrollRight();
    viewer->scrollRight();
    const int current = bar->value();
    viewer->scrollLeft();
    // A step the other way does not continue the run; it moves 220 from wherever the view is now.
    QTRY_COMPARE(bar->value(), current - 220);
}

void TestImageViewerV2::scrollingStopsFlushWithTheEdge()
{
    showPixmap(filledPixmap(QSize(1000, 2000)));
    viewer->setFitOriginal();
    QSignalSpy positionSpy(viewer, &ImageViewerV2::positionChanged);
    for (int step = 0; step < 12; ++step)
        viewer->scrollDown();
    // Twelve steps would overshoot the 2000-row image, but scrolling stops with the image's bottom
    // at the viewport's 600, and positionChanged is emitted.
    QTRY_COMPARE(viewer->imageRect().bottom(), 600);
    QTRY_VERIFY(!positionSpy.isEmpty());
    const QImage shot = viewer->viewport()->grab().toImage();
    // The last viewport row still shows the image, not canvas.
    QCOMPARE(shot.pixel(400, 599), QColor(Qt::darkCyan).rgb());
}

// ---- mouse

void TestImageViewerV2::leftDragOnAFittingImageDragsOut_data()
{
    QTest::addColumn<QPoint>("step");
    QTest::newRow("horizontal") << QPoint(1, 0);
    // The vertical case drags upwards.
    QTest::newRow("vertical") << QPoint(0, -1);
}

void TestImageViewerV2::leftDragOnAFittingImageDragsOut()
{
    QFETCH(QPoint, step);
    showPixmap(filledPixmap(QSize(300, 200)));
    // Without expanding, the 300 x 200 image fits inside the viewport, so a left drag cannot pan
    // it.
    viewer->setExpandImage(false);
    QWidget *target = viewer->viewport();
    QSignalSpy spy(viewer, &ImageViewerV2::draggedOut);
    const QPoint press(400, 300);
    sendMouse(target, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (int distance = 1; distance <= 10; ++distance)
        sendMouse(target, QEvent::MouseMove, press + step * distance, Qt::NoButton, Qt::LeftButton);
    // Moves up to 10 pixels from the press emit nothing. At 11 and again at 12 draggedOut fires
    // once per move.
    QCOMPARE(spy.count(), 0);
    sendMouse(target, QEvent::MouseMove, press + step * 11, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    sendMouse(target, QEvent::MouseMove, press + step * 12, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    sendMouse(target, QEvent::MouseButtonRelease, press + step * 12, Qt::LeftButton, Qt::NoButton);
    // Dragging out leaves the image centred.
    QCOMPARE(viewer->imageRect().center(), QPoint(400, 300));
}

void TestImageViewerV2::leftDragOnALargeImagePans()
{
    showPixmap(filledPixmap(QSize(2000, 1500)));
    viewer->setFitOriginal();
    QWidget *target = viewer->viewport();
    QSignalSpy spy(viewer, &ImageViewerV2::draggedOut);
    const QRect before = viewer->imageRect();
    sendMouse(target, QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, QPoint(370, 320), Qt::NoButton, Qt::LeftButton);
    // The hand closes while the drag pans.
    QCOMPARE(viewer->cursor().shape(), Qt::ClosedHandCursor);
    sendMouse(target, QEvent::MouseMove, QPoint(350, 340), Qt::NoButton, Qt::LeftButton);
    // The image follows the pointer: a total move of (-50, +40) from the press shifts it by the
    // same amount.
    QCOMPARE(viewer->imageRect().topLeft(), before.topLeft() + QPoint(-50, 40));
    sendMouse(target, QEvent::MouseButtonRelease, QPoint(350, 340), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
    // Panning a large image emits no draggedOut.
    QCOMPARE(spy.count(), 0);
}

void TestImageViewerV2::rightDragZooms_data()
{
    QTest::addColumn<int>("stepPixels");
    QTest::addColumn<float>("scale");
    // One move of 100 pixels up gives 1.3 and down gives 0.7, which is 0.3 percent per pixel. As
    // 100 moves of one pixel the factor compounds: 1.003 to the power 100 is about 1.3494.
    QTest::newRow("one move of 100 pixels up") << 100 << 1.3f;
    QTest::newRow("100 moves of one pixel up") << 1 << 1.3494f;
    QTest::newRow("one move of 100 pixels down") << -100 << 0.7f;
}

void TestImageViewerV2::rightDragZooms()
{
    QFETCH(int, stepPixels);
    QFETCH(float, scale);
    showPixmap(filledPixmap(QSize(4000, 3000)));
    viewer->setFitOriginal();
    QWidget *target = viewer->viewport();
    const QPoint press(300, 350);
    const QPointF pressedImagePoint = imagePointAt(press);
    sendMouse(target, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    // Moves run from stepPixels up to 100 pixels away from the press, upwards for positive steps.
    for (int moved = stepPixels; qAbs(moved) <= 100; moved += stepPixels)
        sendMouse(target, QEvent::MouseMove, press - QPoint(0, moved), Qt::NoButton,
                  Qt::RightButton);
    QVERIFY2(qAbs(viewer->currentScale() - scale) < 0.001f,
             qPrintable(QString::number(viewer->currentScale())));
    QCOMPARE(viewer->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(viewer->fitMode(), FIT_FREE);
    // The image point under the press stays under it throughout the zoom.
    QVERIFY((viewportPosOf(pressedImagePoint) - press).manhattanLength() <= 2);
    sendMouse(target, QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);
    QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
}

void TestImageViewerV2::rightDragOnALargeViewportScalesFast()
{
    // Checked on a 1920 x 1081 viewport. The picture item switches to fast transformation during a
    // right drag and back to smooth on release.
    window->resize(1920, 1081);
    QTRY_COMPARE(viewer->viewport()->size(), QSize(1920, 1081));
    showPixmap(filledPixmap(QSize(4000, 3000)));
    QWidget *target = viewer->viewport();
    QGraphicsPixmapItem *item = pixmapItemOf(viewer);
    QVERIFY(item);
    QCOMPARE(item->transformationMode(), Qt::SmoothTransformation);
    sendMouse(target, QEvent::MouseButtonPress, QPoint(900, 500), Qt::RightButton, Qt::RightButton);
    sendMouse(target, QEvent::MouseMove, QPoint(900, 480), Qt::NoButton, Qt::RightButton);
    QCOMPARE(item->transformationMode(), Qt::FastTransformation);
    sendMouse(target, QEvent::MouseMove, QPoint(900, 470), Qt::NoButton, Qt::RightButton);
    QCOMPARE(item->transformationMode(), Qt::FastTransformation);
    sendMouse(target, QEvent::MouseButtonRelease, QPoint(900, 470), Qt::RightButton, Qt::NoButton);
    QCOMPARE(item->transformationMode(), Qt::SmoothTransformation);
}

void TestImageViewerV2::wheelZoomsAboutThePointer()
{
    showPixmap(filledPixmap(QSize(4000, 3000)));
    viewer->setFitOriginal();
    const QPoint pointer(200, 150);
    // The pointer is really placed over the viewport and the widget marked as under the mouse, as
    // it would be for a real wheel event.
    QCursor::setPos(viewer->viewport()->mapToGlobal(pointer));
    viewer->setAttribute(Qt::WA_UnderMouse, true);
    const QPointF anchored = imagePointAt(pointer);
    sendWheel(viewer->viewport(), pointer, 120);
    // One notch up zooms by 1.2 about the pointer.
    QCOMPARE(viewer->currentScale(), 1.2f);
    QVERIFY((viewportPosOf(anchored) - pointer).manhattanLength() <= 2);
    sendWheel(viewer->viewport(), pointer, -120);
    // One notch down multiplies by 0.8, giving float(1.2f * 0.8), about 0.96, rather than 1.
    QCOMPARE(viewer->currentScale(), float(1.2f * 0.8));
    QVERIFY((viewportPosOf(anchored) - pointer).manhattanLength() <= 2);
}

void TestImageViewerV2::touchpadBeginAndEndDoNotZoom()
{
    showPixmap(filledPixmap(QSize(4000, 3000)));
    sendWheel(viewer->viewport(), QPoint(10, 10), 120, Qt::ScrollBegin);
    sendWheel(viewer->viewport(), QPoint(10, 10), 120, Qt::ScrollEnd);
    // Begin and end phases carry a delta of 120 but do not zoom, so window fit at 0.2 stays.
    QCOMPARE(viewer->currentScale(), 0.2f);
    QCOMPARE(viewer->fitMode(), FIT_WINDOW);
}

// ---- playback

void TestImageViewerV2::playbackSignalsComeInOrder()
{
    QStringList log;
    connect(viewer, &ImageViewerV2::frameChanged, this,
            [&log](int frame, const QImage &) { log << QStringLiteral("frame %1").arg(frame); });
    connect(viewer, &ImageViewerV2::durationChanged, this, [&log](int duration, int frames) {
        log << QStringLiteral("duration %1 %2").arg(duration).arg(frames);
    });
    connect(viewer, &ImageViewerV2::animationPaused, this,
            [&log](bool paused) { log << (paused ? "paused" : "playing"); });

    QVERIFY(viewer->showAnimation(colouredMovie(3)));
    // Waits for seven entries; the movie loops, so frame 0 returns after frame 2.
    QTRY_VERIFY(log.size() >= 7);
    viewer->stopAnimation();
    // showAnimation announces frame 0 and a duration of 10 with 3 frames while paused, and only
    // then starts playing.
    QCOMPARE(log.mid(0, 7),
             QStringList({ "frame 0", "duration 10 3", "paused", "playing", "frame 1", "frame 2",
                           "frame 0" }));
    QVERIFY(viewer->hasAnimation());

    log.clear();
    viewer->closeImage();
    // Closing emits only a pause, and leaves neither animation nor image.
    QCOMPARE(log, QStringList { "paused" });
    QVERIFY(!viewer->hasAnimation());
    QVERIFY(!viewer->hasImage());
}

void TestImageViewerV2::frameFilterRunsBeforeFrameChanged()
{
    int filtered = 0;
    viewer->setFrameFilter(frameFilterPaintsMagenta, &filtered);
    QVector<QRgb> announced;
    connect(viewer, &ImageViewerV2::frameChanged, this,
            [&announced](int, const QImage &image) { announced << image.pixel(0, 0); });
    QVERIFY(viewer->showAnimation(colouredMovie(4)));
    viewer->stopAnimation();
    viewer->nextFrame();
    viewer->showAnimationFrame(3);
    // Three frames have passed the filter, and each was announced already magenta, so the filter
    // runs before frameChanged. The shown pixmap is magenta too.
    QCOMPARE(filtered, 3);
    QCOMPARE(announced, QVector<QRgb>(3, QColor(Qt::magenta).rgb()));
    QCOMPARE(viewer->currentPixmap()->toImage().pixel(0, 0), QColor(Qt::magenta).rgb());

    viewer->setFrameFilter(nullptr, nullptr);
    viewer->showAnimationFrame(0);
    // Once the filter is cleared, the frame is announced in its own colour and the count stays at
    // 3.
    QCOMPARE(filtered, 3);
    QCOMPARE(announced.last(), FakeMovie::colouredFrames(4).at(0).color.rgb());

    showPixmap(filledPixmap(QSize(10, 10)));
    viewer->setFrameFilter(frameFilterPaintsMagenta, &filtered);
    showPixmap(filledPixmap(QSize(10, 10)));
    // Still images never pass the filter: the count stays at 3.
    QCOMPARE(filtered, 3);
}

void TestImageViewerV2::oneFrameSourceNeverStarts()
{
    QSignalSpy pausedSpy(viewer, &ImageViewerV2::animationPaused);
    QSignalSpy durationSpy(viewer, &ImageViewerV2::durationChanged);
    QSignalSpy frameSpy(viewer, &ImageViewerV2::frameChanged);
    QVERIFY(viewer->showAnimation(colouredMovie(1)));
    QCOMPARE(durationSpy.count(), 1);
    // A single frame still reports its duration and is shown once. Starting or toggling pause
    // emits no animationPaused.
    QCOMPARE(durationSpy.at(0), QVariantList({ 10, 1 }));
    QCOMPARE(frameSpy.count(), 1);
    viewer->startAnimation();
    viewer->pauseResume();
    QVERIFY(pausedSpy.isEmpty());
    QVERIFY(viewer->hasImage());
}

void TestImageViewerV2::loopOffEndsWithPlaybackFinished()
{
    auto movie = colouredMovie(3);
    const QRgb lastColour = movie->frames.last().color.rgb();
    viewer->setLoopPlayback(false);
    QSignalSpy finishedSpy(viewer, &ImageViewerV2::playbackFinished);
    QSignalSpy pausedSpy(viewer, &ImageViewerV2::animationPaused);
    QSignalSpy frameSpy(viewer, &ImageViewerV2::frameChanged);
    QVERIFY(viewer->showAnimation(std::move(movie)));
    // With looping off, playback stops after three frames with a pause and leaves the last frame
    // on screen.
    QVERIFY(finishedSpy.wait(5000));
    QCOMPARE(frameSpy.count(), 3);
    QCOMPARE(pausedSpy.last().at(0).toBool(), true);
    QCOMPARE(viewer->currentPixmap()->toImage().pixel(0, 0), lastColour);

    frameSpy.clear();
    pausedSpy.clear();
    viewer->setLoopPlayback(true);
    // Turning looping back on resumes at once, announcing playing, and restarts from frame 0.
    QCOMPARE(pausedSpy.last().at(0).toBool(), false);
    QVERIFY(frameSpy.wait(5000));
    QCOMPARE(frameSpy.first().at(0).toInt(), 0);
}

void TestImageViewerV2::failingFrameLogsAndPauses()
{
    auto movie = colouredMovie(4);
    movie->failingFrame = 2;
    QSignalSpy pausedSpy(viewer, &ImageViewerV2::animationPaused);
    // The broken frame logs a debug message; ignoreMessage makes that message expected.
    QTest::ignoreMessage(QtDebugMsg, "[Error] QMovie: frame 2 is broken");
    QVERIFY(viewer->showAnimation(std::move(movie)));
    // The pauses are paused on load, playing, then paused at the broken frame. Frame 1, the last
    // good one, stays shown.
    QTRY_COMPARE(pausedSpy.count(), 3);
    QCOMPARE(pausedSpy.last().at(0).toBool(), true);
    QCOMPARE(viewer->currentPixmap()->toImage().pixel(0, 0),
             FakeMovie::colouredFrames(4).at(1).color.rgb());
}

void TestImageViewerV2::frameOfAnotherSizeIsRelaidOut()
{
    QVector<FakeMovie::Frame> frames = { { Qt::red, QSize(100, 100) },
                                         { Qt::green, QSize(100, 100) },
                                         { Qt::blue, QSize(4000, 3000) } };
    QVERIFY(viewer->showAnimation(std::make_unique<FakeMovie>(frames)));
    viewer->stopAnimation();
    // The 100 x 100 first frame expands to the limit of 4.
    QCOMPARE(viewer->currentScale(), 4.0f);
    QSignalSpy rangeSpy(viewer, &ImageViewerV2::scaleRangeChanged);
    viewer->showAnimationFrame(1);
    // A frame of the same size leaves the range and scale alone.
    QVERIFY(rangeSpy.isEmpty());
    QCOMPARE(viewer->currentScale(), 4.0f);
    viewer->showAnimationFrame(2);
    // The 4000 x 3000 frame triggers a new fit: one range change, scale 0.2, and the image placed
    // at the top-left.
    QCOMPARE(rangeSpy.count(), 1);
    QCOMPARE(viewer->sourceSize(), QSize(4000, 3000));
    QCOMPARE(viewer->currentScale(), 0.2f);
    QCOMPARE(viewer->imageRect().topLeft(), QPoint(0, 0));
}

void TestImageViewerV2::showAnimationFrameSeeks()
{
    auto owned = colouredMovie(5);
    FakeMovie *movie = owned.get();
    QVERIFY(viewer->showAnimation(std::move(owned)));
    viewer->stopAnimation();
    QSignalSpy frameSpy(viewer, &ImageViewerV2::frameChanged);
    // With five frames, indexes 5 and -1 are refused.
    QVERIFY(!viewer->showAnimationFrame(5));
    QVERIFY(!viewer->showAnimationFrame(-1));
    QVERIFY(viewer->showAnimationFrame(0));
    // Seeking the frame already shown succeeds without announcing anything.
    QVERIFY(frameSpy.isEmpty());
    QVERIFY(viewer->showAnimationFrame(3));
    QVERIFY(viewer->showAnimationFrame(1));
    // From 1, the first prev gives 0 and the second wraps to 4; next then wraps back to 0.
    viewer->prevFrame();
    viewer->prevFrame();
    viewer->nextFrame();
    QCOMPARE(movie->current, 0);
    QVector<int> shown;
    for (const QVariantList &arguments : qAsConst(frameSpy))
        shown << arguments.at(0).toInt();
    QCOMPARE(shown, QVector<int>({ 3, 1, 0, 4, 0 }));
}

void TestImageViewerV2::seekingAnUnreachableFrameEnds()
{
    auto owned = colouredMovie(4);
    owned->stride = 2;
    FakeMovie *movie = owned.get();
    QVERIFY(viewer->showAnimation(std::move(owned)));
    viewer->stopAnimation();
    // Frame 3 cannot be reached here; the seek still returns true and leaves the movie on frame 0
    // or 2.
    QVERIFY(viewer->showAnimationFrame(3));
    QVERIFY(movie->current == 0 || movie->current == 2);
}

void TestImageViewerV2::invalidSourceIsRefused()
{
    showPixmap(filledPixmap(QSize(300, 200), Qt::yellow));
    int deletions = 0;
    auto movie = colouredMovie(3);
    movie->valid = false;
    movie->deletions = &deletions;
    QSignalSpy frameSpy(viewer, &ImageViewerV2::frameChanged);
    QVERIFY(!viewer->showAnimation(std::move(movie)));
    // An invalid movie is refused and deleted exactly once. A null movie is refused too, and the
    // still image stays in place.
    QCOMPARE(deletions, 1);
    QVERIFY(!viewer->showAnimation(nullptr));
    QVERIFY(frameSpy.isEmpty());
    QVERIFY(!viewer->hasAnimation());
    QCOMPARE(viewer->sourceSize(), QSize(300, 200));
}

void TestImageViewerV2::sourceOfNullFramesIsNoImage()
{
    QVector<FakeMovie::Frame> frames = { { Qt::red, QSize() }, { Qt::green, QSize() } };
    QSignalSpy rangeSpy(viewer, &ImageViewerV2::scaleRangeChanged);
    QVERIFY(viewer->showAnimation(std::make_unique<FakeMovie>(frames)));
    QVERIFY(viewer->hasAnimation());
    // Frames of null size count as an animation but not as an image.
    QVERIFY(!viewer->hasImage());
    viewer->stopAnimation();
    viewer->nextFrame();
    viewer->zoomIn();
    viewer->setFitWidth();
    window->resize(500, 400);
    // Whatever is done to the view, no scale range is announced and the source size stays empty.
    QVERIFY(rangeSpy.isEmpty());
    QCOMPARE(viewer->sourceSize(), QSize(0, 0));
}

KR_TEST_MAIN(TestImageViewerV2)
#include "tst_imageviewerv2.moc"
