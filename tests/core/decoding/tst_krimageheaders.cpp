/*
 * Checks KRImageHeaders, which reads only the headers and chunk structure of image files to
 * predict what Qt's image readers, and the libraries beneath them, would decode and how much
 * memory that takes. The helpers in the anonymous namespace build the files byte by byte through
 * ImageBytes and EndianBytes, so each data row changes one field at a time. Each test slot wraps
 * its row's bytes in a read-only QBuffer, calls one KRImageHeaders function and compares a size, a
 * byte count or a yes-or-no answer with the expected value. Sizes a reader would not report come
 * back as an invalid QSize, and counts past any qint64 come back as its maximum.
 */
#include "krtestmain.h"

#include "endianbytes.h"
#include "imagebytes.h"
#include "krimageheaders.h"

#include <QBuffer>

#include <limits>

using Entries = QVector<QPair<QByteArray, QByteArray>>;

namespace {

// A plain blue 32-bit picture; only its size matters to the files made from it.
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

// An MNG chunk of 16-bit fields, then 8-bit fields, then 16-bit fields again, as MAGN lays out
// its ids, method and factors.
QByteArray mngChunk(const QByteArray &type, const QVector<int> &first,
                    const QVector<int> &bytes = {}, const QVector<int> &then = {})
{
    // Each value is truncated to 16 bits and written big-endian, so values past 65535 wrap.
    QByteArray fields;
    for (const int value : first)
        EndianBytes::appendBig<quint16>(fields, quint16(value));
    // Values in the middle group keep only their low 8 bits.
    for (const int value : bytes)
        fields.append(char(value));
    for (const int value : then)
        EndianBytes::appendBig<quint16>(fields, quint16(value));
    // MNG chunks share the PNG chunk layout, so the PNG chunk builder serves for both.
    return ImageBytes::pngChunk(type, fields);
}

// A GIF stream without its signature: six bytes Qt's reader does not look at, the screen with
// the flags given, then the blocks.
QByteArray gifStream(QSize screen, const QByteArray &blocks, char flags = '\0')
{
    // Six placeholder bytes sit where the signature would be; the gifReaderTakes rows rely on them
    // to test streams without one.
    QByteArray bytes("notgif");
    // Width and height are little-endian and truncated to 16 bits, so 65535 is the largest screen
    // that can be written.
    EndianBytes::appendLittle<quint16>(bytes, quint16(screen.width()));
    EndianBytes::appendLittle<quint16>(bytes, quint16(screen.height()));
    bytes.append(flags);
    // The two bytes after the flags are left zero.
    bytes.append("\0\0", 2);
    return bytes + blocks;
}

// An image descriptor at the place given, then what follows it (colour table, code size, data).
QByteArray gifImage(const QRect &place, const QByteArray &rest, char flags = '\0')
{
    // The comma byte opens the descriptor, followed by x, y, width and height as little-endian
    // 16-bit values.
    QByteArray bytes(",");
    for (const int value : { place.x(), place.y(), place.width(), place.height() })
        EndianBytes::appendLittle<quint16>(bytes, quint16(value));
    bytes.append(flags);
    return bytes + rest;
}

// The PNG with the chunk put before its end chunk, of 12 bytes.
QByteArray withChunk(const QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    // Inserting at size - 12 keeps the 12-byte end chunk last, so a reader still reaches the new
    // chunk.
    return QByteArray(png).insert(png.size() - 12, ImageBytes::pngChunk(type, data));
}

// A zlib stream of count letters.
QByteArray compressedText(int count)
{
    // qCompress puts the length before the stream.
    return qCompress(QByteArray(count, 'A'), 9).mid(4);
}

// A GIF control extension giving the disposal of the images after it.
QByteArray gifControl(int disposal)
{
    // The disposal is shifted left by 2 into its place in the packed byte; the other bytes stay as
    // given.
    return QByteArray("!\xf9\x04", 3) + char(disposal << 2) + QByteArray("\x0a\x00\x00\x00", 4);
}

// A RIFF WebP container of the chunks, each given by its type and payload.
QByteArray webp(const QVector<QPair<QByteArray, QByteArray>> &chunks)
{
    // RIFF chunks are type, little-endian payload length, then payload, with one pad byte after an
    // odd payload: "lossy" has 5 bytes and gets one.
    QByteArray body("WEBP");
    for (const auto &[type, payload] : chunks) {
        body += type;
        EndianBytes::appendLittle<quint32>(body, quint32(payload.size()));
        body += payload;
        if (payload.size() % 2)
            body += '\0';
    }
    QByteArray file("RIFF");
    // The RIFF length counts everything from "WEBP" on, so webp(...).mid(12) leaves only the
    // chunks, ready to nest inside an ANMF.
    EndianBytes::appendLittle<quint32>(file, quint32(body.size()));
    return file + body;
}

ImageBytes::IcoEntry pngEntry(const QByteArray &png)
{
    // Width and height 0 in the directory; the ICO rows expect the PNG's own header to decide the
    // size.
    return { 0, 0, png };
}

// A 32-bit bitmap entry; its payload is never decoded here.
ImageBytes::IcoEntry bitmapEntry(int width, int height)
{
    return { width, height, QByteArray(40, '\0') };
}

} // namespace

class TestKRImageHeaders : public QObject
{
    Q_OBJECT

private slots:
    void gifScreen_data();
    void gifScreen();
    void gifReaderTakes_data();
    void gifReaderTakes();
    void mngLayout_data();
    void mngLayout();
    void icnsEntryImage_data();
    void icnsEntryImage();
    void icnsLargestImage_data();
    void icnsLargestImage();
    void decodedImage_data();
    void decodedImage();
    void jpegFrame_data();
    void jpegFrame();
    void gifRestoredArea_data();
    void gifRestoredArea();
    void webpDecoderPixelBytes_data();
    void webpDecoderPixelBytes();
};

void TestKRImageHeaders::gifScreen_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QSize>("screen");
    QTest::newRow("a screen") << gifStream(QSize(128, 64), {}) << QSize(128, 64);
    QTest::newRow("the largest screen")
        << gifStream(QSize(65535, 65535), {}) << QSize(65535, 65535);
    // Qt's reader then lays out the first frame's extent.
    QTest::newRow("no width") << gifStream(QSize(0, 64), {}) << QSize();
    QTest::newRow("no height") << gifStream(QSize(128, 0), {}) << QSize();
    QTest::newRow("0 x 0") << gifStream(QSize(0, 0), {}) << QSize();
    // left(9) keeps the 6 placeholder bytes, the width and one byte of the height, so the screen
    // is cut.
    QTest::newRow("cut in its screen") << gifStream(QSize(128, 64), {}).left(9) << QSize();
}

void TestKRImageHeaders::gifScreen()
{
    QFETCH(QByteArray, head);
    QFETCH(QSize, screen);
    QCOMPARE(KRImageHeaders::gifScreen(head), screen);
}

void TestKRImageHeaders::gifReaderTakes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("taken");
    // noData carries no image data, unlike image; the rows below pair them.
    const QByteArray image = gifImage(QRect(0, 0, 8, 8), "\x02\x01\x44");
    const QByteArray noData = gifImage(QRect(0, 0, 8, 8), QByteArray("\x02\x00", 2));
    const QSize screen(16, 16);
    QTest::newRow("GIF89a, nothing more") << QByteArray("GIF89a") << true;
    QTest::newRow("GIF87a, nothing more") << QByteArray("GIF87a") << true;
    QTest::newRow("no signature, an image") << gifStream(screen, image) << true;
    // With these flags 12 table bytes are enough while 9 are cut short, so the flags ask for 4
    // entries of 3 bytes.
    QTest::newRow("no signature, a global colour table and an image")
        << gifStream(screen, QByteArray(3 * 4, '\x7f') + image, '\x81') << true;
    // The local table's 6 bytes are two entries of 3, placed between the descriptor and the code
    // size.
    QTest::newRow("no signature, a local colour table and an image") << gifStream(
        screen, gifImage(QRect(0, 0, 8, 8), QByteArray(6, '\x7f') + "\x02\x01\x44", '\x80'))
                                                                     << true;
    QTest::newRow("no signature, a colour table cut short")
        << gifStream(screen, QByteArray(3 * 3, '\x7f'), '\x81') << false;
    QTest::newRow("no signature, extensions before the image")
        << gifStream(screen, QByteArray("!\xf9\x04\x01\x0a\x00\x00\x00!\xfe\x02hi\x00", 14) + image)
        << true;
    // Qt's reader takes the first block of this extension whole, even one of no bytes.
    QTest::newRow("no signature, a control extension whose first block is empty")
        << gifStream(screen, QByteArray("!\xf9\x00\x03\x2c\x2c\x2c\x00", 8) + image) << true;
    QTest::newRow("no signature, an image without data, then an image")
        << gifStream(screen, noData + image) << true;
    QTest::newRow("no signature, an image without data")
        << gifStream(screen, noData + ";") << false;
    // chopped(1) removes the image's last byte, leaving it without the first data byte the reader
    // needs.
    QTest::newRow("no signature, the data cut before its first byte")
        << gifStream(screen, image.chopped(1)) << false;
    QTest::newRow("no signature, an LZW code size over 12")
        << gifStream(screen, gifImage(QRect(0, 0, 8, 8), "\x0d\x01\x44")) << false;
    QTest::newRow("no signature, the trailer first") << gifStream(screen, ";" + image) << false;
    QTest::newRow("no signature, another block first")
        << gifStream(screen, "\x05" + image) << false;
    QTest::newRow("no signature, cut in its screen") << gifStream(screen, {}).left(12) << false;
    // Below 16384 x 16384 pixels Qt's reader lays out the screen; past it, nothing.
    QTest::newRow("no signature, the largest screen laid out")
        << gifStream(QSize(16384, 16383), image) << true;
    QTest::newRow("no signature, a screen too large to lay out")
        << gifStream(QSize(16384, 16384), image) << false;
    // With no screen, the frame's extent, 8 + 16 = 24 on each side, is laid out instead.
    QTest::newRow("no signature, no screen, a frame laid out")
        << gifStream(QSize(0, 0), gifImage(QRect(8, 8, 16, 16), "\x02\x01\x44")) << true;
    // An offset of 65535 puts the frame's extent past 16 bits, too far to lay out.
    QTest::newRow("no signature, no screen, a frame too far to lay out")
        << gifStream(QSize(0, 0), gifImage(QRect(65535, 65535, 8, 8), "\x02\x01\x44")) << false;
    // Files of other formats are refused even though some of them carry image data.
    QTest::newRow("an MNG") << ImageBytes::mng(QSize(20, 10), small(20, 10)) << false;
    QTest::newRow("a PNG") << png(20, 10) << false;
    QTest::newRow("an ICNS file") << ImageBytes::icns({ { "ic07", png(20, 10) } }) << false;
    QTest::newRow("a WebP") << ImageBytes::webpHeader(true, 0) << false;
}

// As Qt's GIF reader decides when a file named .gif is offered to it first.
void TestKRImageHeaders::gifReaderTakes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, taken);
    // The QBuffer reads the row's local copy; gifReaderTakes only reads from the device.
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRImageHeaders::gifReaderTakes(device), taken);
}

void TestKRImageHeaders::mngLayout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<qint64>("imageBytes");
    // libmng keeps each embedded image and its copy for playback, in samples of 1 to 8 bytes.
    const QByteArray sound = ImageBytes::mng(QSize(20, 10), small(20, 10));
    // Two copies of 20 × 10 pixels at 3 bytes each, an RGB sample of 8 bits being one byte: 1200.
    const qint64 soundBytes = 2 * 20 * 10 * 3;
    QByteArray beyondInt = sound;
    // Bytes 16 to 19 follow the 8-byte signature and the chunk's length and type, so they hold the
    // frame width; setting all four to 0xff gives a width beyond int, expected back as INT_MAX.
    beyondInt.replace(16, 4, QByteArray(4, '\xff'));
    QByteArray otherChunk = sound;
    // Renaming the first chunk's type leaves no header chunk first, so the frame comes from the
    // embedded image, as the comment below says.
    otherChunk.replace(12, 4, "TERM");
    const QSize frame(16, 16);
    const auto embedding = [&](const QByteArray &chunks) {
        return ImageBytes::mngOfChunks(frame, chunks);
    };
    const auto imageHeader = [](QSize size, int depth, int colourType) {
        // mid(8) drops the PNG signature, leaving just the header chunk to embed.
        return ImageBytes::pngHeader(size, depth, colourType).mid(8);
    };
    // 100 × 50 at 8-bit colour type 6 is 4 bytes a pixel: 20000 bytes per copy, 40000 with
    // libmng's copy.
    const QByteArray rgba = imageHeader(QSize(100, 50), 8, 6);
    QTest::newRow("a frame") << sound << QSize(20, 10) << soundBytes;
    // The frame is reported as declared however large it is, while the bytes count only the 2 × 2
    // image: 2 × 4 × 3 = 24.
    QTest::newRow("wider than the pixel budget")
        << ImageBytes::mng(QSize(70000, 2), small(2, 2)) << QSize(70000, 2) << qint64(2 * 4 * 3);
    QTest::newRow("a side beyond int") << beyondInt << QSize(INT_MAX, 10) << soundBytes;
    // 23 bytes end one byte short of the frame height, which fills bytes 20 to 23.
    QTest::newRow("cut in its header") << sound.left(23) << QSize() << qint64(0);
    // libmng hands the first image's header to Qt's reader as the frame when no MHDR came first.
    QTest::newRow("another chunk first") << otherChunk << QSize(20, 10) << soundBytes;
    QTest::newRow("a PNG") << png(20, 10) << QSize() << qint64(0);
    QTest::newRow("an image larger than the frame") << embedding(rgba) << frame << qint64(40000);
    // 5000 pixels × 2 bytes × 2 copies = 20000; the next rows count 1, 4, 6 and 8 bytes a pixel
    // the same way, 2-bit samples rounding up to one byte.
    QTest::newRow("16-bit grey") << embedding(imageHeader(QSize(100, 50), 16, 0)) << frame
                                 << qint64(20000);
    QTest::newRow("2-bit indexed")
        << embedding(imageHeader(QSize(100, 50), 2, 3)) << frame << qint64(10000);
    QTest::newRow("16-bit grey and alpha")
        << embedding(imageHeader(QSize(100, 50), 16, 4)) << frame << qint64(40000);
    QTest::newRow("16-bit RGB") << embedding(imageHeader(QSize(100, 50), 16, 2)) << frame
                                << qint64(60000);
    QTest::newRow("16-bit RGBA") << embedding(imageHeader(QSize(100, 50), 16, 6)) << frame
                                 << qint64(80000);
    // Three samples of 12 bits are held in 2 bytes each: 5000 × 6 × 2 = 60000.
    QTest::newRow("a JNG in colour of 12-bit samples")
        << embedding(ImageBytes::jngHeaderChunk(QSize(100, 50), 10, 12)) << frame << qint64(60000);
    QTest::newRow("a JNG in grey and alpha")
        << embedding(ImageBytes::jngHeaderChunk(QSize(100, 50), 12, 8)) << frame << qint64(20000);
    // libjpeg keeps a progressive picture's coefficients while libmng decodes it, whatever the
    // header chunk says: 4:2:0 of 100 x 50, luma 14 x 8 blocks, each chroma 7 x 4, 128 bytes each.
    const QByteArray progressive = ImageBytes::progressiveJpeg(small(100, 50));
    const QByteArray jng = ImageBytes::jngHeaderChunk(QSize(100, 50), 10, 8);
    // 100 × 50 pixels × 3 bytes × 2 copies = 30000, to which progressive rows add 168 blocks × 128
    // = 21504 bytes of coefficients.
    const qint64 jngObject = 100 * 50 * 3 * 2;
    QTest::newRow("a JNG of progressive data")
        << embedding(jng + ImageBytes::pngChunk("JDAT", progressive)) << frame
        << jngObject + (14 * 8 + 2 * 7 * 4) * 128;
    // The JPEG data split over two JDAT chunks is read as one stream, giving the same count.
    QTest::newRow("a JNG of progressive data in two chunks")
        << embedding(jng + ImageBytes::pngChunk("JDAT", progressive.left(100))
                     + ImageBytes::pngChunk("JDAT", progressive.mid(100)))
        << frame << jngObject + (14 * 8 + 2 * 7 * 4) * 128;
    // Baseline data keeps no coefficients, so only the two copies count.
    QTest::newRow("a JNG of baseline data") << embedding(
        jng + ImageBytes::pngChunk("JDAT", ImageBytes::encoded(small(100, 50), "JPEG")))
                                            << frame << jngObject;
    // libmng buffers 65500 bytes of JPEG data and ends the process when libjpeg skips a segment
    // past them while the data goes on: markers up to the first scan that do not fit are refused.
    QTest::newRow("a JNG whose data reaches no scan in 64 KiB")
        << embedding(jng
                     + ImageBytes::pngChunk("JDAT",
                                            progressive.left(2) + QByteArray("\xff\xfe\xff\xff", 4)
                                                + QByteArray(0xfffd, 'c')))
        << frame << std::numeric_limits<qint64>::max();
    const QByteArray baseline = ImageBytes::encoded(small(100, 50), "JPEG");
    // The two length bytes count themselves, hence length - 2 bytes of filler, and the segment
    // goes right after the JPEG's first two bytes.
    const auto withExif = [&](int length) {
        QByteArray segment("\xff\xe1", 2);
        segment += char(length >> 8);
        segment += char(length & 0xff);
        return QByteArray(baseline).insert(2, segment + QByteArray(length - 2, 'e'));
    };
    // A 65500-byte segment behind its 2 marker bytes and the 2 leading bytes ends past the 65500
    // buffered bytes.
    QTest::newRow("a JNG whose EXIF ends past libmng's buffer")
        << embedding(jng + ImageBytes::pngChunk("JDAT", withExif(65500)))
        << frame << std::numeric_limits<qint64>::max();
    QTest::newRow("a JNG whose EXIF fits in libmng's buffer")
        << embedding(jng + ImageBytes::pngChunk("JDAT", withExif(60000))) << frame << jngObject;
    // Bytes 4 to 7 are the chunk's type; renamed BASI, the same 100 × 50 RGBA header still counts.
    QTest::newRow("a basic image")
        << embedding(QByteArray(rgba).replace(4, 4, "BASI")) << frame << qint64(40000);
    // Of 800, 40000 and 3200 bytes only the largest image counts, not their sum.
    QTest::newRow("the largest of several images")
        << embedding(imageHeader(QSize(10, 10), 8, 6) + rgba + imageHeader(QSize(20, 20), 8, 6))
        << frame << qint64(40000);
    // libmng reads no further.
    QTest::newRow("an image after the end chunk")
        << embedding(imageHeader(QSize(10, 10), 8, 6) + ImageBytes::pngChunk("MEND", {}) + rgba)
        << frame << qint64(800);
    // chopped(12) takes off the last twelve bytes, the size of a chunk of no data, and
    // rgba.left(16) keeps the header only up to its height, so no depth or colour type is known
    // and nothing counts.
    QTest::newRow("an image cut in its header")
        << embedding({}).chopped(12) + rgba.left(16) << frame << qint64(0);
    // Bytes 8 to 11 are the width; 0xffffffff is taken as INT_MAX: 2 × INT_MAX × 50 × 4.
    QTest::newRow("an image side beyond int")
        << embedding(QByteArray(rgba).replace(8, 4, QByteArray(4, '\xff'))) << frame
        << qint64(2) * INT_MAX * 50 * 4;
    // Width and height both at 0xffffffff make a product past any qint64.
    QTest::newRow("image sides of more pixels than any count")
        << embedding(QByteArray(rgba).replace(8, 8, QByteArray(8, '\xff'))) << frame
        << std::numeric_limits<qint64>::max();
    // Objects libmng keeps: object 1 is a 100 x 50 RGBA image (40000 bytes with its copy).
    const QByteArray object = mngChunk("DEFI", { 1 }) + rgba;
    // One copy of the 100 × 50 RGBA object: 20000 bytes.
    const qint64 picture = 100 * 50 * 4;
    // Factors 10 and 20 make 200 times the pixels: 2 × 20000 + 20000 × 200 = 4,040,000.
    QTest::newRow("an object magnified, beside its old buffer while it is made")
        << embedding(object + mngChunk("MAGN", { 1, 1 }, { 1 }, { 10, 20 })) << frame
        << 2 * picture + picture * 200;
    // The count multiplies by 10 × 30 = 300, not by the inner factors 2 and 3.
    QTest::newRow("an object magnified at its edges more than inside")
        << embedding(object + mngChunk("MAGN", { 1, 1 }, { 1 }, { 2, 3, 10, 4, 30, 5 })) << frame
        << 2 * picture + picture * 10 * 30;
    QTest::newRow("an object magnified without a method")
        << embedding(object + mngChunk("MAGN", { 1, 1 }, { 0 }, { 10, 20 })) << frame
        << 2 * picture;
    // Ids 2 to 9 leave object 1 untouched, so only its two copies count.
    QTest::newRow("an object outside the magnified range")
        << embedding(object + mngChunk("MAGN", { 2, 9 }, { 1 }, { 10 })) << frame << 2 * picture;
    // Object 0's magnification holds for every image embedded later.
    QTest::newRow("images embedded after object 0 is magnified")
        << embedding(mngChunk("MAGN", { 0, 0 }, { 1 }, { 10 }) + rgba) << frame
        << 2 * picture * 100;
    // Repeating the doubling inside the loop drives the count past any qint64, so the largest one
    // is expected.
    QTest::newRow("an object magnified inside a loop, past any count")
        << embedding(object + mngChunk("LOOP", { 0 }, {}, {})
                     + mngChunk("MAGN", { 1, 1 }, { 1 }, { 2 }) + mngChunk("ENDL", { 0 }))
        << frame << std::numeric_limits<qint64>::max();
    // Each of the three clones adds one full object: 40000 + 60000.
    QTest::newRow("an object cloned three times")
        << embedding(object + mngChunk("CLON", { 1, 2 }) + mngChunk("CLON", { 1, 3 })
                     + mngChunk("CLON", { 1, 4 }, { 1 }))
        << frame << 2 * picture + 3 * picture;
    // With the extra byte 2 the object is renumbered rather than copied, so no new buffer counts.
    QTest::newRow("an object renumbered")
        << embedding(object + mngChunk("CLON", { 1, 2 }, { 2 })) << frame << 2 * picture;
    QTest::newRow("a clone of no object")
        << embedding(mngChunk("CLON", { 1, 2 })) << frame << qint64(0);
    // The discarded clone's buffer no longer counts, so only the later clone adds one object.
    QTest::newRow("clones discarded, then another") << embedding(
        object + mngChunk("CLON", { 1, 2 }) + mngChunk("DISC", { 2 }) + mngChunk("CLON", { 1, 3 }))
                                                    << frame << 2 * picture + picture;
    // Promoted to 8 bytes a pixel, the object takes 40000 bytes, twice its 8-bit size, on top of
    // the two original copies.
    QTest::newRow("an object promoted to 16-bit RGBA")
        << embedding(object + mngChunk("DHDR", { 1 }) + mngChunk("PROM", {}, { 6, 16, 0 })) << frame
        << 2 * picture + 2 * picture;
    // The delta is counted as a block of 256 × 128 pixels at 8 bytes each, 262,144 bytes, beside
    // the object's two copies.
    QTest::newRow("a delta image replacing an object by a larger block")
        << embedding(object
                     + ImageBytes::pngChunk(
                         "DHDR", QByteArray("\0\1\1\0", 4) + QByteArray("\0\0\1\0\0\0\0\x80", 8)))
        << frame << 2 * picture + qint64(256) * 128 * 8;
    // Pasting into itself needs a copy of the source first, so three objects count.
    QTest::newRow("an object pasted into itself, copied first")
        << embedding(object + mngChunk("PAST", { 1 }, QVector<int>(9, 0) << 0 << 1, {})) << frame
        << 3 * picture;
}

void TestKRImageHeaders::mngLayout()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, frame);
    QFETCH(qint64, imageBytes);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const KRImageHeaders::MngLayout layout = KRImageHeaders::mngLayout(device);
    QCOMPARE(layout.frame, frame);
    QCOMPARE(layout.imageBytes, imageBytes);
}

void TestKRImageHeaders::icnsEntryImage_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QSize>("image");
    // The size comes from the PNG's own header, not from the entry type.
    QTest::newRow("a PNG of another size than its type")
        << QByteArray("ic10") << png(50, 30) << QSize(50, 30);
    QTest::newRow("a PNG under a type not listed")
        << QByteArray("zzzz") << png(20, 20) << QSize(20, 20);
    // 20 bytes reach the width but not the height, so no size is known.
    QTest::newRow("a PNG cut in its header")
        << QByteArray("ic08") << ImageBytes::pngHeader(QSize(9, 9)).left(20) << QSize();
    // The type alone fixes 16 × 16, whatever length its payload has.
    QTest::newRow("a classic icon")
        << QByteArray("is32") << QByteArray(100, '\x80') << QSize(16, 16);
    QTest::newRow("a mini icon") << QByteArray("icm8") << QByteArray(192, '\x05') << QSize(16, 12);
    QTest::newRow("a mask") << QByteArray("t8mk") << QByteArray(64, '\xff') << QSize(128, 128);
    // JPEG 2000 sizes are never read, boxed or bare, so both give an invalid size.
    QTest::newRow("JPEG 2000 in a box")
        << QByteArray("ic09") << QByteArray("\0\0\0\x0cjP  \r\n\x87\n\0\0", 14) << QSize();
    QTest::newRow("a JPEG 2000 code stream")
        << QByteArray("ic09") << QByteArray("\xff\x4f\xff\x51\0\0", 6) << QSize();
    // The version entry is no image, and gives 0 × 0 rather than an invalid size.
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
    // A 17000 × 17000 header, 289,000,000 pixels, is reported even though no pixel data follows
    // it.
    const Entries huge { { "ic08", png(20, 20) },
                         { "ic10", ImageBytes::pngHeader({ 17000, 17000 }) } };
    // Qt's reader decodes the PNG in "info" as the "ic08" that the contents name.
    const Entries falseContents { ImageBytes::icnsContents({ { "ic08", png(33, 33) } }),
                                  { "info", png(33, 33) } };
    QTest::newRow("icons of a fixed size and a PNG") << ImageBytes::icns(mixed) << QSize(50, 30);
    QTest::newRow("a PNG over the pixel budget") << ImageBytes::icns(huge) << QSize(17000, 17000);
    QTest::newRow("a PNG over the budget after a JPEG 2000")
        << ImageBytes::icns({ { "ic09", QByteArray("\xff\x4f\xff\x51", 4) },
                              { "ic10", ImageBytes::pngHeader({ 70000, 2 }) } })
        << QSize(70000, 2);
    // Once a JPEG 2000 whose size is unknown is present, no size below the budget can be promised.
    QTest::newRow("a JPEG 2000") << ImageBytes::icns(
        { { "ic07", png(20, 20) }, { "ic09", QByteArray("\xff\x4f\xff\x51", 4) } })
                                 << QSize();
    QTest::newRow("no image") << ImageBytes::icns({ { "icnV", QByteArray(4, '\0') } })
                              << QSize(0, 0);
    QTest::newRow("a table of contents")
        << ImageBytes::icns(Entries { ImageBytes::icnsContents(mixed) } + mixed) << QSize(50, 30);
    QTest::newRow("contents naming another type") << ImageBytes::icns(falseContents) << QSize();
    // Contents that list only three of the four entries make the file's layout untrustworthy.
    QTest::newRow("contents listing less")
        << ImageBytes::icns(Entries { ImageBytes::icnsContents(mixed.mid(0, 3)) } + mixed)
        << QSize();
    // Qt's reader reads on past the length in the file header.
    QTest::newRow("an entry past the declared length")
        << ImageBytes::icns({ { "ic08", png(20, 20) } }) + ImageBytes::icns(mixed).mid(8)
        << QSize(50, 30);
    // A length of 0 is shorter than the 8-byte entry header itself.
    QTest::newRow("an entry of no length")
        << ImageBytes::icns({ { "ic08", png(20, 20) } }) + QByteArray("ic09\0\0\0\0", 8) << QSize();
    QTest::newRow("an entry past the end") << ImageBytes::icns(mixed).chopped(10) << QSize();
    QTest::newRow("not an ICNS file") << png(20, 20) << QSize();
    // Qt's reader looks inside these containers.
    for (const char *container : { "odrp", "tile", "over", "open", "drop" })
        QTest::newRow(qPrintable(QStringLiteral("a PNG over the budget in %1").arg(container)))
            << ImageBytes::icns(
                   { { "ic07", png(20, 20) }, { container, ImageBytes::icnsEntries(huge) } })
            << QSize(17000, 17000);
    QTest::newRow("a PNG in a container")
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries({ { "ic10", png(40, 30) } }) } })
        << QSize(40, 30);
    QTest::newRow("an entry leaving its container")
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries(mixed).chopped(10) } }) << QSize();
    // Past these shapes the entries cannot be followed as Qt's reader follows them: only a PNG
    // over the budget anywhere in the file tells a size.
    const Entries hugeLast { { "ic07", png(20, 20) }, huge.last() };
    auto wrongLengths = ImageBytes::icnsContents(mixed);
    // Adding 4 to one byte of the contents payload makes a listed length disagree with its entry.
    wrongLengths.second[7] = char(wrongLengths.second.at(7) + 4);
    QTest::newRow("contents whose lengths disagree with the entries")
        << ImageBytes::icns(Entries { wrongLengths } + mixed) << QSize();
    QTest::newRow("contents whose lengths disagree, then a PNG over the budget")
        << ImageBytes::icns(
               Entries { ImageBytes::icnsContents({ { "ic07", png(9, 9) }, huge.last() }) }
               + hugeLast)
        << QSize(17000, 17000);
    // 1025 × 8 bytes list 1025 entries, one past the 1024 cap.
    QTest::newRow("contents over their cap")
        << ImageBytes::icns({ { "TOC ", QByteArray(1025 * 8, '\0') }, huge.last() })
        << QSize(17000, 17000);
    // A length of 4 is shorter than the 8-byte header, so the entries after it cannot be followed,
    // yet the PNG over the budget is still found.
    QTest::newRow("an entry shorter than its header, then a PNG over the budget")
        << ImageBytes::icns(hugeLast).insert(8, QByteArray("ic09\0\0\0\x04", 8))
        << QSize(17000, 17000);
    QTest::newRow("one byte short") << ImageBytes::icns(mixed).chopped(1) << QSize();
    QTest::newRow("one byte short, after a PNG over the budget")
        << ImageBytes::icns(hugeLast + mixed).chopped(1) << QSize(17000, 17000);
    // 1024 entries are still followed; one more in the next row is not.
    const Entries icons(1024, { "is32", QByteArray(4, '\x80') });
    QTest::newRow("1024 entries") << ImageBytes::icns(icons) << QSize(16, 16);
    QTest::newRow("more than 1024 entries")
        << ImageBytes::icns(icons + Entries { { "ic07", png(20, 20) } }) << QSize();
    QTest::newRow("more than 1024 entries, then a PNG over the budget")
        << ImageBytes::icns(icons + hugeLast) << QSize(17000, 17000);
    // 600 + 600 + 1 entries across two containers pass 1024 together though neither container does
    // alone.
    QTest::newRow("more than 1024 entries in containers, then a PNG over the budget")
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries(icons.mid(0, 600)) },
                              { "tile", ImageBytes::icnsEntries(icons.mid(0, 600) + huge) } })
        << QSize(17000, 17000);
}

// Whichever image of the file Qt's reader decodes, it is no larger.
void TestKRImageHeaders::icnsLargestImage()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, largest);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRImageHeaders::icnsLargestImage(device).size, largest);
}

void TestKRImageHeaders::decodedImage_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("bytes");
    const QByteArray rgba16 = ImageBytes::pngHeader({ 12000, 12000 }, 16, 6);
    // 12000 × 12000 × 8 bytes = 1,152,000,000.
    const qint64 rgba16Bytes = qint64(12000) * 12000 * 8;
    // 30 × 20 × 4 = 2400 bytes.
    QTest::newRow("a PNG") << QByteArray("png") << png(30, 20) << QSize(30, 20) << qint64(2400);
    // Qt's reader decodes 16-bit samples into RGBA64, but 16-bit grey into Grayscale16 where no
    // colour is transparent.
    QTest::newRow("a PNG of 16-bit samples")
        << QByteArray("png") << rgba16 << QSize(12000, 12000) << rgba16Bytes;
    const QByteArray grey16 = ImageBytes::pngHeader({ 12000, 12000 }, 16, 0);
    QTest::newRow("a PNG of 16-bit grey")
        << QByteArray("png") << grey16 << QSize(12000, 12000) << qint64(12000) * 12000 * 2;
    QTest::newRow("a PNG of 16-bit grey, a colour transparent")
        << QByteArray("png") << grey16 + ImageBytes::pngChunk("tRNS", QByteArray("\0\0", 2))
        << QSize(12000, 12000) << qint64(12000) * 12000 * 8;
    // 16-bit grey with alpha becomes RGBA64 too: 10 × 10 × 8 = 800.
    QTest::newRow("a PNG of 16-bit grey with alpha")
        << QByteArray("png") << ImageBytes::pngHeader({ 10, 10 }, 16, 4) << QSize(10, 10)
        << qint64(800);
    QTest::newRow("a PNG of 1-bit indices, counted as 32-bit")
        << QByteArray("png") << ImageBytes::pngHeader({ 10, 10 }, 1, 3) << QSize(10, 10)
        << qint64(400);
    // 25 bytes reach the bit depth but not the colour type, and the count falls back to 4 bytes a
    // pixel.
    QTest::newRow("a PNG cut before its samples")
        << QByteArray("png") << rgba16.left(25) << QSize(12000, 12000) << qint64(12000) * 12000 * 4;
    QTest::newRow("an ICNS holding a 16-bit PNG")
        << QByteArray("icns") << ImageBytes::icns({ { "is32", "\x80" }, { "ic10", rgba16 } })
        << QSize(12000, 12000) << rgba16Bytes;
    // Past 1024 entries only a PNG's own header tells; one that straddles the end of a block of
    // the scan is read with the next block.
    const Entries icons(1100, { "is32", QByteArray(4, '\x80') });
    // 1100 entries push the PNG past the 1024 the scan follows.
    QByteArray straddling = ImageBytes::icns(icons + Entries { { "ic10", rgba16 } });
    const int at = straddling.indexOf(rgba16);
    // Zero bytes are inserted before the PNG's entry header so that header starts at 65536 - 10 =
    // 65526; the PNG then starts at 65534 and its 8-byte signature crosses the 65536 boundary.
    straddling.insert(at - 8, QByteArray((1 << 16) - 10 - (at - 8), '\0'));
    // Zeroing the length in the file header leaves only the scan to find the PNG.
    straddling.replace(4, 4, QByteArray(4, '\0'));
    QTest::newRow("an ICNS past 1024 entries, a 16-bit PNG across the end of a block")
        << QByteArray("icns") << straddling << QSize(12000, 12000) << rgba16Bytes;
    // Qt's ICO reader decodes a PNG entry at its own size, whatever the directory says.
    QTest::newRow("an ICO holding a 16-bit PNG")
        << QByteArray("ico") << ImageBytes::ico({ bitmapEntry(16, 16), pngEntry(rgba16) })
        << QSize(12000, 12000) << rgba16Bytes;
    QTest::newRow("an ICO holding a large PNG in a later entry")
        << QByteArray("ico")
        << ImageBytes::ico({ bitmapEntry(16, 16), pngEntry(png(8, 8)),
                             pngEntry(ImageBytes::pngHeader({ 17000, 17000 })) })
        << QSize(17000, 17000) << qint64(17000) * 17000 * 4;
    // 0 × 0 in the directory is read as 256 × 256, the largest of the two: 256 × 256 × 4 =
    // 262,144.
    QTest::newRow("an ICO of bitmaps, 0 standing for 256")
        << QByteArray("ico") << ImageBytes::ico({ bitmapEntry(16, 16), bitmapEntry(0, 0) })
        << QSize(256, 256) << qint64(256) * 256 * 4;
    // 12 bytes keep too little of the directory to reach the entry's image.
    QTest::newRow("an ICO whose entry leaves the file")
        << QByteArray("ico") << ImageBytes::ico({ bitmapEntry(16, 16) }).left(12) << QSize()
        << qint64(0);
    QTest::newRow("not an ICO") << QByteArray("ico") << png(8, 8) << QSize() << qint64(0);
    // Qt's reader keeps every text, 7.5 bytes for each of it measured, counted at 8.
    const QByteArray picture = png(30, 20);
    // The 13-byte text adds 13 × 8 = 104 bytes.
    QTest::newRow("a PNG of a text")
        << QByteArray("png") << withChunk(picture, "tEXt", QByteArray("Title\0a title", 13))
        << QSize(30, 20) << qint64(2400 + 13 * 8);
    // The inflated 100000 letters count, not their compressed size: 100000 × 8 = 800,000 extra.
    QTest::newRow("a PNG of a compressed text, inflated")
        << QByteArray("png")
        << withChunk(picture, "zTXt", QByteArray("Title\0\0", 7) + compressedText(100000))
        << QSize(30, 20) << qint64(2400 + 100000 * 8);
    QTest::newRow("a PNG of a compressed international text, inflated")
        << QByteArray("png")
        << withChunk(picture, "iTXt",
                     QByteArray("Title\0\x01\0en\0Titel\0", 17) + compressedText(100000))
        << QSize(30, 20) << qint64(2400 + 100000 * 8);
    // All 15 bytes of the uncompressed text count: 120.
    QTest::newRow("a PNG of an uncompressed international text")
        << QByteArray("png") << withChunk(picture, "iTXt", QByteArray("Title\0\0\0en\0\0abc", 15))
        << QSize(30, 20) << qint64(2400 + 15 * 8);
    // A stream cut to its first two bytes inflates to nothing, so no text bytes are added.
    QTest::newRow("a PNG of a compressed text cut after its header")
        << QByteArray("png")
        << withChunk(picture, "zTXt", QByteArray("Title\0\0", 7) + compressedText(100000).left(2))
        << QSize(30, 20) << qint64(2400);
    QTest::newRow("an ICO holding a PNG of a compressed text")
        << QByteArray("ico")
        << ImageBytes::ico(
               { bitmapEntry(16, 16),
                 pngEntry(withChunk(picture, "zTXt",
                                    QByteArray("Title\0\0", 7) + compressedText(100000))) })
        << QSize(30, 20) << qint64(2400 + 100000 * 8);
}

// What the reader of each format decodes, told by the file's own headers.
void TestKRImageHeaders::decodedImage()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(qint64, bytes);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    // "png" and "icns" pick their readers and every other name reads the file as an ICO; PNG
    // reading starts at offset 0 of the device.
    const KRImageHeaders::DecodedImage image = format == "png" ? KRImageHeaders::pngImage(device, 0)
        : format == "icns" ? KRImageHeaders::icnsLargestImage(device)
                           : KRImageHeaders::icoLargestImage(device);
    QCOMPARE(image.size, size);
    QCOMPARE(image.bytes(), bytes);
}

void TestKRImageHeaders::jpegFrame_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("coefficientBytes");
    const QImage picture = small(40, 30);
    QTest::newRow("baseline") << ImageBytes::encoded(picture, "JPEG") << QSize(40, 30) << qint64(0);
    // 4:2:0 in blocks of 8 x 8 samples, each of 128 bytes: luma 6 x 4 blocks (rounded up to its
    // sampling of 2 x 2), each chroma 3 x 2.
    QTest::newRow("progressive") << ImageBytes::progressiveJpeg(picture) << QSize(40, 30)
                                 << qint64((24 + 6 + 6) * 128);
    // 2000 × 2000 luma blocks and two chroma planes of a quarter each: 2000² × 1.5 × 128 =
    // 768,000,000.
    QTest::newRow("progressive, declaring 16000 x 16000")
        << ImageBytes::progressiveJpeg(picture, QSize(16000, 16000)) << QSize(16000, 16000)
        << qint64(2000) * 2000 * 128 * 3 / 2;
    // libjpeg keeps every coefficient when the first scan does not hold every component.
    QTest::newRow("baseline, its first scan lacking a component")
        << ImageBytes::baselineJpegMarkers({ 40, 30 }, 1) << QSize(40, 30)
        << qint64((24 + 6 + 6) * 128);
    QTest::newRow("baseline, its first scan holding every component")
        << ImageBytes::baselineJpegMarkers({ 40, 30 }, 3) << QSize(40, 30) << qint64(0);
    // The frame header is read, but with no scan reached no coefficients are counted.
    QTest::newRow("cut before its first scan")
        << ImageBytes::progressiveJpeg(picture).left(200) << QSize(40, 30) << qint64(0);
    QTest::newRow("not a JPEG") << png(40, 30) << QSize() << qint64(0);
    // libjpeg reads on past any number of segments, and past bytes between two of them.
    const QByteArray progressive = ImageBytes::progressiveJpeg(picture);
    // The offset of the first scan marker, where the rows below insert their extra bytes.
    const int scan = progressive.indexOf(QByteArray("\xff\xda", 2));
    QByteArray comments;
    // 5000 empty comment segments of 4 bytes each, 20000 bytes in all.
    for (int segment = 0; segment < 5000; ++segment)
        comments += QByteArray("\xff\xfe\x00\x02", 4);
    QTest::newRow("progressive, behind 5000 comments")
        << QByteArray(progressive).insert(scan, comments) << QSize(40, 30)
        << qint64((24 + 6 + 6) * 128);
    QTest::newRow("progressive, bytes and a stuffed 0 before its scan")
        << QByteArray(progressive).insert(scan, QByteArray("\x00junk\xff\x00", 7)) << QSize(40, 30)
        << qint64((24 + 6 + 6) * 128);
    QTest::newRow("cut after a marker")
        << QByteArray("\xff\xd8\xff\xfe", 4) << QSize() << qint64(0);
    // The end marker before the scan stops the reading, so the size is known but no coefficients
    // count.
    QTest::newRow("progressive, an end of image before its scan")
        << QByteArray(progressive).insert(scan, QByteArray("\xff\xd9", 2)) << QSize(40, 30)
        << qint64(0);
}

void TestKRImageHeaders::gifRestoredArea_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("area");
    // The image data of the gifReaderTakes rows with one more zero byte after it.
    const QByteArray data("\x02\x01\x44\x00", 4);
    const auto image = [&](const QRect &place) {
        return gifImage(place, data);
    };
    const QSize screen(100, 50);
    // Disposal 2 keeps nothing to restore, so the area is 0 × 0 rather than invalid.
    QTest::newRow("no frame restored")
        << gifStream(screen, gifControl(2) + image({ 0, 0, 100, 50 }) + ";") << QSize(0, 0);
    QTest::newRow("a frame restored")
        << gifStream(screen, gifControl(3) + image({ 10, 5, 30, 20 }) + ";") << QSize(30, 20);
    // Widths and heights are taken separately: 60 from the first frame and 40 from the second.
    QTest::newRow("the widest and the highest of two") << gifStream(
        screen,
        gifControl(3) + image({ 0, 0, 60, 10 }) + gifControl(3) + image({ 0, 0, 10, 40 }) + ";")
                                                       << QSize(60, 40);
    // The frame is clipped to the screen: 100 - 90 = 10 wide and 50 - 40 = 10 high.
    QTest::newRow("a frame past the screen, clipped")
        << gifStream(screen, gifControl(3) + image({ 90, 40, 1000, 1000 }) + ";") << QSize(10, 10);
    // The second image has no control of its own and keeps disposal 3, so its 20 × 20 counts.
    QTest::newRow("a disposal kept for the next frame")
        << gifStream(screen, gifControl(3) + image({ 0, 0, 5, 5 }) + image({ 0, 0, 20, 20 }) + ";")
        << QSize(20, 20);
    QTest::newRow("a header cut short") << QByteArray("GIF89a\x10") << QSize();
}

// What Qt's GIF reader keeps to put back what a restored frame covered.
void TestKRImageHeaders::gifRestoredArea()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, area);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRImageHeaders::gifRestoredArea(device), area);
}

void TestKRImageHeaders::webpDecoderPixelBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pixelBytes");
    // Sixteen zero bytes stand for each ANMF frame header before the frame's chunks.
    const QByteArray frameHeader(16, '\0');
    QTest::newRow("lossy") << webp({ { "VP8 ", "lossy" } }) << 0;
    QTest::newRow("lossless") << webp({ { "VP8L", "lossless" } }) << 4;
    QTest::newRow("lossy with an alpha plane")
        << webp({ { "VP8X", QByteArray(10, '\0') }, { "ALPH", "a" }, { "VP8 ", "lossy" } }) << 5;
    // Qt's reader decodes each frame into an image of its own and paints it from a copy.
    QTest::newRow("an animation of a lossless frame")
        << webp({ { "VP8X", QByteArray(10, '\0') },
                  { "ANMF", frameHeader + webp({ { "VP8 ", "lossy" } }).mid(12) },
                  { "ANMF", frameHeader + webp({ { "VP8L", "lossless" } }).mid(12) } })
        << 12;
    QTest::newRow("a frame inside a frame, not looked into") << webp(
        { { "ANMF",
            frameHeader
                + webp({ { "ANMF", frameHeader + webp({ { "VP8L", "x" } }).mid(12) } }).mid(12) } })
                                                             << 8;
    // A length past the file's end is still taken, and the VP8L type is counted.
    QTest::newRow("a chunk longer than the file")
        << webp({ { "VP8 ", "lossy" } }).append("VP8L\xff\xff\xff\x7f", 8) << 4;
}

// What decoding holds beyond the canvas, a pixel of it.
void TestKRImageHeaders::webpDecoderPixelBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(int, pixelBytes);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRImageHeaders::webpDecoderPixelBytes(device), pixelBytes);
}

// Whether libjpeg keeps a whole picture's coefficients, and how many.
void TestKRImageHeaders::jpegFrame()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(qint64, coefficientBytes);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const KRImageHeaders::JpegFrame frame = KRImageHeaders::jpegFrame(device);
    QCOMPARE(frame.size, size);
    QCOMPARE(frame.coefficientBytes, coefficientBytes);
}

KR_TEST_MAIN(TestKRImageHeaders)
#include "tst_krimageheaders.moc"
