/*
 * Exercises the GIF encoder end to end: each test drives GifEncoder through open, writeFrame and
 * close into a fresh temporary directory. It then checks the file in one of three ways: byte by
 * byte, through gifstream::parse (which exposes each frame's indexes, table, transparent index and
 * LZW code statistics), or by decoding it with QImageReader and comparing pixels. The helpers
 * build solid RGBA frames and a seeded, shuffled noise image. The failure cases check that each of
 * the three calls reports an error as false, for a full device, an unreachable directory and
 * oversized frames.
 */
#include "krtestmain.h"

#include "gifencoder.h"
#include "gifstream.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// RGBA8888, so tests that skip writeGif can hand constBits straight to writeFrame.
QImage rgbaImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(colour));
    return image;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so the failure shows up in the caller's comparisons
    // rather than here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the frames as one GIF file with the given file delay and frame delay.
bool writeGif(const QString &path, const QVector<QImage> &frames, int fileDelay = 10,
              int frameDelay = 10)
{
    GifEncoder encoder;
    // frames must not be empty, since first() sets the canvas size passed to open.
    const QImage &first = frames.first();
    if (!encoder.open(QFile::encodeName(path).constData(), first.width(), first.height(),
                      fileDelay)) {
        return false;
    }
    for (const QImage &frame : frames) {
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        encoder.writeFrame(rgba.constBits(), rgba.width(), rgba.height(), frameDelay, 8);
    }
    // The overall result comes from close, which closeReportsLostBytes shows is where a failed
    // write surfaces.
    return encoder.close();
}

QVector<QImage> decodeAll(const QString &path)
{
    QImageReader reader(path);
    QVector<QImage> frames;
    // Frames are read until QImageReader returns a null image, and converted to RGB32 so they
    // compare equal to the RGB32 images the tests build.
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.append(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

// 255 colours that differ in every component, each used equally often, so median cut gives
// every colour its own entry and the palette is exact.
QImage noiseImage(int width, int height)
{
    QVector<QRgb> pixels;
    // c cycles through 0 to 254, so every colour appears about equally often; for 30 × 17 = 510
    // pixels each of the 255 appears exactly twice.
    for (int i = 0; i < width * height; ++i) {
        const int c = i % 255;
        pixels.append(qRgb(c, (c * 7) % 256, (c * 13 + 5) % 256));
    }
    // A fixed seed gives the same shuffled image on every run.
    QRandomGenerator random(1234);
    std::shuffle(pixels.begin(), pixels.end(), random);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixels.at(y * width + x));
    return image;
}

} // namespace

class TestGifEncoder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void headerBytes_data();
    void headerBytes();
    void oneColourFrameDecodesExactly();
    void identicalFramesAreAllTransparent();
    void noiseForcesDictionaryClearAndDecodesExactly();
    void changedSquareCompositesToSecondFrame();
    void transparentPixelsAreWrittenOpaque();
    void frameAbove17MegapixelsIsEncoded();
    void closeReportsLostBytes();
    void fileThatCannotBeCreated();
    void frameOfAnotherSizeIsRefused();

private:
    // init replaces this before each test, so every test writes into an empty directory and the
    // previous one is removed with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGifEncoder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestGifEncoder::headerBytes_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray header
        = QByteArray("GIF89a\x10\x00\x10\x00\xF0\x00\x00", 13) + QByteArray(6, '\0');
    const QByteArray looping = QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const QByteArray image = QByteArray("\x2C\x00\x00\x00\x00\x10\x00\x10\x00\x87", 10);
    QTest::newRow("delay 0: no looping block")
        << 0 << header + QByteArray("\x21\xF9\x04\x05\x00\x00\x00\x00", 8) + image;
    QTest::newRow("delay 10: looping block")
        << 10 << header + looping + QByteArray("\x21\xF9\x04\x05\x0A\x00\x00\x00", 8) + image;
}

void TestGifEncoder::headerBytes()
{
    QFETCH(int, delay);
    QFETCH(QByteArray, expected);
    const QString path = m_dir->filePath("header.gif");
    // delay serves as both the file delay given to open and the frame delay.
    QVERIFY(writeGif(path, { rgbaImage(16, 16, qRgb(10, 20, 30)) }, delay, delay));
    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes.left(expected.size()), expected);
    // The local table's entry 0 is black, then the minimum code size 8.
    QCOMPARE(bytes.mid(expected.size(), 3), QByteArray(3, '\0'));
    // Skips the 768-byte local table, 256 entries of three bytes each, which matches the 256-entry
    // table gifstream reports.
    QCOMPARE(bytes.at(expected.size() + 768), char(8));
    QCOMPARE(bytes.right(2), QByteArray("\x00\x3B", 2));
}

void TestGifEncoder::oneColourFrameDecodesExactly()
{
    const QRgb colour = qRgb(12, 200, 77);
    const QString path = m_dir->filePath("one.gif");
    QVERIFY(writeGif(path, { rgbaImage(20, 18, colour) }));

    const gifstream::Stream stream = gifstream::parse(readAll(path));
    QVERIFY(stream.valid);
    QCOMPARE(stream.frames.size(), 1);
    const gifstream::Frame &frame = stream.frames.first();
    QCOMPARE(frame.indexes.size(), 20 * 18);
    for (char index : frame.indexes) {
        // No pixel uses index 0, and each index looks up exactly the frame's colour.
        QVERIFY(index != 0);
        QCOMPARE(frame.table.at(quint8(index)), colour);
    }
    const QVector<QImage> decoded = decodeAll(path);
    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first(), rgbaImage(20, 18, colour).convertToFormat(QImage::Format_RGB32));
}

void TestGifEncoder::identicalFramesAreAllTransparent()
{
    const QImage frame = noiseImage(30, 17);
    const QString path = m_dir->filePath("twice.gif");
    QVERIFY(writeGif(path, { frame, frame }));

    const gifstream::Stream stream = gifstream::parse(readAll(path));
    QVERIFY(stream.valid);
    QCOMPARE(stream.frames.size(), 2);
    const gifstream::Frame &second = stream.frames.at(1);
    QCOMPARE(second.transparentIndex, 0);
    QCOMPARE(second.indexes, QByteArray(30 * 17, '\0'));
    QCOMPARE(second.table, QVector<QRgb>(256, qRgb(0, 0, 0)));
}

void TestGifEncoder::noiseForcesDictionaryClearAndDecodesExactly()
{
    const QImage noise = noiseImage(240, 170);
    const QString path = m_dir->filePath("noise.gif");
    QVERIFY(writeGif(path, { noise }));

    const gifstream::Stream stream = gifstream::parse(readAll(path));
    QVERIFY(stream.valid);
    const gifstream::Frame &frame = stream.frames.first();
    QVERIFY(frame.innerClearCodes > 0);
    QCOMPARE(frame.largestCodeSize, 12);
    QCOMPARE(frame.indexes.size(), 240 * 170);
    const QVector<QImage> decoded = decodeAll(path);
    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first(), noise);
}

void TestGifEncoder::changedSquareCompositesToSecondFrame()
{
    QImage first(32, 24, QImage::Format_RGB32);
    first.fill(qRgb(0, 90, 160));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            first.setPixel(x, y, qRgb(240, 200, 20));
    QImage second = first;
    // Only a 4 × 4 square at (10, 9) changes, spanning the yellow block's lower edge at row 12,
    // and every new colour has blue 255, so all 16 pixels differ from the first frame.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            second.setPixel(10 + x, 9 + y, qRgb(16 * x, 50 + 16 * y, 255));
    const QString path = m_dir->filePath("square.gif");
    QVERIFY(writeGif(path, { first, second }));

    const QVector<QImage> decoded = decodeAll(path);
    QCOMPARE(decoded.size(), 2);
    QCOMPARE(decoded.at(0), first);
    QCOMPARE(decoded.at(1), second);
    const gifstream::Frame frame = gifstream::parse(readAll(path)).frames.at(1);
    // Unchanged pixels are written as index 0, so the non-zero indexes count exactly the 16
    // changed pixels.
    const int changed = int(std::count_if(frame.indexes.cbegin(), frame.indexes.cend(),
                                          [](char index) { return index != 0; }));
    QCOMPARE(changed, 16);
}

void TestGifEncoder::transparentPixelsAreWrittenOpaque()
{
    QImage frame(16, 16, QImage::Format_RGBA8888);
    frame.fill(QColor(200, 10, 10, 0));
    const QString path = m_dir->filePath("clear.gif");
    GifEncoder encoder;
    QVERIFY(encoder.open(QFile::encodeName(path).constData(), 16, 16, 0));
    QVERIFY(encoder.writeFrame(frame.constBits(), 16, 16, 0, 8));
    QVERIFY(encoder.close());
    const QVector<QImage> decoded = decodeAll(path);
    QCOMPARE(decoded.size(), 1);
    // Alpha 0 is dropped: the decoded pixel is opaque and keeps the red, green and blue it was
    // filled with.
    QCOMPARE(decoded.first().pixel(5, 5), qRgb(200, 10, 10));
}

// 127 x n overflows 32 bits above about 17 million pixels.
void TestGifEncoder::frameAbove17MegapixelsIsEncoded()
{
    // 4200 × 4100 = 17,220,000 pixels, and 127 × 17,220,000 = 2,186,940,000 passes 2^31.
    const int width = 4200;
    const int height = 4100;
    QImage frame(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(frame.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qToLittleEndian(quint32((x * 255 / width) | ((y * 255 / height) << 8)
                                              | (0x80u << 16) | (0xFFu << 24)));
    }
    const QString path = m_dir->filePath("large.gif");
    GifEncoder encoder;
    QVERIFY(encoder.open(QFile::encodeName(path).constData(), width, height, 0));
    QVERIFY(encoder.writeFrame(frame.constBits(), width, height, 0, 8));
    QVERIFY(encoder.close());
    QImageReader reader(path);
    const QImage decoded = reader.read();
    QCOMPARE(decoded.size(), QSize(width, height));
    const QColor corner = decoded.pixelColor(width - 1, height - 1);
    // The corner has red 4199 × 255 / 4200 = 254 and green 4099 × 255 / 4100 = 254, so after
    // palette reduction it must stay above 200 with blue near 128.
    QVERIFY(corner.red() > 200 && corner.green() > 200 && qAbs(corner.blue() - 0x80) < 16);
}

void TestGifEncoder::closeReportsLostBytes()
{
    // Writes to /dev/full fail for lack of space; open and writeFrame still succeed, so only close
    // can report the loss.
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("needs /dev/full");
    GifEncoder encoder;
    QVERIFY(encoder.open("/dev/full", 16, 16, 10));
    const QImage frame = rgbaImage(16, 16, qRgb(1, 2, 3));
    QVERIFY(encoder.writeFrame(frame.constBits(), 16, 16, 10, 8));
    QVERIFY(!encoder.close());
}

void TestGifEncoder::fileThatCannotBeCreated()
{
    GifEncoder encoder;
    const QByteArray path = QFile::encodeName(m_dir->filePath("missing/x.gif"));
    // The parent directory does not exist, so open fails; writeFrame and close must then fail too,
    // and no file may appear.
    QVERIFY(!encoder.open(path.constData(), 16, 16, 10));
    const QImage frame = rgbaImage(16, 16, qRgb(1, 2, 3));
    QVERIFY(!encoder.writeFrame(frame.constBits(), 16, 16, 10, 8));
    QVERIFY(!encoder.close());
    QVERIFY(!QFileInfo::exists(QFile::decodeName(path)));
}

void TestGifEncoder::frameOfAnotherSizeIsRefused()
{
    GifEncoder encoder;
    QVERIFY(
        !encoder.open(QFile::encodeName(m_dir->filePath("wide.gif")).constData(), 70000, 16, 0));
    QVERIFY(encoder.open(QFile::encodeName(m_dir->filePath("size.gif")).constData(), 16, 16, 0));
    const QImage larger = rgbaImage(32, 32, qRgb(1, 2, 3));
    // A frame larger than the open canvas is refused, but the encoder stays usable and close still
    // succeeds.
    QVERIFY(!encoder.writeFrame(larger.constBits(), 32, 32, 0, 8));
    QVERIFY(encoder.close());
}

KR_TEST_MAIN(TestGifEncoder)
#include "tst_gifencoder.moc"
