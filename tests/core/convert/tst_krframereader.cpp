#include "krtestmain.h"

#include "imagebytes.h"
#include "krframereader.h"
#include "krimageutils.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"

#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using ImageBytes::TiffLayout;

namespace {

// Blocks of the decoded image's size, filled with the pattern and freed: jemalloc hands a freed
// block of a size out again before fresh memory.
void leaveFreedBlocks(const QString &path, char pattern)
{
    const QImageReader reader(path);
    const QSize size = reader.size().expandedTo({ 1, 1 });
    const int depth = QImage(1, 1, reader.imageFormat()).depth();
    const size_t bytes = size_t((size.width() * depth + 31) / 32 * 4) * size_t(size.height());
    std::array<void *, 64> blocks {};
    for (void *&block : blocks)
        block = std::memset(std::malloc(bytes), pattern, bytes);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
}

// The batch's and the export's first read of the file while new blocks of memory start out
// holding the pattern (or, where glibc allocates, its complement, beyond glibc's per-thread cache
// of small blocks): pixels a decoder leaves alone then show it, not the zeros of memory fresh
// from the system.
QImage readWhileMemoryHolds(const QString &path, char pattern)
{
#ifdef __GLIBC__
    mallopt(M_PERTURB, uchar(pattern));
    const auto unperturbed = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
    leaveFreedBlocks(path, pattern);
    KRFrameReader reader(path);
    KRFrameReader::Memory memory;
    return reader.readFirstFrame(memory);
}

const QVector<QRgb> runPalette { qRgb(10, 20, 30), qRgb(255, 0, 0), qRgb(0, 255, 0) };

// 64 x 32 of index 0 but for three runs, bottom-up: four pixels of index 1 on the first row,
// three of index 2 from x = 20 on the second, two of index 1 on the third.
QImage runsOnIndexZero()
{
    QImage image(64, 32, QImage::Format_Indexed8);
    image.setColorTable(runPalette);
    image.fill(0u);
    for (const auto &[from, count, row, index] :
         { std::array { 0, 4, 31, 1 }, std::array { 20, 3, 30, 2 }, std::array { 0, 2, 29, 1 } })
        for (int x = from; x < from + count; ++x)
            image.setPixel(x, row, uint(index));
    return image;
}

// The bottom rows of the image as stored, the others cleared.
QImage bottomRowsOnly(const QImage &full, int rows, QRgb cleared)
{
    QImage image = full.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < full.height() - rows; ++y)
        for (int x = 0; x < full.width(); ++x)
            image.setPixel(x, y, cleared);
    return image;
}

QImage filledImage(QImage::Format format, QRgb colour)
{
    QImage image(64, 32, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

} // namespace

class TestKRFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void everyWritableFormatReads_data();
    void everyWritableFormatReads();
    void refusedCanvasIsNeverLaidOut();
    void headerCanvas_data();
    void headerCanvas();
    void oversizedImageIsRefusedUnread_data();
    void oversizedImageIsRefusedUnread();
    void tiffPageIsRefusedByItsOwnStrips();
    void bitmapPixelsLeftUnwrittenAreCleared_data();
    void bitmapPixelsLeftUnwrittenAreCleared();
    void corpusRunLengthBitmapsReadAlike();
    void keptMemoryOfALargeImageIsGivenBack_data();
    void keptMemoryOfALargeImageIsGivenBack();
};

void TestKRFrameReader::everyWritableFormatReads_data()
{
    QTest::addColumn<QByteArray>("format");
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        QTest::newRow(format.constData()) << format;
}

// Whatever Qt writes, the batch and the export read as Qt's own reader does: a reader that loses
// its place while counting (ICO) must not turn a sound file away.
void TestKRFrameReader::everyWritableFormatReads()
{
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture." + QString::fromLatin1(format));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(QImageWriter(path, format).write(picture));
    const QImage expected(path);
    QVERIFY(!expected.isNull());
    KRFrameReader reader(path);
    QVERIFY(reader.canRead());
    KRFrameReader::Memory memory;
    QCOMPARE(reader.readFirstFrame(memory).convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

// Refused on the canvas its header declares (6815760 x 119). Asking Qt's WebP reader anything
// more would lay that canvas out, 3 GB, before the read fails: a refused file tells no size.
void TestKRFrameReader::refusedCanvasIsNeverLaidOut()
{
    KRFrameReader reader(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY(reader.storedSize().isEmpty());
    KRFrameReader::Memory memory;
    QVERIFY(reader.readFirstFrame(memory).isNull());
    QVERIFY(reader.readFrame(2).isNull());
}

void TestKRFrameReader::headerCanvas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("canvas");
    // Qt's reader lays out 8192 x 29798 pixels for this file, whose frame says 8192 x 769.
    const QByteArray bigScreen = QByteArray::fromBase64("AAD///8JACBmdHkA/yz+/wEDAYMAAAAANGY=");
    const QByteArray gif("GIF89a\x80\x00\x40\x00\x00\x00\x00", 13);
    const QByteArray webp
        = krtest::readFile(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QTest::newRow("named .gif, no signature") << "a.gif" << bigScreen << QSize(8192, 29798);
    QTest::newRow("named .GIF") << "a.GIF" << bigScreen << QSize(8192, 29798);
    QTest::newRow("a GIF by its signature") << "a.png" << gif << QSize(128, 64);
    QTest::newRow("a WebP") << "a.webp" << webp << QSize(6815760, 119);
    QTest::newRow("an MNG's frame")
        << "a.mng" << ImageBytes::mng(QSize(70000, 2), QImage(2, 2, QImage::Format_RGB32))
        << QSize(70000, 2);
    QTest::newRow("an ICNS file's largest image")
        << "a.icns"
        << ImageBytes::icns({ { "is32", QByteArray(768, '\x80') },
                              { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } })
        << QSize(17000, 17000);
    QTest::newRow("another file") << "a.png" << bigScreen << QSize();
    QTest::newRow("short") << "a.gif" << QByteArray("GIF89a\x80") << QSize();
}

// The canvas a GIF's or WebP's header declares, read without asking Qt's reader anything.
void TestKRFrameReader::headerCanvas()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, canvas);
    QTemporaryDir dir;
    QCOMPARE(KRImageUtils::headerCanvas(krtest::writeFile(dir.filePath(name), bytes)), canvas);
}

void TestKRFrameReader::oversizedImageIsRefusedUnread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    const QImage frame(20, 10, QImage::Format_RGB32);
    QTest::newRow("a wide MNG") << "wide.mng" << ImageBytes::mng(QSize(70000, 2), frame) << true;
    QTest::newRow("a large MNG") << "large.mng" << ImageBytes::mng(QSize(17000, 17000), frame)
                                 << true;
    QTest::newRow("an MNG") << "small.mng" << ImageBytes::mng(QSize(20, 10), frame) << false;
    QTest::newRow("an ICNS holding a large PNG")
        << "large.icns"
        << ImageBytes::icns({ { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } }) << true;
    QTest::newRow("an ICNS") << "small.icns"
                             << ImageBytes::icns({ { "ic07", ImageBytes::encoded(frame, "PNG") } })
                             << false;
    QTest::newRow("a TIFF in strips of what the pixel limit takes")
        << "limit.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsAtTheLimit() }) << false;
    QTest::newRow("a TIFF in strips of a byte more")
        << "over.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsOverTheLimit() }) << true;
}

// Qt's MNG and ICNS readers tell no size before they decode; every reader of the program refuses
// such a file on what its header declares, and a TIFF on the strips or tiles libtiff would set
// aside.
void TestKRFrameReader::oversizedImageIsRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QImageReader reader(krtest::writeFile(dir.filePath(name), bytes));
    QCOMPARE(KRImageUtils::declaresOversizedImage(reader), refused);
}

// Each page is held to its own strips; the batch reserves for the largest of them.
void TestKRFrameReader::tiffPageIsRefusedByItsOwnStrips()
{
    QTemporaryDir dir;
    const TiffLayout small { { 4, 4 } };
    const QString path = krtest::writeFile(
        dir.filePath("pages.tif"),
        ImageBytes::tiffDirectories({ small, ImageBytes::stripsOverTheLimit(), small }));
    KRFrameReader reader(path);
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.largestTiffBlock(), (qint64(1) << 30) + 1);
    QList<int> refused;
    for (int frame = 1; frame <= 3; ++frame) {
        const KRLogCapture log;
        reader.readFrame(frame);
        if (!log.messages().filter("Image too large:").isEmpty())
            refused << frame;
    }
    QCOMPARE(refused, QList<int> { 2 });
}

void TestKRFrameReader::bitmapPixelsLeftUnwrittenAreCleared_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    const QByteArray runs8("\x04\x01\x00\x02\x10\x01\x03\x02\x00\x00\x02\x01\x00\x01", 14);
    const QByteArray runs4("\x04\x11\x00\x02\x10\x01\x03\x22\x00\x00\x02\x11\x00\x01", 14);
    const QSize size(64, 32);
    constexpr int rle8 = 1;
    constexpr int rle4 = 2;
    const QRgb indexZero = runPalette.first();
    QTest::newRow("8-bit runs skipping pixels")
        << ImageBytes::bitmap(size, 8, rle8, runPalette, runs8) << runsOnIndexZero();
    QTest::newRow("4-bit runs skipping pixels")
        << ImageBytes::bitmap(size, 4, rle4, runPalette, runs4) << runsOnIndexZero();
    QImage indexOne(size, QImage::Format_Indexed8);
    indexOne.setColorTable(runPalette);
    indexOne.fill(1u);
    QTest::newRow("8-bit rows cut short")
        << ImageBytes::bitmap(size, 8, 0, runPalette, QByteArray(10 * 64, '\x01'))
        << bottomRowsOnly(indexOne, 10, indexZero);
    QByteArray red;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        red.append("\x00\x00\xff", 3);
    QTest::newRow("24-bit rows cut short, opaque")
        << ImageBytes::bitmap(size, 24, 0, {}, red)
        << bottomRowsOnly(filledImage(QImage::Format_RGB32, qRgb(255, 0, 0)), 10, qRgb(0, 0, 0));
    QByteArray halfRed;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        halfRed.append("\x00\x00\xff\x80", 4);
    QTest::newRow("32-bit rows cut short, with alpha")
        << ImageBytes::alphaBitmap(size, halfRed)
        << bottomRowsOnly(filledImage(QImage::Format_ARGB32, qRgba(255, 0, 0, 128)), 10, 0);
}

// Qt's BMP reader leaves the pixels that run-length codes skip, or that a cut file lacks, as the
// memory it decodes into held them; they must read the same every time.
void TestKRFrameReader::bitmapPixelsLeftUnwrittenAreCleared()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath("unwritten.bmp"), file);
    QCOMPARE(readWhileMemoryHolds(path, '\x5a').convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void TestKRFrameReader::corpusRunLengthBitmapsReadAlike()
{
    KR_CORPUS_FOLDER(folder, "/bmp");
    const QStringList names = folder.entryList({ "*rletrns.bmp" });
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        const QImage first = readWhileMemoryHolds(folder.filePath(name), '\x55');
        QVERIFY2(!first.isNull(), qPrintable(name));
        QVERIFY2(readWhileMemoryHolds(folder.filePath(name), '\xaa') == first, qPrintable(name));
    }
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<bool>("kept");
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << true;
    QTest::newRow("a 16000 x 16000 scan") << QSize(16000, 16000) << false;
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack()
{
    QFETCH(QSize, photo);
    QFETCH(bool, kept);
    KRFrameReader::Memory memory;
    memory.size = qsizetype(photo.width()) * photo.height() * 4;
    memory.bytes.reset(static_cast<uchar *>(std::malloc(memory.size)));
    QVERIFY(memory.bytes);
    memory.trim();
    QCOMPARE(bool(memory.bytes), kept);
    QCOMPARE(memory.size, kept ? qsizetype(photo.width()) * photo.height() * 4 : 0);
}

KR_TEST_MAIN(TestKRFrameReader)
#include "tst_krframereader.moc"
