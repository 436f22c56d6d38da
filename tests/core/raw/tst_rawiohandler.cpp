#include "krtestmain.h"

#include "dngwriter.h"
#include "handleronbytes.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "rawiohandler.h"
#include "sequentialbuffer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <future>

Q_DECLARE_METATYPE(DngWriter::Preview)
Q_DECLARE_METATYPE(DngWriter::JpegDamage)
Q_DECLARE_METATYPE(DngWriter::Spec)

namespace {

const QSize pictureSize(128, 96);
const QSize previewSize(96, 72);
const QSize noSize(-1, -1);
const QString usingThumbnail = QStringLiteral("Using thumbnail");
const QString decodingRawData = QStringLiteral("Decoding raw data");

// Red above, blue below: shows where the picture's top went.
QImage halvesPicture()
{
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, pictureSize.width(), pictureSize.height() / 2, Qt::red);
    return picture;
}

QByteArray dngFile(DngWriter::Preview preview, int orientation)
{
    return DngWriter::dngFile({ halvesPicture(), orientation, preview, previewSize });
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 160 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 160 && qGreen(pixel) < 90 && qRed(pixel) < 90;
}

QRgb pixelAt(const QImage &image, double fx, double fy)
{
    return image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

using OpenHandler = HandlerOnBytes<RawIOHandler>;

// The handler's read: the picture, red above blue, when it decodes; nothing otherwise.
void verifyRead(RawIOHandler &handler, bool decodes)
{
    QImage image;
    QCOMPARE(handler.read(&image), decodes);
    QCOMPARE(image.isNull(), !decodes);
    if (!decodes)
        return;
    QCOMPARE(image.size(), pictureSize);
    QVERIFY(isRed(pixelAt(image, 0.5, 0.1)));
    QVERIFY(isBlue(pixelAt(image, 0.5, 0.9)));
}

QImage readThroughHandler(const QByteArray &bytes, const QSize &scaledSize)
{
    OpenHandler open(bytes);
    if (scaledSize.isValid())
        open.handler.setOption(QImageIOHandler::ScaledSize, scaledSize);
    QImage image;
    return open.handler.read(&image) ? image : QImage();
}

// A Phase One header whose directory claims no entries: LibRaw 0.20 counts that down from zero
// and goes round its parse loop four billion times (found by fuzzing).
QByteArray endlessPhaseOneDirectory()
{
    QByteArray bytes("\0IIIICwaR", 9);
    bytes.append("\x0c\0\0\0", 4); // the directory, 12 bytes after the header
    bytes.append(QByteArray(64 - bytes.size(), '\0')); // no entries
    return bytes;
}

QByteArray withMetadataBlock(quint32 length)
{
    DngWriter::Spec spec { halvesPicture(), 1, DngWriter::Preview::Jpeg, previewSize };
    spec.metadataLength = length;
    return DngWriter::dngFile(spec);
}

} // namespace

class TestRawIOHandler : public QObject
{
    Q_OBJECT

private slots:
    void fixturesDecodeWithLibRaw();
    void previewOrRawDataBySize_data();
    void previewOrRawDataBySize();
    void previewLargerThanItsDirectoryIsReadSmaller();
    void progressivePreviewIsCountedWhole_data();
    void progressivePreviewIsCountedWhole();
    void orientation_data();
    void orientation();
    void sizeIsTheDecodedSize_data();
    void sizeIsTheDecodedSize();
    void options();
    void readerOpensFileThroughOwnHandler();
    void damagedFilesFailCleanly_data();
    void damagedFilesFailCleanly();
    void cutRawDataFails();
    void missingRawDataFails_data();
    void missingRawDataFails();
    void damagedLosslessJpegFails_data();
    void damagedLosslessJpegFails();
    void endlessMakerDirectoryIsCut();
    void metadataBlockMustFitTheFile_data();
    void metadataBlockMustFitTheFile();
    void sequentialDeviceIsNeverRead();
    void failedProbeRestoresPosition();
    void concurrentReadsAgree();
    void strippedCorpusRawDataFails_data();
    void strippedCorpusRawDataFails();
    void corpusFilesDoNotCrash_data();
    void corpusFilesDoNotCrash();
};

void TestRawIOHandler::fixturesDecodeWithLibRaw()
{
    for (auto preview :
         { DngWriter::Preview::None, DngWriter::Preview::Jpeg, DngWriter::Preview::Bitmap }) {
        QByteArray bytes = dngFile(preview, 1);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(RawIOHandler::probe(&buffer));
    }
}

void TestRawIOHandler::previewOrRawDataBySize_data()
{
    QTest::addColumn<DngWriter::Preview>("preview");
    QTest::addColumn<QSize>("scaledSize");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QSize>("size");
    using P = DngWriter::Preview;
    QTest::newRow("JPEG preview larger than asked")
        << P::Jpeg << QSize(48, 36) << usingThumbnail << QSize(48, 36);
    QTest::newRow("bitmap preview larger than asked")
        << P::Bitmap << QSize(48, 36) << usingThumbnail << QSize(48, 36);
    QTest::newRow("preview higher than asked")
        << P::Jpeg << QSize(200, 36) << usingThumbnail << QSize(200, 36);
    QTest::newRow("aspect ratio not kept")
        << P::Jpeg << QSize(40, 40) << usingThumbnail << QSize(40, 40);
    QTest::newRow("no size asked") << P::Jpeg << noSize << decodingRawData << pictureSize;
    QTest::newRow("asked larger than the preview")
        << P::Jpeg << QSize(120, 90) << decodingRawData << QSize(120, 90);
    QTest::newRow("no preview") << P::None << QSize(48, 36) << decodingRawData << QSize(48, 36);
}

// A JPEG preview whose own header declares 17000 x 17000 in a directory of 96 x 72: read at the
// size asked, which Qt's JPEG reader decodes smaller, never at its own.
void TestRawIOHandler::previewLargerThanItsDirectoryIsReadSmaller()
{
    DngWriter::Spec spec { halvesPicture(), 1, DngWriter::Preview::Jpeg, previewSize };
    spec.previewJpegDeclares = QSize(17000, 17000);
    KRLogCapture log;
    const QImage image = readThroughHandler(DngWriter::dngFile(spec), QSize(48, 36));
    QCOMPARE(log.messages().filter(usingThumbnail).size(), 1);
    QCOMPARE(image.size(), QSize(48, 36));
}

// libjpeg keeps the coefficients of a whole progressive picture, whatever size it is read at:
// a preview whose coefficients pass the budget is refused before it is decoded, one within it
// read smaller. The same for raw data stored as lossy DNG, which LibRaw decodes with libjpeg.
void TestRawIOHandler::progressivePreviewIsCountedWhole_data()
{
    QTest::addColumn<QSize>("declared");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("rawData");
    QTest::newRow("30000 x 30000: 2.7 GB of coefficients")
        << QSize(30000, 30000) << QSize(0, 0) << false;
    QTest::newRow("8000 x 6000: 144 MB of coefficients") << QSize(8000, 6000) << QSize(48, 36)
                                                         << false;
    // LibRaw has libjpeg read each lossy tile's header and start: a 128 x 96 sensor whose data
    // declares 30000 x 30000 (933 bytes) peaks at 2.7 GB. Past the budget by little here, so
    // that reading it before it is refused holds no more than that.
    QTest::newRow("raw data of 19000 x 19000: 1.08 GB of coefficients")
        << QSize(19000, 19000) << QSize(0, 0) << true;
    QTest::newRow("raw data of 128 x 96") << pictureSize << QSize(48, 36) << true;
}

void TestRawIOHandler::progressivePreviewIsCountedWhole()
{
    QFETCH(QSize, declared);
    QFETCH(QSize, size);
    QFETCH(bool, rawData);
    DngWriter::Spec spec { halvesPicture(), 1,
                           rawData ? DngWriter::Preview::None : DngWriter::Preview::Jpeg,
                           previewSize };
    if (rawData) {
        spec.lossyJpegDeclares = declared;
    } else {
        spec.previewJpegDeclares = declared;
        spec.previewProgressive = true;
    }
    const QImage image = readThroughHandler(DngWriter::dngFile(spec), QSize(48, 36));
    QCOMPARE(image.size(), size);
}

void TestRawIOHandler::previewOrRawDataBySize()
{
    QFETCH(DngWriter::Preview, preview);
    QFETCH(QSize, scaledSize);
    QFETCH(QString, message);
    QFETCH(QSize, size);
    const QByteArray bytes = dngFile(preview, 1);
    KRLogCapture log;
    const QImage image = readThroughHandler(bytes, scaledSize);
    QCOMPARE(log.messages(), QStringList { message });
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QVERIFY(isRed(pixelAt(image, 0.5, 0.1)));
    QVERIFY(isBlue(pixelAt(image, 0.5, 0.9)));
}

void TestRawIOHandler::orientation_data()
{
    QTest::addColumn<DngWriter::Preview>("preview");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("scaledSize");
    QTest::addColumn<QSize>("size");
    using P = DngWriter::Preview;
    QTest::newRow("JPEG preview, 1") << P::Jpeg << 1 << QSize(48, 36) << QSize(48, 36);
    QTest::newRow("JPEG preview, 6") << P::Jpeg << 6 << QSize(36, 48) << QSize(36, 48);
    QTest::newRow("bitmap preview, 6") << P::Bitmap << 6 << QSize(36, 48) << QSize(36, 48);
    QTest::newRow("raw data, 1") << P::None << 1 << noSize << QSize(128, 96);
    QTest::newRow("raw data, 6") << P::None << 6 << noSize << QSize(96, 128);
}

void TestRawIOHandler::orientation()
{
    QFETCH(DngWriter::Preview, preview);
    QFETCH(int, orientation);
    QFETCH(QSize, scaledSize);
    QFETCH(QSize, size);
    const QImage image = readThroughHandler(dngFile(preview, orientation), scaledSize);
    QCOMPARE(image.size(), size);
    // Orientation 6 is shown turned clockwise: the picture's top goes to the right.
    const bool turned = orientation == 6;
    QVERIFY(isRed(turned ? pixelAt(image, 0.9, 0.5) : pixelAt(image, 0.5, 0.1)));
    QVERIFY(isBlue(turned ? pixelAt(image, 0.1, 0.5) : pixelAt(image, 0.5, 0.9)));
}

void TestRawIOHandler::sizeIsTheDecodedSize_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("horizontalScale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("square pixels") << 1 << 1 << QSize(128, 96);
    QTest::newRow("square pixels, turned") << 6 << 1 << QSize(96, 128);
    QTest::newRow("pixels twice as wide") << 1 << 2 << QSize(256, 96);
    QTest::newRow("pixels twice as wide, turned") << 6 << 2 << QSize(96, 256);
}

// LibRaw stretches pictures of non-square pixels: squeezing them back to the sensor's grid
// would distort them.
void TestRawIOHandler::sizeIsTheDecodedSize()
{
    QFETCH(int, orientation);
    QFETCH(int, horizontalScale);
    QFETCH(QSize, size);
    const QByteArray bytes = DngWriter::dngFile(
        { halvesPicture(), orientation, DngWriter::Preview::None, {}, horizontalScale });
    OpenHandler open(bytes);
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), size);
    QImage image;
    QVERIFY(open.handler.read(&image));
    QCOMPARE(image.size(), size);
    const bool turned = orientation == 6;
    QVERIFY(isRed(turned ? pixelAt(image, 0.9, 0.5) : pixelAt(image, 0.5, 0.1)));
    QVERIFY(isBlue(turned ? pixelAt(image, 0.1, 0.5) : pixelAt(image, 0.5, 0.9)));
}

void TestRawIOHandler::options()
{
    OpenHandler open(dngFile(DngWriter::Preview::Jpeg, 6));
    QVERIFY(open.handler.supportsOption(QImageIOHandler::Size));
    QVERIFY(open.handler.supportsOption(QImageIOHandler::ScaledSize));
    QVERIFY(open.handler.supportsOption(QImageIOHandler::ImageFormat));
    QVERIFY(!open.handler.supportsOption(QImageIOHandler::Quality));
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), QSize(96, 128));
    QCOMPARE(open.handler.option(QImageIOHandler::ImageFormat).toInt(), int(QImage::Format_RGB32));
    QCOMPARE(open.handler.option(QImageIOHandler::ScaledSize).toSize(), noSize);
    open.handler.setOption(QImageIOHandler::ScaledSize, QSize(30, 40));
    QCOMPARE(open.handler.option(QImageIOHandler::ScaledSize).toSize(), QSize(30, 40));
    QVERIFY(!open.handler.option(QImageIOHandler::Quality).isValid());
}

void TestRawIOHandler::readerOpensFileThroughOwnHandler()
{
    QTemporaryDir dir;
    const QString path
        = krtest::writeFile(dir.filePath("shot.dng"), dngFile(DngWriter::Preview::Jpeg, 1));
    QImageReader reader(path);
    QVERIFY(reader.canRead());
    QCOMPARE(reader.format(), QByteArray("raw"));
    QCOMPARE(reader.size(), pictureSize);
    reader.setScaledSize(QSize(48, 36));
    KRLogCapture log;
    QCOMPARE(reader.read().size(), QSize(48, 36));
    QCOMPARE(log.count(usingThumbnail), 1);
}

void TestRawIOHandler::damagedFilesFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("scaledSize");
    const QByteArray whole = dngFile(DngWriter::Preview::Jpeg, 1);
    for (int length : { 0, 8, 64, 400 }) {
        const QString name = QString("first %1 bytes").arg(length);
        QTest::newRow(qPrintable(name + ", preview")) << whole.left(length) << QSize(48, 36);
        QTest::newRow(qPrintable(name + ", raw data")) << whole.left(length) << noSize;
    }
    QByteArray directoryGarbled = whole;
    directoryGarbled.replace(8, 64, QByteArray(64, '\xff'));
    QTest::newRow("directory garbled") << directoryGarbled << noSize;
    // Found by fuzzing: LibRaw 0.20 read out of bounds on it and ended the process.
    QTest::newRow("a colour pattern of 36 in a 2 x 2 repeat")
        << krtest::readFile(QFINDTESTDATA("cfa-pattern-of-36-in-a-2x2-repeat.dng")) << noSize;
}

void TestRawIOHandler::damagedFilesFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, scaledSize);
    OpenHandler open(bytes);
    QVERIFY(!open.handler.canRead());
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), noSize);
    QVERIFY(readThroughHandler(bytes, scaledSize).isNull());
}

void TestRawIOHandler::cutRawDataFails()
{
    const QByteArray whole = dngFile(DngWriter::Preview::Jpeg, 1);
    const QByteArray cut = whole.left(whole.size() - pictureSize.width() * 2 * 8);
    OpenHandler open(cut);
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), pictureSize);
    QImage image;
    QVERIFY(!open.handler.read(&image));
    // The preview is whole and still serves.
    QCOMPARE(readThroughHandler(cut, QSize(48, 36)).size(), QSize(48, 36));
}

void TestRawIOHandler::missingRawDataFails_data()
{
    QTest::addColumn<DngWriter::Spec>("spec");
    QTest::addColumn<QSize>("size");
    DngWriter::Spec stripped { halvesPicture(), 1, DngWriter::Preview::None, {} };
    stripped.rawDataStripped = true;
    QTest::newRow("stripped") << stripped << pictureSize;
    // LibRaw would allocate the whole sensor first: 2 GB for a few kB at 32768 x 32760.
    DngWriter::Spec largerSensor { halvesPicture(), 1, DngWriter::Preview::None, {} };
    largerSensor.declaredSize = QSize(4096, 4096);
    QTest::newRow("sensor larger than the file") << largerSensor << largerSensor.declaredSize;
}

// LibRaw gives up on such data without a word and leaves the picture unwritten: whatever the
// memory held before, pieces of earlier pictures among it.
void TestRawIOHandler::missingRawDataFails()
{
    QFETCH(DngWriter::Spec, spec);
    QFETCH(QSize, size);
    OpenHandler open(DngWriter::dngFile(spec));
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), size);
    QImage image;
    QVERIFY(!open.handler.read(&image));
    QVERIFY(image.isNull());
}

void TestRawIOHandler::damagedLosslessJpegFails_data()
{
    QTest::addColumn<DngWriter::JpegDamage>("damage");
    QTest::addColumn<bool>("decodes");
    using D = DngWriter::JpegDamage;
    QTest::newRow("whole") << D::None << true;
    // LibRaw reports these through its data-error callback alone and decodes on: its unpack
    // succeeds and the rest of the data is read.
    QTest::newRow("sample beyond the precision") << D::SampleBeyondPrecision << false;
    QTest::newRow("marker inside the scan") << D::MarkerInScan << false;
    // LibRaw's unpack fails at the end of the data.
    QTest::newRow("cut half-way") << D::Cut << false;
}

void TestRawIOHandler::damagedLosslessJpegFails()
{
    QFETCH(DngWriter::JpegDamage, damage);
    QFETCH(bool, decodes);
    DngWriter::Spec spec { halvesPicture(), 1, DngWriter::Preview::None, {} };
    spec.losslessJpeg = true;
    spec.jpegDamage = damage;
    OpenHandler open(DngWriter::dngFile(spec));
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), pictureSize);
    verifyRead(open.handler, decodes);
}

void TestRawIOHandler::endlessMakerDirectoryIsCut()
{
    OpenHandler open(endlessPhaseOneDirectory());
    QVERIFY(!open.handler.canRead());
    QImage image;
    QVERIFY(!open.handler.read(&image));
}

void TestRawIOHandler::metadataBlockMustFitTheFile_data()
{
    QTest::addColumn<quint32>("length");
    QTest::addColumn<bool>("readable");
    const quint32 fileSize = quint32(withMetadataBlock(1).size());
    QTest::newRow("a few bytes") << 64u << true;
    QTest::newRow("the whole file") << fileSize << true;
    QTest::newRow("a byte longer than the file") << fileSize + 1 << false;
    QTest::newRow("far past the end") << 64u * 1024 * 1024 << false;
}

// LibRaw allocates the block whole when it unpacks, at whatever length the file declares (a
// damaged one asked for 3.2 GB): such a file is refused when opened, before any decoding.
void TestRawIOHandler::metadataBlockMustFitTheFile()
{
    QFETCH(quint32, length);
    QFETCH(bool, readable);
    OpenHandler open(withMetadataBlock(length));
    QCOMPARE(open.handler.canRead(), readable);
    QCOMPARE(open.handler.option(QImageIOHandler::Size).toSize(), readable ? pictureSize : noSize);
    verifyRead(open.handler, readable);
}

void TestRawIOHandler::sequentialDeviceIsNeverRead()
{
    QByteArray bytes = dngFile(DngWriter::Preview::Jpeg, 1);
    SequentialBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RawIOHandler handler;
    handler.setDevice(&buffer);
    QVERIFY(!handler.canRead());
    QImage image;
    QVERIFY(!handler.read(&image));
    QCOMPARE(buffer.pos(), qint64(0));
}

void TestRawIOHandler::failedProbeRestoresPosition()
{
    QByteArray bytes("not a raw file at all, only words");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(5);
    QVERIFY(!RawIOHandler::probe(&buffer));
    QCOMPARE(buffer.pos(), qint64(5));
}

// Decoding on several threads at once, as the thumbnail pool and the batch do: LibRaw's
// interpolation keeps state of its own, which once crashed one read in a few runs of five.
void TestRawIOHandler::concurrentReadsAgree()
{
    constexpr int threads = 8;
    constexpr int readsEach = 6;
    QTemporaryDir dir;
    const QString path
        = krtest::writeFile(dir.filePath("shot.dng"), dngFile(DngWriter::Preview::None, 6));
    const QImage expected = QImageReader(path).read();
    QCOMPARE(expected.size(), QSize(96, 128));
    KRLogCapture log;
    std::vector<std::future<QList<QImage>>> reads;
    for (int i = 0; i < threads; ++i) {
        reads.push_back(std::async(std::launch::async, [path] {
            QList<QImage> images;
            for (int read = 0; read < readsEach; ++read)
                images << QImageReader(path).read();
            return images;
        }));
    }
    for (std::future<QList<QImage>> &read : reads)
        QCOMPARE(read.get(), QVector<QImage>(readsEach, expected).toList());
    QCOMPARE(log.count(decodingRawData), threads * readsEach);
}

void TestRawIOHandler::strippedCorpusRawDataFails_data()
{
    QTest::addColumn<QString>("path");
    KR_CORPUS_FOLDER(folder, "/raw_stripped");
    // Their raw data is gone: LibRaw reports corrupted data while it unpacks, or reads next to
    // nothing and leaves the picture unwritten.
    for (const QString name : { "exiftool_CanonRaw.cr3", "exiftool_Nikon.nef", "exiftool_DNG.dng",
                                "exiftool_Panasonic.rw2" })
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

void TestRawIOHandler::strippedCorpusRawDataFails()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    RawIOHandler handler;
    handler.setDevice(&file);
    QVERIFY(handler.option(QImageIOHandler::Size).toSize().isValid());
    QImage image;
    QVERIFY(!handler.read(&image));
}

void TestRawIOHandler::corpusFilesDoNotCrash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("decodes");
    KR_CORPUS_FOLDER(corpus, "");
    for (const QString folder : { "raw", "raw_stripped" }) {
        const QFileInfoList files = QDir(corpus.filePath(folder)).entryInfoList(QDir::Files);
        for (const QFileInfo &info : files) {
            // GoPro's raw format is beyond this LibRaw; stripped files may do anything but crash.
            const bool decodes = folder == "raw" && info.suffix() != "GPR";
            QTest::newRow(qPrintable(folder + "/" + info.fileName())) << info.filePath() << decodes;
        }
    }
}

void TestRawIOHandler::corpusFilesDoNotCrash()
{
    QFETCH(QString, path);
    QFETCH(bool, decodes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    RawIOHandler handler;
    handler.setDevice(&file);
    handler.setOption(QImageIOHandler::ScaledSize, QSize(240, 160));
    QImage image;
    const bool read = handler.read(&image);
    QCOMPARE(image.isNull(), !read);
    if (decodes)
        QCOMPARE(image.size(), QSize(240, 160));
}

KR_TEST_MAIN(TestRawIOHandler)
#include "tst_rawiohandler.moc"
