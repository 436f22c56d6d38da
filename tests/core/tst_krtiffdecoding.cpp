/*
 * Tests KRTiffDecoding::largestBlock. It reads the TIFF directories on a device and returns a byte
 * count for the largest strip or tile of the given page, or 0 when the page is missing or the
 * bytes are not a TIFF it can read. ImageBytes::tiffDirectories builds each test file from
 * TiffLayout values.
 */
#include "krtestmain.h"

#include "imagebytes.h"
#include "krtiffdecoding.h"

#include <QBuffer>

using ImageBytes::TiffLayout;

Q_DECLARE_METATYPE(QVector<TiffLayout>)

class TestKRTiffDecoding : public QObject
{
    Q_OBJECT

private slots:
    void largestBlock_data();
    void largestBlock();
    void devicePositionIsKept();
};

void TestKRTiffDecoding::largestBlock_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("image");
    QTest::addColumn<qint64>("block");
    const auto tiff = [](const QVector<TiffLayout> &pages) {
        return ImageBytes::tiffDirectories(pages);
    };
    // A 100 x 50 page with the layout's defaults; the first row shows these to be one sample in a
    // single strip, which is 5000 bytes.
    const TiffLayout small { { 100, 50 } };
    // The shape of a broken file that libtiff would otherwise ask 172 GB for.
    const TiffLayout hugeSamples { { 65535, 900 }, 65535, 40 };
    QTest::newRow("one strip") << tiff({ small }) << 0 << qint64(100 * 50);
    // Eight rows per strip gives 8 rows × 100 pixels × 3 samples = 2400 bytes.
    QTest::newRow("strips of 8 rows, 3 samples")
        << tiff({ { { 100, 50 }, 3, 8 } }) << 0 << qint64(8 * 100 * 3);
    // A rows-per-strip value above the height counts as the height, so the block is the whole 100
    // × 50 page.
    QTest::newRow("rows per strip beyond the height")
        << tiff({ { { 100, 50 }, 1, 1000 } }) << 0 << qint64(100 * 50);
    QTest::newRow("tiles of 16 x 16, 3 samples")
        << tiff({ { { 100, 50 }, 3, 0, { 16, 16 } } }) << 0 << qint64(16 * 16 * 3);
    // Separate planes are counted up to four at a time: three planes give 100 × 50 × 3, and six
    // give 100 × 50 × 4.
    QTest::newRow("3 samples in planes of their own")
        << tiff({ { { 100, 50 }, 3, 0, {}, true } }) << 0 << qint64(100 * 50 * 3);
    QTest::newRow("6 samples in planes of their own: four planes at once")
        << tiff({ { { 100, 50 }, 6, 0, {}, true } }) << 0 << qint64(100 * 50 * 4);
    // The count needs 64 bits: 40 rows × 65535 wide × 65535 samples is far above what 32 bits
    // hold.
    QTest::newRow("65535 samples a pixel")
        << tiff({ hugeSamples }) << 0 << qint64(40) * 65535 * 65535;
    QTest::newRow("the second page")
        << tiff({ small, hugeSamples }) << 1 << qint64(40) * 65535 * 65535;
    // Only the requested page counts, so page 0 of the same file gives 100 × 50 = 5000.
    QTest::newRow("the first page of two") << tiff({ small, hugeSamples }) << 0 << qint64(5000);
    QTest::newRow("beyond the last page") << tiff({ small }) << 1 << qint64(0);
    QTest::newRow("not a TIFF") << QByteArray("GIF89a and more") << 0 << qint64(0);
    // The first eight bytes keep the header but none of the directory, so the answer is 0.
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

// Qt's reader goes on reading the same device afterwards.
void TestKRTiffDecoding::devicePositionIsKept()
{
    QByteArray bytes = ImageBytes::tiffDirectories({ TiffLayout { { 10, 10 } } });
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.seek(5));
    // The answer is right even though reading starts at position 5, and the position is put back
    // afterwards.
    QCOMPARE(KRTiffDecoding::largestBlock(device, 0), qint64(100));
    QCOMPARE(device.pos(), qint64(5));
}

KR_TEST_MAIN(TestKRTiffDecoding)
#include "tst_krtiffdecoding.moc"
