/*
 * Tests KRImageHeaders' size readers against hand-built files: the frame an MNG header declares,
 * the size each ICNS entry type gives, and the largest image in a whole ICNS file. An empty QSize
 * means no size could be told. QSize(0, 0) means the entry or file holds no image. The fixtures
 * come from ImageBytes, and some rows patch their bytes to break one rule at a time. Sizes past
 * the pixel budget are still expected back, since these readers only read headers.
 */
#include "krtestmain.h"

#include "imagebytes.h"
#include "krimageheaders.h"

#include <QBuffer>

using Entries = QVector<QPair<QByteArray, QByteArray>>;

namespace {

QImage small(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

QByteArray png(int width, int height)
{
    return ImageBytes::encoded(small(width, height), "PNG");
}

// Big-endian, as the lengths in an ICNS table of contents are stored.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A table of contents listing the entries as they are.
QPair<QByteArray, QByteArray> contentsOf(const Entries &entries)
{
    QByteArray listing;
    for (const auto &[type, payload] : entries)
        listing += type + bigEndian32(quint32(8 + payload.size()));
    return { "TOC ", listing };
}

} // namespace

class TestKRImageHeaders : public QObject
{
    Q_OBJECT

private slots:
    void mngFrame_data();
    void mngFrame();
    void icnsEntryImage_data();
    void icnsEntryImage();
    void icnsLargestImage_data();
    void icnsLargestImage();
};

void TestKRImageHeaders::mngFrame_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QSize>("frame");
    const QByteArray sound = ImageBytes::mng(QSize(20, 10), small(20, 10));
    QByteArray beyondInt = sound;
    // Bytes 16 to 19 become all ones. The expected INT_MAX width shows that a side too large for
    // int is clamped, not wrapped negative.
    beyondInt.replace(16, 4, QByteArray(4, '\xff'));
    QByteArray otherChunk = sound;
    // Bytes 12 to 15 become another chunk type, so the first chunk is no longer the header and no
    // frame is told.
    otherChunk.replace(12, 4, "TERM");
    QTest::newRow("a frame") << sound << QSize(20, 10);
    QTest::newRow("wider than the pixel budget")
        << ImageBytes::mng(QSize(70000, 2), small(2, 2)) << QSize(70000, 2);
    QTest::newRow("a side beyond int") << beyondInt << QSize(INT_MAX, 10);
    // 23 bytes end one byte before the header's height is complete, so the size stays unknown.
    QTest::newRow("cut in its header") << sound.left(23) << QSize();
    QTest::newRow("another chunk first") << otherChunk << QSize();
    QTest::newRow("a PNG") << png(20, 10) << QSize();
}

void TestKRImageHeaders::mngFrame()
{
    QFETCH(QByteArray, head);
    QFETCH(QSize, frame);
    QCOMPARE(KRImageHeaders::mngFrame(head), frame);
}

void TestKRImageHeaders::icnsEntryImage_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QSize>("image");
    // The PNG's own header wins over the size its type names.
    QTest::newRow("a PNG of another size than its type")
        << QByteArray("ic10") << png(50, 30) << QSize(50, 30);
    QTest::newRow("a PNG under a type not listed")
        << QByteArray("zzzz") << png(20, 20) << QSize(20, 20);
    QTest::newRow("a PNG cut in its header")
        << QByteArray("ic08") << ImageBytes::pngHeader(QSize(9, 9)).left(20) << QSize();
    // Fixed-size types give their size whatever their payload holds.
    QTest::newRow("a classic icon")
        << QByteArray("is32") << QByteArray(100, '\x80') << QSize(16, 16);
    QTest::newRow("a mini icon") << QByteArray("icm8") << QByteArray(192, '\x05') << QSize(16, 12);
    QTest::newRow("a mask") << QByteArray("t8mk") << QByteArray(64, '\xff') << QSize(128, 128);
    // The reader tells no size for either JPEG 2000 form.
    QTest::newRow("JPEG 2000 in a box")
        << QByteArray("ic09") << QByteArray("\0\0\0\x0cjP  \r\n\x87\n\0\0", 14) << QSize();
    QTest::newRow("a JPEG 2000 code stream")
        << QByteArray("ic09") << QByteArray("\xff\x4f\xff\x51\0\0", 6) << QSize();
    // "icnV" holds no image, hence 0 x 0 and not unknown.
    QTest::newRow("the version") << QByteArray("icnV") << QByteArray(4, '\0') << QSize(0, 0);
    QTest::newRow("a type not listed") << QByteArray("zzzz") << QByteArray(40, '\x40') << QSize();
}

void TestKRImageHeaders::icnsEntryImage()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, payload);
    QFETCH(QSize, image);
    QCOMPARE(KRImageHeaders::icnsEntryImage(type, payload), image);
}

void TestKRImageHeaders::icnsLargestImage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("largest");
    const Entries mixed { { "is32", QByteArray(768, '\x80') },
                          { "s8mk", QByteArray(256, '\xff') },
                          { "ic07", png(50, 30) },
                          { "il32", QByteArray(100, '\x40') } };
    const Entries huge { { "ic08", png(20, 20) },
                         { "ic10", ImageBytes::pngHeader({ 17000, 17000 }) } };
    // Qt's reader decodes the PNG in "info" as the "ic08" that the contents name.
    const Entries falseContents { contentsOf({ { "ic08", png(33, 33) } }),
                                  { "info", png(33, 33) } };
    // The 50 x 30 PNG outranks the fixed-size icons around it.
    QTest::newRow("icons of a fixed size and a PNG") << ImageBytes::icns(mixed) << QSize(50, 30);
    QTest::newRow("a PNG over the pixel budget") << ImageBytes::icns(huge) << QSize(17000, 17000);
    // A JPEG 2000 entry alone leaves the size unknown, but one past the budget after it is still
    // reported.
    QTest::newRow("a PNG over the budget after a JPEG 2000")
        << ImageBytes::icns({ { "ic09", QByteArray("\xff\x4f\xff\x51", 4) },
                              { "ic10", ImageBytes::pngHeader({ 70000, 2 }) } })
        << QSize(70000, 2);
    QTest::newRow("a JPEG 2000") << ImageBytes::icns(
        { { "ic07", png(20, 20) }, { "ic09", QByteArray("\xff\x4f\xff\x51", 4) } })
                                 << QSize();
    QTest::newRow("no image") << ImageBytes::icns({ { "icnV", QByteArray(4, '\0') } })
                              << QSize(0, 0);
    // A table of contents that lists the entries exactly as they are changes nothing.
    QTest::newRow("a table of contents")
        << ImageBytes::icns(Entries { contentsOf(mixed) } + mixed) << QSize(50, 30);
    // A contents that disagrees with the entries makes the result unknown, since Qt's reader would
    // follow the contents.
    QTest::newRow("contents naming another type") << ImageBytes::icns(falseContents) << QSize();
    QTest::newRow("contents listing less")
        << ImageBytes::icns(Entries { contentsOf(mixed.mid(0, 3)) } + mixed) << QSize();
    // Qt's reader reads on past the length in the file header.
    QTest::newRow("an entry past the declared length")
        << ImageBytes::icns({ { "ic08", png(20, 20) } }) + ImageBytes::icns(mixed).mid(8)
        << QSize(50, 30);
    // A zero-length entry, like a file cut 10 bytes short, stops the answer.
    QTest::newRow("an entry of no length")
        << ImageBytes::icns({ { "ic08", png(20, 20) } }) + QByteArray("ic09\0\0\0\0", 8) << QSize();
    QTest::newRow("an entry past the end") << ImageBytes::icns(mixed).chopped(10) << QSize();
    QTest::newRow("not an ICNS file") << png(20, 20) << QSize();
}

// Whichever image of the file Qt's reader decodes, it is no larger.
void TestKRImageHeaders::icnsLargestImage()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, largest);
    // The reader takes a device, so the bytes are wrapped in a read-only buffer.
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRImageHeaders::icnsLargestImage(device), largest);
}

KR_TEST_MAIN(TestKRImageHeaders)
#include "tst_krimageheaders.moc"
