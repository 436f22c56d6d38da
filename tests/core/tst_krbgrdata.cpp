/*
 * Tests KRBGRData and its alpha subclass. create pads each row to a multiple of four bytes and
 * returns an empty buffer for a bad size or a failed allocation. clone makes a deep copy of the
 * same dynamic type, and toFrame converts into a YUY2 KRFrameBuffer. The round trip goes from
 * buffer to frame through toFrame and back through KRFrameBuffer::toBGR, and every channel must
 * stay within ColourTolerance of the source. When a conversion is refused, the frame's bytes must
 * stay untouched, which is checked against a 0xAB fill.
 */
#include "krtestmain.h"

#include "krbgradata.h"
#include "krbgrdata.h"
#include "krframebuffer.h"

#include <climits>
#include <cstring>

namespace {

// Limited-range BT.601 in libyuv's fixed point loses up to 4 levels (saturated blue).
constexpr int ColourTolerance = 4;

// Chooses the subclass by flag. Both kinds come back through the same base pointer, so the tests
// can check the dynamic type afterwards.
std::unique_ptr<KRBGRData> createBuffer(bool withAlpha, QSize size)
{
    if (withAlpha)
        return KRBGRAData::create(size.width(), size.height());
    return KRBGRData::create(size.width(), size.height());
}

// The empty state: null data and all three dimensions zero. create returns this for refused sizes,
// and clone returns it for an empty source.
bool isEmpty(const KRBGRData &buffer)
{
    return !buffer.data && buffer.width == 0 && buffer.height == 0 && buffer.bytesPerLine == 0;
}

// Writes blue, green, red into every pixel and leaves the row padding alone.
void fillBuffer(KRBGRData &buffer, const uint8_t bgr[3])
{
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x)
            std::memcpy(buffer.data.get() + y * buffer.bytesPerLine + x * 3, bgr, 3);
    }
}

// Returns the largest absolute difference over every colour byte and skips the row padding. Since
// each pixel is three bytes, x % 3 picks blue, green or red. For example, x = 7 is the middle byte
// of pixel 2 and is compared with green.
int largestError(const KRBGRData &buffer, const uint8_t bgr[3])
{
    int error = 0;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width * 3; ++x) {
            const int value = buffer.data[y * buffer.bytesPerLine + x];
            error = qMax(error, qAbs(value - bgr[x % 3]));
        }
    }
    return error;
}

// The format and size must be set before allocate() is called. The function returns allocate's
// result so the caller can check it.
bool allocateYUY2(KRFrameBuffer &frame, QSize size)
{
    frame.format = KRFrameBuffer::YUY2;
    frame.width = size.width();
    frame.height = size.height();
    return frame.allocate();
}

} // namespace

class TestKRBGRData : public QObject
{
    Q_OBJECT

private slots:
    void create_data();
    void create();
    void clone_data();
    void clone();
    void toFrameRoundTrip_data();
    void toFrameRoundTrip();
    void toFrameRefuses_data();
    void toFrameRefuses();
};

void TestKRBGRData::create_data()
{
    QTest::addColumn<bool>("withAlpha");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytesPerLine"); // 0: the buffer stays empty

    // Each row needs 3 bytes per pixel, rounded up to a multiple of four. Width 5 needs 15 bytes
    // and is padded to 16; width 3 needs 9 and is padded to 12. BGRA rows need 4 bytes per pixel
    // and are never padded.
    QTest::newRow("BGR width 5") << false << QSize(5, 2) << 16;
    QTest::newRow("BGR width 4") << false << QSize(4, 2) << 12;
    QTest::newRow("BGR width 3") << false << QSize(3, 3) << 12;
    QTest::newRow("BGR width 1") << false << QSize(1, 1) << 4;
    QTest::newRow("BGRA width 5") << true << QSize(5, 3) << 20;
    QTest::newRow("BGRA width 1") << true << QSize(1, 1) << 4;
    QTest::newRow("zero width") << false << QSize(0, 2) << 0;
    QTest::newRow("negative height") << true << QSize(2, -1) << 0;
    QTest::newRow("rows beyond int strides") << false << QSize(INT_MAX / 4 + 1, 1) << 0;
    // 2^28 by 2^28 pixels cannot be allocated. Both variants must return an empty buffer rather
    // than no object at all.
    QTest::newRow("allocation fails") << false << QSize(1 << 28, 1 << 28) << 0;
    QTest::newRow("BGRA allocation fails") << true << QSize(1 << 28, 1 << 28) << 0;
}

void TestKRBGRData::create()
{
    QFETCH(bool, withAlpha);
    QFETCH(QSize, size);
    QFETCH(int, bytesPerLine);

    const std::unique_ptr<KRBGRData> buffer = createBuffer(withAlpha, size);
    // Even a refused size returns an object; only its contents are empty.
    QVERIFY(buffer);
    QCOMPARE(dynamic_cast<KRBGRAData *>(buffer.get()) != nullptr, withAlpha);
    if (bytesPerLine == 0) {
        QVERIFY(isEmpty(*buffer));
        return;
    }
    QVERIFY(buffer->data);
    QCOMPARE(buffer->width, size.width());
    QCOMPARE(buffer->height, size.height());
    QCOMPARE(buffer->bytesPerLine, bytesPerLine);
    // The whole block is writable (AddressSanitizer checks it).
    std::memset(buffer->data.get(), 0x5A, size_t(size.height() * bytesPerLine));
}

void TestKRBGRData::clone_data()
{
    QTest::addColumn<bool>("withAlpha");
    QTest::addColumn<QSize>("size");
    QTest::newRow("BGR") << false << QSize(5, 3);
    QTest::newRow("BGRA") << true << QSize(5, 3);
    QTest::newRow("empty BGR") << false << QSize(0, 0);
    QTest::newRow("empty BGRA") << true << QSize(0, 0);
}

void TestKRBGRData::clone()
{
    QFETCH(bool, withAlpha);
    QFETCH(QSize, size);
    const std::unique_ptr<KRBGRData> original = createBuffer(withAlpha, size);
    // The block size in bytes. It is zero for the empty rows, so the fill loop does nothing for
    // them.
    const size_t blockSize = size_t(original->height * original->bytesPerLine);
    for (size_t i = 0; i < blockSize; ++i)
        original->data[i] = uint8_t(i * 3 + 1);

    const std::unique_ptr<KRBGRData> copy = original->clone();
    QVERIFY(copy);
    QCOMPARE(dynamic_cast<KRBGRAData *>(copy.get()) != nullptr, withAlpha);
    QCOMPARE(copy->width, original->width);
    QCOMPARE(copy->height, original->height);
    QCOMPARE(copy->bytesPerLine, original->bytesPerLine);
    if (blockSize == 0) {
        QVERIFY(isEmpty(*copy));
        return;
    }
    // The copy must be deep: separate storage holding equal bytes. After the original's first byte
    // is overwritten, the copy's first byte stays 1, the value that i * 3 + 1 gives for i = 0.
    QVERIFY(copy->data.get() != original->data.get());
    QVERIFY(std::memcmp(copy->data.get(), original->data.get(), blockSize) == 0);
    original->data[0] = 0;
    QCOMPARE(copy->data[0], uint8_t(1));
}

void TestKRBGRData::toFrameRoundTrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("bgr");

    // The odd widths leave a last pixel with no partner, and YUY2 makes each pair of pixels share
    // one set of chroma values.
    const QVector<QSize> sizes { { 4, 2 }, { 5, 3 }, { 1, 1 }, { 3, 2 }, { 2, 3 } };
    // Red and blue pass the length 3 because their zero bytes would otherwise end the string
    // early. Violet has no zero byte, so its three bytes are read up to the terminator.
    const QVector<QPair<const char *, QByteArray>> colours {
        { "red", QByteArray("\x00\x00\xff", 3) },
        { "blue", QByteArray("\xff\x00\x00", 3) },
        { "violet", QByteArray("\xc0\x40\x80") }
    };
    for (const QSize &size : sizes) {
        for (const auto &colour : colours) {
            QTest::addRow("%dx%d %s", size.width(), size.height(), colour.first)
                << size << colour.second;
        }
    }
}

// Buffer -> YUY2 frame -> buffer keeps the colour.
void TestKRBGRData::toFrameRoundTrip()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, bgr);
    // The three bytes are taken in the order blue, green, red, the same order fillBuffer writes.
    const auto *colour = reinterpret_cast<const uint8_t *>(bgr.constData());
    const std::unique_ptr<KRBGRData> source = KRBGRData::create(size.width(), size.height());
    fillBuffer(*source, colour);
    KRFrameBuffer frame;
    QVERIFY(allocateYUY2(frame, size));

    QVERIFY(KRBGRData::toFrame(*source, frame));
    // A fresh buffer receives the converted frame, so nothing of the source can show up in the
    // result.
    const std::unique_ptr<KRBGRData> result = KRBGRData::create(size.width(), size.height());
    QVERIFY(KRFrameBuffer::toBGR(frame, *result));
    QVERIFY2(largestError(*result, colour) <= ColourTolerance,
             qPrintable(QString("off by %1").arg(largestError(*result, colour))));
}

void TestKRBGRData::toFrameRefuses_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QSize>("bufferSize");
    // The planar formats I420 and NV12 are refused even though their sizes match. The YUY2 rows
    // are refused because the buffer's width or height differs from the frame's, or because the
    // buffer is empty.
    QTest::newRow("I420 frame") << int(KRFrameBuffer::I420) << QSize(4, 2) << QSize(4, 2);
    QTest::newRow("NV12 frame") << int(KRFrameBuffer::NV12) << QSize(4, 2) << QSize(4, 2);
    QTest::newRow("narrower buffer") << int(KRFrameBuffer::YUY2) << QSize(5, 3) << QSize(4, 3);
    QTest::newRow("wider buffer") << int(KRFrameBuffer::YUY2) << QSize(4, 2) << QSize(6, 2);
    QTest::newRow("shorter buffer") << int(KRFrameBuffer::YUY2) << QSize(4, 2) << QSize(4, 1);
    QTest::newRow("empty buffer") << int(KRFrameBuffer::YUY2) << QSize(4, 2) << QSize(0, 0);
}

void TestKRBGRData::toFrameRefuses()
{
    QFETCH(int, format);
    QFETCH(QSize, frameSize);
    QFETCH(QSize, bufferSize);
    KRFrameBuffer frame;
    frame.format = format;
    frame.width = frameSize.width();
    frame.height = frameSize.height();
    QVERIFY(frame.allocate());
    // Fills blockSize bytes from the start of the first plane with a marker. Any byte that a
    // refused conversion writes then shows up in the loop below.
    std::memset(frame.planes[0], 0xAB, size_t(frame.blockSize()));
    const std::unique_ptr<KRBGRData> buffer
        = KRBGRData::create(bufferSize.width(), bufferSize.height());

    QVERIFY(!KRBGRData::toFrame(*buffer, frame));
    for (qint64 i = 0; i < frame.blockSize(); ++i)
        QCOMPARE(frame.planes[0][i], uint8_t(0xAB));
}

KR_TEST_MAIN(TestKRBGRData)
#include "tst_krbgrdata.moc"
