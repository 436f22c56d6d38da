#include "krtestmain.h"

#include "imagebytes.h"
#include "krframereader.h"
#include "krimagelimits.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "krtestmemory.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdlib>

using ImageBytes::TiffLayout;

namespace {

// The batch's and the export's first read of the file while new blocks of memory of the decoded
// image's size start out holding the pattern: pixels a decoder leaves alone then show it.
QImage readWhileMemoryHolds(const QString &path, char pattern)
{
    const QImageReader sizeReader(path);
    // A top-down bitmap declares a negative height.
    const QSize declared = sizeReader.size();
    const QSize size = QSize(declared.width(), std::abs(declared.height())).expandedTo({ 1, 1 });
    const int depth = QImage(1, 1, sizeReader.imageFormat()).depth();
    const size_t bytes = size_t((size.width() * depth + 31) / 32 * 4) * size_t(size.height());
    const krtest::MemoryHoldingPattern holding(bytes, pattern);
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

// The rows of the image from first to last kept, the others cleared.
QImage rowsOnly(const QImage &full, int first, int last, QRgb cleared)
{
    QImage image = full.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width() && (y < first || y > last); ++x)
            image.setPixel(x, y, cleared);
    return image;
}

// The bottom rows of the image as stored, the others cleared.
QImage bottomRowsOnly(const QImage &full, int rows, QRgb cleared)
{
    return rowsOnly(full, full.height() - rows, full.height() - 1, cleared);
}

// A top-down bitmap stores its top row first: a cut file keeps its top rows.
QImage topRowsOnly(const QImage &full, int rows, QRgb cleared)
{
    return rowsOnly(full, 0, rows - 1, cleared);
}

// The same bitmap as a DIB: without its 14-byte file header.
QByteArray dibOf(const QByteArray &bitmap)
{
    return bitmap.mid(14);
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
    void screenOfARefusedGifIsNeverLaidOut();
    void tiffPageIsRefusedByItsOwnStrips();
    void refusedFileIsNeverAskedItsSize_data();
    void refusedFileIsNeverAskedItsSize();
    void bitmapPixelsLeftUnwrittenAreCleared_data();
    void bitmapPixelsLeftUnwrittenAreCleared();
    void corpusRunLengthBitmapsReadAlike();
    void keptMemoryOfALargeImageIsGivenBack_data();
    void keptMemoryOfALargeImageIsGivenBack();
    void memoryATurnedPhotographLeftIsGivenBack_data();
    void memoryATurnedPhotographLeftIsGivenBack();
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

// Qt's GIF reader, offered a file named .gif, lays out the screen it declares as soon as the
// stream reaches an image, signature or not, and refuses the file when no image data follows
// (1 GiB here, before anything is reserved for it): such a file is read by its content and never
// offered to that reader.
void TestKRFrameReader::screenOfARefusedGifIsNeverLaidOut()
{
    QTemporaryDir dir;
    const QString path
        = krtest::writeFile(dir.filePath("screen.gif"), ImageBytes::gifScreenWithoutImageData());
    const krtest::ResidentPeak peak;
    if (!peak.valid())
        QSKIP("the peak resident size cannot be set back here");
    const KRFrameReader reader(path);
    QVERIFY(!reader.canRead());
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY2(peak.growth() < 256 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
}

void TestKRFrameReader::refusedFileIsNeverAskedItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Asking Qt's PNG reader its size inflates and copies every text chunk: the batch asks it
    // (and the tile list) before the texts are counted. 160 texts of 7 MB in a 1.1 MB file
    // ended the batch with bad_alloc past 3.4 GB; these 192 MB are past the budget too.
    QTest::newRow("a PNG whose compressed text inflates past the budget")
        << "texts.png" << ImageBytes::pngWithCompressedTexts(32, 6000000);
    QTest::newRow("a PNG whose compressed text before its pixels inflates past the budget")
        << "first.png" << ImageBytes::pngWithCompressedTexts(32, 6000000, true);
}

// What the count refuses is never asked its size, which the reader would decode to tell.
void TestKRFrameReader::refusedFileIsNeverAskedItsSize()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath(name), bytes);
    QImageReader counted(path);
    QVERIFY(KRImageLimits::declaresOversizedImage(counted));
    const KRFrameReader reader(path);
    QVERIFY(!reader.storedSize().isValid());
    // The tile list asks the size to scale to: told by the file's header, the reader has read
    // nothing of the file.
    QImageReader tile(path);
    QCOMPARE(KRImageLimits::declaredSize(tile), QSize(16, 16));
    QCOMPARE(tile.device()->pos(), qint64(0));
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
    QCOMPARE(reader.largestTiffBlock(), (qint64(1) << 30) + 1 - 1321 * 50 * 4);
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
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    const QByteArray runs8("\x04\x01\x00\x02\x10\x01\x03\x02\x00\x00\x02\x01\x00\x01", 14);
    const QByteArray runs4("\x04\x11\x00\x02\x10\x01\x03\x22\x00\x00\x02\x11\x00\x01", 14);
    const QSize size(64, 32);
    const QSize topDown(64, -32);
    constexpr int rle8 = 1;
    constexpr int rle4 = 2;
    const QRgb indexZero = runPalette.first();
    QTest::newRow("8-bit runs skipping pixels")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 8, rle8, runPalette, runs8)
        << runsOnIndexZero();
    QTest::newRow("4-bit runs skipping pixels")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 4, rle4, runPalette, runs4)
        << runsOnIndexZero();
    QImage indexOne(size, QImage::Format_Indexed8);
    indexOne.setColorTable(runPalette);
    indexOne.fill(1u);
    const QByteArray indexOneRows(10 * 64, '\x01');
    QTest::newRow("8-bit rows cut short")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 8, 0, runPalette, indexOneRows)
        << bottomRowsOnly(indexOne, 10, indexZero);
    QByteArray red;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        red.append("\x00\x00\xff", 3);
    const QImage allRed = filledImage(QImage::Format_RGB32, qRgb(255, 0, 0));
    QTest::newRow("24-bit rows cut short, opaque")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 24, 0, {}, red)
        << bottomRowsOnly(allRed, 10, qRgb(0, 0, 0));
    QByteArray halfRed;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        halfRed.append("\x00\x00\xff\x80", 4);
    QTest::newRow("32-bit rows cut short, with alpha")
        << "unwritten.bmp" << ImageBytes::alphaBitmap(size, halfRed)
        << bottomRowsOnly(filledImage(QImage::Format_ARGB32, qRgba(255, 0, 0, 128)), 10, 0);
    // Qt's reader tells a top-down bitmap's height as stored, negative, and decodes it into an
    // image of its own; a DIB is the same bitmap without its file header.
    QImage oneBitIndexOne(size, QImage::Format_Mono);
    oneBitIndexOne.setColorTable(runPalette.mid(0, 2));
    oneBitIndexOne.fill(1u);
    const QVector<QPair<QString, QByteArray>> topDownCut {
        { "24-bit", ImageBytes::bitmap(topDown, 24, 0, {}, red) },
        { "8-bit", ImageBytes::bitmap(topDown, 8, 0, runPalette, indexOneRows) },
        { "1-bit",
          ImageBytes::bitmap(topDown, 1, 0, runPalette.mid(0, 2), QByteArray(80, '\xff')) },
    };
    const QVector<QImage> topDownExpected {
        topRowsOnly(allRed, 10, qRgb(0, 0, 0)),
        topRowsOnly(indexOne, 10, indexZero),
        topRowsOnly(oneBitIndexOne, 10, indexZero),
    };
    for (int i = 0; i < topDownCut.size(); ++i) {
        const auto &[depth, bitmap] = topDownCut.at(i);
        QTest::addRow("%s top-down rows cut short", qPrintable(depth))
            << "topdown.bmp" << bitmap << topDownExpected.at(i);
        QTest::addRow("%s top-down rows cut short, as a DIB", qPrintable(depth))
            << "topdown.dib" << dibOf(bitmap) << topDownExpected.at(i);
    }
    // Index 200 on odd columns, past the three colours of the table: opaque black, as Qt's own
    // conversions to RGB32 show it, whatever reads or writes the image.
    QByteArray pastTheTable;
    QImage expectedPastTheTable = indexOne.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            pastTheTable.append(x % 2 ? '\xc8' : '\x01');
            if (x % 2)
                expectedPastTheTable.setPixel(x, y, qRgb(0, 0, 0));
        }
    QTest::newRow("8-bit indices past the colour table")
        << "pasttable.bmp" << ImageBytes::bitmap(size, 8, 0, runPalette, pastTheTable)
        << expectedPastTheTable;
}

// Qt's BMP reader leaves the pixels that run-length codes skip, or that a cut file lacks, as the
// memory it decodes into held them; they must read the same every time.
void TestKRFrameReader::bitmapPixelsLeftUnwrittenAreCleared()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath(name), file);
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
void TestKRFrameReader::memoryATurnedPhotographLeftIsGivenBack_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("kept");
    QTest::newRow("upright") << 1 << true;
    QTest::newRow("upside down (3)") << 3 << false;
    QTest::newRow("turned a quarter clockwise (6)") << 6 << false;
}

// Qt's reader turns a photograph upright into an image of its own: the memory it was decoded
// into would otherwise be held, unused, beside the rest of its conversion (a 100 MP photograph
// on its side to WebP held 2185 MiB, past twice the budget, where upright it held 1797).
void TestKRFrameReader::memoryATurnedPhotographLeftIsGivenBack()
{
    QFETCH(int, orientation);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(
        dir.filePath("photo.jpg"),
        ImageBytes::jpegWithOrientation(QImage(40, 30, QImage::Format_RGB32), orientation));
    KRFrameReader reader(path);
    KRFrameReader::Memory memory;
    const QImage photo = reader.readFirstFrame(memory);
    QCOMPARE(photo.size(), orientation == 6 ? QSize(30, 40) : QSize(40, 30));
    QCOMPARE(memory.size > 0, kept);
    QCOMPARE(bool(memory.bytes), kept);
}

#include "tst_krframereader.moc"
