#include "krtestmain.h"

#include "krdefinedimage.h"

#include <QTest>

#include <cstring>

namespace {

// The bytes of a row that hold pixels, the last one perhaps in part.
int usedBytes(const QImage &image)
{
    return (image.width() * image.depth() + 7) / 8;
}

// The bits of a row's last used byte that hold no pixel.
uchar unusedBits(const QImage &image)
{
    const int bitsLeft = image.width() * image.depth() % 8;
    if (bitsLeft == 0)
        return 0;
    return image.format() == QImage::Format_MonoLSB ? uchar(0xff << bitsLeft)
                                                    : uchar(0xff >> bitsLeft);
}

// Every byte after each row's pixels set, the unused bits of a 1-bit row's last byte included.
QImage withDirtyPadding(QImage image)
{
    const int used = usedBytes(image);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        row[used - 1] |= unusedBits(image);
        std::memset(row + used, 0xa5, size_t(image.bytesPerLine() - used));
    }
    return image;
}

// A picture of distinct pixels in any format.
QImage picture(QImage::Format format, int width)
{
    QImage image(width, 3, format);
    image.fill(0);
    if (image.depth() <= 8 && format != QImage::Format_Grayscale8
        && format != QImage::Format_Alpha8)
        image.setColorTable({ qRgb(255, 0, 0), qRgb(0, 0, 255) });
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x) {
            if (image.colorCount())
                image.setPixel(x, y, uint((x + y) % 2));
            else
                image.setPixel(x, y, qRgb(x * 20 % 256, y * 70, 90));
        }
    return image;
}

// The bytes after the last pixel of every row, the unused bits of a 1-bit row's last byte
// included, as they are.
QByteArray paddingOf(const QImage &image)
{
    QByteArray padding;
    const int used = usedBytes(image);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        padding.append(char(row[used - 1] & unusedBits(image)));
        padding.append(reinterpret_cast<const char *>(row + used), image.bytesPerLine() - used);
    }
    return padding;
}

} // namespace

class TestKRDefinedImage : public QObject
{
    Q_OBJECT

private slots:
    void paddingIsCleared_data();
    void paddingIsCleared();
    void imageWithoutPaddingIsShared_data();
    void imageWithoutPaddingIsShared();
    void colourTableIsCompleted_data();
    void colourTableIsCompleted();
};

void TestKRDefinedImage::paddingIsCleared_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("width");
    QTest::newRow("1-bit, 13 wide") << QImage::Format_Mono << 13;
    QTest::newRow("1-bit, least significant bit first, 13 wide") << QImage::Format_MonoLSB << 13;
    QTest::newRow("1-bit, 40 wide: whole bytes, padded") << QImage::Format_Mono << 40;
    QTest::newRow("8-bit, 13 wide") << QImage::Format_Indexed8 << 13;
    QTest::newRow("grey, 13 wide") << QImage::Format_Grayscale8 << 13;
    QTest::newRow("16-bit, 13 wide") << QImage::Format_RGB16 << 13;
    QTest::newRow("24-bit, 13 wide") << QImage::Format_RGB888 << 13;
}

// Cleared, the pixels untouched, and a copy made rather than a change to a picture shared with
// its caller.
void TestKRDefinedImage::paddingIsCleared()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, width);
    const QImage dirty = withDirtyPadding(picture(format, width));
    QVERIFY(paddingOf(dirty).count('\0') < paddingOf(dirty).size());
    const QImage cleared = KRDefinedImage::withClearedPadding(dirty);
    QCOMPARE(paddingOf(cleared), QByteArray(paddingOf(dirty).size(), '\0'));
    QCOMPARE(cleared, picture(format, width));
    QVERIFY(paddingOf(dirty).count('\0') < paddingOf(dirty).size());
}

void TestKRDefinedImage::imageWithoutPaddingIsShared_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("width");
    QTest::newRow("32-bit") << QImage::Format_RGB32 << 13;
    QTest::newRow("32-bit with alpha") << QImage::Format_ARGB32 << 13;
    QTest::newRow("64-bit") << QImage::Format_RGBA64 << 13;
    QTest::newRow("8-bit, rows of whole words") << QImage::Format_Indexed8 << 16;
    QTest::newRow("1-bit, rows of whole words") << QImage::Format_Mono << 64;
    QTest::newRow("8-bit, padding clear already") << QImage::Format_Indexed8 << 13;
}

// A photograph costs no copy, nor does a picture whose padding is clear already.
void TestKRDefinedImage::imageWithoutPaddingIsShared()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, width);
    const QImage image = KRDefinedImage::withClearedPadding(picture(format, width));
    QCOMPARE(KRDefinedImage::withClearedPadding(image).constBits(), image.constBits());
    QCOMPARE(KRDefinedImage::defined(image).constBits(), image.constBits());
}

void TestKRDefinedImage::colourTableIsCompleted_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<QRgb>>("table");
    QTest::addColumn<uint>("index");
    QTest::addColumn<QVector<QRgb>>("completed");
    const QRgb red = qRgb(255, 0, 0);
    const QRgb black = qRgb(0, 0, 0);
    QTest::newRow("8-bit, index 3 of 2 colours")
        << QImage::Format_Indexed8 << 13 << QVector<QRgb> { red, red } << 3u
        << QVector<QRgb> { red, red, black, black };
    QTest::newRow("8-bit, index 255 of none")
        << QImage::Format_Indexed8 << 13 << QVector<QRgb>() << 255u << QVector<QRgb>(256, black);
    QTest::newRow("8-bit, every index within")
        << QImage::Format_Indexed8 << 13 << QVector<QRgb> { red, red } << 1u
        << QVector<QRgb> { red, red };
    QTest::newRow("1-bit, index 1 of 1 colour")
        << QImage::Format_Mono << 13 << QVector<QRgb> { red } << 1u << QVector<QRgb> { red, black };
    QTest::newRow("1-bit, least significant bit first, index 1 of 1 colour")
        << QImage::Format_MonoLSB << 13 << QVector<QRgb> { red } << 1u
        << QVector<QRgb> { red, black };
    QTest::newRow("1-bit, index 0 of 1 colour")
        << QImage::Format_Mono << 13 << QVector<QRgb> { red } << 0u << QVector<QRgb> { red };
    // A row of at most 8 pixels is its last byte alone.
    for (const int width : { 8, 5, 1 }) {
        QTest::addRow("1-bit, %d wide, index 1 of 1 colour", width)
            << QImage::Format_Mono << width << QVector<QRgb> { red } << 1u
            << QVector<QRgb> { red, black };
        QTest::addRow("1-bit, least significant bit first, %d wide, index 1 of 1 colour", width)
            << QImage::Format_MonoLSB << width << QVector<QRgb> { red } << 1u
            << QVector<QRgb> { red, black };
    }
}

// Indices past the colour table are opaque black; a table that has every index is kept.
void TestKRDefinedImage::colourTableIsCompleted()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, width);
    QFETCH(QVector<QRgb>, table);
    QFETCH(uint, index);
    QFETCH(QVector<QRgb>, completed);
    // The unused bits of a 1-bit row, set, are no index.
    QImage image(width, 5, format);
    image.fill(0u);
    image = withDirtyPadding(image);
    image.setColorTable(table);
    // Qt's setPixel refuses an index past the table. The last pixel of a row.
    const int x = width - 1;
    if (format == QImage::Format_Indexed8)
        image.scanLine(3)[x] = uchar(index);
    else
        image.setPixel(x, 3, index);
    QCOMPARE(KRDefinedImage::withCompleteColorTable(image).colorTable(), completed);
    QCOMPARE(KRDefinedImage::defined(image).colorTable(), completed);
}

KR_TEST_MAIN(TestKRDefinedImage)
#include "tst_krdefinedimage.moc"
