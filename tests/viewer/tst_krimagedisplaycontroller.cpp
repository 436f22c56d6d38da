/*
 * Tests a controller that shows one image as the single pixmap item of a QGraphicsView's scene and
 * covers scaling, fit-to-view, zooming, rotation, cropping, pixel updates and scroll reporting.
 * Before each test, init builds a fresh 500 by 500 view, attaches a new controller and waits until
 * the window is on screen. Each test drives the controller through its public calls. It then reads
 * the picture back from the scene through shownImage, and checks that picture's size or chosen
 * pixels, the scroll bars or the emitted signal against worked expectations.
 */
#include "krtestmain.h"

#include "krimagedisplaycontroller.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QScrollBar>

namespace {

// Every pixel different: red counts columns, green counts rows.
QImage patternImage(QSize size, QImage::Format format = QImage::Format_ARGB32)
{
    // Red and green wrap at 256, so only images up to 256 pixels wide and tall have all pixels
    // different; qRgb makes every pixel opaque.
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

QImage filledImage(QSize size, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

class TestKRImageDisplayController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setImageShowsItAtScaleOne();
    void nothingToScaleWithoutAnImage();
    void fitToViewFitsTheWholePicture_data();
    void fitToViewFitsTheWholePicture();
    void zoomByKeepsTheMiddleOfTheView();
    void zoomToRectIsCappedAndScrollsToTheCorner_data();
    void zoomToRectIsCappedAndScrollsToTheCorner();
    void rotationPreviewsAndCommits();
    void committedRotationSurvivesRescaling();
    void cropTakesTheSameRectangleFromEitherCorner();
    void updatePixelsCopiesColourAndKeepsAlpha();
    void updatePixelsRefusesAnotherSizeOrDepth_data();
    void updatePixelsRefusesAnotherSizeOrDepth();
    void updatePixelsFromBuffer_data();
    void updatePixelsFromBuffer();
    void scrollValuesAreSetAndReported();

private:
    QSize shownSize() const;
    QImage shownImage() const;

    // The view is created before the controller, which is given the view's pointer and puts its
    // item into the view's scene.
    std::unique_ptr<QGraphicsView> view;
    std::unique_ptr<KRImageDisplayController> controller;
};

void TestKRImageDisplayController::init()
{
    view = std::make_unique<QGraphicsView>();
    view->resize(500, 500);
    controller = std::make_unique<KRImageDisplayController>(view.get());
    view->show();
    // Waiting for exposure gives the viewport its real size before any test runs, which fitToView,
    // zoomToRect and the scroll bar checks depend on.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void TestKRImageDisplayController::cleanup()
{
    // The controller is released before the view it was built on, so it never outlives that view.
    controller.reset();
    view.reset();
}

// Returns a null image unless the scene holds exactly one item; that item is taken to be the
// controller's pixmap item.
QImage TestKRImageDisplayController::shownImage() const
{
    const QList<QGraphicsItem *> items = view->scene()->items();
    if (items.size() != 1)
        return QImage();
    return static_cast<QGraphicsPixmapItem *>(items.first())->pixmap().toImage();
}

QSize TestKRImageDisplayController::shownSize() const
{
    return shownImage().size();
}

void TestKRImageDisplayController::setImageShowsItAtScaleOne()
{
    // The scene and its one item already exist before any image is set.
    QVERIFY(view->scene());
    QCOMPARE(view->scene()->items().size(), 1);
    controller->setImage(patternImage(QSize(1000, 500)));
    QCOMPARE(shownSize(), QSize(1000, 500));
    QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 1000, 500));
    // A scale of 0.5 turns the 1000 by 500 picture into 500 by 250, and the scene rectangle
    // shrinks with it.
    controller->setScale(0.5);
    QCOMPARE(shownSize(), QSize(500, 250));
    QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 500, 250));
    // A new image starts again at scale 1, giving 300 by 200 rather than 150 by 100, and
    // zoomBy(2.0) then doubles that to 600 by 400.
    controller->setImage(patternImage(QSize(300, 200)));
    QCOMPARE(shownSize(), QSize(300, 200));
    controller->zoomBy(2.0);
    QCOMPARE(shownSize(), QSize(600, 400));
}

void TestKRImageDisplayController::nothingToScaleWithoutAnImage()
{
    // Without an image, every scaling call must leave the item in place with a null pixmap.
    controller->setScale(2.0);
    controller->zoomBy(2.0);
    controller->fitToView();
    controller->zoomToRect(QRect(0, 0, 10, 10));
    QVERIFY(shownImage().isNull());
    QCOMPARE(view->scene()->items().size(), 1);
}

void TestKRImageDisplayController::fitToViewFitsTheWholePicture_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("fitted");
    // Each row takes the smaller of the two ratios against the 500 by 500 view: 1000 by 500 gives
    // 0.5 and 1, so 0.5; 400 by 1000 gives 1.25 and 0.5, so 0.5; 50 by 25 gives 10 and 20, so 10.
    QTest::newRow("wide: width decides") << QSize(1000, 500) << QSize(500, 250);
    QTest::newRow("tall: height decides") << QSize(400, 1000) << QSize(200, 500);
    QTest::newRow("small: enlarged") << QSize(50, 25) << QSize(500, 250);
}

void TestKRImageDisplayController::fitToViewFitsTheWholePicture()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, fitted);
    controller->setImage(patternImage(imageSize));
    // Setting scale 3 first checks that fitToView replaces a scale already set.
    controller->setScale(3.0);
    controller->fitToView();
    QCOMPARE(shownSize(), fitted);
}

void TestKRImageDisplayController::zoomByKeepsTheMiddleOfTheView()
{
    controller->setImage(patternImage(QSize(2000, 2000)));
    QScrollBar *horizontal = view->horizontalScrollBar();
    horizontal->setValue(300);
    const int page = horizontal->pageStep();
    controller->zoomBy(1.5);
    QCOMPARE(shownSize(), QSize(3000, 3000));
    // The point at the middle of the page must stay in the middle, so the new value is (300 +
    // page/2) * 1.5 - page/2 = 450 + page/4; a page of 480 gives 570.
    QCOMPARE(horizontal->value(), int(0.5 * page * 0.5 + 300 * 1.5));
}

void TestKRImageDisplayController::zoomToRectIsCappedAndScrollsToTheCorner_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("zoomed");
    QTest::addColumn<QPoint>("scroll");
    // Against the 500 by 500 view, a 50 by 50 rectangle would give 10, which is capped at 2 and so
    // makes 2000 by 1000. The top-left corner (100, 60) doubles to a scroll of (200, 120). Size is
    // taken as the distance between corners: 400 across gives 500/400 = 1.25, which beats 100 down
    // giving 5. In the tall row, x = 40 scrolls to 40 * 1.25 = 50.
    QTest::newRow("50 x 50: capped to 2")
        << QRect(QPoint(100, 60), QPoint(150, 110)) << QSize(2000, 1000) << QPoint(200, 120);
    QTest::newRow("corners reversed")
        << QRect(QPoint(150, 110), QPoint(100, 60)) << QSize(2000, 1000) << QPoint(200, 120);
    QTest::newRow("wide rectangle: width decides")
        << QRect(QPoint(0, 0), QPoint(400, 100)) << QSize(1250, 625) << QPoint(0, 0);
    QTest::newRow("tall rectangle: height decides")
        << QRect(QPoint(40, 0), QPoint(140, 400)) << QSize(1250, 625) << QPoint(50, 0);
}

void TestKRImageDisplayController::zoomToRectIsCappedAndScrollsToTheCorner()
{
    QFETCH(QRect, rect);
    QFETCH(QSize, zoomed);
    QFETCH(QPoint, scroll);
    controller->setImage(patternImage(QSize(1000, 500)));
    controller->zoomToRect(rect);
    QCOMPARE(shownSize(), zoomed);
    QCOMPARE(view->horizontalScrollBar()->value(), scroll.x());
    QCOMPARE(view->verticalScrollBar()->value(), scroll.y());
}

void TestKRImageDisplayController::rotationPreviewsAndCommits()
{
    controller->setImage(patternImage(QSize(300, 100)));
    // A preview adds its angle to the committed one without storing it, so a preview of 0 returns
    // to 300 by 100.
    controller->rotate(90, true);
    QCOMPARE(shownSize(), QSize(100, 300));
    controller->rotate(0, true);
    QCOMPARE(shownSize(), QSize(300, 100));

    // Each committed quarter turn adds to the last, so the size alternates through 90, 180, 270
    // and 360 degrees.
    const QVector<QSize> committed { { 100, 300 }, { 300, 100 }, { 100, 300 }, { 300, 100 } };
    for (const QSize &size : committed) {
        controller->rotate(90, false);
        QCOMPARE(shownSize(), size);
    }
    // 360 stays 360: a further quarter turn gives 90 again.
    controller->rotate(90, false);
    QCOMPARE(shownSize(), QSize(100, 300));
    // The preview of -90 adds to the committed 90 and gives 0, so the picture shows unrotated.
    controller->rotate(-90, true);
    QCOMPARE(shownSize(), QSize(300, 100));
}

void TestKRImageDisplayController::committedRotationSurvivesRescaling()
{
    controller->setImage(patternImage(QSize(300, 100)));
    controller->rotate(90, false);
    // Scale 0.5 acts on the rotated 100 by 300 picture, giving 50 by 150. The updatePixels call
    // keeps the rotation, while setImage clears it.
    controller->setScale(0.5);
    QCOMPARE(shownSize(), QSize(50, 150));
    controller->updatePixels(filledImage(QSize(300, 100), qRgb(255, 0, 0)));
    QCOMPARE(shownSize(), QSize(50, 150));
    controller->setImage(patternImage(QSize(300, 100)));
    controller->setScale(0.5);
    QCOMPARE(shownSize(), QSize(150, 50));
}

void TestKRImageDisplayController::cropTakesTheSameRectangleFromEitherCorner()
{
    const QImage source = patternImage(QSize(200, 100));
    // Both corner points lie inside the QRect, so the crop is 100 by 50.
    const QImage expected = source.copy(QRect(QPoint(10, 20), QPoint(109, 69)));
    // All three corner orders, including swapped rows only, must give the same rectangle.
    for (const QRect &rect :
         { QRect(QPoint(10, 20), QPoint(109, 69)), QRect(QPoint(109, 69), QPoint(10, 20)),
           QRect(QPoint(10, 69), QPoint(109, 20)) }) {
        controller->setImage(source);
        controller->crop(rect);
        // The pixmap's image can come back in another format, so it is converted before
        // comparison.
        QCOMPARE(shownImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
    // After a crop the 100 by 50 result is the picture, so scale 2 gives 200 by 100.
    controller->setScale(2.0);
    QCOMPARE(shownSize(), QSize(200, 100));
}

void TestKRImageDisplayController::updatePixelsCopiesColourAndKeepsAlpha()
{
    QImage image = filledImage(QSize(4, 3), qRgba(0, 0, 255, 255));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    controller->setImage(image);
    // At scale 2 the 4 by 3 image shows as 8 by 6, and shown pixel (4, 4) comes from image pixel
    // (2, 2).
    controller->setScale(2.0);
    controller->updatePixels(filledImage(QSize(4, 3), qRgba(255, 0, 0, 0)));
    const QImage shown = shownImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(8, 6));
    // Colour comes from the source and alpha from the current image, so the source's alpha of 0 is
    // ignored and the opaque blue pixel turns opaque red, while pixel (0, 0) keeps alpha 0.
    QCOMPARE(shown.pixel(4, 4), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
}

void TestKRImageDisplayController::updatePixelsRefusesAnotherSizeOrDepth_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QImage>("source");
    const QRgb red = qRgb(255, 0, 0);
    // A size mismatch in either direction, or a 24-bit source or image, must leave the shown pixel
    // in the image's own colour.
    QTest::newRow("smaller source")
        << filledImage(QSize(4, 3), 0xff0000ff) << filledImage(QSize(2, 2), red);
    QTest::newRow("larger source")
        << filledImage(QSize(4, 3), 0xff0000ff) << filledImage(QSize(40, 30), red);
    QTest::newRow("24-bit source") << filledImage(QSize(4, 3), 0xff0000ff)
                                   << filledImage(QSize(4, 3), red, QImage::Format_RGB888);
    QTest::newRow("24-bit image") << filledImage(QSize(4, 3), 0xff0000ff, QImage::Format_RGB888)
                                  << filledImage(QSize(4, 3), red);
}

void TestKRImageDisplayController::updatePixelsRefusesAnotherSizeOrDepth()
{
    QFETCH(QImage, image);
    QFETCH(QImage, source);
    controller->setImage(image);
    controller->updatePixels(source);
    QCOMPARE(shownImage().pixel(1, 1), qRgb(0, 0, 255));
}

void TestKRImageDisplayController::updatePixelsFromBuffer_data()
{
    QTest::addColumn<int>("imageFormat");
    QTest::addColumn<int>("bufferFormat");
    QTest::addColumn<int>("bufferWidth");
    QTest::addColumn<int>("bufferHeight");
    QTest::addColumn<int>("bytesPerLine");
    QTest::addColumn<bool>("copied");
    const int argb = QImage::Format_ARGB32;
    const int rgb24 = QImage::Format_RGB888;
    // A zero bytesPerLine is still copied for an ARGB32 buffer, whose rows this test packs at
    // width times four.
    QTest::newRow("ARGB32 into ARGB32") << argb << argb << 4 << 3 << 0 << true;
    // Sixteen bytes per row is more than the 12 needed by four 3-byte pixels, so the padding is
    // skipped and the copy goes ahead.
    QTest::newRow("24-bit padded rows into ARGB32") << argb << rgb24 << 4 << 3 << 16 << true;
    QTest::newRow("ARGB32 into 24-bit") << rgb24 << argb << 4 << 3 << 0 << true;
    QTest::newRow("unsupported buffer")
        << argb << int(QImage::Format_RGB16) << 4 << 3 << 8 << false;
    QTest::newRow("unsupported image")
        << int(QImage::Format_RGB32) << argb << 4 << 3 << 16 << false;
    // A buffer with fewer rows or columns than the 4 by 3 image is refused.
    QTest::newRow("buffer too short") << argb << argb << 4 << 2 << 16 << false;
    QTest::newRow("buffer too narrow") << argb << argb << 3 << 3 << 12 << false;
    // Eight bytes per row cannot hold four 3-byte pixels, so the buffer is refused.
    QTest::newRow("rows shorter than pixels") << argb << rgb24 << 4 << 3 << 8 << false;
}

// Byte by byte: the first three bytes of each pixel come from the buffer's pixel.
void TestKRImageDisplayController::updatePixelsFromBuffer()
{
    QFETCH(int, imageFormat);
    QFETCH(int, bufferFormat);
    QFETCH(int, bufferWidth);
    QFETCH(int, bufferHeight);
    QFETCH(int, bytesPerLine);
    QFETCH(bool, copied);
    const QImage image = filledImage(QSize(4, 3), qRgb(10, 20, 30), QImage::Format(imageFormat));
    controller->setImage(image);
    const int pixelBytes = bufferFormat == QImage::Format_ARGB32 ? 4 : 3;
    // ARGB32 rows are packed at four bytes a pixel whatever bytesPerLine says, while 24-bit rows
    // use bytesPerLine as given.
    const int lineBytes = bufferFormat == QImage::Format_ARGB32 ? bufferWidth * 4 : bytesPerLine;
    QByteArray buffer(qMax(lineBytes, 1) * bufferHeight, char(0));
    for (int y = 0; y < bufferHeight; ++y)
        for (int x = 0; x < bufferWidth && x * pixelBytes + 2 < lineBytes; ++x)
            for (int b = 0; b < 3; ++b)
                buffer[y * lineBytes + x * pixelBytes + b] = char(100 + 10 * b + x + 5 * y);

    controller->updatePixelsFromBuffer(reinterpret_cast<const uchar *>(buffer.constData()),
                                       bufferWidth, bufferHeight, bytesPerLine,
                                       QImage::Format(bufferFormat));
    const QImage shown = shownImage().convertToFormat(QImage::Format(imageFormat));
    const int shownPixelBytes = imageFormat == QImage::Format_RGB888 ? 3 : 4;
    // Checks pixel (3, 2), whose copied bytes are 100 + 10b + 3 + 10, that is 113, 123 and 133.
    const uchar *pixel = shown.constScanLine(2) + 3 * shownPixelBytes;
    const uchar *original = image.constScanLine(2) + 3 * shownPixelBytes;
    for (int b = 0; b < 3; ++b)
        QCOMPARE(int(pixel[b]), copied ? 100 + 10 * b + 3 + 10 : int(original[b]));
}

void TestKRImageDisplayController::scrollValuesAreSetAndReported()
{
    controller->setImage(patternImage(QSize(2000, 2000)));
    // Setting both bars emits twice, once per bar. The last signal carries the controller and both
    // new values, and the first still reports x at the horizontal bar's minimum.
    QSignalSpy scrollSpy(controller.get(), &KRImageDisplayController::controllerScrollValueChanged);
    controller->setScrollValue(120, 340);
    QCOMPARE(view->horizontalScrollBar()->value(), 120);
    QCOMPARE(view->verticalScrollBar()->value(), 340);
    QCOMPARE(scrollSpy.count(), 2);
    QCOMPARE(scrollSpy.last().at(0).value<KRImageDisplayController *>(), controller.get());
    QCOMPARE(scrollSpy.last().at(1).toInt(), 120);
    QCOMPARE(scrollSpy.last().at(2).toInt(), 340);
    QCOMPARE(scrollSpy.first().at(1).toInt(), view->horizontalScrollBar()->minimum());
    // refresh is only run with an image shown; nothing about it is asserted.
    controller->refresh();
}

KR_TEST_MAIN(TestKRImageDisplayController)
#include "tst_krimagedisplaycontroller.moc"
