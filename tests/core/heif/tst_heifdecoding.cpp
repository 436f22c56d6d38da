#include "krtestmain.h"

#include "heifdecoding.h"
#include "heifitemstructure.h"
#include "heifwriter.h"

using Chroma = HeifWriter::Coding::Chroma;
using Coding = HeifWriter::Coding;

Q_DECLARE_METATYPE(HeifWriter::Coding)

class TestHeifDecoding : public QObject
{
    Q_OBJECT

private slots:
    void pixelsHold_data();
    void pixelsHold();
    void gridHoldsItsTilesBeside();
};

void TestHeifDecoding::pixelsHold_data()
{
    QTest::addColumn<Coding>("coding");
    QTest::addColumn<int>("quarterBytes");
    // Measured: libheif's peak heap decoding 6000 x 4000 into 32-bit RGBA, a pixel, in quarters
    // of a byte: RGB planes and the 32-bit image (8-bit 7.0, 10-bit 13.0 with 8-bit planes
    // between), with alpha 8.0 and 16.0; 4:4:4 while libde265 decodes (7.22 and 13.22).
    QTest::newRow("8-bit 4:2:0") << Coding { Chroma::Yuv420, 8, false } << 28;
    QTest::newRow("8-bit 4:2:2") << Coding { Chroma::Yuv422, 8, false } << 28;
    QTest::newRow("8-bit 4:4:4") << Coding { Chroma::Yuv444, 8, false } << 29;
    QTest::newRow("8-bit grey") << Coding { Chroma::Monochrome, 8, false } << 28;
    QTest::newRow("8-bit 4:2:0 with alpha") << Coding { Chroma::Yuv420, 8, true } << 32;
    QTest::newRow("10-bit 4:2:0") << Coding { Chroma::Yuv420, 10, false } << 52;
    QTest::newRow("10-bit 4:2:2") << Coding { Chroma::Yuv422, 10, false } << 52;
    QTest::newRow("10-bit 4:4:4") << Coding { Chroma::Yuv444, 10, false } << 53;
    QTest::newRow("10-bit grey") << Coding { Chroma::Monochrome, 10, false } << 52;
    QTest::newRow("10-bit 4:2:2 with alpha") << Coding { Chroma::Yuv422, 10, true } << 64;
}

// What libheif holds a pixel for the depth, chroma and alpha the item's configuration tells.
void TestHeifDecoding::pixelsHold()
{
    QFETCH(Coding, coding);
    QFETCH(int, quarterBytes);
    const QSize size(128, 96);
    const QByteArray file = HeifWriter::codedFile(size, coding);
    const HeifItemStructure structure(file);
    QCOMPARE(structure.topLevelImages().size(), 1);
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 held = HeifDecoding::heldBytes(structure, structure.topLevelImages().first())
        - 2 * file.size() - HeifDecoding::decoderBytes;
    QCOMPARE(held, (pixels * quarterBytes + 3) / 4);
}

// libheif lays a grid out in RGB planes and decodes up to four tiles beside them at once; the
// 32-bit image comes after.
void TestHeifDecoding::gridHoldsItsTilesBeside()
{
    const QByteArray tile = HeifWriter::codedFile({ 64, 64 }, { Chroma::Yuv420, 10, false });
    const QByteArray grid = HeifWriter::gridFile(tile, 2, 2, { 126, 126 }, { 126, 126 });
    const HeifItemStructure structure(grid);
    QCOMPARE(structure.topLevelImages().size(), 1);
    const qint64 held = HeifDecoding::heldBytes(structure, structure.topLevelImages().first())
        - 2 * grid.size() - HeifDecoding::decoderBytes;
    // Each tile: 10-bit 4:2:0 planes and RGB planes, 3 + 6 bytes a pixel; the grid's RGB planes
    // 6 bytes a pixel.
    QCOMPARE(held, qint64(126 * 126 * 6 + 4 * 64 * 64 * 9));
}

KR_TEST_MAIN(TestHeifDecoding)
#include "tst_heifdecoding.moc"
