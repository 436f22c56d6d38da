/*
 * Tests two parts of KRSavingHeler. letterbox centres an image on a black canvas of a given size
 * and crops whatever overhangs it. holds says whether an output format can store an image of a
 * given size. Each letterbox case compares every canvas pixel with the coordinate image shifted by
 * the expected top-left corner, so both placement and black margins are checked.
 */
#include "krtestmain.h"

#include "krconvertsettings.h"
#include "krsavingheler.h"

namespace {

// Every pixel a different colour, so a test can tell which part of the image landed where.
QImage coordinateImage(int width, int height)
{
    // Red and green carry x and y, so pixels stay distinct for coordinates up to 255, which covers
    // every size used here; blue is fixed at 200.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 200));
    return image;
}

} // namespace

class TestKRSavingHeler : public QObject
{
    Q_OBJECT

private slots:
    void letterboxCentresOnBlack_data();
    void letterboxCentresOnBlack();
    void outputFormatsHoldTheirSizes_data();
    void outputFormatsHoldTheirSizes();
};

void TestKRSavingHeler::letterboxCentresOnBlack_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("topLeft");
    // The offset is half the difference in each direction: (20 - 10) / 2 = 5 and (16 - 10) / 2 =
    // 3.
    QTest::newRow("smaller: black all round") << QSize(20, 16) << QSize(10, 10) << QPoint(5, 3);
    // Half pixels are dropped: (10 - 3) / 2 = 3.5 gives 3, and (9 - 4) / 2 = 2.5 gives 2.
    QTest::newRow("odd margins truncate") << QSize(10, 9) << QSize(3, 4) << QPoint(3, 2);
    // A negative offset crops: (20 - 60) / 2 = -20 hides 20 rows above the canvas and 20 below it.
    QTest::newRow("taller: top and bottom cut") << QSize(20, 20) << QSize(20, 60) << QPoint(0, -20);
    // (20 - 31) / 2 = -5.5 becomes -5, so 5 columns are cut on the left and 6 on the right.
    QTest::newRow("wider: both sides cut") << QSize(20, 20) << QSize(31, 20) << QPoint(-5, 0);
    QTest::newRow("same size") << QSize(16, 16) << QSize(16, 16) << QPoint(0, 0);
}

void TestKRSavingHeler::letterboxCentresOnBlack()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, image);
    QFETCH(QPoint, topLeft);
    const QImage source = coordinateImage(image.width(), image.height());
    const QImage boxed = KRSavingHeler().letterbox(canvas.width(), canvas.height(), source);
    QCOMPARE(boxed.size(), canvas);
    // The result is RGBA8888 even though the source here is RGB32.
    QCOMPARE(boxed.format(), QImage::Format_RGBA8888);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Maps each canvas pixel back into the source; any pixel outside the source must be
            // black.
            const QPoint inSource = QPoint(x, y) - topLeft;
            const QRgb expected
                = source.rect().contains(inSource) ? source.pixel(inSource) : qRgb(0, 0, 0);
            QCOMPARE(boxed.pixel(x, y), expected);
        }
    }
}

void TestKRSavingHeler::outputFormatsHoldTheirSizes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("held");
    const int jpeg = KRConvertSettings::Jpeg;
    const int gif = KRConvertSettings::Gif;
    const int webp = KRConvertSettings::Webp;
    // JPEG holds up to 65500 on a side, while PNG and BMP below hold up to 65535.
    QTest::newRow("JPEG, 65500 wide") << jpeg << QSize(65500, 16) << true;
    QTest::newRow("JPEG, 65501 high") << jpeg << QSize(16, 65501) << false;
    QTest::newRow("format 9 is JPEG, 65501 wide") << 9 << QSize(65501, 16) << false;
    QTest::newRow("PNG, 65535 wide") << int(KRConvertSettings::Png) << QSize(65535, 16) << true;
    QTest::newRow("BMP, 65535 high") << int(KRConvertSettings::Bmp) << QSize(16, 65535) << true;
    // Each side is within PNG's 65535, so the refusal comes from the product of the two sides
    // alone.
    QTest::newRow("PNG, over the pixel limit")
        << int(KRConvertSettings::Png) << QSize(16385, 16384) << false;
    QTest::newRow("GIF, 16 x 16") << gif << QSize(16, 16) << true;
    // GIF has a lower bound as well: 16 wide is held and 15 wide is not.
    QTest::newRow("GIF, 15 wide") << gif << QSize(15, 64) << false;
    QTest::newRow("GIF, 65535 wide") << gif << QSize(65535, 16) << true;
    // WebP's side limit is lower, the same 16383 that KRWebpSavingHelper::holdsCanvas accepts in
    // its own tests.
    QTest::newRow("WebP, 16383 high") << webp << QSize(16, 16383) << true;
    QTest::newRow("WebP, 16384 wide") << webp << QSize(16384, 16) << false;
}

void TestKRSavingHeler::outputFormatsHoldTheirSizes()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(bool, held);
    QCOMPARE(KRSavingHeler::holds(format, size), held);
}

KR_TEST_MAIN(TestKRSavingHeler)
#include "tst_krsavingheler.moc"
