/*
 * Runs KRExportThread on real files and checks what it reports and writes. initTestCase writes the
 * input files once. init gives each test a fresh output folder as exportOutputFolder, resets the
 * shared convert settings and starts a log capture. runExport builds a worker for one input,
 * records its saving and saveFinished signals in an ExportRecord and runs it through
 * krtest::runWorker. The tests then compare that record, the names in the output folder and the
 * decoded pixel colours against each data row. Later tests cover how outputs reach existing files:
 * identity kept, power cuts, umask, name swaps.
 */
#include "krtestmain.h"

#include "filesizelimit.h"
#include "gifstream.h"
#include "heifwriter.h"
#include "imagebytes.h"
#include "krconvertsettings.h"
#include "krexportthread.h"
#include "krimagefile.h"
#include "krimagesavinghelper.h"
#include "krlogcapture.h"
#include "kroutputfiles.h"
#include "krtestfiles.h"
#include "krtestgif.h"
#include "krtestimages.h"
#include "krtestmount.h"
#include "krtestnameswap.h"
#include "krtestoutputtargets.h"
#include "krtestworker.h"
#include "outofmemoryplugin.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using krtest::filled;
using krtest::similar;

namespace {

// Size of every page in the HEIC and cut TIFF inputs.
const QSize frameSize(32, 32);
// Frame colours of four.gif in file order. Tests expecting every frame compare against this list.
const QList<QColor> fourColours = { Qt::red, Qt::green, Qt::blue, Qt::yellow };
const QList<QColor> threeColours = { Qt::red, Qt::green, Qt::blue };

// Three pages; the file ends half-way through the pixels of the last one.
QByteArray tiffWithCutLastPage()
{
    const QByteArray whole = ImageBytes::multiPageTiff(
        { filled(frameSize, Qt::red), filled(frameSize, Qt::green), filled(frameSize, Qt::blue) });
    // Drops 32 * 32 * 3 / 2 = 1536 bytes, half of the 3072 bytes of one page at three bytes a
    // pixel.
    return whole.left(whole.size() - frameSize.width() * frameSize.height() * 3 / 2);
}

// The colour of every frame of every file, in order, taken in the middle of the top half (below
// it, the GIF input is noise).
QList<QColor> frameColours(const QStringList &paths)
{
    QList<QColor> colours;
    for (const QString &path : paths) {
        QImageReader reader(path);
        // Each read() returns the next frame, and a null image ends the file. A file that stops
        // decoding early yields fewer colours, so the list comparison fails.
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
            colours << frame.pixelColor(frame.width() / 2, frame.height() / 4);
    }
    return colours;
}

bool similar(const QList<QColor> &actual, const QList<QColor> &expected)
{
    // Unequal lengths fail first, so a missing or extra frame cannot pass; the per-colour check
    // then uses krtest::similar.
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i)
        if (!similar(actual.at(i), expected.at(i)))
            return false;
    return true;
}

// Noise, so that every quality setting gives different bytes.
QImage noise(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Fixed seed, so every run builds the same image.
    QRandomGenerator random(5);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

// What the still writer makes of the image at the given quality.
QByteArray writtenAt(const QImage &image, int quality, const QString &path)
{
    // The helper is given only a quality, so the bytes show how that quality alone encodes the
    // image in the format the path's suffix selects. An empty result marks a failed save, which
    // the callers check.
    if (!KRImageSavingHelper(QString(), quality).save(image, path))
        return {};
    const QByteArray bytes = krtest::readFile(path);
    // The file is removed so the same reference path can be written again at the other quality.
    QFile::remove(path);
    return bytes;
}

// A request to export under the given name, without the convert settings unless asked.
KRExportSettings request(int option, int format, const QString &name = QStringLiteral("out"))
{
    KRExportSettings settings;
    settings.option = option;
    settings.format = format;
    settings.name = name;
    // Off by default so the output is the frame as shown or read, untouched by the shared
    // KRConvertSettings.
    settings.applySettings = false;
    return settings;
}

// What one export reported.
struct ExportRecord
{
    // Indices from each saving signal, in the order they arrived.
    QList<int> saving;
    // How many saveFinished signals arrived; every test expects exactly one.
    int finished = 0;
    // Set by saveFinished and cleared by each saving, so it ends true only if saveFinished came
    // last.
    bool finishedLast = false;
    // Whether saveFinished handed back the very KRImageFile the export was built on.
    bool sameRecord = false;
    QString file;
    bool success = false;
};

} // namespace

// Links the statically built plugin into the test so Qt's plugin loader can find it.
Q_IMPORT_PLUGIN(OutOfMemoryPlugin)

class TestKRExportThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exports_data();
    void exports();
    void animationFrameDuration();
    void stillQualityByFormat_data();
    void stillQualityByFormat();
    void animationCanvasIsTheFirstFrame_data();
    void animationCanvasIsTheFirstFrame();
    void nonAsciiName_data();
    void nonAsciiName();
    void unwritableFolderFailsEveryFormat_data();
    void unwritableFolderFailsEveryFormat();
    void unreadableFrameFailsTheExport_data();
    void unreadableFrameFailsTheExport();
    void unwritableFrameFailsAllFrames();
    void failedAllocationFailsTheExport_data();
    void failedAllocationFailsTheExport();
    void canvasBeyondThePixelLimitFailsTheExport_data();
    void canvasBeyondThePixelLimitFailsTheExport();
    void sizeTheFormatCannotHoldFailsUnread_data();
    void sizeTheFormatCannotHoldFailsUnread();
    void exportUnderTheInputsOwnName();
    void failedExportUnderTheInputsOwnNameKeepsIt();
    void convertSettingsOnlyWhenAsked_data();
    void convertSettingsOnlyWhenAsked();
    void outputReachingAFileKeepsIt_data();
    void outputReachingAFileKeepsIt();
    void powerCutLeavesEveryReplacedFileWhole_data();
    void powerCutLeavesEveryReplacedFileWhole();
    void newOutputTakesItsModeFromTheUmask_data();
    void newOutputTakesItsModeFromTheUmask();
    void nameSwappedBeforePlacing_data();
    void nameSwappedBeforePlacing();

private:
    QString input(const QString &name) const { return m_inputs.filePath(name); }
    QString output(const QString &name) const { return m_outputs->filePath(name); }
    QStringList outputFiles() const;
    // Without a shown frame the export gets a red 40 x 30 image, so current-frame output is red
    // and 40 x 30 unless converted.
    ExportRecord runExport(const QString &path, const KRExportSettings &settings,
                           const QImage &shown = filled({ 40, 30 }, Qt::red));

    // Inputs live for the whole run. Tests that write into this folder use names no other test
    // reads.
    QTemporaryDir m_inputs;
    // Held by pointer so init can replace the folder, giving every test an empty one.
    std::unique_ptr<QTemporaryDir> m_outputs;
    std::unique_ptr<KRLogCapture> m_log;
};

void TestKRExportThread::initTestCase()
{
    // The pointer type is registered so saveFinished can carry it over a queued connection between
    // threads.
    qRegisterMetaType<KRImageFile *>("KRImageFile*");
    QVERIFY(m_inputs.isValid());
    krtest::writeFile(input("still.png"), ImageBytes::encoded(filled({ 64, 48 }, Qt::red), "PNG"));
    QVERIFY(krtest::writeNoisyGif(input("four.gif"), fourColours));
    const QByteArray heif = HeifWriter::heicFile(
        { filled(frameSize, Qt::red), filled(frameSize, Qt::green), filled(frameSize, Qt::blue) },
        1);
    QVERIFY(!heif.isEmpty());
    krtest::writeFile(input("primary-second.heic"), heif);
    krtest::writeFile(input("cut.tif"), tiffWithCutLastPage());
    // Pages of 64 x 48, 20 x 10 and 80 x 20: later frames are smaller or wider than the first.
    krtest::writeFile(
        input("smaller-later.tif"),
        ImageBytes::multiPageTiff({ filled({ 64, 48 }, Qt::red), filled({ 20, 10 }, Qt::green),
                                    filled({ 80, 20 }, Qt::blue) }));
}

// Every export runs with the log watched: no pixmap may be made off the GUI thread.
void TestKRExportThread::init()
{
    m_outputs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_outputs->isValid());
    // Tests may point this elsewhere. Resetting it here keeps one test's folder from leaking into
    // the next.
    exportOutputFolder = m_outputs->path();
    *KRConvertSettings::instance() = KRConvertSettings();
    m_log = std::make_unique<KRLogCapture>();
}

void TestKRExportThread::cleanup()
{
    // The check runs after every test function and data row, so any row that makes a pixmap off
    // the GUI thread fails.
    QCOMPARE(m_log->count(KRLogCapture::pixmapOutsideGuiThread), 0);
    m_log.reset();
}

QStringList TestKRExportThread::outputFiles() const
{
    // Hidden files are listed too, so any leftover hidden file in the folder breaks the name
    // comparisons. Name order makes the lists comparable with the sorted expectations.
    return QDir(m_outputs->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

ExportRecord TestKRExportThread::runExport(const QString &path, const KRExportSettings &settings,
                                           const QImage &shown)
{
    ExportRecord record;
    KRImageFile file(path);
    auto *worker = new KRExportThread(&file, shown, settings);
    // The lambdas capture record and file by reference; both are locals of this call, and record
    // is returned only after runWorker.
    connect(worker, &KRExportThread::saving, this, [&](int index) {
        record.saving << index;
        record.finishedLast = false;
    });
    connect(worker, &KRExportThread::saveFinished, this,
            [&](KRImageFile *imageFile, const QString &written, bool success) {
                ++record.finished;
                record.finishedLast = true;
                // Compares against the local KRImageFile to prove the signal hands back the
                // caller's object.
                record.sameRecord = imageFile == &file;
                record.file = written;
                record.success = success;
            });
    krtest::runWorker(worker);
    return record;
}

// Option 0 is the current frame, 1 all frames, 2 an animation. Formats 0 to 4 are JPEG, PNG, BMP,
// GIF and WebP, and unknown codes write JPEG.
void TestKRExportThread::exports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("savings");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QList<QColor>>("colours");
    const QList<QColor> red { Qt::red };
    const QStringList fourPng { "out_1.png", "out_2.png", "out_3.png", "out_4.png" };
    QTest::newRow("current frame, JPEG")
        << "still.png" << 0 << 0 << QStringList { "out.jpg" } << "out.jpg" << 1 << true << red;
    QTest::newRow("current frame, PNG")
        << "still.png" << 0 << 1 << QStringList { "out.png" } << "out.png" << 1 << true << red;
    QTest::newRow("current frame, BMP")
        << "still.png" << 0 << 2 << QStringList { "out.bmp" } << "out.bmp" << 1 << true << red;
    QTest::newRow("current frame, GIF")
        << "still.png" << 0 << 3 << QStringList { "out.gif" } << "out.gif" << 1 << true << red;
    QTest::newRow("current frame, WebP")
        << "still.png" << 0 << 4 << QStringList { "out.webp" } << "out.webp" << 1 << true << red;
    QTest::newRow("current frame, format 9 is JPEG")
        << "four.gif" << 0 << 9 << QStringList { "out.jpg" } << "out.jpg" << 1 << true << red;
    // Exporting all frames numbers the file even when the input has one frame.
    QTest::newRow("all frames of a still")
        << "still.png" << 1 << 1 << QStringList { "out_1.png" } << "out_1.png" << 1 << true << red;
    QTest::newRow("all frames of a GIF, PNG")
        << "four.gif" << 1 << 1 << fourPng << "out_4.png" << 4 << true << fourColours;
    QTest::newRow("all frames of a GIF, GIF")
        << "four.gif" << 1 << 3
        << QStringList { "out_1.gif", "out_2.gif", "out_3.gif", "out_4.gif" } << "out_4.gif" << 4
        << true << fourColours;
    QTest::newRow("all frames of a HEIF in file order")
        << "primary-second.heic" << 1 << 0 << QStringList { "out_1.jpg", "out_2.jpg", "out_3.jpg" }
        << "out_3.jpg" << 3 << true << threeColours;
    QTest::newRow("animation of a GIF, GIF") << "four.gif" << 2 << 3 << QStringList { "out.gif" }
                                             << "out.gif" << 4 << true << fourColours;
    QTest::newRow("animation of a GIF, WebP") << "four.gif" << 2 << 4 << QStringList { "out.webp" }
                                              << "out.webp" << 4 << true << fourColours;
    QTest::newRow("animation of a HEIF in file order, GIF")
        << "primary-second.heic" << 2 << 3 << QStringList { "out.gif" } << "out.gif" << 3 << true
        << threeColours;
    QTest::newRow("animation of a HEIF in file order, WebP")
        << "primary-second.heic" << 2 << 4 << QStringList { "out.webp" } << "out.webp" << 3 << true
        << threeColours;
    QTest::newRow("animation of a still")
        << "still.png" << 2 << 3 << QStringList { "out.gif" } << "out.gif" << 1 << true << red;
    // An animation cannot be JPEG: no frame is saved, no file appears, and the failure still names
    // out.jpg.
    QTest::newRow("animation as JPEG writes nothing")
        << "four.gif" << 2 << 0 << QStringList() << "out.jpg" << 0 << false << QList<QColor>();
}

void TestKRExportThread::exports()
{
    QFETCH(QString, file);
    QFETCH(int, option);
    QFETCH(int, format);
    QFETCH(QStringList, files);
    QFETCH(QString, reported);
    QFETCH(int, savings);
    QFETCH(bool, success);
    QFETCH(QList<QColor>, colours);
    // What the export dialog checks before asking to replace is what gets written.
    const QStringList planned = KRExportThread::outputPaths(request(option, format), input(file));
    const ExportRecord record = runExport(input(file), request(option, format));
    QList<int> counted;
    // Saving indices count from 1, so a row with 4 savings expects 1, 2, 3, 4.
    for (int index = 1; index <= savings; ++index)
        counted << index;
    QCOMPARE(record.saving, counted);
    QCOMPARE(record.finished, 1);
    QVERIFY(record.finishedLast);
    QVERIFY(record.sameRecord);
    QCOMPARE(record.file, output(reported));
    QCOMPARE(record.success, success);
    QCOMPARE(outputFiles(), files);
    QStringList paths;
    for (const QString &name : files)
        paths << output(name);
    // On failure, the message lists the paths whose colours were compared.
    QVERIFY2(similar(frameColours(paths), colours), qPrintable(paths.join(' ')));
    // Failed rows write no files, so the planned paths are compared only on success.
    if (success)
        QCOMPARE(planned, paths);
}

void TestKRExportThread::animationFrameDuration()
{
    KRExportSettings settings = request(KRExportSettings::Animation, KRConvertSettings::Gif);
    // 75 ms per frame. GIF stores delays in hundredths of a second, so each frame's delay is 7,
    // with the half dropped; WebP keeps milliseconds and reads back 75.
    settings.duration = 75;
    QVERIFY(runExport(input("four.gif"), settings).success);
    const gifstream::Stream gif = gifstream::parse(krtest::readFile(output("out.gif")));
    QVERIFY(gif.valid);
    QVERIFY(gif.loops);
    QCOMPARE(gif.frames.size(), 4);
    for (const gifstream::Frame &frame : gif.frames)
        QCOMPARE(frame.delay, 7);

    settings.format = KRConvertSettings::Webp;
    QVERIFY(runExport(input("four.gif"), settings).success);
    QImageReader webp(output("out.webp"));
    QCOMPARE(webp.imageCount(), 4);
    for (int frame = 0; frame < 4; ++frame) {
        QVERIFY(!webp.read().isNull());
        QCOMPARE(webp.nextImageDelay(), 75);
    }
}

void TestKRExportThread::stillQualityByFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("jpegQuality");
    QTest::addColumn<int>("webpQuality");
    QTest::addColumn<int>("used");
    QTest::newRow("JPEG") << 0 << 20 << 80 << 20;
    QTest::newRow("JPEG, qualities the other way") << 0 << 80 << 20 << 80;
    QTest::newRow("WebP") << 4 << 20 << 80 << 80;
    QTest::newRow("WebP, qualities the other way") << 4 << 80 << 20 << 20;
    // An unknown format code writes JPEG and so takes the JPEG quality.
    QTest::newRow("format 9 is JPEG") << 9 << 20 << 80 << 20;
}

// WebP stills take the WebP quality, JPEG stills the JPEG quality (PNG takes none).
void TestKRExportThread::stillQualityByFormat()
{
    QFETCH(int, format);
    QFETCH(int, jpegQuality);
    QFETCH(int, webpQuality);
    QFETCH(int, used);
    // Noise makes each quality give different bytes, which a flat colour might not.
    const QImage shown = noise({ 48, 32 });
    KRExportSettings settings = request(KRExportSettings::CurrentFrame, format);
    settings.jpegQuality = jpegQuality;
    settings.webpQuality = webpQuality;
    const ExportRecord record = runExport(input("still.png"), settings, shown);
    QVERIFY(record.success);
    // Kept in the input folder under the export's suffix, so the reference encodes with the same
    // writer while the output folder stays untouched.
    const QString reference = m_inputs.filePath("reference." + QFileInfo(record.file).suffix());
    const QByteArray expected = writtenAt(shown, used, reference);
    const int other = used == jpegQuality ? webpQuality : jpegQuality;
    QVERIFY(!expected.isEmpty());
    // Proves the two qualities give different bytes; otherwise the final comparison could not tell
    // which quality the export used.
    QVERIFY(expected != writtenAt(shown, other, reference));
    QCOMPARE(krtest::readFile(record.file), expected);
}

void TestKRExportThread::animationCanvasIsTheFirstFrame_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");
    QTest::newRow("GIF") << int(KRConvertSettings::Gif) << "out.gif";
    QTest::newRow("WebP") << int(KRConvertSettings::Webp) << "out.webp";
}

// Later frames of other sizes are fitted onto the first frame's canvas.
void TestKRExportThread::animationCanvasIsTheFirstFrame()
{
    QFETCH(int, format);
    QFETCH(QString, written);
    const ExportRecord record
        = runExport(input("smaller-later.tif"), request(KRExportSettings::Animation, format));
    QVERIFY(record.success);
    QCOMPARE(record.saving, QList<int>({ 1, 2, 3 }));
    QImageReader reader(output(written));
    QCOMPARE(reader.imageCount(), 3);
    for (int frame = 0; frame < 3; ++frame)
        QCOMPARE(reader.read().size(), QSize(64, 48));
}

void TestKRExportThread::nonAsciiName_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");
    // A Latin letter with a diaeresis and a Han character: the name must reach the disk unchanged.
    const QString name = QStringLiteral("Bild \u00e4\u6f22");
    QTest::newRow("current frame, GIF") << 0 << 3 << name + ".gif";
    // All frames are numbered; the reported file is the last of four, _4.
    QTest::newRow("all frames, JPEG") << 1 << 0 << name + "_4.jpg";
    QTest::newRow("animation, GIF") << 2 << 3 << name + ".gif";
    QTest::newRow("animation, WebP") << 2 << 4 << name + ".webp";
}

// The GIF encoder opens its file by an 8-bit name: the name must arrive as it was typed.
void TestKRExportThread::nonAsciiName()
{
    QFETCH(int, option);
    QFETCH(int, format);
    QFETCH(QString, written);
    const ExportRecord record = runExport(
        input("four.gif"), request(option, format, QStringLiteral("Bild \u00e4\u6f22")));
    QVERIFY(record.success);
    QCOMPARE(record.file, output(written));
    QVERIFY(outputFiles().contains(written));
}

void TestKRExportThread::unwritableFolderFailsEveryFormat_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    // One row for each known format code, 0 to 4, when exporting the current frame.
    for (int format = 0; format <= 4; ++format)
        QTest::addRow("current frame, format %d", format) << 0 << format;
    QTest::newRow("all frames, PNG") << 1 << 1;
    QTest::newRow("animation, GIF") << 2 << 3;
    QTest::newRow("animation, WebP") << 2 << 4;
}

// A file stands where the folder should be: no one can write there, root included.
void TestKRExportThread::unwritableFolderFailsEveryFormat()
{
    QFETCH(int, option);
    QFETCH(int, format);
    // A plain file stands at the output folder's path, so opening any file beneath it fails
    // whoever runs the test.
    exportOutputFolder = krtest::writeFile(output("not-a-folder"), "x");
    const ExportRecord record = runExport(input("four.gif"), request(option, format));
    QCOMPARE(record.finished, 1);
    QVERIFY(!record.success);
    // Nothing else may appear beside the blocking file, not even a temporary one.
    QCOMPARE(outputFiles(), QStringList { "not-a-folder" });
}

void TestKRExportThread::unreadableFrameFailsTheExport_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("saving");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QStringList>("files");
    // Exporting all frames reaches the third page and reports out_3.png, yet only the first two
    // are written. An animation stops after two savings but leaves its file, holding the first two
    // frames.
    QTest::newRow("all frames") << 1 << 1 << QList<int> { 1, 2, 3 } << "out_3.png"
                                << QStringList { "out_1.png", "out_2.png" };
    QTest::newRow("animation, GIF")
        << 2 << 3 << QList<int> { 1, 2 } << "out.gif" << QStringList { "out.gif" };
    QTest::newRow("animation, WebP")
        << 2 << 4 << QList<int> { 1, 2 } << "out.webp" << QStringList { "out.webp" };
}

// The frames before the unreadable one stay written.
void TestKRExportThread::unreadableFrameFailsTheExport()
{
    QFETCH(int, option);
    QFETCH(int, format);
    QFETCH(QList<int>, saving);
    QFETCH(QString, reported);
    QFETCH(QStringList, files);
    // The cut file must still announce three pages, so the failure comes from decoding the third
    // page and not from a shorter count.
    QCOMPARE(QImageReader(input("cut.tif")).imageCount(), 3);
    const ExportRecord record = runExport(input("cut.tif"), request(option, format));
    QCOMPARE(record.saving, saving);
    QVERIFY(!record.success);
    QCOMPARE(record.file, output(reported));
    QCOMPARE(outputFiles(), files);
    QStringList paths;
    for (const QString &name : files)
        paths << output(name);
    QVERIFY(similar(frameColours(paths), { Qt::red, Qt::green }));
}

void TestKRExportThread::failedAllocationFailsTheExport_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::newRow("all frames") << int(KRExportSettings::AllFrames) << int(KRConvertSettings::Png);
    QTest::newRow("animation") << int(KRExportSettings::Animation) << int(KRConvertSettings::Gif);
}

// A read that runs out of memory fails the export with a message saying so, and writes nothing.
void TestKRExportThread::failedAllocationFailsTheExport()
{
    QFETCH(int, option);
    QFETCH(int, format);
    // The file holds only a few bytes; its .krnomemory name is all that sets it apart from the
    // other inputs.
    const QString path = krtest::writeFile(input("image.krnomemory"), "no memory");
    const ExportRecord record = runExport(path, request(option, format));
    QCOMPARE(record.finished, 1);
    QVERIFY(!record.success);
    QCOMPARE(outputFiles(), QStringList());
    // Exactly one out-of-memory message: the failure is logged once, not once per frame.
    QCOMPARE(m_log->messages().filter("Out of memory:").size(), 1);
}

void TestKRExportThread::unwritableFrameFailsAllFrames()
{
    // A folder named like the second frame's output makes that one write fail. The export goes on
    // to frames 3 and 4 and still ends as a failure.
    QVERIFY(QDir(m_outputs->path()).mkdir("out_2.png"));
    const ExportRecord record = runExport(
        input("four.gif"), request(KRExportSettings::AllFrames, KRConvertSettings::Png));
    QCOMPARE(record.saving, QList<int>({ 1, 2, 3, 4 }));
    QVERIFY(!record.success);
    QCOMPARE(record.file, output("out_4.png"));
    QCOMPARE(outputFiles(), QStringList({ "out_1.png", "out_3.png", "out_4.png" }));
}

void TestKRExportThread::canvasBeyondThePixelLimitFailsTheExport_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::newRow("all frames") << int(KRExportSettings::AllFrames) << int(KRConvertSettings::Png);
    QTest::newRow("animation, GIF")
        << int(KRExportSettings::Animation) << int(KRConvertSettings::Gif);
    QTest::newRow("animation, WebP")
        << int(KRExportSettings::Animation) << int(KRConvertSettings::Webp);
}

// 162 bytes declaring a 6815760 x 119 canvas: no frame is decoded, nothing is written.
void TestKRExportThread::canvasBeyondThePixelLimitFailsTheExport()
{
    QFETCH(int, option);
    QFETCH(int, format);
    const ExportRecord record
        = runExport(QFINDTESTDATA("webp-canvas-beyond-pixel-limit.webp"), request(option, format));
    QCOMPARE(record.finished, 1);
    QVERIFY(!record.success);
    QVERIFY(outputFiles().isEmpty());
    QVERIFY(!m_log->messages().filter("Image too large:").isEmpty());
}

void TestKRExportThread::sizeTheFormatCannotHoldFailsUnread_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("enlargedTo");
    const int current = KRExportSettings::CurrentFrame;
    const int animation = KRExportSettings::Animation;
    const int webp = KRConvertSettings::Webp;
    // enlargedTo 0 runs without the convert settings. A nonzero width turns them on and resizes by
    // width, so the size alone decides the failure.
    QTest::newRow("current frame, WebP") << current << webp << QSize(16384, 16) << 0;
    QTest::newRow("current frame, JPEG")
        << current << int(KRConvertSettings::Jpeg) << QSize(16, 65501) << 0;
    QTest::newRow("current frame, GIF")
        << current << int(KRConvertSettings::Gif) << QSize(15, 64) << 0;
    QTest::newRow("current frame enlarged, WebP") << current << webp << QSize(100, 16) << 16400;
    QTest::newRow("animation, WebP") << animation << webp << QSize(16, 16384) << 0;
    QTest::newRow("animation, GIF") << animation << int(KRConvertSettings::Gif) << QSize(8, 8) << 0;
    QTest::newRow("animation enlarged, WebP") << animation << webp << QSize(100, 16) << 16400;
}

// The shown frame or the file's first frame is not converted, or not read, when the output format
// cannot hold what it would become; the export fails as it would once they are.
void TestKRExportThread::sizeTheFormatCannotHoldFailsUnread()
{
    QFETCH(int, option);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, enlargedTo);
    const QString path
        = krtest::writeFile(input("sized.png"), ImageBytes::encoded(filled(size, Qt::red), "PNG"));
    KRExportSettings settings = request(option, format);
    // Convert settings apply only on the enlarging rows, where the resize makes the frame larger
    // than the file.
    settings.applySettings = enlargedTo > 0;
    KRConvertSettings &convert = *KRConvertSettings::instance();
    convert.resizeEnabled = true;
    convert.resizeMode = KRConvertSettings::ByWidth;
    convert.resizeWidth = enlargedTo;
    convert.enlargeSmall = true;
    // The shown frame matches the file's size, so current-frame and animation rows fail on the
    // same dimensions.
    const ExportRecord record = runExport(path, settings, filled(size, Qt::red));
    QCOMPARE(record.finished, 1);
    QVERIFY(!record.success);
    QVERIFY(outputFiles().isEmpty());
    const QString suffix = KRExportThread::fileSuffix(format);
    // Exactly one message naming the format's suffix, as fileSuffix gives it, e.g. "Cannot write
    // as webp:".
    QCOMPARE(m_log->messages().filter("Cannot write as " + suffix + ':').size(), 1);
}

// The first export of a file suggests its own folder and name: the animation must be read whole
// before it replaces the file.
void TestKRExportThread::exportUnderTheInputsOwnName()
{
    // The input is copied into the output folder and exported as "four" in GIF, so the output path
    // is the input path itself.
    const QString path = krtest::writeFile(output("four.gif"), krtest::readFile(input("four.gif")));
    const ExportRecord record
        = runExport(path, request(KRExportSettings::Animation, KRConvertSettings::Gif, "four"));
    QVERIFY(record.success);
    QCOMPARE(record.file, path);
    QCOMPARE(outputFiles(), QStringList { "four.gif" });
    // All four colours back in order show that every frame was read before the file was replaced.
    QVERIFY(similar(frameColours({ path }), fourColours));
}

// The disk fills up while the animation is written over the file it is read from.
void TestKRExportThread::failedExportUnderTheInputsOwnNameKeepsIt()
{
    const QByteArray original = krtest::readFile(input("four.gif"));
    const QString path = krtest::writeFile(output("four.gif"), original);
    {
        // The limit lasts only for this block, so the read-back below runs without it.
        const FileSizeLimit limit(4096);
        QVERIFY(
            !runExport(path, request(KRExportSettings::Animation, KRConvertSettings::Gif, "four"))
                 .success);
    }
    QCOMPARE(outputFiles(), QStringList { "four.gif" });
    // The failed write must leave the input byte for byte as it was, with no temporary file beside
    // it.
    QCOMPARE(krtest::readFile(path), original);
}

void TestKRExportThread::convertSettingsOnlyWhenAsked_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QSize>("size");
    // A right turn swaps width and height: the 40 x 30 shown frame becomes 30 x 40, the 64 x 48
    // still.png becomes 48 x 64.
    QTest::newRow("current frame, applied") << 0 << true << "out.png" << QSize(30, 40);
    QTest::newRow("current frame, as shown") << 0 << false << "out.png" << QSize(40, 30);
    QTest::newRow("all frames, applied") << 1 << true << "out_1.png" << QSize(48, 64);
    QTest::newRow("all frames, as read") << 1 << false << "out_1.png" << QSize(64, 48);
    QTest::newRow("animation, applied") << 2 << true << "out.gif" << QSize(48, 64);
    QTest::newRow("animation, as read") << 2 << false << "out.gif" << QSize(64, 48);
}

// A quarter turn shows whether the convert settings were applied.
void TestKRExportThread::convertSettingsOnlyWhenAsked()
{
    QFETCH(int, option);
    QFETCH(bool, apply);
    QFETCH(QString, written);
    QFETCH(QSize, size);
    KRConvertSettings &convert = *KRConvertSettings::instance();
    // Resizing is off so only the quarter turn can change the size.
    convert.resizeEnabled = false;
    convert.rotateMode = KRConvertSettings::RotateRight;
    const int format
        = option == KRExportSettings::Animation ? KRConvertSettings::Gif : KRConvertSettings::Png;
    KRExportSettings settings = request(option, format);
    settings.applySettings = apply;
    QVERIFY(runExport(input("still.png"), settings).success);
    QCOMPARE(QImageReader(output(written)).size(), size);
}

void TestKRExportThread::outputReachingAFileKeepsIt_data()
{
    krtest::addOutputTargetColumns();
    krtest::addOutputTargetRows(false);
}

// What the export writes reaches a file the way the batch's output does: the file a name leads
// to keeps its inode, owner, group, mode, access control list and other names, and never keeps
// half an image. The shown frame is exported under the input's name; a multi-frame input, every
// frame.
void TestKRExportThread::outputReachingAFileKeepsIt()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, outputFolder);
    krtest::OutputTargets targets(m_outputs->path());
    KR_SKIP_UNAVAILABLE_TARGET(targets);
    // The hook runs just before each output is placed; the scope guard clears it so later tests
    // run without it.
    KROutputFiles::setBeforePlacing([&](const QString &) { targets.beforePlacing(); });
    const auto reset = qScopeGuard([] { KROutputFiles::setBeforePlacing(nullptr); });
    exportOutputFolder = targets.path(outputFolder);
    krtest::resizeToTargetWidth(*KRConvertSettings::instance());
    const QString input = targets.path(inputs.first());
    // TIFF inputs are taken as multi-frame and export every frame; other inputs export the shown
    // frame.
    const bool frames = input.endsWith(".tif");
    KRExportSettings settings
        = request(frames ? KRExportSettings::AllFrames : KRExportSettings::CurrentFrame,
                  KRConvertSettings::Png, QFileInfo(input).completeBaseName());
    settings.applySettings = true;
    const QImage shown(input);
    ExportRecord record;
    {
        // The actor is scoped to the export alone, so whatever it sets up ends before the results
        // are checked.
        const auto actor = targets.actor();
        if (actor && !actor->error().isEmpty())
            KR_ROOT_ROW_CANNOT_RUN(actor->error());
        record = runExport(input, settings, shown);
    }
    // The export must fail exactly where the target expects a failure.
    QCOMPARE(record.success, !targets.failed());
    targets.verify();
}

void TestKRExportThread::powerCutLeavesEveryReplacedFileWhole_data()
{
    krtest::addPowerCutRows();
}

// The frames an export wrote are found whole after a power cut, old or new, never empty nor
// partly new.
void TestKRExportThread::powerCutLeavesEveryReplacedFileWhole()
{
    QFETCH(QString, fileSystem);
    QFETCH(bool, committed);
    KR_REQUIRE_ROOT("needs root to mount a file system");
    // A private file system is mounted over the export folder, so the power cut reaches only the
    // files written there.
    krtest::PrivateMount disk(exportOutputFolder, fileSystem);
    if (!disk.error().isEmpty())
        KR_ROOT_ROW_CANNOT_RUN(disk.error());
    const KRExportSettings settings = request(KRExportSettings::AllFrames, KRConvertSettings::Png);
    // The names are planned before the export so their state can be recorded first.
    const QStringList outputs = KRExportThread::outputPaths(settings, input("smaller-later.tif"));
    const krtest::NamesBeforeCut before(outputs);
    // Everything on the disk before the export is made durable, so after the cut a file can only
    // be the old version or the new one.
    QVERIFY(krtest::syncFileSystem(exportOutputFolder));
    QVERIFY(runExport(input("smaller-later.tif"), settings).success);
    // An empty string means the cut succeeded.
    QCOMPARE(disk.cutPower(committed), QString());
    // The sizes of the three pages, which the frames must show if their new versions survive.
    const QList<QSize> written { { 64, 48 }, { 20, 10 }, { 80, 20 } };
    for (int frame = 0; frame < outputs.size(); ++frame)
        QCOMPARE(before.notWhole(outputs.at(frame), written.at(frame)), QString());
}

void TestKRExportThread::newOutputTakesItsModeFromTheUmask_data()
{
    krtest::addUmaskRows();
}

// An exported file stands as any file a program makes there: its mode is what the umask leaves
// of 0666.
void TestKRExportThread::newOutputTakesItsModeFromTheUmask()
{
    QFETCH(uint, umask);
    QFETCH(QString, mount);
    std::unique_ptr<krtest::PrivateMount> mounted;
    if (!mount.isEmpty()) {
        KR_REQUIRE_ROOT("needs root to mount a file system");
        mounted = std::make_unique<krtest::PrivateMount>(exportOutputFolder, mount);
        if (!mounted->error().isEmpty())
            KR_ROOT_ROW_CANNOT_RUN(mounted->error());
    }
    // The umask holds only within this scope, covering the export.
    const krtest::Umask mask(umask);
    QVERIFY(runExport(input("still.png"),
                      request(KRExportSettings::CurrentFrame, KRConvertSettings::Png))
                .success);
    // Only permission bits are compared: with umask 022, 0666 & ~022 gives 0644.
    QCOMPARE(krtest::identityOf(output("out.png")).mode & 07777, 0666 & ~umask);
}

void TestKRExportThread::nameSwappedBeforePlacing_data()
{
    QTest::addColumn<int>("swaps");
    QTest::newRow("once") << 1;
    QTest::newRow("every time") << 0;
}

// A second name of another file put under the export's finished file just before it takes the
// output's place: that file is neither changed nor left in the output's place, and the export is
// placed all the same, as the batch's output is.
void TestKRExportThread::nameSwappedBeforePlacing()
{
    QFETCH(int, swaps);
    const QString third = krtest::writeFile(input("third"), "another file");
    // A mode of 0600 on the other file lets a change of mode be seen.
    QCOMPARE(chmod(QFile::encodeName(third).constData(), 0600), 0);
    const krtest::FileIdentity thirdBefore = krtest::identityOf(third);
    // An existing out.png, so the export replaces a file rather than creating one.
    const QString replaced = krtest::writeFile(output("out.png"), "replaced");
    // The row with 0 swaps every time, the row with 1 once.
    const krtest::NameSwap swap(third, swaps);
    QVERIFY(runExport(input("still.png"),
                      request(KRExportSettings::CurrentFrame, KRConvertSettings::Png))
                .success);
    // Proves the swap happened, so the checks below test the case they claim to.
    QVERIFY(swap.swaps() > 0);
    QCOMPARE(krtest::readFile(third), QByteArray("another file"));
    QCOMPARE(krtest::identityOf(third).inode, thirdBefore.inode);
    // The output name now holds the shown 40 x 30 frame, placed despite the swap.
    QCOMPARE(QImage(replaced).size(), QSize(40, 30));
}

KR_TEST_MAIN(TestKRExportThread)
#include "tst_krexportthread.moc"
