#include "krtestmain.h"

#include "endianbytes.h"
#include "imagebytes.h"
#include "krframereader.h"
#include "krimagelimits.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "krtestmemory.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>

using ImageBytes::TiffLayout;

namespace {

// The batch's and the export's first read of the file while new blocks of memory of the decoded
// image's size start out holding the pattern: pixels a decoder leaves alone then show it.
QImage readWhileMemoryHolds(const QString &path, char pattern)
{
    const QImageReader sizeReader(path);
    // A top-down bitmap declares a negative height.
    const QSize declared = sizeReader.size();
    const QSize size = QSize(declared.width(), std::abs(declared.height())).expandedTo({ 1, 1 });
    const int depth = QImage(1, 1, sizeReader.imageFormat()).depth();
    const size_t bytes = size_t((size.width() * depth + 31) / 32 * 4) * size_t(size.height());
    const krtest::MemoryHoldingPattern holding(bytes, pattern);
    KRFrameReader reader(path);
    KRFrameReader::Memory memory;
    return reader.readFirstFrame(memory);
}

const QVector<QRgb> runPalette { qRgb(10, 20, 30), qRgb(255, 0, 0), qRgb(0, 255, 0) };

// 64 x 32 of index 0 but for three runs, bottom-up: four pixels of index 1 on the first row,
// three of index 2 from x = 20 on the second, two of index 1 on the third.
QImage runsOnIndexZero()
{
    QImage image(64, 32, QImage::Format_Indexed8);
    image.setColorTable(runPalette);
    image.fill(0u);
    for (const auto &[from, count, row, index] :
         { std::array { 0, 4, 31, 1 }, std::array { 20, 3, 30, 2 }, std::array { 0, 2, 29, 1 } })
        for (int x = from; x < from + count; ++x)
            image.setPixel(x, row, uint(index));
    return image;
}

// The rows of the image from first to last kept, the others cleared.
QImage rowsOnly(const QImage &full, int first, int last, QRgb cleared)
{
    QImage image = full.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width() && (y < first || y > last); ++x)
            image.setPixel(x, y, cleared);
    return image;
}

// The bottom rows of the image as stored, the others cleared.
QImage bottomRowsOnly(const QImage &full, int rows, QRgb cleared)
{
    return rowsOnly(full, full.height() - rows, full.height() - 1, cleared);
}

// A top-down bitmap stores its top row first: a cut file keeps its top rows.
QImage topRowsOnly(const QImage &full, int rows, QRgb cleared)
{
    return rowsOnly(full, 0, rows - 1, cleared);
}

// The same bitmap as a DIB: without its 14-byte file header.
QByteArray dibOf(const QByteArray &bitmap)
{
    return bitmap.mid(14);
}

// The same JPEG with the bytes put in just before its first scan.
QByteArray beforeFirstScan(QByteArray jpeg, const QByteArray &bytes)
{
    return jpeg.insert(jpeg.indexOf(QByteArray("\xff\xda", 2)), bytes);
}

// A 16 x 16 PNG holding, after its pixels or before them, count compressed text chunks, each
// inflating to textBytes.
QByteArray pngWithCompressedTexts(int count, int textBytes, bool beforePixels = false)
{
    // qCompress puts the length before a zlib stream, which is what a zTXt chunk holds.
    const QByteArray text = qCompress(QByteArray(textBytes, 'A'), 9).mid(4);
    QByteArray chunks;
    for (int index = 0; index < count; ++index)
        chunks += ImageBytes::pngChunk(
            "zTXt", "Comment" + QByteArray::number(index) + QByteArray("\0\0", 2) + text);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Before the end chunk, of 12 bytes, or after the signature and header chunk, of 33.
    const QByteArray png = ImageBytes::encoded(picture, "PNG");
    return QByteArray(png).insert(beforePixels ? 33 : png.size() - 12, chunks);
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
        { 256, longType, quint32(side) }, { 257, longType, quint32(side) },
        { 258, shortType, 3 }, // bits per sample, 8 each, listed after the directory
        { 259, shortType, 7 }, // JPEG
        { 262, shortType, 6 }, // YCbCr
        { 277, shortType, 3 }, { 284, shortType, 1 }, { 322, longType, quint32(tile) },
        { 323, longType, quint32(tile) }, { 324, longType, 0 }, // offset set below
        { 325, longType, quint32(jpeg.size()) }, { 530, shortType, 2 | (2 << 16) },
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
        const quint32 value
            = entry.tag == 258 ? listAt : entry.tag == 324 ? listAt + 6 : entry.value;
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

QImage filledImage(QImage::Format format, QRgb colour)
{
    QImage image(64, 32, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

} // namespace

class TestKRFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void everyWritableFormatReads_data();
    void everyWritableFormatReads();
    void refusedCanvasIsNeverLaidOut();
    void screenOfARefusedGifIsNeverLaidOut();
    void headerImage_data();
    void headerImage();
    void oversizedImageIsRefusedUnread_data();
    void oversizedImageIsRefusedUnread();
    void tiffPageIsRefusedByItsOwnStrips();
    void refusedFileIsNeverAskedItsSize_data();
    void refusedFileIsNeverAskedItsSize();
    void bitmapPixelsLeftUnwrittenAreCleared_data();
    void bitmapPixelsLeftUnwrittenAreCleared();
    void corpusRunLengthBitmapsReadAlike();
    void keptMemoryOfALargeImageIsGivenBack_data();
    void keptMemoryOfALargeImageIsGivenBack();
};

void TestKRFrameReader::everyWritableFormatReads_data()
{
    QTest::addColumn<QByteArray>("format");
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        QTest::newRow(format.constData()) << format;
}

// Whatever Qt writes, the batch and the export read as Qt's own reader does: a reader that loses
// its place while counting (ICO) must not turn a sound file away.
void TestKRFrameReader::everyWritableFormatReads()
{
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture." + QString::fromLatin1(format));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(QImageWriter(path, format).write(picture));
    const QImage expected(path);
    QVERIFY(!expected.isNull());
    KRFrameReader reader(path);
    QVERIFY(reader.canRead());
    KRFrameReader::Memory memory;
    QCOMPARE(reader.readFirstFrame(memory).convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

// Refused on the canvas its header declares (6815760 x 119). Asking Qt's WebP reader anything
// more would lay that canvas out, 3 GB, before the read fails: a refused file tells no size.
void TestKRFrameReader::refusedCanvasIsNeverLaidOut()
{
    KRFrameReader reader(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY(reader.storedSize().isEmpty());
    KRFrameReader::Memory memory;
    QVERIFY(reader.readFirstFrame(memory).isNull());
    QVERIFY(reader.readFrame(2).isNull());
}

// Qt's GIF reader, offered a file named .gif, lays out the screen it declares as soon as the
// stream reaches an image, signature or not, and refuses the file when no image data follows
// (1 GiB here, before anything is reserved for it): such a file is read by its content and never
// offered to that reader.
void TestKRFrameReader::screenOfARefusedGifIsNeverLaidOut()
{
    QTemporaryDir dir;
    const QString path
        = krtest::writeFile(dir.filePath("screen.gif"), ImageBytes::gifScreenWithoutImageData());
    const krtest::ResidentPeak peak;
    if (!peak.valid())
        QSKIP("the peak resident size cannot be set back here");
    const KRFrameReader reader(path);
    QVERIFY(!reader.canRead());
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY2(peak.growth() < 256 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
}

void TestKRFrameReader::headerImage_data()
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
void TestKRFrameReader::headerImage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, measured);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const KRImageLimits::HeaderImage header
        = KRImageLimits::headerImage(krtest::writeFile(dir.filePath(name), bytes));
    QCOMPARE(header.measured(), measured);
    QCOMPARE(header.size, size);
}

void TestKRFrameReader::oversizedImageIsRefusedUnread_data()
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
        << "texts.png" << pngWithCompressedTexts(160, 7000000) << true;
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
}

// Qt's MNG and ICNS readers tell no size before they decode; every reader of the program refuses
// such a file on what its header declares, and a TIFF on the strips or tiles libtiff would set
// aside.
void TestKRFrameReader::oversizedImageIsRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QImageReader reader(krtest::writeFile(dir.filePath(name), bytes));
    QCOMPARE(KRImageLimits::declaresOversizedImage(reader), refused);
}

void TestKRFrameReader::refusedFileIsNeverAskedItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Asking Qt's PNG reader its size inflates and copies every text chunk: the batch asks it
    // (and the tile list) before the texts are counted. 160 texts of 7 MB in a 1.1 MB file
    // ended the batch with bad_alloc past 3.4 GB; these 192 MB are past the budget too.
    QTest::newRow("a PNG whose compressed text inflates past the budget")
        << "texts.png" << pngWithCompressedTexts(32, 6000000);
    QTest::newRow("a PNG whose compressed text before its pixels inflates past the budget")
        << "first.png" << pngWithCompressedTexts(32, 6000000, true);
}

// What the count refuses is never asked its size, which the reader would decode to tell.
void TestKRFrameReader::refusedFileIsNeverAskedItsSize()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath(name), bytes);
    QImageReader counted(path);
    QVERIFY(KRImageLimits::declaresOversizedImage(counted));
    const KRFrameReader reader(path);
    QVERIFY(!reader.storedSize().isValid());
    // The tile list asks the size to scale to: told by the file's header, the reader has read
    // nothing of the file.
    QImageReader tile(path);
    QCOMPARE(KRImageLimits::declaredSize(tile), QSize(16, 16));
    QCOMPARE(tile.device()->pos(), qint64(0));
}

// Each page is held to its own strips; the batch reserves for the largest of them.
void TestKRFrameReader::tiffPageIsRefusedByItsOwnStrips()
{
    QTemporaryDir dir;
    const TiffLayout small { { 4, 4 } };
    const QString path = krtest::writeFile(
        dir.filePath("pages.tif"),
        ImageBytes::tiffDirectories({ small, ImageBytes::stripsOverTheLimit(), small }));
    KRFrameReader reader(path);
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.largestTiffBlock(), (qint64(1) << 30) + 1 - 1321 * 50 * 4);
    QList<int> refused;
    for (int frame = 1; frame <= 3; ++frame) {
        const KRLogCapture log;
        reader.readFrame(frame);
        if (!log.messages().filter("Image too large:").isEmpty())
            refused << frame;
    }
    QCOMPARE(refused, QList<int> { 2 });
}

void TestKRFrameReader::bitmapPixelsLeftUnwrittenAreCleared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    const QByteArray runs8("\x04\x01\x00\x02\x10\x01\x03\x02\x00\x00\x02\x01\x00\x01", 14);
    const QByteArray runs4("\x04\x11\x00\x02\x10\x01\x03\x22\x00\x00\x02\x11\x00\x01", 14);
    const QSize size(64, 32);
    const QSize topDown(64, -32);
    constexpr int rle8 = 1;
    constexpr int rle4 = 2;
    const QRgb indexZero = runPalette.first();
    QTest::newRow("8-bit runs skipping pixels")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 8, rle8, runPalette, runs8)
        << runsOnIndexZero();
    QTest::newRow("4-bit runs skipping pixels")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 4, rle4, runPalette, runs4)
        << runsOnIndexZero();
    QImage indexOne(size, QImage::Format_Indexed8);
    indexOne.setColorTable(runPalette);
    indexOne.fill(1u);
    const QByteArray indexOneRows(10 * 64, '\x01');
    QTest::newRow("8-bit rows cut short")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 8, 0, runPalette, indexOneRows)
        << bottomRowsOnly(indexOne, 10, indexZero);
    QByteArray red;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        red.append("\x00\x00\xff", 3);
    const QImage allRed = filledImage(QImage::Format_RGB32, qRgb(255, 0, 0));
    QTest::newRow("24-bit rows cut short, opaque")
        << "unwritten.bmp" << ImageBytes::bitmap(size, 24, 0, {}, red)
        << bottomRowsOnly(allRed, 10, qRgb(0, 0, 0));
    QByteArray halfRed;
    for (int pixel = 0; pixel < 10 * 64; ++pixel)
        halfRed.append("\x00\x00\xff\x80", 4);
    QTest::newRow("32-bit rows cut short, with alpha")
        << "unwritten.bmp" << ImageBytes::alphaBitmap(size, halfRed)
        << bottomRowsOnly(filledImage(QImage::Format_ARGB32, qRgba(255, 0, 0, 128)), 10, 0);
    // Qt's reader tells a top-down bitmap's height as stored, negative, and decodes it into an
    // image of its own; a DIB is the same bitmap without its file header.
    QImage oneBitIndexOne(size, QImage::Format_Mono);
    oneBitIndexOne.setColorTable(runPalette.mid(0, 2));
    oneBitIndexOne.fill(1u);
    const QVector<QPair<QString, QByteArray>> topDownCut {
        { "24-bit", ImageBytes::bitmap(topDown, 24, 0, {}, red) },
        { "8-bit", ImageBytes::bitmap(topDown, 8, 0, runPalette, indexOneRows) },
        { "1-bit",
          ImageBytes::bitmap(topDown, 1, 0, runPalette.mid(0, 2), QByteArray(80, '\xff')) },
    };
    const QVector<QImage> topDownExpected {
        topRowsOnly(allRed, 10, qRgb(0, 0, 0)),
        topRowsOnly(indexOne, 10, indexZero),
        topRowsOnly(oneBitIndexOne, 10, indexZero),
    };
    for (int i = 0; i < topDownCut.size(); ++i) {
        const auto &[depth, bitmap] = topDownCut.at(i);
        QTest::addRow("%s top-down rows cut short", qPrintable(depth))
            << "topdown.bmp" << bitmap << topDownExpected.at(i);
        QTest::addRow("%s top-down rows cut short, as a DIB", qPrintable(depth))
            << "topdown.dib" << dibOf(bitmap) << topDownExpected.at(i);
    }
    // Index 200 on odd columns, past the three colours of the table: opaque black, as Qt's own
    // conversions to RGB32 show it, whatever reads or writes the image.
    QByteArray pastTheTable;
    QImage expectedPastTheTable = indexOne.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            pastTheTable.append(x % 2 ? '\xc8' : '\x01');
            if (x % 2)
                expectedPastTheTable.setPixel(x, y, qRgb(0, 0, 0));
        }
    QTest::newRow("8-bit indices past the colour table")
        << "pasttable.bmp" << ImageBytes::bitmap(size, 8, 0, runPalette, pastTheTable)
        << expectedPastTheTable;
}

// Qt's BMP reader leaves the pixels that run-length codes skip, or that a cut file lacks, as the
// memory it decodes into held them; they must read the same every time.
void TestKRFrameReader::bitmapPixelsLeftUnwrittenAreCleared()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath(name), file);
    QCOMPARE(readWhileMemoryHolds(path, '\x5a').convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void TestKRFrameReader::corpusRunLengthBitmapsReadAlike()
{
    KR_CORPUS_FOLDER(folder, "/bmp");
    const QStringList names = folder.entryList({ "*rletrns.bmp" });
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        const QImage first = readWhileMemoryHolds(folder.filePath(name), '\x55');
        QVERIFY2(!first.isNull(), qPrintable(name));
        QVERIFY2(readWhileMemoryHolds(folder.filePath(name), '\xaa') == first, qPrintable(name));
    }
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<bool>("kept");
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << true;
    QTest::newRow("a 16000 x 16000 scan") << QSize(16000, 16000) << false;
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack()
{
    QFETCH(QSize, photo);
    QFETCH(bool, kept);
    KRFrameReader::Memory memory;
    memory.size = qsizetype(photo.width()) * photo.height() * 4;
    memory.bytes.reset(static_cast<uchar *>(std::malloc(memory.size)));
    QVERIFY(memory.bytes);
    memory.trim();
    QCOMPARE(bool(memory.bytes), kept);
    QCOMPARE(memory.size, kept ? qsizetype(photo.width()) * photo.height() * 4 : 0);
}

KR_TEST_MAIN(TestKRFrameReader)
#include "tst_krframereader.moc"
