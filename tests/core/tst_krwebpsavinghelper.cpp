/*
 * Tests KRWebpSavingHelper, which writes an animated WebP. begin takes the canvas size and the
 * path, addFrame adds one image with its duration, lossless flag and quality, and end writes the
 * file and reports whether that worked. A failed begin makes the later calls fail too, and a
 * failed end leaves no file behind. decodeAnimation reads a result back with libwebp's animation
 * decoder, so frames, timings, loop count and colours can be checked. The last test measures the
 * peak resident memory against heldBytes.
 */
#include "krtestmain.h"

#include "filesizelimit.h"
#include "krtestmemory.h"
#include "krwebpsavinghelper.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <webp/demux.h>

namespace {

// One decoded frame, with the time in milliseconds at which it ends, as libwebp's decoder reports
// it.
struct DecodedFrame
{
    QImage image;
    int endTime;
};

struct Animation
{
    // Stays false when the file cannot be opened or decoded; loopCount then stays -1 and frames
    // stays empty.
    bool valid = false;
    int loopCount = -1;
    QVector<DecodedFrame> frames;
};

Animation decodeAnimation(const QString &path)
{
    QFile file(path);
    Animation animation;
    if (!file.open(QIODevice::ReadOnly))
        return animation;
    const QByteArray bytes = file.readAll();
    const WebPData data { reinterpret_cast<const uint8_t *>(bytes.constData()),
                          size_t(bytes.size()) };
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return animation;
    WebPAnimInfo info;
    // The canvas size and loop count come from the container, and each frame comes back as a whole
    // canvas.
    WebPAnimDecoderGetInfo(decoder, &info);
    animation.loopCount = int(info.loop_count);
    uint8_t *pixels = nullptr;
    int timestamp = 0;
    while (WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
        // The decoder owns pixels and may reuse them on its next call, so each frame is copied
        // before the loop goes on.
        const QImage frame(pixels, int(info.canvas_width), int(info.canvas_height),
                           QImage::Format_ARGB32);
        animation.frames.append({ frame.copy(), timestamp });
    }
    WebPAnimDecoderDelete(decoder);
    animation.valid = true;
    return animation;
}

#ifdef KR_LINKS_JEMALLOC
// Whether the build links jemalloc decides whether the memory test runs at all.
const bool linksJemalloc = true;
#else
const bool linksJemalloc = false;
#endif

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestKRWebpSavingHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void framesFollowTheDuration();
    void primaryColoursKeepTheirColour_data();
    void primaryColoursKeepTheirColour();
    void nullFrameBecomesBlack();
    void canvasWithinLibwebpsSides_data();
    void canvasWithinLibwebpsSides();
    void indicesPastTheColourTableAreOpaqueBlack();
    void unwritablePathFails();
    void failedWriteRemovesPartialFile();
    void frameHoldsNoMoreThanCounted_data();
    void frameHoldsNoMoreThanCounted();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKRWebpSavingHelper::init()
{
    // A new folder for each test; the previous folder and its files go when the unique_ptr is
    // replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestKRWebpSavingHelper::framesFollowTheDuration()
{
    const QString path = m_dir->filePath("timed.webp");
    KRWebpSavingHelper helper;
    // The frames match the 24 × 24 canvas, so no letterboxing is involved.
    QVERIFY(helper.begin(24, 24, path));
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    for (const QColor &colour : colours) {
        QImage frame = filled(24, 24, colour);
        QVERIFY(helper.addFrame(frame, 100, false, 90));
    }
    QVERIFY(helper.end());
    const Animation animation = decodeAnimation(path);
    QVERIFY(animation.valid);
    // A loop count of 0 means the animation repeats forever.
    QCOMPARE(animation.loopCount, 0);
    QCOMPARE(animation.frames.size(), 3);
    // Frames start at 0, 100 and 200 ms; the last ends at 300 ms.
    QCOMPARE(animation.frames.at(0).endTime, 100);
    QCOMPARE(animation.frames.at(1).endTime, 200);
    QCOMPARE(animation.frames.at(2).endTime, 300);
}

void TestKRWebpSavingHelper::primaryColoursKeepTheirColour_data()
{
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("tolerance");
    // Lossy coding may move a channel by up to 12, while lossless must give the exact colour.
    QTest::newRow("lossy") << false << 12;
    QTest::newRow("lossless") << true << 0;
}

void TestKRWebpSavingHelper::primaryColoursKeepTheirColour()
{
    QFETCH(bool, lossless);
    QFETCH(int, tolerance);
    const QString path = m_dir->filePath("rgb.webp");
    KRWebpSavingHelper helper;
    QVERIFY(helper.begin(40, 40, path));
    // The green frame has another size and is letterboxed onto the canvas.
    QImage frames[]
        = { filled(40, 40, Qt::red), filled(80, 80, Qt::green), filled(40, 40, Qt::blue) };
    for (QImage &frame : frames)
        QVERIFY(helper.addFrame(frame, 50, lossless, 90));
    QVERIFY(helper.end());

    const Animation animation = decodeAnimation(path);
    QCOMPARE(animation.frames.size(), 3);
    const QColor expected[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < 3; ++i) {
        // This is the centre of the 40 × 40 canvas, which the cropped 80 × 80 green frame still
        // covers.
        const QColor centre = animation.frames.at(i).image.pixelColor(20, 20);
        QVERIFY2(qAbs(centre.red() - expected[i].red()) <= tolerance
                     && qAbs(centre.green() - expected[i].green()) <= tolerance
                     && qAbs(centre.blue() - expected[i].blue()) <= tolerance,
                 qPrintable(centre.name()));
    }
}

void TestKRWebpSavingHelper::nullFrameBecomesBlack()
{
    const QString path = m_dir->filePath("null.webp");
    KRWebpSavingHelper helper;
    QVERIFY(helper.begin(16, 16, path));
    QImage frame;
    // The null image is replaced in place by a frame of the canvas size, and that frame is black
    // in the file.
    QVERIFY(helper.addFrame(frame, 100, true, 90));
    QCOMPARE(frame.size(), QSize(16, 16));
    QVERIFY(helper.end());
    const Animation animation = decodeAnimation(path);
    QCOMPARE(animation.frames.size(), 1);
    QCOMPARE(animation.frames.first().image.pixel(8, 8), qRgb(0, 0, 0));
}

void TestKRWebpSavingHelper::canvasWithinLibwebpsSides_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<bool>("accepted");
    // libwebp's largest side is 16383, so one more on either side is refused.
    QTest::newRow("16383 wide") << QSize(16383, 16) << true;
    QTest::newRow("16384 wide") << QSize(16384, 16) << false;
    QTest::newRow("16384 high") << QSize(16, 16384) << false;
}

// libwebp's encoder takes a larger canvas and refuses each of its frames.
void TestKRWebpSavingHelper::canvasWithinLibwebpsSides()
{
    QFETCH(QSize, canvas);
    QFETCH(bool, accepted);
    QCOMPARE(KRWebpSavingHelper::holdsCanvas(canvas), accepted);
    const QString path = m_dir->filePath("canvas.webp");
    KRWebpSavingHelper helper;
    // On a refused canvas, begin fails, each addFrame fails and end writes no file.
    QCOMPARE(helper.begin(canvas.width(), canvas.height(), path), accepted);
    QImage frame = filled(canvas.width(), canvas.height(), Qt::red);
    QCOMPARE(helper.addFrame(frame, 100, false, 90), accepted);
    QCOMPARE(helper.end(), accepted);
    QCOMPARE(QFileInfo::exists(path), accepted);
}

// Index 1 of a one-colour table, as a broken file may hold: opaque black, as the other writers
// show it, not the transparency of Qt's conversion to ARGB32.
void TestKRWebpSavingHelper::indicesPastTheColourTableAreOpaqueBlack()
{
    const QString path = m_dir->filePath("past-table.webp");
    KRWebpSavingHelper helper;
    QVERIFY(helper.begin(16, 16, path));
    QImage frame(16, 16, QImage::Format_Indexed8);
    frame.setColorTable({ qRgb(255, 0, 0) });
    // Every pixel takes index 1, one past the table's only entry.
    frame.fill(1u);
    QVERIFY(helper.addFrame(frame, 100, true, 90));
    QVERIFY(helper.end());
    const Animation animation = decodeAnimation(path);
    QCOMPARE(animation.frames.size(), 1);
    QCOMPARE(animation.frames.first().image.pixel(8, 8), qRgb(0, 0, 0));
}

void TestKRWebpSavingHelper::unwritablePathFails()
{
    KRWebpSavingHelper helper;
    // The folder in this path does not exist, so begin fails, and the calls after it fail as well.
    QVERIFY(!helper.begin(16, 16, m_dir->filePath("missing/a.webp")));
    QImage frame = filled(16, 16, Qt::red);
    QVERIFY(!helper.addFrame(frame, 100, false, 90));
    QVERIFY(!helper.end());
}

void TestKRWebpSavingHelper::failedWriteRemovesPartialFile()
{
    // Random pixels compress badly, so the lossless output is well over 2048 bytes; the fixed seed
    // makes every run the same.
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    const QString path = m_dir->filePath("full.webp");
    KRWebpSavingHelper helper;
    QVERIFY(helper.begin(128, 128, path));
    QVERIFY(helper.addFrame(noise, 100, true, 90));
    {
        // While limit exists, end must fail, and the file it had started must not remain.
        const FileSizeLimit limit(2048);
        QVERIFY(!helper.end());
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestKRWebpSavingHelper::frameHoldsNoMoreThanCounted_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("32-bit") << int(QImage::Format_RGB32);
    // Its 32-bit copy replaces it before libwebp's canvases are made: with the canvases made
    // first, a 100 MP 16-bit PNG to WebP peaked at 2348 MiB in the batch, counted 1936 MiB.
    QTest::newRow("16-bit samples") << int(QImage::Format_RGBA64);
}

// What a frame holds from the helper's start to its end, the frame included, within a tenth more
// than its count (the allocator's share and libwebp's tables beside its large blocks).
void TestKRWebpSavingHelper::frameHoldsNoMoreThanCounted()
{
    QFETCH(int, format);
    if (!linksJemalloc)
        QSKIP("the sanitizer builds keep the allocator their runtime replaces");
    const QSize size(3000, 2000);
    const QString path = m_dir->filePath("held.webp");
    // growth() is the rise of the process's peak resident size from this point on.
    const krtest::ResidentPeak peak;
    if (!peak.valid())
        QSKIP("the peak resident size cannot be set back here");
    {
        // The frame is made inside the block, so it is freed along with the helper before the peak
        // is read. At 3000 × 2000 it takes 24 MB with 4 bytes a pixel and 48 MB with 8.
        QImage frame(size, QImage::Format(format));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                frame.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        KRWebpSavingHelper helper;
        QVERIFY(helper.begin(size.width(), size.height(), path));
        QVERIFY(helper.addFrame(frame, 100, false, 90));
        QVERIFY(helper.end());
    }
    // Bytes per pixel of the format: 4 for RGB32 and 8 for RGBA64.
    const int pixelBytes = QImage(1, 1, QImage::Format(format)).depth() / 8;
    const qint64 counted = KRWebpSavingHelper::heldBytes(size, pixelBytes);
    // The measured growth may be at most a tenth above heldBytes.
    QVERIFY2(
        peak.growth() <= counted + counted / 10,
        qPrintable(QStringLiteral("%1 bytes held, %2 counted").arg(peak.growth()).arg(counted)));
}

KR_TEST_MAIN(TestKRWebpSavingHelper)
#include "tst_krwebpsavinghelper.moc"
