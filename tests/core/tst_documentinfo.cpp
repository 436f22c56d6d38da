/*
 * Checks that DocumentInfo identifies a file's format and type from its bytes rather than its
 * name, turns the JPEG orientation tag into a QImageIOHandler transformation, and leaves folders
 * and missing files unidentified with a single logged message. The rows build their files in
 * memory with the project's writers and ImageBytes, write them into one shared temporary folder,
 * and read them back. The corpus rows open prepared files instead. A statically imported image
 * plug-in decides whether Qt reports a reader for animated PNG. A namespace flag switches it, and
 * init() clears that flag before each test function.
 */
#include "krtestmain.h"

#include "dngwriter.h"
#include "documentinfo.h"
#include "heifwriter.h"
#include "imagebytes.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "webpwriter.h"

#include <QBuffer>
#include <QImageIOPlugin>
#include <QTemporaryDir>

namespace {

// Whether a reader for animated PNG counts as installed; Qt asks the plug-in every time.
bool apngReaderInstalled = false;

// A solid RGB32 image, 16 by 12 unless a size is given. Every encoder below takes it as input, so
// each file holds a small, known picture.
QImage filled(const QColor &colour, const QSize &size = QSize(16, 12))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Three frames in three different colours. The result carries an animation, and the row that uses
// it expects type 2.
QByteArray threeFrameWebp()
{
    return WebpWriter::animatedWebp({ filled(Qt::red), filled(Qt::green), filled(Qt::blue) }, 80);
}

QByteArray dngFile()
{
    // A 32 by 24 grey image written with no preview. The row that names it shot.DNG expects the
    // format dng.
    return DngWriter::dngFile({ filled(Qt::gray, { 32, 24 }), 1, DngWriter::Preview::None, {} });
}

} // namespace

// Stands for an installed Qt reader of animated PNG, which Debian does not ship.
class ApngReaderStub : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "apngreaderstub.json")

public:
    // Claims read support only for the format name apng, and only while the flag is set. Each test
    // can therefore turn the reader on or off through apngReaderInstalled without loading anything
    // again.
    Capabilities capabilities(QIODevice *, const QByteArray &format) const override
    {
        return apngReaderInstalled && format == "apng" ? CanRead : Capabilities();
    }
    // No handler is ever made. The tests here use only the capability answer and never decode a
    // frame.
    QImageIOHandler *create(QIODevice *, const QByteArray &) const override { return nullptr; }
};

// Registers the stub with Qt's static plug-in list, so Qt's query for image readers finds it in
// this test binary.
Q_IMPORT_PLUGIN(ApngReaderStub)

class TestDocumentInfo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void identifiedByContent_data();
    void identifiedByContent();
    void animatedPngNeedsAReader_data();
    void animatedPngNeedsAReader();
    void exifOrientationGivesTransformation_data();
    void exifOrientationGivesTransformation();
    void notAFileStaysUnidentified_data();
    void notAFileStaysUnidentified();
    void accessorsDescribeTheFile();
    void corpusAnimationsAreAnimated_data();
    void corpusAnimationsAreAnimated();
    void corpusOrientations_data();
    void corpusOrientations();

private:
    // One folder serves the whole test object. Rows write into it by name, so a row that reuses a
    // name such as anim.png or turned.jpg overwrites the previous row's file.
    QTemporaryDir m_dir;
};

void TestDocumentInfo::init()
{
    // Clears the stub before every test function, so a row that turned on the APNG reader cannot
    // carry over into the next test.
    apngReaderInstalled = false;
}

void TestDocumentInfo::identifiedByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    const QByteArray jpeg = ImageBytes::encoded(filled(Qt::red), "JPEG");
    // Content wins over the suffix: JPEG bytes saved under a .png name give the format jpg. The
    // last column is the type, 1 for a still and 2 for an animation.
    QTest::newRow("JPEG named .png") << "photo.png" << jpeg << "jpg" << 1;
    QTest::newRow("PNG named .dat")
        << "picture.dat" << ImageBytes::encoded(filled(Qt::red), "PNG") << "png" << 1;
    QTest::newRow("BMP") << "picture.bmp" << ImageBytes::encoded(filled(Qt::red), "BMP") << "bmp"
                         << 1;
    // Although the row is named one-frame, it expects type 2. A GIF therefore counts as an
    // animation whatever its frame count.
    QTest::newRow("one-frame GIF") << "still.gif" << ImageBytes::gif(1, -1) << "gif" << 2;
    QTest::newRow("simple WebP") << "a.webp" << ImageBytes::webpHeader(false, 0) << "webp" << 1;
    // The two extended WebP rows differ only in the value passed to the header. 0x10 expects a
    // still and 0x02 expects an animation, so that value alone decides the type.
    QTest::newRow("extended WebP, still")
        << "b.webp" << ImageBytes::webpHeader(true, 0x10) << "webp" << 1;
    QTest::newRow("extended WebP, animation flag")
        << "c.webp" << ImageBytes::webpHeader(true, 0x02) << "webp" << 2;
    QTest::newRow("animated WebP from libwebp") << "d.webp" << threeFrameWebp() << "webp" << 2;
    QTest::newRow("still WebP from Qt")
        << "e.webp" << ImageBytes::encoded(filled(Qt::red), "WEBP") << "webp" << 1;
    // Sixty-four bytes of 0x01 match no format. The capitalised .JFIF suffix then decides the
    // format, jpg.
    QTest::newRow("JFIF suffix, content unknown")
        << "scan.JFIF" << QByteArray(64, '\x01') << "jpg" << 1;
    QTest::newRow("HEIC") << "photo.heic" << HeifWriter::heicFile({ filled(Qt::red) }) << "heic"
                          << 1;
    QTest::newRow("DNG") << "shot.DNG" << dngFile() << "dng" << 1;
    // With no suffix and no known content, the format is empty. The type is still 1 and the MIME
    // type is valid, unlike the missing-file case further down.
    QTest::newRow("text without suffix") << "README" << QByteArray("plain words\n") << "" << 1;
}

void TestDocumentInfo::identifiedByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(int, type);
    // An empty array would test an empty file instead of the encoding the row names.
    QVERIFY(!bytes.isEmpty());
    const DocumentInfo info(krtest::writeFile(m_dir.filePath(name), bytes));
    QCOMPARE(info.format(), format);
    QCOMPARE(info.type(), type);
    QVERIFY(info.mimeType().isValid());
}

void TestDocumentInfo::animatedPngNeedsAReader_data()
{
    QTest::addColumn<bool>("readerInstalled");
    QTest::addColumn<int>("paddingBytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    // With a reader present, an acTL chunk right after the header makes the file apng and type 2.
    // When 120 bytes of padding push the chunk further back, it is not found and the file stays
    // png, type 1. Without a reader, the file is png even with the chunk in place.
    QTest::newRow("reader, acTL after the header") << true << 0 << "apng" << 2;
    QTest::newRow("reader, acTL beyond 120 characters") << true << 120 << "png" << 1;
    QTest::newRow("no reader") << false << 0 << "png" << 1;
}

void TestDocumentInfo::animatedPngNeedsAReader()
{
    QFETCH(bool, readerInstalled);
    QFETCH(int, paddingBytes);
    QFETCH(QString, format);
    QFETCH(int, type);
    // This must be set before DocumentInfo is built. init() clears it again for the next test
    // function.
    apngReaderInstalled = readerInstalled;
    const QByteArray png = ImageBytes::pngWithAnimationControl(filled(Qt::red), paddingBytes);
    const DocumentInfo info(krtest::writeFile(m_dir.filePath("anim.png"), png));
    QCOMPARE(info.format(), format);
    QCOMPARE(info.type(), type);
}

void TestDocumentInfo::exifOrientationGivesTransformation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("transformation");
    // Tags 1, 3, 6 and 8 map to no transformation, 180, 90 and 270 degrees. Only these four tags
    // are checked here.
    QTest::newRow("1") << 1 << int(QImageIOHandler::TransformationNone);
    QTest::newRow("3") << 3 << int(QImageIOHandler::TransformationRotate180);
    QTest::newRow("6") << 6 << int(QImageIOHandler::TransformationRotate90);
    QTest::newRow("8") << 8 << int(QImageIOHandler::TransformationRotate270);
}

void TestDocumentInfo::exifOrientationGivesTransformation()
{
    QFETCH(int, orientation);
    QFETCH(int, transformation);
    const QByteArray jpeg = ImageBytes::jpegWithOrientation(filled(Qt::red), orientation);
    const DocumentInfo info(krtest::writeFile(m_dir.filePath("turned.jpg"), jpeg));
    QCOMPARE(info.format(), QString("jpg"));
    QCOMPARE(info.transformation(), transformation);
}

void TestDocumentInfo::notAFileStaysUnidentified_data()
{
    QTest::addColumn<QString>("path");
    // The temporary directory itself exists, but it is not a file.
    QTest::newRow("folder") << m_dir.path();
    QTest::newRow("missing file") << m_dir.filePath("gone.jpg");
}

void TestDocumentInfo::notAFileStaysUnidentified()
{
    QFETCH(QString, path);
    KRLogCapture log;
    const DocumentInfo info(path);
    // Exactly one message is logged, with two spaces before the quoted path. A different message
    // or a second one fails the row.
    QCOMPARE(log.messages(), QStringList { "FileInfo: cannot open:  \"" + path + "\"" });
    // A failed open leaves every field at its empty value: Unknown type, empty format,
    // transformation 0 and an invalid MIME type.
    QCOMPARE(info.type(), int(DocumentInfo::Unknown));
    QCOMPARE(info.format(), QString());
    QCOMPARE(info.transformation(), 0);
    QVERIFY(!info.mimeType().isValid());
}

void TestDocumentInfo::accessorsDescribeTheFile()
{
    // The name has two dots. baseName must stop at the first dot and give holiday, while fileName
    // keeps the whole name.
    const QString path
        = krtest::writeFile(m_dir.filePath("holiday.photo.gif"), ImageBytes::gif(2, 0));
    DocumentInfo info(path);
    const QFileInfo expected(path);
    QCOMPARE(info.absoluteFilePath(), expected.absoluteFilePath());
    QCOMPARE(info.absolutePath(), expected.absolutePath());
    QCOMPARE(info.fileName(), QString("holiday.photo.gif"));
    QCOMPARE(info.baseName(), QString("holiday"));
    QCOMPARE(info.size(), expected.size());
    QCOMPARE(info.lastModified(), expected.lastModified());
    // setType replaces the detected type with Still, which compares equal to 1.
    info.setType(DocumentInfo::Still);
    QCOMPARE(info.type(), 1);

    // Refreshing reads the file's details again but does not identify it again.
    QFile::resize(path, 10);
    info.refresh();
    QCOMPARE(info.size(), qint64(10));
    QCOMPARE(info.type(), 1);
    QCOMPARE(info.format(), QString("gif"));
}

void TestDocumentInfo::corpusAnimationsAreAnimated_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    KR_CORPUS_FOLDER(corpus, "");
    QTest::newRow("animated lossy WebP") << corpus.filePath("webp/mei_Animation_Lossy.webp") << 2;
    QTest::newRow("animated lossless WebP")
        << corpus.filePath("webp/mei_Animation_Lossless.webp") << 2;
    QTest::newRow("still lossless WebP") << corpus.filePath("webp/libwebptd_lossless1.webp") << 1;
    QTest::newRow("still WebP with alpha") << corpus.filePath("webp/mei_Alpha_Lossy_1.webp") << 1;
    QTest::newRow("GIF") << corpus.filePath("gif/libvips_cogs.gif") << 2;
    // A real animated PNG still reads as type 1 here, because init() has left the stub reader
    // switched off.
    QTest::newRow("APNG without a reader") << corpus.filePath("apng/pillow_apng_delay.png") << 1;
}

void TestDocumentInfo::corpusAnimationsAreAnimated()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QCOMPARE(DocumentInfo(path).type(), type);
}

void TestDocumentInfo::corpusOrientations_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("transformation");
    KR_CORPUS_FOLDER(folder, "/jpeg_orientation");
    // Tag 0 is not a valid orientation. It must give 0, the same result as tag 1.
    QTest::newRow("invalid 0") << folder.filePath("Landscape_0.jpg") << 0;
    QTest::newRow("1") << folder.filePath("Portrait_1.jpg") << 0;
    QTest::newRow("3") << folder.filePath("Landscape_3.jpg")
                       << int(QImageIOHandler::TransformationRotate180);
    QTest::newRow("6") << folder.filePath("Landscape_6.jpg")
                       << int(QImageIOHandler::TransformationRotate90);
    QTest::newRow("8") << folder.filePath("Portrait_8.jpg")
                       << int(QImageIOHandler::TransformationRotate270);
}

void TestDocumentInfo::corpusOrientations()
{
    QFETCH(QString, path);
    QFETCH(int, transformation);
    QCOMPARE(DocumentInfo(path).transformation(), transformation);
}

KR_TEST_MAIN(TestDocumentInfo)
#include "tst_documentinfo.moc"
