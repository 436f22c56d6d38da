/*
 * Tests KRGifSavingHelper, which writes QImage frames as a GIF either through begin, addFrame and
 * end or in one call through saveImage. The checks cover which canvas sizes are held, how frames
 * of another shape are fitted to the canvas, that pure primaries keep their colour, and when a
 * looping block is written. They also check that refused or failed saves leave no file behind.
 * Each test works in a fresh temporary directory and reads its file back with QImageReader or
 * gifstream::parse.
 */
#include "krtestmain.h"

#include "filesizelimit.h"
#include "gifstream.h"
#include "krgifsavinghelper.h"
#include "krtestfiles.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Three bands from top to bottom: red, green, blue.
QImage bands(int width, int height)
{
    QImage image = filled(width, height, Qt::red);
    // Rows from height / 3 turn green and from 2 × height / 3 blue; for 300 rows that is red 0–99,
    // green 100–199 and blue 200–299.
    for (int y = height / 3; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y < 2 * height / 3 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    return image;
}

} // namespace

class TestKRGifSavingHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void canvasOfAtLeast16_data();
    void canvasOfAtLeast16();
    void frameOfAnotherShapeIsFitted_data();
    void frameOfAnotherShapeIsFitted();
    void primaryColoursKeepTheirColour();
    void saveImageLoopsOnlyWithADelay_data();
    void saveImageLoopsOnlyWithADelay();
    void saveImageRefusesSmallOrNullImages();
    void unwritablePathFails();
    void failedWriteRemovesPartialFile();
    void nonAsciiNameLandsUnderItsName();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKRGifSavingHelper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestKRGifSavingHelper::canvasOfAtLeast16_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("15 x 200") << QSize(15, 200) << false;
    QTest::newRow("200 x 15") << QSize(200, 15) << false;
    QTest::newRow("16 x 16") << QSize(16, 16) << true;
    QTest::newRow("65535 x 16") << QSize(65535, 16) << true;
    QTest::newRow("16 x 65536") << QSize(16, 65536) << false;
}

void TestKRGifSavingHelper::canvasOfAtLeast16()
{
    QFETCH(QSize, canvas);
    QFETCH(bool, accepted);
    QCOMPARE(KRGifSavingHelper::holdsCanvas(canvas), accepted);
    const QString path = m_dir->filePath("canvas.gif");
    KRGifSavingHelper helper;
    QCOMPARE(helper.begin(canvas.width(), canvas.height(), path, 10), accepted);
    QImage frame = filled(canvas.width(), canvas.height(), Qt::yellow);
    QCOMPARE(helper.addFrame(frame, 10), accepted);
    QCOMPARE(helper.end(), accepted);
    QCOMPARE(QFileInfo::exists(path), accepted);
}

void TestKRGifSavingHelper::frameOfAnotherShapeIsFitted_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<QRect>("covered");
    QTest::addColumn<QRgb>("middle");
    // 200 × 100 has twice the canvas's aspect, so it scales to 100 × 50 and is centred vertically
    // at y 25.
    QTest::newRow("wider: scaled to 100 x 50 at (0, 25)")
        << filled(200, 100, Qt::green) << QRect(0, 25, 100, 50) << qRgb(0, 255, 0);
    // 100 × 300 is not scaled but drawn at (0, -100), so the canvas shows rows 100–199, the green
    // band.
    QTest::newRow("taller: drawn at (0, -100), middle third kept")
        << bands(100, 300) << QRect(0, 0, 100, 100) << qRgb(0, 255, 0);
    // An empty QRect contains no point, so the whole column must be black.
    QTest::newRow("null: all black") << QImage() << QRect() << qRgb(0, 0, 0);
}

void TestKRGifSavingHelper::frameOfAnotherShapeIsFitted()
{
    QFETCH(QImage, frame);
    QFETCH(QRect, covered);
    QFETCH(QRgb, middle);
    KRGifSavingHelper helper;
    QVERIFY(helper.begin(100, 100, m_dir->filePath("fit.gif"), 10));
    QVERIFY(helper.addFrame(frame, 10));
    QVERIFY(helper.end());
    // addFrame replaces the caller's image with the fitted 100 × 100 canvas, which is what the
    // loop inspects.
    QCOMPARE(frame.size(), QSize(100, 100));
    for (int y = 0; y < 100; ++y) {
        const QRgb expected = covered.contains(50, y) ? middle : qRgb(0, 0, 0);
        QCOMPARE(frame.pixel(50, y), expected);
    }
}

void TestKRGifSavingHelper::primaryColoursKeepTheirColour()
{
    const QString path = m_dir->filePath("rgb.gif");
    KRGifSavingHelper helper;
    QVERIFY(helper.begin(32, 32, path, 10));
    QImage red = filled(32, 32, Qt::red);
    // The 64 × 64 green frame is fitted to the 32 × 32 canvas; each decoded frame must keep its
    // exact primary at both corners.
    QImage green = filled(64, 64, Qt::green);
    QImage blue = filled(32, 32, Qt::blue);
    QVERIFY(helper.addFrame(red, 5));
    QVERIFY(helper.addFrame(green, 5));
    QVERIFY(helper.addFrame(blue, 5));
    QVERIFY(helper.end());

    QImageReader reader(path);
    const QRgb expected[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) };
    for (QRgb colour : expected) {
        const QImage frame = reader.read();
        QCOMPARE(frame.size(), QSize(32, 32));
        QCOMPARE(frame.pixel(0, 0), colour);
        QCOMPARE(frame.pixel(31, 31), colour);
    }
}

void TestKRGifSavingHelper::saveImageLoopsOnlyWithADelay_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("loops");
    // A delay of 0 leaves out the looping block, and any other delay loops; in both cases the
    // delay is stored as the frame's delay.
    QTest::newRow("export's delay 0") << 0 << false;
    QTest::newRow("delay 10") << 10 << true;
}

void TestKRGifSavingHelper::saveImageLoopsOnlyWithADelay()
{
    QFETCH(int, delay);
    QFETCH(bool, loops);
    const QString path = m_dir->filePath("still.gif");
    QVERIFY(KRGifSavingHelper::saveImage(filled(20, 16, Qt::magenta), path, delay));
    const gifstream::Stream stream = gifstream::parse(krtest::readFile(path));
    QVERIFY(stream.valid);
    QCOMPARE(stream.loops, loops);
    QCOMPARE(stream.frames.size(), 1);
    QCOMPARE(stream.frames.first().delay, delay);
}

void TestKRGifSavingHelper::saveImageRefusesSmallOrNullImages()
{
    const QString path = m_dir->filePath("small.gif");
    // Null images and images under 16 pixels on a side are refused before any file is created.
    QVERIFY(!KRGifSavingHelper::saveImage(QImage(), path, 10));
    QVERIFY(!KRGifSavingHelper::saveImage(filled(15, 40, Qt::red), path, 10));
    QVERIFY(!QFileInfo::exists(path));
}

void TestKRGifSavingHelper::unwritablePathFails()
{
    const QString path = m_dir->filePath("missing/a.gif");
    KRGifSavingHelper helper;
    QVERIFY(!helper.begin(16, 16, path, 10));
    QImage frame = filled(16, 16, Qt::red);
    QVERIFY(!helper.addFrame(frame, 10));
    QVERIFY(!helper.end());
    QVERIFY(!KRGifSavingHelper::saveImage(frame, path, 10));
}

void TestKRGifSavingHelper::failedWriteRemovesPartialFile()
{
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    const QString path = m_dir->filePath("full.gif");
    {
        // 128 × 128 random pixels cannot fit under FileSizeLimit(4096), so the save fails; the
        // limit ends with the block, and the partial file must already be gone.
        const FileSizeLimit limit(4096);
        QVERIFY(!KRGifSavingHelper::saveImage(noise, path, 10));
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestKRGifSavingHelper::nonAsciiNameLandsUnderItsName()
{
    // Latin, CJK and Cyrillic letters in the name; the file must be listed under exactly this
    // name.
    const QString path = m_dir->filePath(QStringLiteral("ÆØÅ 日本 ёж.gif"));
    QVERIFY(KRGifSavingHelper::saveImage(filled(16, 16, Qt::cyan), path, 10));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).contains(QFileInfo(path).fileName()));
}

KR_TEST_MAIN(TestKRGifSavingHelper)
#include "tst_krgifsavinghelper.moc"
