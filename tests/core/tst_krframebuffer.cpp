/*
 * Tests KRFrameBuffer: how allocate lays out YUY2, I420 and NV12 planes in one block, how it
 * handles unknown formats and failures, how colour converts from QImage and back to ARGB and
 * 24-bit BGR, and how copyTo copies between frames. A frame is prepared by setting format, width
 * and height and then calling allocate. Refusal tests fill the block with a marker byte first,
 * then check that every byte is unchanged. NV12 frames are filled by converting into an I420 frame
 * and interleaving its chroma, because fromImage refuses NV12.
 */
#include "krtestmain.h"

#include "krbgrdata.h"
#include "krframebuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Limited-range BT.601 in libyuv's fixed point loses up to 4 levels (saturated blue).
constexpr int ColourTolerance = 4;

// allocate works from the format, width and height fields, so they are set before the call; its
// result is passed back unchanged.
bool allocateFrame(KRFrameBuffer &frame, int format, QSize size)
{
    frame.format = format;
    frame.width = size.width();
    frame.height = size.height();
    return frame.allocate();
}

QImage filledImage(QSize size, QRgb colour)
{
    // Colours come from qRgb, so alpha is 255; ARGB32 is one of the image formats fromImage
    // accepts.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

int colourError(QRgb a, QRgb b)
{
    // Gives the largest difference on any one channel, alpha included; for example (200,40,90)
    // against (198,43,90) gives 3.
    return std::max({ qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                      qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b)) });
}

int largestError(const QImage &image, QRgb colour)
{
    // Takes the worst channel error over every pixel, so a single bad pixel fails the tolerance
    // check.
    int error = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            error = std::max(error, colourError(image.pixel(x, y), colour));
    }
    return error;
}

// Bytes are blue, green, red.
int largestError(const KRBGRData &buffer, QRgb colour)
{
    // Rows start bytesPerLine apart, and each pixel takes 3 bytes. qRgb supplies alpha 255, so
    // alpha never adds error here.
    int error = 0;
    for (int y = 0; y < buffer.height; ++y) {
        const uint8_t *row = buffer.data.get() + y * buffer.bytesPerLine;
        for (int x = 0; x < buffer.width; ++x) {
            const uint8_t *pixel = row + x * 3;
            error = std::max(error, colourError(qRgb(pixel[2], pixel[1], pixel[0]), colour));
        }
    }
    return error;
}

// NV12 frames are not filled from images: interleave the chroma of an I420 frame instead.
void copyAsNV12(const KRFrameBuffer &i420, KRFrameBuffer &nv12)
{
    // Luma is copied row by row, width bytes at a time, using each frame's own stride.
    for (int y = 0; y < i420.height; ++y)
        std::memcpy(nv12.planes[0] + y * nv12.strides[0], i420.planes[0] + y * i420.strides[0],
                    size_t(i420.width));
    // Chroma size is rounded up: a 5x3 frame has 3x2 chroma samples. In NV12 each sample is a U
    // then V pair, which gives the plane a stride of 6 in the layout table.
    for (int y = 0; y < (i420.height + 1) / 2; ++y) {
        for (int x = 0; x < (i420.width + 1) / 2; ++x) {
            uint8_t *uv = nv12.planes[1] + y * nv12.strides[1] + x * 2;
            uv[0] = i420.planes[1][y * i420.strides[1] + x];
            uv[1] = i420.planes[2][y * i420.strides[2] + x];
        }
    }
}

bool blockHolds(const KRFrameBuffer &frame, uint8_t value)
{
    // Every byte of the whole block is checked, so a stray write to any plane shows up.
    for (qint64 i = 0; i < frame.blockSize(); ++i) {
        if (frame.planes[0][i] != value)
            return false;
    }
    return true;
}

void markBlock(KRFrameBuffer &frame, uint8_t value)
{
    // Fills the whole block, every plane included.
    std::memset(frame.planes[0], value, size_t(frame.blockSize()));
}

} // namespace

class TestKRFrameBuffer : public QObject
{
    Q_OBJECT

private slots:
    void allocateLaysOutPlanes_data();
    void allocateLaysOutPlanes();
    void allocateLeavesUnknownFormatUntouched();
    void allocateRefusalLeavesFrameEmpty_data();
    void allocateRefusalLeavesFrameEmpty();
    void unallocatedFrameConvertsNothing_data();
    void unallocatedFrameConvertsNothing();
    void colourRoundTrip_data();
    void colourRoundTrip();
    void fromImageReadsImageRows_data();
    void fromImageReadsImageRows();
    void fromImageRefuses_data();
    void fromImageRefuses();
    void toBGRRefusesOtherSize();
    void copyToCopiesBlock_data();
    void copyToCopiesBlock();
    void copyToRefuses_data();
    void copyToRefuses();
};

void TestKRFrameBuffer::allocateLaysOutPlanes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("blockSize");
    QTest::addColumn<QVector<int>>("strides");
    QTest::addColumn<QVector<int>>("planeOffsets"); // -1: unset

    using F = KRFrameBuffer;
    // YUY2 uses 2 bytes per pixel with the width rounded up to even: 5 wide gives stride 12, and 3
    // rows give 36 bytes. YUY2 has one plane only.
    QTest::newRow("YUY2 4x2") << int(F::YUY2) << QSize(4, 2) << qint64(16) << QVector { 8, 0, 0 }
                              << QVector { 0, -1, -1 };
    QTest::newRow("YUY2 5x3") << int(F::YUY2) << QSize(5, 3) << qint64(36) << QVector { 12, 0, 0 }
                              << QVector { 0, -1, -1 };
    // I420 5x3: the Y plane is 5*3=15 bytes, then U at offset 15 with stride 3 over 2 rows, then V
    // at 15+6=21, for 27 bytes in all.
    QTest::newRow("I420 4x2") << int(F::I420) << QSize(4, 2) << qint64(12) << QVector { 4, 2, 2 }
                              << QVector { 0, 8, 10 };
    QTest::newRow("I420 5x3") << int(F::I420) << QSize(5, 3) << qint64(27) << QVector { 5, 3, 3 }
                              << QVector { 0, 15, 21 };
    // NV12 5x3: the Y plane is 15 bytes, then interleaved UV at offset 15 with stride 6 over 2
    // rows, for 27 bytes in all; there is no third plane.
    QTest::newRow("NV12 4x2") << int(F::NV12) << QSize(4, 2) << qint64(12) << QVector { 4, 4, 0 }
                              << QVector { 0, 8, -1 };
    QTest::newRow("NV12 5x3") << int(F::NV12) << QSize(5, 3) << qint64(27) << QVector { 5, 6, 0 }
                              << QVector { 0, 15, -1 };
}

void TestKRFrameBuffer::allocateLaysOutPlanes()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(qint64, blockSize);
    QFETCH(QVector<int>, strides);
    QFETCH(QVector<int>, planeOffsets);

    KRFrameBuffer frame;
    QVERIFY(allocateFrame(frame, format, size));
    QCOMPARE(frame.blockSize(), blockSize);
    QVERIFY(frame.planes[0]);
    for (int plane = 0; plane < 3; ++plane) {
        QCOMPARE(frame.strides[plane], strides[plane]);
        // Offsets are measured from the block start; a null plane shows as -1.
        const int offset = frame.planes[plane] ? int(frame.planes[plane] - frame.planes[0]) : -1;
        QCOMPARE(offset, planeOffsets[plane]);
    }
    markBlock(frame, 0x5A); // the whole block is writable (AddressSanitizer checks it)
}

void TestKRFrameBuffer::allocateLeavesUnknownFormatUntouched()
{
    KRFrameBuffer fresh;
    // A fresh frame with format 0 stays unallocated.
    QVERIFY(!allocateFrame(fresh, 0, QSize(4, 2)));
    QVERIFY(!fresh.planes[0]);
    QCOMPARE(fresh.strides[0], 0);

    KRFrameBuffer frame;
    QVERIFY(allocateFrame(frame, KRFrameBuffer::I420, QSize(4, 2)));
    uint8_t *const block = frame.planes[0];
    // The earlier I420 4x2 layout survives, even though allocateFrame has already overwritten
    // format, width and height.
    QVERIFY(!allocateFrame(frame, 0x0999, QSize(8, 8)));
    QCOMPARE(frame.planes[0], block);
    // Offset 10 is where I420 4x2 puts the V plane, as in the layout table.
    QCOMPARE(frame.planes[2], block + 10);
    QCOMPARE(frame.strides[1], 2);
    QCOMPARE(frame.blockSize(), qint64(12));
}

void TestKRFrameBuffer::allocateRefusalLeavesFrameEmpty_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("zero width") << int(KRFrameBuffer::YUY2) << QSize(0, 2);
    QTest::newRow("negative height") << int(KRFrameBuffer::I420) << QSize(4, -1);
    QTest::newRow("rows beyond int strides")
        << int(KRFrameBuffer::NV12) << QSize(INT_MAX / 4 + 1, 1);
    // The I420 strides fit in int, but the Y plane alone would be 2^58 bytes, so allocation cannot
    // succeed.
    QTest::newRow("allocation fails") << int(KRFrameBuffer::I420) << QSize(1 << 28, 1 << 30);
}

void TestKRFrameBuffer::allocateRefusalLeavesFrameEmpty()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    KRFrameBuffer frame;
    // Allocating successfully first shows that a refusal also clears an existing block, not only
    // that a fresh frame stays empty.
    QVERIFY(allocateFrame(frame, format, QSize(4, 2)));
    QVERIFY(!allocateFrame(frame, format, size));
    QCOMPARE(frame.blockSize(), qint64(0));
    for (int plane = 0; plane < 3; ++plane) {
        QVERIFY(!frame.planes[plane]);
        QCOMPARE(frame.strides[plane], 0);
    }
}

void TestKRFrameBuffer::unallocatedFrameConvertsNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("YUY2") << int(KRFrameBuffer::YUY2);
    QTest::newRow("I420") << int(KRFrameBuffer::I420);
    QTest::newRow("NV12") << int(KRFrameBuffer::NV12);
}

void TestKRFrameBuffer::unallocatedFrameConvertsNothing()
{
    QFETCH(int, format);
    const QSize size(4, 2);
    KRFrameBuffer empty;
    empty.format = format;
    empty.width = size.width();
    empty.height = size.height();
    KRFrameBuffer allocated;
    QVERIFY(allocateFrame(allocated, format, size));
    QImage argb = filledImage(size, qRgb(1, 2, 3));
    const std::unique_ptr<KRBGRData> bgr = KRBGRData::create(size.width(), size.height());

    // Every conversion or copy that involves the unallocated frame or a null pointer must fail,
    // and none of them may allocate the frame along the way.
    QVERIFY(!KRFrameBuffer::fromImage(argb, &empty));
    QVERIFY(!KRFrameBuffer::fromImage(argb, nullptr));
    QVERIFY(!KRFrameBuffer::toARGB(argb.bits(), empty));
    QVERIFY(!KRFrameBuffer::toARGB(nullptr, allocated));
    QVERIFY(!KRFrameBuffer::toBGR(empty, *bgr));
    QVERIFY(!empty.copyTo(allocated));
    QVERIFY(!allocated.copyTo(empty));
    QVERIFY(!empty.planes[0]);
}

void TestKRFrameBuffer::colourRoundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("colour");

    // 3 formats × 5 sizes × 6 colours give 90 rows. Odd sizes check how chroma and YUY2 pairs
    // round, and 1x1 is the smallest case.
    const QVector<QPair<const char *, int>> formats { { "YUY2", KRFrameBuffer::YUY2 },
                                                      { "I420", KRFrameBuffer::I420 },
                                                      { "NV12", KRFrameBuffer::NV12 } };
    const QVector<QSize> sizes { { 4, 2 }, { 5, 3 }, { 1, 1 }, { 3, 2 }, { 2, 3 } };
    const QVector<QPair<const char *, QRgb>> colours {
        { "red", qRgb(255, 0, 0) },  { "green", qRgb(0, 255, 0) },
        { "blue", qRgb(0, 0, 255) }, { "white", qRgb(255, 255, 255) },
        { "black", qRgb(0, 0, 0) },  { "violet", qRgb(128, 64, 192) }
    };
    for (const auto &format : formats) {
        for (const QSize &size : sizes) {
            for (const auto &colour : colours) {
                QTest::addRow("%s %dx%d %s", format.first, size.width(), size.height(),
                              colour.first)
                    << format.second << size << colour.second;
            }
        }
    }
}

// Image -> frame -> ARGB and 24-bit BGR; NV12 goes through an I420 frame first.
void TestKRFrameBuffer::colourRoundTrip()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QRgb, colour);

    // fromImage refuses NV12 frames, as the "NV12 frame" row of fromImageRefuses shows, so NV12
    // content comes from an I420 frame.
    const bool viaI420 = format == KRFrameBuffer::NV12;
    KRFrameBuffer filled;
    QVERIFY(allocateFrame(filled, viaI420 ? int(KRFrameBuffer::I420) : format, size));
    // On success fromImage returns the same frame pointer it was given.
    QCOMPARE(KRFrameBuffer::fromImage(filledImage(size, colour), &filled), &filled);
    KRFrameBuffer nv12;
    if (viaI420) {
        QVERIFY(allocateFrame(nv12, format, size));
        copyAsNV12(filled, nv12);
    }
    const KRFrameBuffer &frame = viaI420 ? nv12 : filled;

    QImage argb(size, QImage::Format_ARGB32);
    QVERIFY(KRFrameBuffer::toARGB(argb.bits(), frame));
    QVERIFY2(largestError(argb, colour) <= ColourTolerance,
             qPrintable(QString("ARGB off by %1").arg(largestError(argb, colour))));

    const std::unique_ptr<KRBGRData> bgr = KRBGRData::create(size.width(), size.height());
    QVERIFY(KRFrameBuffer::toBGR(frame, *bgr));
    QVERIFY2(largestError(*bgr, colour) <= ColourTolerance,
             qPrintable(QString("BGR off by %1").arg(largestError(*bgr, colour))));
}

void TestKRFrameBuffer::fromImageReadsImageRows_data()
{
    QTest::addColumn<QImage::Format>("imageFormat");
    QTest::addColumn<int>("padding");
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << 0;
    QTest::newRow("RGB32") << QImage::Format_RGB32 << 0;
    QTest::newRow("RGB32 with padded rows") << QImage::Format_RGB32 << 12;
}

void TestKRFrameBuffer::fromImageReadsImageRows()
{
    QFETCH(QImage::Format, imageFormat);
    QFETCH(int, padding);
    const QSize size(5, 3);
    const QRgb colour = qRgb(200, 40, 90);
    // With padding 12, a row is 5*4+12=32 bytes. Reading rows 20 bytes apart would pick up the
    // black padding as pixels and break the tolerance.
    const int bytesPerLine = size.width() * 4 + padding;
    QByteArray pixels(bytesPerLine * size.height(), '\0'); // padding black: shows if read as pixels
    // This constructor uses the pixels buffer in place, so the buffer must outlive the image.
    QImage image(reinterpret_cast<uchar *>(pixels.data()), size.width(), size.height(),
                 bytesPerLine, imageFormat);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, colour);
    }
    // Confirms that the image really kept the padded stride.
    QCOMPARE(image.bytesPerLine(), bytesPerLine);

    KRFrameBuffer frame;
    QVERIFY(allocateFrame(frame, KRFrameBuffer::I420, size));
    QCOMPARE(KRFrameBuffer::fromImage(image, &frame), &frame);
    QImage argb(size, QImage::Format_ARGB32);
    QVERIFY(KRFrameBuffer::toARGB(argb.bits(), frame));
    QVERIFY(largestError(argb, colour) <= ColourTolerance);
}

void TestKRFrameBuffer::fromImageRefuses_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");

    const auto image = [](QSize size, QImage::Format format) {
        QImage made(size, format);
        // Filled so the pixel contents are defined.
        made.fill(0);
        return made;
    };
    const QSize small(4, 2);
    using F = KRFrameBuffer;
    // Refused cases: RGB888, premultiplied and indexed images, a null image, an image bigger or
    // smaller than the frame, and any NV12 frame.
    QTest::newRow("RGB888") << image(small, QImage::Format_RGB888) << int(F::YUY2) << small;
    QTest::newRow("premultiplied")
        << image(small, QImage::Format_ARGB32_Premultiplied) << int(F::I420) << small;
    QTest::newRow("indexed") << image(small, QImage::Format_Indexed8) << int(F::YUY2) << small;
    QTest::newRow("null image") << QImage() << int(F::YUY2) << small;
    QTest::newRow("larger image") << image(QSize(5, 3), QImage::Format_ARGB32) << int(F::YUY2)
                                  << small;
    QTest::newRow("smaller image")
        << image(small, QImage::Format_ARGB32) << int(F::I420) << QSize(5, 3);
    QTest::newRow("NV12 frame") << image(small, QImage::Format_ARGB32) << int(F::NV12) << small;
}

void TestKRFrameBuffer::fromImageRefuses()
{
    QFETCH(QImage, image);
    QFETCH(int, format);
    QFETCH(QSize, size);
    KRFrameBuffer frame;
    QVERIFY(allocateFrame(frame, format, size));
    // The marker shows whether a refusal wrote anything before it gave up.
    markBlock(frame, 0xAB);
    QVERIFY(!KRFrameBuffer::fromImage(image, &frame));
    QVERIFY(blockHolds(frame, 0xAB));
}

void TestKRFrameBuffer::toBGRRefusesOtherSize()
{
    KRFrameBuffer frame;
    QVERIFY(allocateFrame(frame, KRFrameBuffer::YUY2, QSize(4, 2)));
    // toBGR needs exactly the frame's size: a width or height off by one in either direction is
    // refused, and so is a default, empty KRBGRData.
    for (const QSize size : { QSize(5, 2), QSize(4, 3), QSize(3, 2) }) {
        const std::unique_ptr<KRBGRData> bgr = KRBGRData::create(size.width(), size.height());
        QVERIFY(!KRFrameBuffer::toBGR(frame, *bgr));
    }
    KRBGRData empty;
    QVERIFY(!KRFrameBuffer::toBGR(frame, empty));
}

void TestKRFrameBuffer::copyToCopiesBlock_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    // Only YUY2 and NV12 are copied; copyToRefuses shows that I420 is refused even at the same
    // size.
    QTest::newRow("YUY2 4x2") << int(KRFrameBuffer::YUY2) << QSize(4, 2);
    QTest::newRow("YUY2 5x3") << int(KRFrameBuffer::YUY2) << QSize(5, 3);
    QTest::newRow("NV12 4x2") << int(KRFrameBuffer::NV12) << QSize(4, 2);
    QTest::newRow("NV12 5x3") << int(KRFrameBuffer::NV12) << QSize(5, 3);
}

// The destination is a larger frame of the same layout: copyTo takes over size and strides.
void TestKRFrameBuffer::copyToCopiesBlock()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    KRFrameBuffer source;
    QVERIFY(allocateFrame(source, format, size));
    // The uint8_t cast wraps the pattern, for example i=37 gives 260 → 4, so neighbouring bytes
    // differ and any offset error shows.
    for (qint64 i = 0; i < source.blockSize(); ++i)
        source.planes[0][i] = uint8_t(i * 7 + 1);
    KRFrameBuffer destination;
    // The destination is 3 wider and 2 taller; YUY2 4x2 becomes 7x4 with stride 16, so its block
    // is larger than the source's.
    QVERIFY(allocateFrame(destination, format, size + QSize(3, 2)));

    QVERIFY(source.copyTo(destination));
    QCOMPARE(destination.width, size.width());
    QCOMPARE(destination.height, size.height());
    QCOMPARE(destination.strides[0], source.strides[0]);
    QCOMPARE(destination.strides[1], source.strides[1]);
    // The plane 1 offset is taken over as well (15 for NV12 5x3), while the destination keeps its
    // own block.
    QCOMPARE(destination.planes[1] ? destination.planes[1] - destination.planes[0] : -1,
             source.planes[1] ? source.planes[1] - source.planes[0] : -1);
    QVERIFY(std::memcmp(destination.planes[0], source.planes[0], size_t(source.blockSize())) == 0);
}

void TestKRFrameBuffer::copyToRefuses_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<int>("destinationFormat");
    QTest::addColumn<QSize>("destinationSize");
    using F = KRFrameBuffer;
    // I420 is refused even into an identical frame. A smaller destination is refused in either
    // dimension: NV12 5x2 holds 16 bytes against the source's 27. YUY2 10x10 (200 bytes) into I420
    // 20x10 (300 bytes) is refused even though the destination block is larger.
    QTest::newRow("I420") << int(F::I420) << QSize(4, 2) << int(F::I420) << QSize(4, 2);
    QTest::newRow("smaller YUY2 destination")
        << int(F::YUY2) << QSize(5, 3) << int(F::YUY2) << QSize(4, 2);
    QTest::newRow("smaller NV12 destination")
        << int(F::NV12) << QSize(5, 3) << int(F::NV12) << QSize(5, 2);
    // A destination of another layout keeps its planes where its own size put them.
    QTest::newRow("YUY2 into a larger I420")
        << int(F::YUY2) << QSize(10, 10) << int(F::I420) << QSize(20, 10);
    QTest::newRow("NV12 into a larger YUY2")
        << int(F::NV12) << QSize(4, 2) << int(F::YUY2) << QSize(8, 4);
    QTest::newRow("YUY2 into a larger NV12")
        << int(F::YUY2) << QSize(4, 2) << int(F::NV12) << QSize(8, 4);
}

void TestKRFrameBuffer::copyToRefuses()
{
    QFETCH(int, format);
    QFETCH(QSize, sourceSize);
    QFETCH(int, destinationFormat);
    QFETCH(QSize, destinationSize);
    KRFrameBuffer source;
    QVERIFY(allocateFrame(source, format, sourceSize));
    markBlock(source, 0x11);
    KRFrameBuffer destination;
    QVERIFY(allocateFrame(destination, destinationFormat, destinationSize));
    markBlock(destination, 0x22);

    // A refusal must leave the destination's width, height and every block byte unchanged.
    QVERIFY(!source.copyTo(destination));
    QCOMPARE(destination.width, destinationSize.width());
    QCOMPARE(destination.height, destinationSize.height());
    QVERIFY(blockHolds(destination, 0x22));
}

KR_TEST_MAIN(TestKRFrameBuffer)
#include "tst_krframebuffer.moc"
