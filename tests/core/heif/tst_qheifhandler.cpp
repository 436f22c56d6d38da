/*
 * Tests QHeifHandler, the Qt image I/O handler over libheif. It covers brand sniffing, options by
 * device type, moving between a file's top-level images, decoding, writing with a quality, and
 * refusal of damaged or hazardous files. Most tests open an OpenHandler, which pairs a buffer of
 * the given bytes with a handler reading it. Others go through QImageReader and QImageWriter,
 * files on disk, or the test corpus folders. The three-image fixture has a distinct size and
 * colour per image, so each decoded image can be checked for both.
 */
#include "krtestmain.h"

#include "endianbytes.h"
#include "handleronbytes.h"
#include "heifwriter.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "qheifhandler.h"
#include "sequentialbuffer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

// Three top-level images of different sizes and colours; the second one is the primary image.
const QVector<QSize> threeSizes = { { 64, 48 }, { 32, 32 }, { 48, 64 } };
// Red, green and blue each differ in every channel by more than twice the tolerance in isClose, so
// no image can pass for another.
const QVector<QColor> threeColours = { Qt::red, Qt::green, Qt::blue };

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encoded once and kept for the whole run, since every test that uses it reads the same bytes.
QByteArray threeImageFile()
{
    static const QByteArray bytes = HeifWriter::heicFile({ filled(threeSizes[0], threeColours[0]),
                                                           filled(threeSizes[1], threeColours[1]),
                                                           filled(threeSizes[2], threeColours[2]) },
                                                         1);
    return bytes;
}

bool isClose(QRgb actual, const QColor &expected)
{
    // Lossy coding moves each channel a little; 24 out of 255 allows for that while telling the
    // fixture colours apart.
    const int tolerance = 24;
    return qAbs(qRed(actual) - expected.red()) <= tolerance
        && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

using OpenHandler = HandlerOnBytes<QHeifHandler>;

QByteArray written(const QImage &image, const QVariant &quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QHeifHandler handler;
    handler.setDevice(&buffer);
    if (quality.isValid())
        handler.setOption(QImageIOHandler::Quality, quality);
    // An empty array stands for a failed write, so a failure can never equal a sound encoding.
    return handler.write(image) ? bytes : QByteArray();
}

} // namespace

class TestQHeifHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void brandGivesFormat_data();
    void brandGivesFormat();
    void supportedOptionsDependOnDevice_data();
    void supportedOptionsDependOnDevice();
    void primaryImageIsCurrentFirst();
    void everyImageDecodesWithItsSizeAndColour();
    void decodedImageChangesInPlace();
    void jumpsPastTheEndAreRefused();
    void queriesBeforeLoadingFail();
    void readerOpensFileThroughOwnHandler();
    void readerCanStillReadAfterCountingImages();
    void damagedFilesFailCleanly_data();
    void damagedFilesFailCleanly();
    void gridBeyondSizeLimitIsRefused();
    void sizeCountsWhatAGridLaysOut_data();
    void sizeCountsWhatAGridLaysOut();
    void sizeCountsTheCodedPicture();
    void structuresThatAbortLibheifAreRefused_data();
    void structuresThatAbortLibheifAreRefused();
    void writtenImageReadsBack();
    void qualityOutsideRangeIsIgnored_data();
    void qualityOutsideRangeIsIgnored();
    void writeWithoutDeviceOrImageFails();
    void corpusFilesDecode_data();
    void corpusFilesDecode();
    void corruptCorpusFilesDoNotCrash();
};

void TestQHeifHandler::initTestCase()
{
    // Stops the run early when libheif cannot encode, rather than failing every test that uses the
    // fixture.
    QVERIFY2(!threeImageFile().isEmpty(), "libheif could not write the fixture");
}

void TestQHeifHandler::brandGivesFormat_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("format");
    const QByteArray box("\0\0\0\x18", 4);
    QTest::newRow("mif1") << box + "ftypmif1" << QByteArray("heif");
    QTest::newRow("msf1") << box + "ftypmsf1" << QByteArray("heifs");
    QTest::newRow("heic") << box + "ftypheic" << QByteArray("heic");
    QTest::newRow("heix") << box + "ftypheix" << QByteArray("heic");
    QTest::newRow("hevc") << box + "ftyphevc" << QByteArray("heics");
    QTest::newRow("hevx") << box + "ftyphevx" << QByteArray("heics");
    QTest::newRow("avif is not HEIF") << box + "ftypavif" << QByteArray();
    // Four size bytes plus "ftyphei" make 11 bytes, one short of the 12 needed for a brand.
    QTest::newRow("eleven bytes") << box + "ftyphei" << QByteArray();
    // The brand is looked for only with "ftyp" at offset 4; here it starts at 5.
    QTest::newRow("ftyp not at 4") << QByteArray("\0\0\0\0\x18") + "ftyphei" << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestQHeifHandler::brandGivesFormat()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, format);
    OpenHandler open(header + QByteArray(20, '\0'));
    // The buffer's data are replaced, so checkBrand and canRead see only the header.
    open.buffer.setData(header);
    QCOMPARE(QHeifHandler::checkBrand(&open.buffer), format);
    // Sniffing must leave the device where it was, so the handler that reads next starts at byte
    // 0.
    QCOMPARE(open.buffer.pos(), qint64(0));
    QCOMPARE(open.handler.canRead(), !format.isEmpty());
    if (!format.isEmpty())
        QCOMPARE(open.handler.format(), format);
}

void TestQHeifHandler::supportedOptionsDependOnDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("quality");
    QTest::addColumn<bool>("animation");
    // Size and Quality are offered only on a random-access device; Animation is offered whatever
    // the device, and ScaledSize never.
    QTest::newRow("random access") << "buffer" << true << true << true;
    QTest::newRow("sequential") << "sequential" << false << false << true;
    QTest::newRow("no device") << "none" << false << false << true;
}

void TestQHeifHandler::supportedOptionsDependOnDevice()
{
    QFETCH(QString, device);
    QFETCH(bool, size);
    QFETCH(bool, quality);
    QFETCH(bool, animation);
    QBuffer buffer;
    SequentialBuffer sequential;
    QHeifHandler handler;
    if (device == "buffer")
        handler.setDevice(&buffer);
    else if (device == "sequential")
        handler.setDevice(&sequential);
    QCOMPARE(handler.supportsOption(QImageIOHandler::Size), size);
    QCOMPARE(handler.supportsOption(QImageIOHandler::Quality), quality);
    QCOMPARE(handler.supportsOption(QImageIOHandler::Animation), animation);
    QVERIFY(!handler.supportsOption(QImageIOHandler::ScaledSize));
}

void TestQHeifHandler::primaryImageIsCurrentFirst()
{
    OpenHandler open(threeImageFile());
    // Counting loads the file; the current image is then the primary, index 1, not 0.
    QCOMPARE(open.handler.imageCount(), 3);
    QCOMPARE(open.handler.currentImageNumber(), 1);
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), threeSizes[1]);
    // -1 loop count and 100 ms delay are what the handler reports for these still images.
    QCOMPARE(open.handler.loopCount(), -1);
    QCOMPARE(open.handler.nextImageDelay(), 100);
}

void TestQHeifHandler::everyImageDecodesWithItsSizeAndColour()
{
    OpenHandler open(threeImageFile());
    // The order 1, 0, 2 jumps backward and then forward past the primary.
    for (int index : { 1, 0, 2 }) {
        QVERIFY(open.handler.jumpToImage(index));
        QCOMPARE(open.handler.currentImageNumber(), index);
        QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), threeSizes[index]);
        QImage image;
        QVERIFY(open.handler.read(&image));
        QCOMPARE(image.size(), threeSizes[index]);
        // The RGB32 sources come back as RGBA8888.
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        QVERIFY2(isClose(image.pixel(image.width() / 2, image.height() / 2), threeColours[index]),
                 qPrintable(QString::number(index)));
        // Reading does not move on.
        QCOMPARE(open.handler.currentImageNumber(), index);
    }
}

// The engine sets every image's resolution: an image wrapping read-only pixels would be copied
// whole for it, an 8-bit 6000 x 4000 picture held 8.0 bytes a pixel instead of 7.0.
void TestQHeifHandler::decodedImageChangesInPlace()
{
    OpenHandler open(threeImageFile());
    QImage image;
    QVERIFY(open.handler.read(&image));
    const uchar *pixels = image.constBits();
    image.setDotsPerMeterX(3780);
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    // Neither setting the resolution nor writing a pixel detaches the image, so it owns writable
    // pixels.
    QCOMPARE(image.constBits(), pixels);
}

void TestQHeifHandler::jumpsPastTheEndAreRefused()
{
    OpenHandler open(threeImageFile());
    // The refused index appears in the debug message.
    QTest::ignoreMessage(QtDebugMsg, "QHeifHandler::jumpToImage() error 3");
    QVERIFY(!open.handler.jumpToImage(3));
    QTest::ignoreMessage(QtDebugMsg, "QHeifHandler::jumpToImage() error -1");
    QVERIFY(!open.handler.jumpToImage(-1));
    // Failed jumps leave the current image on the primary.
    QCOMPARE(open.handler.currentImageNumber(), 1);
    QVERIFY(open.handler.jumpToNextImage());
    QCOMPARE(open.handler.currentImageNumber(), 2);
    QTest::ignoreMessage(QtDebugMsg, "QHeifHandler::jumpToImage() error 3");
    // The next image after index 2 would be 3, which is refused like a direct jump.
    QVERIFY(!open.handler.jumpToNextImage());
    QCOMPARE(open.handler.currentImageNumber(), 2);
}

void TestQHeifHandler::queriesBeforeLoadingFail()
{
    OpenHandler open(threeImageFile());
    QTest::ignoreMessage(QtDebugMsg, "QHeifHandler::currentImageNumber() error");
    // Before anything loads the file, such as imageCount, the Size option or read, no image is
    // current.
    QCOMPARE(open.handler.currentImageNumber(), -1);
    QTest::ignoreMessage(QtDebugMsg, "QHeifHandler::jumpToNextImage() failed to create context");
    QVERIFY(!open.handler.jumpToNextImage());
    QTest::ignoreMessage(QtWarningMsg, "QHeifHandler::read() QImage to read into is null");
    QVERIFY(!open.handler.read(nullptr));
}

void TestQHeifHandler::readerOpensFileThroughOwnHandler()
{
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath("three.heic"), threeImageFile());

    // The reader chooses the handler itself from the file and reports "heic".
    QImageReader reader(path);
    QVERIFY(reader.canRead());
    QCOMPARE(reader.format(), QByteArray("heic"));
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.size(), threeSizes[1]);
    const QImage primary = reader.read();
    QCOMPARE(primary.size(), threeSizes[1]);
    QVERIFY(reader.jumpToImage(2));
    QCOMPARE(reader.read().size(), threeSizes[2]);
}

void TestQHeifHandler::readerCanStillReadAfterCountingImages()
{
    QTemporaryDir dir;
    const QString path = krtest::writeFile(dir.filePath("three.heic"), threeImageFile());

    QImageReader reader(path);
    // Counting images through the reader must not stop it from reading the primary afterwards.
    QCOMPARE(reader.imageCount(), 3);
    QVERIFY(reader.canRead());
    QCOMPARE(reader.read().size(), threeSizes[1]);
    QVERIFY(reader.canRead());
}

void TestQHeifHandler::damagedFilesFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = threeImageFile();
    // The cut lengths are 12 (just the brand), 40, 200, half the file, and all but the last 16
    // bytes.
    for (int length : { 12, 40, 200, whole.size() / 2, whole.size() - 16 })
        QTest::newRow(qPrintable(QString("first %1 bytes").arg(length))) << whole.left(length);
    QByteArray garbled = whole;
    // Every seventh byte from 24 up to 399 becomes 0xa5, within the range the loop bounds give.
    for (int i = 24; i < 400 && i < garbled.size(); i += 7)
        garbled[i] = char(0xa5);
    QTest::newRow("boxes garbled") << garbled;
    QByteArray hugeBox = whole;
    // The size field of the first box becomes 2^31 − 1, far past the file.
    hugeBox.replace(0, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QTest::newRow("file type box claims 2 GiB") << hugeBox;
}

void TestQHeifHandler::damagedFilesFailCleanly()
{
    QFETCH(QByteArray, bytes);
    OpenHandler open(bytes);
    QImage image;
    const bool read = open.handler.read(&image);
    QVERIFY(!read);
    QVERIFY(image.isNull());
    // After a failed read the handler reports no images at all.
    QCOMPARE(open.handler.imageCount(), 0);
}

// A file of a few hundred bytes whose grid image declares a picture of gigabytes (found by
// fuzzing): libheif allowed it up to 32768 pixels a side and decoded for minutes.
void TestQHeifHandler::gridBeyondSizeLimitIsRefused()
{
    QFile file(QFINDTESTDATA("grid-beyond-size-limit.heic"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHeifHandler handler;
    handler.setDevice(&file);
    // The file still counts its 3 images; only decoding the grid is refused.
    QCOMPARE(handler.imageCount(), 3);
    QImage image;
    QVERIFY(!handler.read(&image));
    QVERIFY(image.isNull());
}

void TestQHeifHandler::sizeCountsWhatAGridLaysOut_data()
{
    QTest::addColumn<QSize>("declared");
    QTest::addColumn<bool>("quarterTurn");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("decoded");
    const QSize output(64, 48);
    // In the unturned rows, Size is the larger of the declared size and the laid-out 64 x 48 on
    // each side, so declared 16 x 100 gives 64 x 100. The decoded image keeps what the grid lays
    // out.
    QTest::newRow("grid as large as its size property") << output << false << output << output;
    QTest::newRow("grid as large as its size property, turned")
        << output << true << output.transposed() << output.transposed();
    QTest::newRow("grid larger than its size property")
        << QSize(16, 16) << false << output << output;
    QTest::newRow("grid wider than its size property, not as high")
        << QSize(16, 100) << false << QSize(64, 100) << output;
    QTest::newRow("grid larger than its size property, turned")
        << QSize(16, 16) << true << output << output.transposed();
    QTest::newRow("grid smaller than its size property, by that property")
        << QSize(100, 90) << false << QSize(100, 90) << output;
}

// libheif lays a grid out at the size its data give, whatever its size property declares.
void TestQHeifHandler::sizeCountsWhatAGridLaysOut()
{
    QFETCH(QSize, declared);
    QFETCH(bool, quarterTurn);
    QFETCH(QSize, size);
    QFETCH(QSize, decoded);
    const QSize output(64, 48);
    // Tiles of 33 x 25 give 2 × 2 tiles covering 66 x 50, one more than the 64 x 48 output on each
    // side.
    const QByteArray tile = HeifWriter::heicFile({ filled(output / 2 + QSize(1, 1), Qt::red) });
    OpenHandler open(HeifWriter::gridFile(tile, 2, 2, output, declared, quarterTurn));
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), size);
    QImage image;
    QVERIFY(open.handler.read(&image));
    QCOMPARE(image.size(), decoded);
}

// libde265 decodes the picture at the size its sequence parameter set codes, and libheif hands
// it on whole, whatever the item's 'ispe' declares.
void TestQHeifHandler::sizeCountsTheCodedPicture()
{
    QByteArray file = HeifWriter::codedFile({ 128, 96 }, {});
    // In 'ispe' the type is followed by 4 bytes of version and flags, then the 32-bit width and
    // height, hence the offset of 8.
    const int ispe = file.indexOf("ispe");
    QVERIFY(ispe > 0);
    QByteArray declared;
    EndianBytes::appendBig<quint32>(declared, 32);
    EndianBytes::appendBig<quint32>(declared, 24);
    // The 'ispe' now declares 32 x 24, yet both Size and the decoded image stay at the coded 128 x
    // 96.
    file.replace(ispe + 8, 8, declared);
    OpenHandler open(file);
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), QSize(128, 96));
    QImage image;
    QVERIFY(open.handler.read(&image));
    QCOMPARE(image.size(), QSize(128, 96));
}

void TestQHeifHandler::structuresThatAbortLibheifAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 230 bytes whose primary image is an identity of item 2, which does not exist (found by
    // fuzzing): libheif 1.15 reads the file, then asserts while decoding and ends the process.
    const QByteArray derived
        = krtest::readFile(QFINDTESTDATA("derived-image-missing-reference.heic"));
    QTest::newRow("derived image naming a missing item") << derived;
    // libheif takes the last 'meta' box of a file.
    const int fileTypeSize = 24;
    QTest::newRow("sound picture, then that 'meta' box")
        << HeifWriter::heicFile({ filled({ 16, 16 }, Qt::red) }) + derived.mid(fileTypeSize);
}

void TestQHeifHandler::structuresThatAbortLibheifAreRefused()
{
    QFETCH(QByteArray, bytes);
    OpenHandler open(bytes);
    // canRead checks only the brand, so the file looks readable until its structure is checked.
    QVERIFY(open.handler.canRead());
    QTest::ignoreMessage(QtDebugMsg,
                         "QHeifHandler::loadContext() refused item structure: 'dimg' of item 1 "
                         "names missing item 2");
    QTest::ignoreMessage(QtWarningMsg, "QHeifHandler::read() failed to create context");
    QImage image;
    QVERIFY(!open.handler.read(&image));
    QVERIFY(image.isNull());
    // After the refusal, the size, the count and the jump all fail as well.
    QVERIFY(!open.handler.option(QImageIOHandler::Size).isValid());
    QCOMPARE(open.handler.imageCount(), 0);
    QVERIFY(!open.handler.jumpToImage(0));
}

void TestQHeifHandler::writtenImageReadsBack()
{
    QImage source(40, 30, QImage::Format_ARGB32);
    source.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "heic");
    writer.setQuality(90);
    QVERIFY2(writer.write(source), qPrintable(writer.errorString()));
    QVERIFY(bytes.size() > 12);
    // Bytes 4 to 11 hold the file type box's type and major brand.
    QCOMPARE(bytes.mid(4, 8), QByteArray("ftypheic"));

    OpenHandler open(bytes);
    QImage image;
    QVERIFY(open.handler.read(&image));
    QCOMPARE(image.size(), source.size());
    QVERIFY(isClose(image.pixel(20, 15), QColor(200, 40, 40)));
}

void TestQHeifHandler::qualityOutsideRangeIsIgnored_data()
{
    QTest::addColumn<QVariant>("quality");
    QTest::newRow("101") << QVariant(101);
    QTest::newRow("-1") << QVariant(-1);
    QTest::newRow("not a number") << QVariant("fine");
}

void TestQHeifHandler::qualityOutsideRangeIsIgnored()
{
    QFETCH(QVariant, quality);
    QImage source(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
    }
    const QByteArray atDefault = written(source, QVariant());
    QVERIFY(!atDefault.isEmpty());
    // Values outside 0 to 100, or not numbers at all, leave the default in place, and that default
    // writes the same bytes as quality 50.
    QCOMPARE(written(source, quality), atDefault);
    QCOMPARE(written(source, 50), atDefault);
    // A quality that is truly applied must change the bytes.
    QVERIFY(written(source, 5) != atDefault);
}

void TestQHeifHandler::writeWithoutDeviceOrImageFails()
{
    QHeifHandler handler;
    // Writing fails with a warning when there is no device, and again when the image is null.
    QTest::ignoreMessage(QtWarningMsg, "QHeifHandler::write() device null before write");
    QVERIFY(!handler.write(filled({ 8, 8 }, Qt::red)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    handler.setDevice(&buffer);
    QTest::ignoreMessage(QtWarningMsg, "QHeifHandler::write() source image is null");
    QVERIFY(!handler.write(QImage()));
}

void TestQHeifHandler::corpusFilesDecode_data()
{
    QTest::addColumn<QString>("path");
    KR_CORPUS_FOLDER(folder, "/heif");
    const QFileInfoList files = folder.entryInfoList(QDir::Files);
    for (const QFileInfo &info : files)
        QTest::newRow(qPrintable(info.fileName())) << info.filePath();
}

void TestQHeifHandler::corpusFilesDecode()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHeifHandler handler;
    handler.setDevice(&file);
    QVERIFY(handler.canRead());
    // libheif 1.15 does not read image sequences.
    if (handler.format() == "heifs")
        return;
    QVERIFY(handler.imageCount() > 0);
    const QSize size = handler.option(QImageIOHandler::Size).toSize();
    QVERIFY(!size.isEmpty());
    // Decoding the large camera pictures adds nothing but time.
    if (size.width() * size.height() > 4000 * 1000)
        return;
    QImage image;
    QVERIFY(handler.read(&image));
    QCOMPARE(image.size(), size);
}

void TestQHeifHandler::corruptCorpusFilesDoNotCrash()
{
    KR_CORPUS_FOLDER(folder, "/corrupt");
    const QFileInfoList files = folder.entryInfoList({ "heif_*" }, QDir::Files);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHeifHandler handler;
        handler.setDevice(&file);
        const int count = handler.imageCount();
        for (int index = 0; index < count; ++index) {
            QImage image;
            // A failed jump is not checked; the test asks only that nothing crashes.
            handler.jumpToImage(index);
            // A read that reports success must return a non-null image.
            if (handler.read(&image))
                QVERIFY2(!image.isNull(), qPrintable(info.fileName()));
        }
    }
}

KR_TEST_MAIN(TestQHeifHandler)
#include "tst_qheifhandler.moc"
