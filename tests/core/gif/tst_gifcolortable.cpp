#include "krtestmain.h"

#include "gifcolortable.h"

#include <vector>

namespace {

// Red, green, blue and a fourth byte holding the pixel's position, which no step may move.
std::vector<uint8_t> pixelBytes(const QVector<QRgb> &colours)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < colours.size(); ++i) {
        const QRgb colour = colours.at(i);
        bytes.insert(
            bytes.end(),
            { uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour)), uint8_t(i) });
    }
    return bytes;
}

struct Split
{
    int component;
    int value;
};

// A four-entry table for the search: entry 1 (10, 0, 0) below red 15, entries 2 (20, 0, 0) and
// 3 (200, 0, 0) above it, split at red 100.
GifColorTable searchTable()
{
    GifColorTable table;
    table.bitDepth = 2;
    table.red[1] = 10;
    table.red[2] = 20;
    table.red[3] = 200;
    table.splitValue[1] = 15;
    table.splitValue[2] = 0;
    table.splitValue[3] = 100;
    return table;
}

} // namespace

Q_DECLARE_METATYPE(QVector<Split>)

class TestGifColorTable : public QObject
{
    Q_OBJECT

private slots:
    void medianCut_data();
    void medianCut();
    void nearestColor_data();
    void nearestColor();
    void equalValuesAlternateSides();
    void onlyChangedPixelsAreKept();
};

// Tables worked out by hand from the median-cut rules, with four entries (depth 2): entries 1
// to 3 under tree node 1, node 2 is forced to red 0 and node 3 splits entries 2 and 3.
void TestGifColorTable::medianCut_data()
{
    QTest::addColumn<QVector<QRgb>>("pixels");
    QTest::addColumn<QVector<QRgb>>("entries");
    QTest::addColumn<QVector<Split>>("splits");
    // k = 1 x 6 / 3 = 2 pixels go below the rank-2 red (100); means round half up.
    QTest::newRow("a third below the root, rounded means")
        << QVector<QRgb> { qRgb(200, 0, 0), qRgb(0, 0, 0),   qRgb(251, 0, 0),
                           qRgb(51, 0, 0),  qRgb(150, 0, 0), qRgb(100, 0, 0) }
        << QVector<QRgb> { qRgb(0, 0, 0), qRgb(26, 0, 0), qRgb(125, 0, 0), qRgb(226, 0, 0) }
        << QVector<Split> { { 0, 100 }, { 0, 0 }, { 0, 200 } };
    QTest::newRow("red and green tie: green; then red widest")
        << QVector<QRgb> { qRgb(0, 0, 10), qRgb(90, 90, 0), qRgb(30, 60, 5) }
        << QVector<QRgb> { qRgb(0, 0, 0), qRgb(0, 0, 10), qRgb(30, 60, 5), qRgb(90, 90, 0) }
        << QVector<Split> { { 1, 60 }, { 0, 0 }, { 0, 90 } };
    QTest::newRow("green and blue tie: green")
        << QVector<QRgb> { qRgb(0, 50, 50), qRgb(0, 0, 0), qRgb(10, 20, 40) }
        << QVector<QRgb> { qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(10, 20, 40), qRgb(0, 50, 50) }
        << QVector<Split> { { 1, 20 }, { 0, 0 }, { 1, 50 } };
    // k = 0 at both levels: the one pixel ends in the last entry, the others stay black.
    QTest::newRow("one pixel") << QVector<QRgb> { qRgb(40, 80, 120) }
                               << QVector<QRgb> { qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
                                                  qRgb(40, 80, 120) }
                               << QVector<Split> { { 1, 80 }, { 0, 0 }, { 1, 80 } };
}

void TestGifColorTable::medianCut()
{
    QFETCH(QVector<QRgb>, pixels);
    QFETCH(QVector<QRgb>, entries);
    QFETCH(QVector<Split>, splits);
    const std::vector<uint8_t> bytes = pixelBytes(pixels);
    GifColorTable table;
    buildColorTable(nullptr, bytes.data(), pixels.size(), 1, 2, table);
    QCOMPARE(table.bitDepth, 2);
    for (int entry = 0; entry < entries.size(); ++entry) {
        const QRgb built = qRgb(table.red[entry], table.green[entry], table.blue[entry]);
        QCOMPARE(QColor(built), QColor(entries.at(entry)));
    }
    for (int node = 1; node <= splits.size(); ++node) {
        QCOMPARE(int(table.splitComponent[node]), splits.at(node - 1).component);
        QCOMPARE(int(table.splitValue[node]), splits.at(node - 1).value);
    }
    QVERIFY(bytes == pixelBytes(pixels)); // the caller's pixels are left alone
}

void TestGifColorTable::nearestColor_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("entry");
    QTest::newRow("below the root split") << qRgb(14, 0, 0) << 1;
    QTest::newRow("tie: the first found stays") << qRgb(15, 0, 0) << 2;
    QTest::newRow("black never takes entry 0") << qRgb(0, 0, 0) << 1;
    QTest::newRow("far side") << qRgb(255, 9, 9) << 3;
}

void TestGifColorTable::nearestColor()
{
    QFETCH(QRgb, colour);
    QFETCH(int, entry);
    const GifColorTable table = searchTable();
    int bestIndex = 1;
    int bestDistance = 1000000;
    table.nearestColor(qRed(colour), qGreen(colour), qBlue(colour), bestIndex, bestDistance, 1);
    QCOMPARE(bestIndex, entry);
}

void TestGifColorTable::equalValuesAlternateSides()
{
    // All red 5; green tells the pixels apart. The pivot (green 2) goes to the end, the first
    // equal pixel stays above, the next goes down, and so on.
    std::vector<uint8_t> bytes
        = pixelBytes({ qRgb(5, 0, 0), qRgb(5, 1, 0), qRgb(5, 2, 0), qRgb(5, 3, 0), qRgb(5, 4, 0) });
    QCOMPARE(partitionPixels(bytes.data(), 0, 5, GifColorTable::Red, 2), size_t(2));
    const uint8_t greens[] = { 1, 3, 2, 0, 4 };
    for (size_t i = 0; i < 5; ++i) {
        QCOMPARE(bytes[i * 4 + 1], greens[i]);
        QCOMPARE(bytes[i * 4 + 3], uint8_t(i));
    }
}

void TestGifColorTable::onlyChangedPixelsAreKept()
{
    const std::vector<uint8_t> previous
        = pixelBytes({ qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(1, 1, 1) });
    std::vector<uint8_t> pixels
        = pixelBytes({ qRgb(1, 2, 3), qRgb(4, 5, 7), qRgb(7, 8, 9), qRgb(2, 1, 1) });
    pixels[3] = 99; // the fourth byte does not count as a change
    QCOMPARE(keepChangedPixels(previous.data(), pixels.data(), 4), size_t(2));
    const uint8_t kept[] = { 4, 5, 7, 2, 1, 1 };
    for (int i = 0; i < 6; ++i)
        QCOMPARE(pixels[size_t(i / 3 * 4 + i % 3)], kept[i]);
}

KR_TEST_MAIN(TestGifColorTable)
#include "tst_gifcolortable.moc"
