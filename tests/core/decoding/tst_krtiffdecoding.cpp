#include "krtestmain.h"

#include "imagebytes.h"
#include "krtiffblocks.h"
#include "krtiffdecoding.h"

#include <QBuffer>
#include <QHash>

using ImageBytes::TiffLayout;

Q_DECLARE_METATYPE(QVector<TiffLayout>)

namespace {

// Counts the reads that start at each position: libtiff reads the header at every walk over the
// directories.
class ReadCountingBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    int readsAt(qint64 position) const { return m_reads.value(position); }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        ++m_reads[pos()];
        return QBuffer::readData(data, size);
    }

private:
    QHash<qint64, int> m_reads;
};

// Pages of 4 x 4, 4 x 5, ...: each image's block tells which it is.
QVector<TiffLayout> growingPages(int count)
{
    QVector<TiffLayout> pages(count, TiffLayout { {} });
    for (int page = 0; page < count; ++page)
        pages[page].size = { 4, 4 + page };
    return pages;
}

constexpr int growingPageCount = 50;

} // namespace

class TestKRTiffDecoding : public QObject
{
    Q_OBJECT

private slots:
    void largestBlock_data();
    void largestBlock();
    void heldWhileDecoding_data();
    void heldWhileDecoding();
    void devicePositionIsKept();
    void directoriesAreWalkedOnce_data();
    void directoriesAreWalkedOnce();
};

void TestKRTiffDecoding::largestBlock_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("image");
    QTest::addColumn<qint64>("block");
    const auto tiff = [](const QVector<TiffLayout> &pages) {
        return ImageBytes::tiffDirectories(pages);
    };
    const TiffLayout small { { 100, 50 } };
    // The shape of a broken file that libtiff would otherwise ask 172 GB for.
    const TiffLayout hugeSamples { { 65535, 900 }, 65535, 40 };
    QTest::newRow("one strip") << tiff({ small }) << 0 << qint64(100 * 50);
    QTest::newRow("strips of 8 rows, 3 samples")
        << tiff({ { { 100, 50 }, 3, 8 } }) << 0 << qint64(8 * 100 * 3);
    QTest::newRow("rows per strip beyond the height")
        << tiff({ { { 100, 50 }, 1, 1000 } }) << 0 << qint64(100 * 50);
    QTest::newRow("tiles of 16 x 16, 3 samples")
        << tiff({ { { 100, 50 }, 3, 0, { 16, 16 } } }) << 0 << qint64(16 * 16 * 3);
    QTest::newRow("3 samples in planes of their own")
        << tiff({ { { 100, 50 }, 3, 0, {}, true } }) << 0 << qint64(100 * 50 * 3);
    QTest::newRow("6 samples in planes of their own: four planes at once")
        << tiff({ { { 100, 50 }, 6, 0, {}, true } }) << 0 << qint64(100 * 50 * 4);
    QTest::newRow("65535 samples a pixel")
        << tiff({ hugeSamples }) << 0 << qint64(40) * 65535 * 65535;
    QTest::newRow("two strips that beside the image make 2^30 bytes")
        << tiff({ ImageBytes::stripsAtTheLimit() }) << 0 << (qint64(1) << 30) - 8192 * 32 * 4;
    QTest::newRow("two strips that beside the image make 2^30 + 1 bytes")
        << tiff({ ImageBytes::stripsOverTheLimit() }) << 0 << (qint64(1) << 30) + 1 - 1321 * 50 * 4;
    // libtiff reads one uncompressed strip a few rows at a time.
    QTest::newRow("one uncompressed strip of 2^30 bytes")
        << tiff({ { { 8192, 16 }, 8192 } }) << 0 << qint64(8192) * 8192;
    QTest::newRow("the second page")
        << tiff({ small, hugeSamples }) << 1 << qint64(40) * 65535 * 65535;
    QTest::newRow("the first page of two") << tiff({ small, hugeSamples }) << 0 << qint64(5000);
    QTest::newRow("beyond the last page") << tiff({ small }) << 1 << qint64(0);
    // Qt's reader skips to a page without reading the directories before it.
    const TiffLayout noSamples { { 100, 50 }, 0 };
    QTest::newRow("a page libtiff cannot read") << tiff({ small, noSamples }) << 1 << qint64(0);
    QTest::newRow("the page after one libtiff cannot read")
        << tiff({ small, noSamples, hugeSamples }) << 2 << qint64(40) * 65535 * 65535;
    QTest::newRow("not a TIFF") << QByteArray("GIF89a and more") << 0 << qint64(0);
    QTest::newRow("cut after the header") << tiff({ small }).left(8) << 0 << qint64(0);
}

void TestKRTiffDecoding::largestBlock()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, image);
    QFETCH(qint64, block);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRTiffDecoding::largestBlock(device, image), block);
}

void TestKRTiffDecoding::heldWhileDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pixelBytes");
    QTest::addColumn<qint64>("held");
    constexpr int grey = 1;
    constexpr int rgb = 2;
    constexpr int lzw = 5;
    const auto tiff = [](const TiffLayout &layout) {
        return ImageBytes::tiffDirectories({ layout });
    };
    const auto readAhead = [](int lineBytes) {
        return qint64(lineBytes) * 16 + 5000;
    };
    // Qt's reader reads these line by line into Grayscale16 or RGBX64: libtiff holds no
    // decoded strip, only raw bytes read ahead.
    QTest::newRow("16-bit grey in one LZW strip")
        << tiff({ { 12000, 12000 }, 1, 0, {}, false, 16, grey, lzw }) << 2
        << qint64(12000) * 12000 * 2 + readAhead(12000 * 2);
    QTest::newRow("16-bit RGB in one LZW strip")
        << tiff({ { 10328, 7746 }, 3, 0, {}, false, 16, rgb, lzw }) << 8
        << qint64(10328) * 7746 * 8 + readAhead(10328 * 6);
    QTest::newRow("16-bit RGB with alpha in one LZW strip")
        << tiff({ { 1000, 500 }, 4, 0, {}, false, 16, rgb, lzw }) << 8
        << qint64(1000) * 500 * 8 + readAhead(1000 * 8);
    QTest::newRow("16-bit RGB in planes of their own, one LZW strip each")
        << tiff({ { 1000, 500 }, 3, 0, {}, true, 16, rgb, lzw }) << 8
        << qint64(1000) * 500 * 8 + readAhead(1000 * 2);
    // No more than the strip it reads from.
    QTest::newRow("16-bit grey in strips of 2 rows")
        << tiff({ { 1000, 500 }, 1, 2, {}, false, 16, grey, lzw }) << 2
        << qint64(1000) * 500 * 2 + 1000 * 2 * 2;
    QTest::newRow("8-bit grey in one LZW strip")
        << tiff({ { 1000, 500 }, 1, 0, {}, false, 8, grey, lzw }) << 4
        << qint64(1000) * 500 * 4 + readAhead(1000);
    // Read tile by tile: a tile beside the image.
    QTest::newRow("16-bit grey in tiles")
        << tiff({ { 1000, 500 }, 1, 0, { 256, 256 }, false, 16, grey }) << 2
        << qint64(1000) * 500 * 2 + 256 * 256 * 2;
    // Through libtiff's RGBA interface: a whole decoded strip beside a 32-bit image (libtiff
    // cuts one uncompressed strip into strips of a few rows).
    QTest::newRow("8-bit RGB in strips of 250 rows")
        << tiff({ { 1000, 500 }, 3, 250, {}, false, 8, rgb }) << 4
        << qint64(1000) * 500 * 4 + 1000 * 250 * 3;
    QTest::newRow("16-bit grey with alpha in strips of 250 rows")
        << tiff({ { 1000, 500 }, 2, 250, {}, false, 16, grey }) << 4
        << qint64(1000) * 500 * 4 + 1000 * 250 * 4;
    QTest::newRow("16-bit grey, 3 samples, in strips of 250 rows")
        << tiff({ { 1000, 500 }, 3, 250, {}, false, 16, grey }) << 4
        << qint64(1000) * 500 * 4 + 1000 * 250 * 6;
}

// What Qt's reader decodes a page into, and what libtiff holds beside it on the way.
void TestKRTiffDecoding::heldWhileDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pixelBytes);
    QFETCH(qint64, held);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const KRTiffDecoding::Page page = KRTiffDecoding::page(device, 0);
    QCOMPARE(page.pixelBytes, pixelBytes);
    QCOMPARE(page.heldBytes(), held);
}

// Qt's reader goes on reading the same device afterwards.
void TestKRTiffDecoding::devicePositionIsKept()
{
    QByteArray bytes = ImageBytes::tiffDirectories({ TiffLayout { { 10, 10 } } });
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.seek(5));
    QCOMPARE(KRTiffDecoding::largestBlock(device, 0), qint64(100));
    QCOMPARE(device.pos(), qint64(5));
}

void TestKRTiffDecoding::directoriesAreWalkedOnce_data()
{
    QTest::addColumn<QVector<int>>("asked");
    QVector<int> everyImage;
    for (int image = 0; image < growingPageCount; ++image)
        everyImage.append(image);
    QTest::newRow("every image in turn") << everyImage;
    QTest::newRow("the largest of all, then every image") << QVector<int> { -1 } + everyImage;
    QTest::newRow("the last image, then the first") << QVector<int> { growingPageCount - 1, 0 };
}

// A reader going through the pages of a long file must not walk its directories once a page:
// the time would grow with the square of their number.
void TestKRTiffDecoding::directoriesAreWalkedOnce()
{
    QFETCH(QVector<int>, asked);
    QByteArray bytes = ImageBytes::tiffDirectories(growingPages(growingPageCount));
    ReadCountingBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    KRTiffBlocks blocks(&device);
    for (const int image : asked) {
        if (image < 0)
            QCOMPARE(blocks.largestBlock(), qint64(4 * (4 + growingPageCount - 1)));
        else
            QCOMPARE(blocks.largestBlock(image), qint64(4 * (4 + image)));
    }
    QCOMPARE(device.readsAt(0), 1);
}

KR_TEST_MAIN(TestKRTiffDecoding)
#include "tst_krtiffdecoding.moc"
