#include "krtestmain.h"

#include "endianbytes.h"
#include "heifwriter.h"
#include "imagebytes.h"
#include "krimagelimits.h"
#include "krtestfiles.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <limits>

using ImageBytes::TiffLayout;
using KRImageLimits::HeaderImage;

namespace {

// The same JPEG with the bytes put in just before its first scan.
QByteArray beforeFirstScan(QByteArray jpeg, const QByteArray &bytes)
{
    return jpeg.insert(jpeg.indexOf(QByteArray("\xff\xda", 2)), bytes);
}

// A GIF of a screen of side by side whose first frame covers it and is to be put back as it
// was before it (disposal 3), then a frame of one pixel.
QByteArray gifRestoringItsScreen(int side)
{
    QByteArray bytes("GIF89a");
    const auto little16 = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    little16(side);
    little16(side);
    bytes.append("\x80\x00\x00", 3); // a global table of two colours
    bytes.append("\xff\x00\x00\x00\x00\xff", 6);
    const QByteArray noPixels("\x02\x01\x2c\x00", 4); // code size 2: clear, end
    for (const int extent : { side, 1 }) {
        bytes.append("\x21\xf9\x04", 3);
        bytes.append(char(extent == side ? 3 << 2 : 0));
        bytes.append("\x0a\x00\x00\x00", 4);
        bytes.append("\x2c\x00\x00\x00\x00", 5);
        little16(extent);
        little16(extent);
        bytes.append('\0');
        bytes.append(noPixels);
    }
    bytes.append('\x3b');
    return bytes;
}

// A TIFF of side by side in one JPEG-compressed YCbCr tile of tile by tile, 4:2:0: a baseline
// JPEG of 16 x 16 declaring the tile's size, then padding (libtiff refuses a tile that inflates
// more than about a thousand times).
QByteArray jpegTiledTiff(int side, int tile, int padding)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg = ImageBytes::encoded(picture, "JPEG");
    const int frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    qToBigEndian<quint16>(quint16(tile), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(tile), jpeg.data() + frame + 7);
    jpeg += QByteArray(padding, '\0');
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 value;
    };
    constexpr quint16 shortType = 3;
    constexpr quint16 longType = 4;
    const QVector<Entry> entries {
        { 256, longType, quint32(side) },
        { 257, longType, quint32(side) },
        { 258, shortType, 3 }, // bits per sample, 8 each, listed after the directory
        { 259, shortType, 7 }, // JPEG
        { 262, shortType, 6 }, // YCbCr
        { 277, shortType, 3 },
        { 284, shortType, 1 },
        { 322, longType, quint32(tile) },
        { 323, longType, quint32(tile) },
        { 324, longType, 0 }, // offset set below
        { 325, longType, quint32(jpeg.size()) },
        { 530, shortType, 2 | (2 << 16) },
    };
    const quint32 listAt = 8 + 2 + quint32(entries.size()) * 12 + 4;
    QByteArray bytes("II*\0", 4);
    EndianBytes::appendLittle<quint32>(bytes, 8);
    EndianBytes::appendLittle<quint16>(bytes, quint16(entries.size()));
    for (const Entry &entry : entries) {
        EndianBytes::appendLittle<quint16>(bytes, entry.tag);
        EndianBytes::appendLittle<quint16>(bytes, entry.type);
        const bool list = entry.tag == 258 || entry.tag == 530;
        EndianBytes::appendLittle<quint32>(bytes, entry.tag == 258 ? 3 : list ? 2 : 1);
        const quint32 value = entry.tag == 258 ? listAt
            : entry.tag == 324                 ? listAt + 6
                                               : entry.value;
        if (entry.type == shortType && entry.tag != 258)
            EndianBytes::appendLittle<quint32>(bytes, entry.tag == 530 ? value : value & 0xffff);
        else
            EndianBytes::appendLittle<quint32>(bytes, value);
    }
    EndianBytes::appendLittle<quint32>(bytes, 0);
    for (int sample = 0; sample < 3; ++sample)
        EndianBytes::appendLittle<quint16>(bytes, 8);
    return bytes + jpeg;
}

// The same progressive JPEG with every component at full resolution: libjpeg then keeps 2
// bytes a sample of each.
QByteArray withoutSubsampling(QByteArray jpeg)
{
    const int frame = jpeg.indexOf(QByteArray("\xff\xc2", 2));
    const int components = uchar(jpeg.at(frame + 9));
    for (int index = 0; index < components; ++index)
        jpeg[frame + 10 + 3 * index + 1] = '\x11';
    return jpeg;
}

// A lossless WebP of one colour, of the size: its prefix codes have one symbol each, so its
// pixels take no bits.
QByteArray losslessWebp(QSize size)
{
    QByteArray bits;
    const auto put = [&bits](quint32 value, int count) {
        for (int bit = 0; bit < count; ++bit)
            bits.append(char((value >> bit) & 1));
    };
    put(0x2f, 8); // signature
    put(quint32(size.width() - 1), 14);
    put(quint32(size.height() - 1), 14);
    put(1, 1); // alpha used
    put(0, 3); // version
    put(0, 3); // no transform, no colour cache, no meta prefix codes
    // Green, red, blue, alpha and distance: one symbol each, 0 but for an opaque alpha.
    for (const int symbol : { 0, 0, 0, 255, 0 }) {
        put(1, 1); // simple code
        put(0, 1); // of one symbol
        put(symbol > 1, 1); // in 8 bits, else 1
        put(quint32(symbol), symbol > 1 ? 8 : 1);
    }
    QByteArray data((bits.size() + 7) / 8 + 8, '\0');
    for (int bit = 0; bit < bits.size(); ++bit)
        data[bit / 8] = char(data.at(bit / 8) | (bits.at(bit) << (bit % 8)));
    QByteArray chunk("VP8L");
    EndianBytes::appendLittle<quint32>(chunk, quint32(data.size()));
    chunk += data;
    QByteArray file("RIFF");
    EndianBytes::appendLittle<quint32>(file, quint32(4 + chunk.size()));
    return file + "WEBP" + chunk;
}

// The header of a file of the name holding the bytes.
KRImageLimits::HeaderImage headerOfFile(const QString &name, const QByteArray &bytes)
{
    QTemporaryDir dir;
    return KRImageLimits::headerImage(krtest::writeFile(dir.filePath(name), bytes));
}

// An animated WebP whose one frame is a lossless picture of one colour covering the canvas.
QByteArray animatedLosslessWebp(QSize canvas)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &payload) {
        QByteArray bytes = type;
        EndianBytes::appendLittle<quint32>(bytes, quint32(payload.size()));
        return bytes + payload + QByteArray(payload.size() & 1, '\0');
    };
    const auto side24 = [](QByteArray &bytes, int value) {
        for (int shift = 0; shift < 24; shift += 8)
            bytes.append(char((value >> shift) & 0xff));
    };
    QByteArray vp8x(4, '\0');
    vp8x[0] = char(0x12); // animation, alpha
    side24(vp8x, canvas.width() - 1);
    side24(vp8x, canvas.height() - 1);
    QByteArray anim(4, '\0'); // background colour
    anim.append(QByteArray(2, '\0')); // loop forever
    QByteArray anmf;
    side24(anmf, 0);
    side24(anmf, 0);
    side24(anmf, canvas.width() - 1);
    side24(anmf, canvas.height() - 1);
    side24(anmf, 100); // duration
    anmf.append(char(0x02)); // no blending
    // The VP8L chunk of the still, past its RIFF and WEBP header.
    anmf += losslessWebp(canvas).mid(12);
    const QByteArray body
        = "WEBP" + chunk("VP8X", vp8x) + chunk("ANIM", anim) + chunk("ANMF", anmf);
    QByteArray file("RIFF");
    EndianBytes::appendLittle<quint32>(file, quint32(body.size()));
    return file + body;
}

} // namespace

class TestKRImageLimits : public QObject
{
    Q_OBJECT

private slots:
    void headerOverTheBudget_data();
    void headerOverTheBudget();
    void headerImage_data();
    void headerImage();
    void headerBytes_data();
    void headerBytes();
    void oversizedImageIsRefusedUnread_data();
    void oversizedImageIsRefusedUnread();

private:
    void addPicturesAnSvgEmbeds();
    void addSequentialJpegs();
    void addOrdinaryFiles();
};

void TestKRImageLimits::headerOverTheBudget_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("exceeds");
    const qint64 limit = KRImageLimits::maxDecodeBytes;
    QTest::newRow("nothing told") << QSize() << qint64(0) << false;
    QTest::newRow("the largest square, 32-bit")
        << QSize(16384, 16384) << qint64(16384) * 16384 * 4 << false;
    QTest::newRow("one column more") << QSize(16385, 16384) << qint64(0) << true;
    QTest::newRow("the widest") << QSize(65535, 16) << qint64(65535) * 16 * 4 << false;
    QTest::newRow("one column wider") << QSize(65536, 16) << qint64(0) << true;
    QTest::newRow("one row higher") << QSize(16, 65536) << qint64(0) << true;
    QTest::newRow("held: exactly the budget") << QSize(16, 16) << limit << false;
    QTest::newRow("held: a byte more") << QSize(16, 16) << limit + 1 << true;
    // 16-bit samples: 8 bytes a pixel.
    QTest::newRow("11585 x 11585 in 16-bit samples")
        << QSize(11585, 11585) << qint64(11585) * 11585 * 8 << false;
    QTest::newRow("11586 x 11586 in 16-bit samples")
        << QSize(11586, 11586) << qint64(11586) * 11586 * 8 << true;
    QTest::newRow("held past any count") << QSize() << std::numeric_limits<qint64>::max() << true;
}

// The pixel limit and the decode budget each let through what is at them, and nothing more.
void TestKRImageLimits::headerOverTheBudget()
{
    QFETCH(QSize, size);
    QFETCH(qint64, bytes);
    QFETCH(bool, exceeds);
    QCOMPARE(KRImageLimits::exceedsPixelLimit(HeaderImage { "png", size, bytes }), exceeds);
}

void TestKRImageLimits::headerImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QSize>("size");
    // Qt's reader lays out 8192 x 29798 pixels for this file, whose frame says 8192 x 769.
    const QByteArray bigScreen = QByteArray::fromBase64("AAD///8JACBmdHkA/yz+/wEDAYMAAAAANGY=");
    const QByteArray gif("GIF89a\x80\x00\x40\x00\x00\x00\x00", 13);
    const QByteArray webp
        = krtest::readFile(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QTest::newRow("named .gif, no signature") << "a.gif" << bigScreen << true << QSize(8192, 29798);
    QTest::newRow("named .GIF") << "a.GIF" << bigScreen << true << QSize(8192, 29798);
    QTest::newRow("a GIF by its signature") << "a.png" << gif << true << QSize(128, 64);
    QTest::newRow("a WebP") << "a.webp" << webp << true << QSize(6815760, 119);
    QTest::newRow("an MNG's frame")
        << "a.mng" << ImageBytes::mng(QSize(70000, 2), QImage(2, 2, QImage::Format_RGB32)) << true
        << QSize(70000, 2);
    QTest::newRow("an ICNS file's largest image")
        << "a.icns"
        << ImageBytes::icns({ { "is32", QByteArray(768, '\x80') },
                              { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } })
        << true << QSize(17000, 17000);
    QTest::newRow("another file") << "a.png" << bigScreen << false << QSize();
    QTest::newRow("short") << "a.gif" << QByteArray("GIF89a\x80") << true << QSize();
    // Qt's reader takes the content's handler when the suffix's cannot read the file.
    const QByteArray largeMng
        = ImageBytes::mng(QSize(17000, 17000), QImage(2, 2, QImage::Format_RGB32));
    const QByteArray largeIcns
        = ImageBytes::icns({ { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } });
    QTest::newRow("an MNG named .gif") << "a.gif" << largeMng << true << QSize(17000, 17000);
    QTest::newRow("an MNG named .GIF") << "a.GIF" << largeMng << true << QSize(17000, 17000);
    QTest::newRow("an ICNS file named .gif") << "a.gif" << largeIcns << true << QSize(17000, 17000);
    QTest::newRow("an MNG named .webp") << "a.webp" << largeMng << true << QSize(17000, 17000);
    QTest::newRow("a GIF named .mng") << "a.mng" << gif << true << QSize(128, 64);
    QTest::newRow("a GIF without suffix") << "a" << gif << true << QSize(128, 64);
    // Its own reader tells the size; the header tells the bytes of its samples.
    QTest::newRow("a PNG named .gif, read as a PNG")
        << "a.gif" << ImageBytes::pngHeader(QSize(17000, 17000)) << false << QSize(17000, 17000);
    // The GIF reader lays out the first frame's extent where the screen has no side.
    QTest::newRow("a GIF of a 0 x 0 screen")
        << "a.gif" << QByteArray("GIF89a\0\0\0\0\0\0\0", 13) << true << QSize();
}

// What the header declares for the reader Qt picks, read without asking Qt's GIF or WebP reader
// anything that lays out their canvas.
void TestKRImageLimits::headerImage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, measured);
    QFETCH(QSize, size);
    const KRImageLimits::HeaderImage header = headerOfFile(name, bytes);
    QCOMPARE(header.measured(), measured);
    QCOMPARE(header.size, size);
}

void TestKRImageLimits::headerBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("beyondFile");
    // Measured on the calibration's pictures of 6000 x 4000 (bench/calibrate.sh): a lossless
    // WebP held 8.47 bytes a pixel of its canvas, the file 0.49 of them; an animation of lossy
    // frames 12.2.
    QTest::newRow("a lossless WebP")
        << "a.webp" << losslessWebp(QSize(1000, 1000)) << qint64(1000 * 1000 * 8);
    QTest::newRow("an animated WebP of a lossless frame")
        << "a.webp" << animatedLosslessWebp(QSize(1000, 1000)) << qint64(1000 * 1000 * 16);
    // Its frame, and libmng's object of 3 bytes a pixel with its copy. libmng keeps the chunks it
    // reads: an MNG of the same PNG held 51 MB more in 72 MB than in 20 MB.
    QTest::newRow("an MNG") << "a.mng"
                            << ImageBytes::mng(QSize(64, 48), QImage(2, 2, QImage::Format_RGB32))
                            << qint64(64 * 48 * 4 + 2 * 2 * 3 * 2);
}

// What decoding holds as the header tells it, with the file read whole.
void TestKRImageLimits::headerBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, beyondFile);
    QCOMPARE(headerOfFile(name, bytes).bytes, beyondFile + bytes.size());
}

void TestKRImageLimits::oversizedImageIsRefusedUnread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    const QImage frame(20, 10, QImage::Format_RGB32);
    QTest::newRow("a wide MNG") << "wide.mng" << ImageBytes::mng(QSize(70000, 2), frame) << true;
    QTest::newRow("a large MNG") << "large.mng" << ImageBytes::mng(QSize(17000, 17000), frame)
                                 << true;
    QTest::newRow("an MNG") << "small.mng" << ImageBytes::mng(QSize(20, 10), frame) << false;
    QTest::newRow("an ICNS holding a large PNG")
        << "large.icns"
        << ImageBytes::icns({ { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } }) << true;
    QTest::newRow("an ICNS") << "small.icns"
                             << ImageBytes::icns({ { "ic07", ImageBytes::encoded(frame, "PNG") } })
                             << false;
    QTest::newRow("a TIFF in strips of what the pixel limit takes")
        << "limit.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsAtTheLimit() }) << false;
    QTest::newRow("a TIFF in strips of a byte more")
        << "over.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsOverTheLimit() }) << true;
    const QByteArray large = ImageBytes::pngHeader(QSize(17000, 17000));
    QTest::newRow("a large MNG named .gif")
        << "large.gif" << ImageBytes::mng(QSize(17000, 17000), frame) << true;
    QTest::newRow("an ICNS named .gif holding a large PNG")
        << "large.gif" << ImageBytes::icns({ { "ic10", large } }) << true;
    QTest::newRow("an MNG embedding an image larger than its frame")
        << "embedded.mng" << ImageBytes::mngOfChunks(QSize(16, 16), large.mid(8)) << true;
    QTest::newRow("an MNG embedding a JNG image larger than its frame")
        << "embedded.mng"
        << ImageBytes::mngOfChunks(QSize(16, 16),
                                   ImageBytes::jngHeaderChunk(QSize(17000, 17000), 10, 8))
        << true;
    // Found by fuzzing: libmng hands the image's header to Qt's reader as the frame.
    QByteArray headerless = ImageBytes::mngOfChunks(
        QSize(16, 12), ImageBytes::pngHeader({ 16, 33554444 }, 8, 2).mid(8));
    headerless.replace(12, 4, "!HDR");
    QTest::newRow("an MNG whose first image lays out the frame")
        << "headerless.gif" << headerless << true;
    // Found by fuzzing: past any count of pixels.
    QTest::newRow("an MNG embedding an image of sides beyond any count")
        << "endless.mng"
        << ImageBytes::mngOfChunks(
               QSize(16, 12),
               ImageBytes::pngHeader({ 16, 12 }).mid(8).replace(8, 8, QByteArray(8, '\xff')))
        << true;
    QTest::newRow("an ICNS holding a large PNG in a container")
        << "container.icns"
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries({ { "ic10", large } }) } }) << true;
    // Qt's ICO reader tells the directory's size and decodes a PNG entry at the PNG's own. It
    // reads a first entry that ends.
    const QByteArray end = ImageBytes::pngChunk("IEND", {});
    QTest::newRow("an ICO holding a large PNG")
        << "large.ico" << ImageBytes::ico({ { 0, 0, large + end } }) << true;
    QTest::newRow("an ICO holding a PNG of 16-bit samples over the budget in bytes")
        << "deep.ico"
        << ImageBytes::ico({ { 0, 0, ImageBytes::pngHeader(QSize(12000, 12000), 16) + end } })
        << true;
    QTest::newRow("an ICO holding a large PNG in a later entry")
        << "later.ico"
        << ImageBytes::ico({ { 0, 0, ImageBytes::encoded(frame, "PNG") },
                             { 0, 0, ImageBytes::pngHeader(QSize(17000, 17000)) } })
        << true;
    QTest::newRow("an ICO") << "small.ico"
                            << ImageBytes::ico({ { 0, 0, ImageBytes::encoded(frame, "PNG") } })
                            << false;
    QTest::newRow("a PNG of 16-bit samples over the budget in bytes")
        << "deep.png" << ImageBytes::pngHeader(QSize(12000, 12000), 16) << true;
    QTest::newRow("a PNG of 16-bit samples within the budget")
        << "deep.png" << ImageBytes::pngHeader(QSize(11585, 11585), 16) << false;
    // libjpeg keeps a progressive file's coefficients beside the image: 1 GB and 768 MB here.
    QTest::newRow("a progressive JPEG of 16000 x 16000")
        << "large.jpg" << ImageBytes::progressiveJpeg(frame, QSize(16000, 16000)) << true;
    QTest::newRow("a progressive JPEG")
        << "small.jpg" << ImageBytes::progressiveJpeg(frame) << false;
    // Qt's SVG reader decodes a document's pictures while it parses it, when it is asked its size.
    const QByteArray largeEmbedded = ImageBytes::svgEmbedding(QSize(16, 16), large + end);
    QTest::newRow("an SVG embedding a large PNG") << "large.svg" << largeEmbedded << true;
    QTest::newRow("a compressed SVG embedding a large PNG")
        << "large.svgz" << ImageBytes::gzip(largeEmbedded) << true;
    QTest::newRow("an SVG embedding a PNG of 16-bit samples over the budget in bytes")
        << "deep.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16),
                                    ImageBytes::pngHeader(QSize(12000, 12000), 16) + end)
        << true;
    QTest::newRow("an SVG embedding another SVG")
        << "nested.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16), ImageBytes::svgEmbedding(QSize(16, 16), {}))
        << true;
    // Qt's SVG reader keeps the decoded picture and a copy it draws from.
    QTest::newRow("an SVG embedding a 12000 x 12000 PNG, held twice")
        << "twice.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16), ImageBytes::pngHeader(QSize(12000, 12000)) + end)
        << true;
    QTest::newRow("an SVG embedding an 8000 x 8000 PNG, held twice")
        << "twice.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16), ImageBytes::pngHeader(QSize(8000, 8000)) + end)
        << false;
    QTest::newRow("an SVG embedding a small PNG")
        << "small.svg" << ImageBytes::svgEmbedding(QSize(16, 16), ImageBytes::encoded(frame, "PNG"))
        << false;
    // It reads a picture a document names from that file.
    QTest::newRow("an SVG naming a file")
        << "named.svg" << ImageBytes::svg(QSize(16, 16), "picture.png") << true;
    QTest::newRow("an SVG naming a file with a path")
        << "named.svg" << ImageBytes::svg(QSize(16, 16), " /tmp/picture.png") << true;
    QTest::newRow("a compressed SVG naming a file")
        << "named.svgz" << ImageBytes::gzip(ImageBytes::svg(QSize(16, 16), "picture.png")) << true;
    QTest::newRow("an SVG drawing nothing")
        << "plain.svg" << ImageBytes::svg(QSize(16, 16), "data:,") << false;
    // Qt's reader holds a document whole, and a long piece of its text again in UTF-16: five
    // times a document that is one long comment.
    QTest::newRow("a compressed SVG of a 220 MB comment")
        << "long.svgz"
        << ImageBytes::gzipPadded(
               "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><!--", 220 << 20,
               "--></svg>")
        << true;
    // Qt's reader inflates every gzip member that follows the first: a small first member and a
    // long comment in a second one peak at 2.8 GB (a 600 MB comment, 0.6 MB file).
    QTest::newRow("a compressed SVG of a 220 MB comment in its second gzip member")
        << "members.svgz"
        << ImageBytes::gzip("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>")
            + ImageBytes::gzipPadded("<!--", 220 << 20, "--></svg>")
        << true;
    // Qt's TIFF reader holds a whole tile, whatever the picture's size: a 16 x 16 picture in
    // 40960 x 40960 tiles, embedded, peaks at 1.7 GB (deflated tile, 3.7 MB document).
    QTest::newRow("an SVG embedding a small TIFF of 1.6 GB tiles")
        << "tiled.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16),
                                    ImageBytes::tiffDirectories(
                                        { TiffLayout(QSize(16, 16), 1, 0, QSize(40960, 40960)) }))
        << true;
    // Qt's SVG reader parses without namespaces: an attribute of a prefix never declared, xlink
    // itself among them, is an attribute like any other to it.
    QTest::newRow("an SVG naming a file, its xlink prefix undeclared")
        << "named.svg"
        << ImageBytes::svg(QSize(16, 16), "picture.png")
               .replace(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"", "")
        << true;
    QTest::newRow("an SVG embedding a large PNG after an attribute of an undeclared prefix")
        << "large.svg" << QByteArray(largeEmbedded).replace("<image ", "<g a:b=\"c\"/><image ")
        << true;
    // Qt's reader expands an internal entity wherever it is named, up to 4096 characters each
    // time: 244 million characters of text here, from 349 bytes (converted, 1.7 GB at the peak).
    QByteArray entities = "<!DOCTYPE svg [<!ENTITY a \"" + QByteArray(4000, 'A')
        + "\">]><svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><text y='9'>";
    for (int reference = 0; reference < 61000; ++reference)
        entities += "&a;";
    QTest::newRow("a compressed SVG whose entity expands its text past the budget")
        << "entities.svgz" << ImageBytes::gzip(entities + "</text></svg>") << true;
    // The declaration read across the end of the first part the document is measured in.
    QTest::newRow("an SVG whose entity declaration spans two parts of the document")
        << "spanning.svg"
        << "<?xml version='1.0'?><!--" + QByteArray((1 << 16) - 46, ' ') + "-->"
            + entities.mid(entities.indexOf("<!DOCTYPE")) + "</text></svg>"
        << true;
    QTest::newRow("an SVG naming its entity a thousand times")
        << "few.svg" << entities.left(entities.indexOf("&a;") + 1000 * 3) + "</text></svg>"
        << false;
    // Qt's PNG reader keeps every text chunk, inflated, and copies it in UTF-16 into the image
    // (a PNG of 684 KB holding 700 MB of text peaks at 4.3 GB).
    QTest::newRow("a PNG whose compressed text inflates past the budget")
        << "texts.png" << ImageBytes::pngWithCompressedTexts(160, 7000000) << true;
    // libjpeg reads on past any number of segments before the first scan, and past bytes that
    // stand between two segments.
    const QByteArray largeProgressive = ImageBytes::progressiveJpeg(frame, QSize(16000, 16000));
    QByteArray comments;
    for (int segment = 0; segment < 4100; ++segment)
        comments += QByteArray("\xff\xfe\x00\x02", 4);
    QTest::newRow("a progressive JPEG of 16000 x 16000 behind 4100 comments")
        << "comments.jpg" << beforeFirstScan(largeProgressive, comments) << true;
    QTest::newRow("a progressive JPEG of 16000 x 16000 with a stray byte before its scan")
        << "stray.jpg" << beforeFirstScan(largeProgressive, QByteArray(1, '\0')) << true;
    // Qt's reader decodes RGB through libtiff's RGBA interface, which holds a strip beside the
    // image: 768 MB and 1 GB here.
    QTest::newRow("a TIFF of 16384 x 16384 RGB in one strip, its strip beside its image")
        << "strip.tif" << ImageBytes::tiffDirectories({ TiffLayout(QSize(16384, 16384), 3) })
        << true;
    // Qt's GIF reader keeps what a frame to be put back covered: a second screen.
    QTest::newRow("a GIF putting back the screen its first frame covers")
        << "restore.gif" << gifRestoringItsScreen(16383) << true;
    // libmng decodes a JNG image with libjpeg, which keeps a progressive picture's coefficients
    // beside the object: 864 MB and 864 MB here.
    QTest::newRow("an MNG holding a progressive JNG image")
        << "progressive.mng"
        << ImageBytes::mngOfChunks(
               QSize(16, 16),
               ImageBytes::jngHeaderChunk(QSize(12000, 12000), 10, 8)
                   + ImageBytes::pngChunk(
                       "JDAT",
                       withoutSubsampling(ImageBytes::progressiveJpeg(frame, QSize(12000, 12000))))
                   + ImageBytes::pngChunk("IEND", {}))
        << true;
    // libwebp decodes a lossless picture whole into a buffer of its own, 4 bytes a pixel,
    // before it converts it into the image: 38 bytes here peak at 2.1 GB.
    QTest::newRow("a lossless WebP of 16383 x 16383")
        << "lossless.webp" << losslessWebp(QSize(16383, 16383)) << true;
    // For an animation Qt's WebP reader keeps the canvas it composes on, decodes each frame
    // into an image of its own beside it, and libwebp holds a lossless frame whole in a buffer
    // of its own: 12 bytes a pixel, counted as 4 (or 8). A file of 140 bytes with a canvas of
    // 11000 x 11000 peaked at 1466 MB in the batch, 1492 MB in the tile list, 1462 MB in the
    // viewer.
    QTest::newRow("an animated WebP whose lossless frame covers a canvas of 11000 x 11000")
        << "animated.webp" << animatedLosslessWebp(QSize(11000, 11000)) << true;
    QTest::newRow("an animated WebP whose lossless frame covers a canvas of 10000 x 10000")
        << "animated.webp" << animatedLosslessWebp(QSize(10000, 10000)) << true;
    // Qt's reader decodes YCbCr through libtiff's RGBA interface, which has libtiff's JPEG codec
    // hand back RGB: a tile of 3 bytes a pixel, not the 1.5 of its 4:2:0 samples. A 16 x 16
    // picture in a 24000 x 24000 tile (2 MB file) peaks at 1.7 GB.
    QTest::newRow("a TIFF of 16 x 16 in a JPEG-compressed YCbCr tile of 24000 x 24000")
        << "ycbcr.tif" << jpegTiledTiff(16, 24000, 2000000) << true;
    QTest::newRow("an ICNS holding a large PNG past 1024 entries")
        << "many.icns"
        << ImageBytes::icns(QVector<QPair<QByteArray, QByteArray>>(1100, { "is32", "\x80" })
                            << QPair<QByteArray, QByteArray>("ic10", large))
        << true;
    addPicturesAnSvgEmbeds();
    addSequentialJpegs();
    addOrdinaryFiles();
}

// Qt's SVG reader decodes an embedded picture as QImage::fromData does, at the size and samples
// its own header tells, and keeps a copy: a bitmap of 12000 x 12000 holds 1.15 GB.
void TestKRImageLimits::addPicturesAnSvgEmbeds()
{
    QTest::newRow("an SVG embedding a bitmap of 12000 x 12000")
        << "bitmap.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16),
                                    ImageBytes::bitmap(QSize(12000, 12000), 24, 0, {}, {}))
        << true;
    QTest::newRow("an SVG embedding a bitmap of 8000 x 8000")
        << "bitmap.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16),
                                    ImageBytes::bitmap(QSize(8000, 8000), 24, 0, {}, {}))
        << false;
    QTest::newRow("an SVG embedding a small PNG whose texts pass the budget")
        << "texts.svg"
        << ImageBytes::svgEmbedding(QSize(16, 16), ImageBytes::pngWithCompressedTexts(32, 6000000))
        << true;
}

// libjpeg keeps every coefficient of a sequential picture whose first scan lacks a component:
// 768 MB beside the 1 GB image here.
void TestKRImageLimits::addSequentialJpegs()
{
    QTest::newRow("a baseline JPEG of 16000 x 16000 whose first scan lacks a component")
        << "scans.jpg" << ImageBytes::baselineJpegMarkers({ 16000, 16000 }, 1) << true;
    QTest::newRow("a baseline JPEG of 16000 x 16000 whose first scan holds every component")
        << "interleaved.jpg" << ImageBytes::baselineJpegMarkers({ 16000, 16000 }, 3) << false;
}

// Files the count let through at the peaks measured for them: 100 MP phone pictures, film and
// scientific scans, a scanner's one-strip TIFF, a drawing program's entities.
void TestKRImageLimits::addOrdinaryFiles()
{
    using Chroma = HeifWriter::Coding::Chroma;
    const QSize hundredMegapixels(11648, 8736);
    const auto heic = [&](const HeifWriter::Coding &coding) {
        const QByteArray tile = HeifWriter::codedFile({ 365, 365 }, coding);
        return HeifWriter::gridFile(tile, 24, 32, hundredMegapixels, hundredMegapixels);
    };
    // libheif holds 7 bytes a pixel for 8-bit 4:2:0 (868 MB converted), 13 for 10-bit 4:2:2.
    QTest::newRow("an 8-bit 4:2:0 HEIC of 11648 x 8736")
        << "phone.heic" << heic({ Chroma::Yuv420, 8, false }) << false;
    QTest::newRow("a 10-bit 4:2:2 HEIC of 11648 x 8736")
        << "camera.heic" << heic({ Chroma::Yuv422, 10, false }) << true;
    constexpr int grey = 1;
    constexpr int rgb = 2;
    constexpr int lzw = 5;
    // Qt's readers decode 16-bit grey into Grayscale16 (331 MB converted), and a 16-bit RGB TIFF
    // line by line, holding no decoded strip (831 MB converted).
    QTest::newRow("a PNG of 16-bit grey of 12000 x 12000")
        << "film.png" << ImageBytes::pngHeader({ 12000, 12000 }, 16, 0) << false;
    QTest::newRow("a TIFF of 16-bit grey of 12000 x 12000 in one LZW strip")
        << "film.tif"
        << ImageBytes::tiffDirectories({ { { 12000, 12000 }, 1, 0, {}, false, 16, grey, lzw } })
        << false;
    QTest::newRow("a TIFF of 16-bit RGB of 10328 x 7746 in one LZW strip")
        << "scan.tif"
        << ImageBytes::tiffDirectories({ { { 10328, 7746 }, 3, 0, {}, false, 16, rgb, lzw } })
        << false;
    const auto drawing = [](const QByteArray &entity, const QByteArray &body) {
        return "<!DOCTYPE svg [<!ENTITY " + entity
            + ">]><svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>" + body
            + "</svg>";
    };
    // A drawing declaring a namespace entity, its text full of character references (383 KB,
    // converted at 53 MB).
    QTest::newRow("an SVG declaring an entity, with many character references")
        << "drawing.svg"
        << drawing("ns_svg 'http://www.w3.org/2000/svg'",
                   "<text y='9'>&ns_svg;" + QByteArray("&#xE9;&amp;").repeated(30000) + "</text>")
        << false;
    // Drawing programs write styles as entities, named on every element: 30000 of them (a drawing
    // of 6000 x 4000 in 1.9 MB held 113 MiB converted; counted at 4096 characters a name, it was
    // refused).
    QTest::newRow("an SVG naming a style entity on 30000 elements")
        << "styled.svg"
        << drawing("st0 'fill:#FFFFFF;'",
                   QByteArray("<rect style='&st0;' width='1' height='1'/>").repeated(30000))
        << false;
}

// Qt's MNG and ICNS readers tell no size before they decode; every reader of the program refuses
// such a file on what its header declares, and a TIFF on the strips or tiles libtiff would set
// aside.
void TestKRImageLimits::oversizedImageIsRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QImageReader reader(krtest::writeFile(dir.filePath(name), bytes));
    QCOMPARE(KRImageLimits::declaresOversizedImage(reader), refused);
}

KR_TEST_MAIN(TestKRImageLimits)
#include "tst_krimagelimits.moc"
