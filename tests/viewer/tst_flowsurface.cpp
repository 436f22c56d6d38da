/*
 * Tests the FlowSurface helpers that build the image a slide is drawn from. blendPixel mixes two
 * colours by a weight out of 256. makeSurface fits a picture into the slide and stores it
 * transposed: slide x becomes the surface row, and slide y becomes the surface column. Along each
 * row come a third of a slide of background, the picture, then a background or reflection part up
 * to twice the slide height. makePlaceholder fills the same layout with a framed gradient.
 */
#include "krtestmain.h"

#include "flowsurface.h"

using namespace FlowSurface;

namespace {

const QRgb blue = qRgb(0, 0, 255);
const int slideW = 150;
const int slideH = 200;
// Surface column that holds the slide's top row.
const int pictureStart = slideH / 3; // 66
// First surface column after the slide's bottom row, where a reflection begins.
const int reflectionStart = slideH + pictureStart; // 266

// Every pixel different, so that a pixel in the wrong place shows.
QImage patternImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    return image;
}

QImage filledImage(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

int brightness(QRgb pixel)
{
    // Sum of the three channels, from 0 to 765; it is only used to compare how light two pixels
    // are.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

} // namespace

class TestFlowSurface : public QObject
{
    Q_OBJECT

private slots:
    void blendPixelMixesEachChannel_data();
    void blendPixelMixesEachChannel();
    void surfaceHoldsTheSlideTransposed();
    void pictureIsFittedAndCentred();
    void withoutReflectionTheLowerPartIsBackground();
    void reflectionStartsAtHalfStrengthAndFades();
    void blurredReflectionKeepsThePicture();
    void placeholderIsAFramedDiagonalGradient();
};

void TestFlowSurface::blendPixelMixesEachChannel_data()
{
    QTest::addColumn<QRgb>("a");
    QTest::addColumn<QRgb>("b");
    QTest::addColumn<int>("t");
    QTest::addColumn<QRgb>("blended");
    // t is the weight of a out of 256: 256 gives a alone and 0 gives b alone.
    QTest::newRow("all of a") << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 256 << qRgb(10, 20, 30);
    QTest::newRow("all of b") << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 0 << qRgb(200, 100, 50);
    // Red is (255 * 128 + 0 * 128) / 256 = 127.5, which truncates to 127; blue works out the same.
    QTest::newRow("half, each quotient truncated")
        << qRgb(255, 0, 0) << qRgb(0, 0, 255) << 128 << qRgb(127, 0, 127);
    // Red is (10 * 77 + 200 * 179) / 256 = 36570 / 256 = 142.8, which gives 142. Green gives 75
    // and blue gives 43 the same way.
    QTest::newRow("uneven") << qRgb(10, 20, 30) << qRgb(200, 100, 50) << 77 << qRgb(142, 75, 43);
    // The input alpha of 0 is not carried over: the result comes back opaque.
    QTest::newRow("alpha becomes opaque")
        << qRgba(255, 255, 255, 0) << QRgb(0) << 256 << qRgb(255, 255, 255);
}

void TestFlowSurface::blendPixelMixesEachChannel()
{
    QFETCH(QRgb, a);
    QFETCH(QRgb, b);
    QFETCH(int, t);
    QFETCH(QRgb, blended);
    QCOMPARE(blendPixel(a, b, t), blended);
}

void TestFlowSurface::surfaceHoldsTheSlideTransposed()
{
    const QImage picture = patternImage(QSize(slideW, slideH));
    const QImage surface = makeSurface(picture, slideW, slideH, blue, 0);
    // The 150 slide columns become 150 surface rows, and the surface is 2 * 200 = 400 wide.
    QCOMPARE(surface.size(), QSize(2 * slideH, slideW));
    QCOMPARE(surface.format(), QImage::Format_RGB32);
    for (const QPoint &p : { QPoint(0, 0), QPoint(3, 5), QPoint(149, 199), QPoint(70, 120) })
        QCOMPARE(surface.pixel(pictureStart + p.y(), p.x()), picture.pixel(p));
    // The columns on each side of the picture hold the background colour.
    QCOMPARE(surface.pixel(pictureStart - 1, 10), blue);
    QCOMPARE(surface.pixel(pictureStart + slideH, 10), blue);
}

void TestFlowSurface::pictureIsFittedAndCentred()
{
    // 300 x 200 fitted into 150 x 200 is 150 x 100, 50 rows below the slide's top.
    const QImage surface
        = makeSurface(filledImage(QSize(300, 200), qRgb(255, 0, 0)), slideW, slideH, blue, 0);
    // Scale 0.5 gives 150 x 100, centred in 200 rows with (200 - 100) / 2 = 50 background rows
    // above. Slide rows 50 to 149 are therefore picture, across the full width.
    QCOMPARE(surface.pixel(pictureStart + 49, 75), blue);
    QCOMPARE(surface.pixel(pictureStart + 50, 75), qRgb(255, 0, 0));
    QCOMPARE(surface.pixel(pictureStart + 149, 0), qRgb(255, 0, 0));
    QCOMPARE(surface.pixel(pictureStart + 150, 75), blue);
}

void TestFlowSurface::withoutReflectionTheLowerPartIsBackground()
{
    const QImage surface = makeSurface(filledImage(QSize(slideW, slideH), qRgb(255, 255, 255)),
                                       slideW, slideH, blue, 0);
    // In reflection mode 0, every column after the slide is background; every seventh slide column
    // is sampled.
    for (int x = 0; x < slideW; x += 7)
        for (int pos = reflectionStart; pos < 2 * slideH; ++pos)
            QCOMPARE(surface.pixel(pos, x), blue);
}

void TestFlowSurface::reflectionStartsAtHalfStrengthAndFades()
{
    const QImage picture = patternImage(QSize(slideW, slideH));
    const QImage surface = makeSurface(picture, slideW, slideH, blue, 1);
    const int length = 2 * slideH - reflectionStart; // 134
    for (int y : { 0, 1, 67, length - 1 }) {
        // Strength falls linearly from 128, which is half of 256, towards 0 over the 134 columns.
        // At y = 67 it is (17152 - 8576) / 134 = 64.
        const int strength = (128 * length - 128 * y) / length;
        // Reflection column y mirrors slide row slideH - 1 - y, so the picture's bottom row is
        // reflected first.
        QCOMPARE(surface.pixel(reflectionStart + y, 20),
                 blendPixel(picture.pixel(20, slideH - 1 - y), blue, strength));
    }
    // Adding a reflection leaves the picture itself unchanged.
    QCOMPARE(surface.pixel(pictureStart + 10, 20), picture.pixel(20, 10));
}

void TestFlowSurface::blurredReflectionKeepsThePicture()
{
    const QImage picture = patternImage(QSize(slideW, slideH));
    const QImage mirrored = makeSurface(picture, slideW, slideH, blue, 1);
    const QImage blurred = makeSurface(picture, slideW, slideH, blue, 2);
    // In surface coordinates the rectangle spans columns 0 to reflectionStart across all 150 rows.
    // Modes 1 and 2 must agree there and differ only after it.
    const QRect pictureArea(0, 0, reflectionStart, slideW);
    QCOMPARE(blurred.copy(pictureArea), mirrored.copy(pictureArea));
    const QRect reflectionArea(reflectionStart, 0, 2 * slideH - reflectionStart, slideW);
    QVERIFY(blurred.copy(reflectionArea) != mirrored.copy(reflectionArea));
    // Blurring smooths the pattern: neighbours differ less than in the sharp reflection.
    const auto roughness = [](const QImage &surface) {
        int sum = 0;
        for (int x = 1; x < slideW; ++x)
            sum += qAbs(qGreen(surface.pixel(300, x)) - qGreen(surface.pixel(300, x - 1)))
                + qAbs(qBlue(surface.pixel(300, x)) - qBlue(surface.pixel(300, x - 1)));
        return sum;
    };
    QVERIFY(roughness(blurred) < roughness(mirrored));
}

void TestFlowSurface::placeholderIsAFramedDiagonalGradient()
{
    const QImage surface = makePlaceholder(slideW, slideH, blue, 0);
    QCOMPARE(surface.size(), QSize(2 * slideH, slideW));
    const auto slidePixel = [&surface](int x, int y) {
        return surface.pixel(pictureStart + y, x);
    };
    // The frame is a uniform (64, 64, 64), sampled at the left, top and right edges.
    QCOMPARE(slidePixel(2, 100), qRgb(64, 64, 64));
    QCOMPARE(slidePixel(75, 2), qRgb(64, 64, 64));
    QCOMPARE(slidePixel(slideW - 2, 100), qRgb(64, 64, 64));
    QVERIFY(brightness(slidePixel(75, 20)) < brightness(slidePixel(75, 100)));
    // Brightness rises from top to bottom of the slide.
    QVERIFY(brightness(slidePixel(75, 100)) < brightness(slidePixel(75, 180)));
    // Slightly diagonal: along a row it brightens to the right.
    QVERIFY(brightness(slidePixel(20, 100)) < brightness(slidePixel(130, 100)));
    const QRgb middle = slidePixel(75, 100);
    // The gradient is grey: all three channels are equal.
    QVERIFY(qRed(middle) == qGreen(middle) && qGreen(middle) == qBlue(middle));
    // Outside the slide the placeholder shows the background, as a real picture would.
    QCOMPARE(surface.pixel(pictureStart - 1, 75), blue);
}

KR_TEST_MAIN(TestFlowSurface)
#include "tst_flowsurface.moc"
