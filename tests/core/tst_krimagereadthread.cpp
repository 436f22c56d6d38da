/*
 * Tests KRImageReadThread, which reads one file for a KRImageFile record and answers with either a
 * still-image signal or an animation signal. initTestCase writes the shared fixtures into a
 * temporary folder. Each test builds a record and calls read(), which connects to both signals,
 * gathers whatever arrives into a ReadResult and hands the worker to krtest::runWorker. init
 * resets the convert settings and opens a fresh log capture, and cleanup fails any test that made
 * a pixmap off the GUI thread. The cases cover routing by file kind, row padding, conversion on
 * request, and refusal of huge or hostile files with exactly one signal.
 */
#include "krtestmain.h"

#include "heifwriter.h"
#include "imagebytes.h"
#include "krconvertsettings.h"
#include "krimagefile.h"
#include "krimagereadthread.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "krtestimages.h"
#include "krtestmemory.h"
#include "krtestworker.h"
#include "outofmemoryplugin.h"
#include "qheicmovie.h"
#include "qstdmovie.h"
#include "webpwriter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using krtest::filled;
using krtest::similar;

namespace {

// What one read gave: the signal, the images of a still, the source of an animation.
struct ReadResult
{
    // Every signal received, in order; tests expect exactly one entry, and a signal carrying
    // another record's pointer gets its own name so that it fails that comparison.
    QStringList signalNames;
    QImage image;
    QImage converted;
    // Starts true, so a test expecting false proves the still signal actually set it.
    bool update = true;
    // Takes ownership of the movie that readAnimationFinished hands over, so it is deleted
    // together with the result.
    std::unique_ptr<QMovieProxy> movie;
};

} // namespace

// Links OutOfMemoryPlugin in statically; the "image.krnomemory" row of hugeImagesAreRefused
// expects an "Out of memory:" warning while decoding.
Q_IMPORT_PLUGIN(OutOfMemoryPlugin)

class TestKRImageReadThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void routing_data();
    void routing();
    void stillWidthIsRoundedUpToFour_data();
    void stillWidthIsRoundedUpToFour();
    void deepTranslucentStillIsStretchedAtEightBits();
    void conversionOnlyWhenAsked_data();
    void conversionOnlyWhenAsked();
    void exifOrientationIsApplied();
    void conversionPastTwiceTheBudgetIsRefused();
    void hugeImagesAreRefused_data();
    void hugeImagesAreRefused();
    void screenOfARefusedGifIsNeverLaidOut();
    void hostileFilesGiveOneAnswer_data();
    void hostileFilesGiveOneAnswer();

private:
    QString fixture(const QString &name, const QByteArray &bytes);
    ReadResult read(KRImageFile &record, bool apply);

    QTemporaryDir m_dir;
    std::unique_ptr<KRLogCapture> m_log;
};

void TestKRImageReadThread::initTestCase()
{
    // The worker signals carry these pointer types, and registering them lets those signals cross
    // threads through queued connections.
    qRegisterMetaType<KRImageFile *>("KRImageFile*");
    qRegisterMetaType<QMovieProxy *>("QMovieProxy*");
    QVERIFY(m_dir.isValid());
    const QSize size(64, 48);
    // Every generated fixture is 64 x 48, except the gain map at half that size and the TIFF's
    // later 20 x 10 pages, so routing can check that only the primary image or the first page is
    // used.
    fixture("still.jpg", ImageBytes::encoded(filled(size, Qt::red), "JPEG"));
    fixture("one-frame.gif", ImageBytes::gif(1, 0));
    fixture("animated.webp",
            WebpWriter::animatedWebp({ filled(size, Qt::red), filled(size, Qt::green) }, 100));
    fixture("one-image.heic", HeifWriter::heicFile({ filled(size, Qt::red) }));
    fixture("gain-map.heic",
            HeifWriter::gainMapFile(filled(size, Qt::red), filled(size / 2, Qt::green)));
    fixture("three-images.heic",
            HeifWriter::heicFile(
                { filled(size, Qt::red), filled(size, Qt::green), filled(size, Qt::blue) }, 1));
    fixture("three-pages.tif",
            ImageBytes::multiPageTiff({ filled(size, Qt::red), filled({ 20, 10 }, Qt::green),
                                        filled({ 20, 10 }, Qt::blue) }));
    // Starts with a JPEG marker but holds no picture, so the routing table expects a still signal
    // with a null, 0 x 0 image.
    fixture("broken.jpg", QByteArray("\xff\xd8\xff not a picture"));
    fixture("derived.heic",
            krtest::readFile(QFINDTESTDATA("heif/derived-image-missing-reference.heic")));
}

// Every read runs with the log watched: no pixmap may be made off the GUI thread.
void TestKRImageReadThread::init()
{
    // A fresh capture for each test keeps warnings and pixmap counts from one test out of the
    // next.
    m_log = std::make_unique<KRLogCapture>();
    *KRConvertSettings::instance() = KRConvertSettings();
}

void TestKRImageReadThread::cleanup()
{
    // Any pixmap made outside the GUI thread during the test fails it here, whatever else it
    // checked.
    QCOMPARE(m_log->count(KRLogCapture::pixmapOutsideGuiThread), 0);
    m_log.reset();
}

QString TestKRImageReadThread::fixture(const QString &name, const QByteArray &bytes)
{
    // An empty fixture would be read as an unreadable file, so a refusal test could pass for the
    // wrong reason; the whole run stops instead.
    if (bytes.isEmpty())
        qFatal("no fixture bytes for %s", qPrintable(name));
    // Returns the written path, which callers use directly as the record's file.
    return krtest::writeFile(m_dir.filePath(name), bytes);
}

ReadResult TestKRImageReadThread::read(KRImageFile &record, bool apply)
{
    ReadResult result;
    // The worker holds the record's address, so the record must outlive the run.
    auto *worker = new KRImageReadThread(&record, apply);
    connect(worker, &KRImageReadThread::readStaticFinished, this,
            [&](KRImageFile *file, const QImage &image, const QImage &converted, bool update) {
                // The pointer comparison catches a signal that names a different record.
                result.signalNames << (file == &record ? "static" : "static for another record");
                result.image = image;
                result.converted = converted;
                result.update = update;
            });
    connect(worker, &KRImageReadThread::readAnimationFinished, this,
            [&](KRImageFile *file, QMovieProxy *movie) {
                result.signalNames
                    << (file == &record ? "animation" : "animation for another record");
                // reset takes the movie the signal passes; without it the movie would leak.
                result.movie.reset(movie);
            });
    // Both lambdas capture the local result by reference, so their signals must be delivered
    // before runWorker returns.
    krtest::runWorker(worker);
    return result;
}

void TestKRImageReadThread::routing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("signalName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QSize>("size");
    // kind is record.type() after the read: 1 for stills, 2 for animations; an empty source marks
    // a still row, whose frame count is unused.
    QTest::newRow("still JPEG") << "still.jpg"
                                << "static" << 1 << "" << 0 << QSize(64, 48);
    // Even a single-frame GIF goes out on the animation signal, as a QStdMovie with one frame.
    QTest::newRow("one-frame GIF") << "one-frame.gif"
                                   << "animation" << 2 << "QStdMovie" << 1 << QSize(1, 1);
    QTest::newRow("animated WebP") << "animated.webp"
                                   << "animation" << 2 << "QStdMovie" << 2 << QSize(64, 48);
    QTest::newRow("one-image HEIF") << "one-image.heic"
                                    << "static" << 1 << "" << 0 << QSize(64, 48);
    // Only the 64 x 48 primary image is read, not the half-size gain map.
    QTest::newRow("HEIF with a gain map: its primary image")
        << "gain-map.heic"
        << "static" << 1 << "" << 0 << QSize(64, 48);
    QTest::newRow("three-image HEIF") << "three-images.heic"
                                      << "animation" << 2 << "QHEICMovie" << 3 << QSize(64, 48);
    QTest::newRow("multi-page TIFF: its first page") << "three-pages.tif"
                                                     << "static" << 1 << "" << 0 << QSize(64, 48);
    // An unreadable file still yields exactly one still signal, with a null image.
    QTest::newRow("unreadable") << "broken.jpg"
                                << "static" << 1 << "" << 0 << QSize(0, 0);
    // libheif 1.15 would end the process while decoding it.
    QTest::newRow("HEIF derived image naming a missing item")
        << "derived.heic"
        << "static" << 1 << "" << 0 << QSize(0, 0);
}

void TestKRImageReadThread::routing()
{
    QFETCH(QString, file);
    QFETCH(QString, signalName);
    QFETCH(int, kind);
    QFETCH(QString, source);
    QFETCH(int, frames);
    QFETCH(QSize, size);
    KRImageFile record(m_dir.filePath(file));
    const ReadResult result = read(record, false);
    QCOMPARE(result.signalNames, QStringList { signalName });
    QCOMPARE(record.type(), kind);
    // Still rows stop here; the rest checks the movie.
    if (source.isEmpty()) {
        QCOMPARE(result.image.size(), size);
        QVERIFY(result.converted.isNull());
        // A plain read without conversion reports update as false.
        QCOMPARE(result.update, false);
        if (!result.image.isNull()) {
            // Stills arrive as ARGB32 whatever the source format, with the fixture's red at (10,
            // 10).
            QCOMPARE(result.image.format(), QImage::Format_ARGB32);
            QVERIFY(similar(result.image.pixelColor(10, 10), Qt::red));
        }
        return;
    }
    // Together with the next check, this ties the movie's class to exactly the one named in the
    // row.
    QCOMPARE(source == "QHEICMovie", dynamic_cast<QHEICMovie *>(result.movie.get()) != nullptr);
    QCOMPARE(source == "QStdMovie", dynamic_cast<QStdMovie *>(result.movie.get()) != nullptr);
    QVERIFY(result.movie->isValid());
    QCOMPARE(result.movie->frameCount(), frames);
    // A fresh movie must start at frame 0.
    QCOMPARE(result.movie->currentFrameNumber(), 0);
    QCOMPARE(result.movie->frameRect().size(), size);
}

void TestKRImageReadThread::stillWidthIsRoundedUpToFour_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    // Widths round up to the next multiple of four: 1001, 1002 and 1003 give 1004, 1 gives 4, and
    // 1000 stays as it is.
    for (const auto &[width, expected] :
         { std::pair { 1000, 1000 }, { 1001, 1004 }, { 1002, 1004 }, { 1003, 1004 }, { 1, 4 } })
        QTest::addRow("%d", width) << width << expected;
}

void TestKRImageReadThread::stillWidthIsRoundedUpToFour()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    const QString path = fixture(QStringLiteral("wide-%1.png").arg(width),
                                 ImageBytes::encoded(filled({ width, 7 }, Qt::blue), "PNG"));
    KRImageFile record(path);
    const ReadResult result = read(record, false);
    QCOMPARE(result.image.size(), QSize(expected, 7));
    QCOMPARE(result.image.format(), QImage::Format_ARGB32);
    // The added columns are stretched from the picture rather than padded, so the last column is
    // still blue.
    QCOMPARE(result.image.pixelColor(expected - 1, 6), QColor(Qt::blue));
}

// A 16-bit still with alpha is stretched as its 32-bit ARGB form: premultiplying the 16-bit
// samples first would round other pixels than the ones shown and exported before.
void TestKRImageReadThread::deepTranslucentStillIsStretchedAtEightBits()
{
    // 1001 wide, so the read stretches it to 1004.
    QImage deep(1001, 9, QImage::Format_RGBA64);
    // A fixed seed keeps the random pixels, and so the expected image, the same on every run.
    QRandomGenerator random(5);
    for (int y = 0; y < deep.height(); ++y) {
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(QRgba64::fromRgba64(random.generate64())));
    }
    const QString path = fixture("deep.png", ImageBytes::encoded(deep, "PNG"));
    KRImageFile record(path);
    // The reference converts to 8-bit ARGB32 first and only then smooth-scales to 1004 x 9, the
    // order the read must match.
    const QImage stretched = QImage(path)
                                 .convertToFormat(QImage::Format_ARGB32)
                                 .scaled(1004, 9, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32);
    // Exact equality: any difference in rounding fails.
    QCOMPARE(read(record, false).image, stretched);
}

void TestKRImageReadThread::conversionOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("asked") << true;
    QTest::newRow("not asked") << false;
}

// A quarter turn shows whether the convert settings were applied.
void TestKRImageReadThread::conversionOnlyWhenAsked()
{
    QFETCH(bool, apply);
    KRConvertSettings &settings = *KRConvertSettings::instance();
    // Resizing is off, so only the rotation can change the converted size.
    settings.resizeEnabled = false;
    settings.rotateMode = KRConvertSettings::RotateRight;
    KRImageFile record(m_dir.filePath("still.jpg"));
    const ReadResult result = read(record, apply);
    QCOMPARE(result.image.size(), QSize(64, 48));
    // converted is filled only when conversion is asked for; image is returned either way.
    QCOMPARE(result.converted.isNull(), !apply);
    if (apply)
        QCOMPARE(result.converted.size(), QSize(48, 64));
}

// The still the page asks for converted holds, beside the image, the engine's copies and its
// result: enlarged to 16000 x 16000, over twice the budget, the file is refused unread.
void TestKRImageReadThread::conversionPastTwiceTheBudgetIsRefused()
{
    KRConvertSettings &settings = *KRConvertSettings::instance();
    settings.resizeEnabled = true;
    settings.resizeMode = KRConvertSettings::ByPercentage;
    settings.resizePercentage = 25000;
    // Without enlargeSmall, a percentage above 100 would leave the small fixture at its own size.
    settings.enlargeSmall = true;
    KRImageFile record(m_dir.filePath("still.jpg"));
    const ReadResult result = read(record, true);
    QCOMPARE(result.signalNames, QStringList { "static" });
    // The refusal leaves even the unconverted image null, though the still signal is still sent.
    QVERIFY(result.image.isNull());
    QCOMPARE(m_log->messages().filter("Image too large:").size(), 1);
}

void TestKRImageReadThread::exifOrientationIsApplied()
{
    const QString path
        = fixture("turned.jpg", ImageBytes::jpegWithOrientation(filled({ 64, 48 }, Qt::red), 6));
    KRImageFile record(path);
    QCOMPARE(read(record, false).image.size(), QSize(48, 64));
}

void TestKRImageReadThread::hugeImagesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");
    // A 65535 x 900 page in strips of 65535 samples a pixel: libtiff would set aside 172 GB for
    // one strip before failing.
    QTest::newRow("TIFF of huge strips")
        << "strips.tif" << ImageBytes::tiffDirectories({ { { 65535, 900 }, 65535, 40 } })
        << QString();
    QTest::newRow("TIFF in strips of a byte more than the pixel limit takes")
        << "over.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsOverTheLimit() })
        << QString();
    // mid(8) drops the 8-byte PNG signature so that the 17000 x 17000 header chunk can be embedded
    // in MNG data; the ICNS and ICO rows use the full bytes.
    const QByteArray large = ImageBytes::pngHeader(QSize(17000, 17000));
    QTest::newRow("an MNG named .gif embedding a large image")
        << "embedded.gif" << ImageBytes::mngOfChunks(QSize(16, 16), large.mid(8)) << QString();
    QTest::newRow("an MNG embedding an image larger than its frame")
        << "embedded.mng" << ImageBytes::mngOfChunks(QSize(16, 16), large.mid(8)) << QString();
    QTest::newRow("an ICNS holding a large PNG in a container")
        << "container.icns"
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries({ { "ic10", large } }) } })
        << QString();
    for (const ImageBytes::NamedFile &file : ImageBytes::decodesOverTheBudget())
        QTest::newRow(qPrintable(file.description)) << file.name << file.bytes << QString();
    // libheif lays a grid out at the size its data give, whatever its size property declares.
    QTest::newRow("a HEIF grid declaring 64 x 64 that lays out 16383 x 16383")
        << "grid.heic"
        << HeifWriter::gridFile(HeifWriter::heicFile({ filled({ 16, 16 }, Qt::red) }), 32, 32,
                                QSize(16383, 16383), QSize(64, 64))
        << QString();
    // Qt's ICO reader decodes a PNG entry at its own size, whatever the directory says.
    QTest::newRow("an ICO holding a large PNG")
        << "large.ico" << ImageBytes::ico({ { 0, 0, large + ImageBytes::pngChunk("IEND", {}) } })
        << QString();
    // Only a header and an empty IDAT, so the refusal must come from the declared size and depth
    // before any pixel data is read.
    QTest::newRow("a PNG of 16-bit samples over the budget in bytes")
        << "deep.png"
        << ImageBytes::pngHeader(QSize(12000, 12000), 16) + ImageBytes::pngChunk("IDAT", {})
        << QString();
    // An empty warning column means the expected message is "Image too large:"; these last rows
    // name their own.
    QTest::newRow("a file whose decoding runs out of memory")
        << "image.krnomemory" << QByteArray("no memory") << "Out of memory:";
    // Qt's SVG reader would read the picture from that file.
    QTest::newRow("an SVG naming a file")
        << "named.svg" << ImageBytes::svg(QSize(40, 30), m_dir.filePath("still.jpg"))
        << "Image names a file:";
    // Qt's SVG reader takes an attribute of a prefix never declared like any other.
    QTest::newRow("an SVG naming a file, its xlink prefix undeclared")
        << "undeclared.svg"
        << ImageBytes::svg(QSize(40, 30), m_dir.filePath("still.jpg"))
               .replace(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"", "")
        << "Image names a file:";
}

void TestKRImageReadThread::hugeImagesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    KRImageFile record(fixture(name, bytes));
    const ReadResult result = read(record, false);
    QCOMPARE(result.signalNames, QStringList { "static" });
    QVERIFY(result.image.isNull());
    // Exactly one warning of the expected kind: none means the file was not refused for that
    // reason, two means it was reported twice.
    QCOMPARE(m_log->messages().filter(warning.isEmpty() ? "Image too large:" : warning).size(), 1);
}

// As the batch's frame reader: Qt's GIF reader would lay out 1 GiB before refusing the file.
void TestKRImageReadThread::screenOfARefusedGifIsNeverLaidOut()
{
    KRImageFile record(fixture("screen.gif", ImageBytes::gifScreenWithoutImageData()));
    // The peak resident size is measured from here on, after the fixture is written.
    const krtest::ResidentPeak peak;
    // Without a resettable peak, growth could not be told apart from earlier tests.
    if (!peak.valid())
        QSKIP("the peak resident size cannot be set back here");
    const ReadResult result = read(record, false);
    QVERIFY(result.image.isNull());
    // 256 MiB is far below the 1 GiB the GIF reader would lay out, and the message shows the
    // growth measured.
    QVERIFY2(peak.growth() < 256 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
}

void TestKRImageReadThread::hostileFilesGiveOneAnswer_data()
{
    QTest::addColumn<QString>("path");
    KR_CORPUS_FOLDER(folder, "/corrupt");
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files))
        QTest::newRow(qPrintable(info.fileName())) << info.filePath();
}

// Broken and truncated files of every format: one signal each, whatever they hold.
void TestKRImageReadThread::hostileFilesGiveOneAnswer()
{
    QFETCH(QString, path);
    KRImageFile record(path);
    // Conversion is asked for, so both the image and its converted copy are produced or refused.
    const ReadResult result = read(record, true);
    QCOMPARE(result.signalNames.size(), 1);
    // Both images are null or neither is: a file is never converted without its image, nor shown
    // without its conversion.
    QCOMPARE(result.image.isNull(), result.converted.isNull());
}

KR_TEST_MAIN(TestKRImageReadThread)
#include "tst_krimagereadthread.moc"
