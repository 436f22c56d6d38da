#include "krtestmain.h"

#include "dngwriter.h"
#include "endianbytes.h"
#include "gifstream.h"
#include "heifwriter.h"
#include "imagebytes.h"
#include "krconvertengine.h"
#include "krconvertjob.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "krframereader.h"
#include "krgifsavinghelper.h"
#include "krimagelimits.h"
#include "krlogcapture.h"
#include "kroutputfiles.h"
#include "krtestfiles.h"
#include "krtestgif.h"
#include "krtestimages.h"
#include "krtestnameswap.h"
#include "krtestoutputtargets.h"
#include "krtestpipe.h"
#include "krwebpsavinghelper.h"
#include "krworkingfile.h"
#include "outofmemoryplugin.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>

using krtest::similar;

namespace {

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A HEIF file of two top-level images, of 20 x 10 and 40 x 30.
QByteArray twoHeifImages()
{
    return HeifWriter::heicFile({ filled(20, 10, Qt::red), filled(40, 30, Qt::blue) });
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QList<QColor> frameColours = { Qt::red, Qt::green, Qt::blue, Qt::yellow };

// A JPEG with an EXIF orientation (6: a quarter turn clockwise shows it upright).
bool writeJpegWithOrientation(const QString &path, const QImage &stored, char orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "JPEG", 95))
        return false;
    const QByteArray tiff("II*\x00\x08\x00\x00\x00"
                          "\x01\x00"
                          "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                          "\x00\x00\x00\x00",
                          26);
    QByteArray tagged = tiff;
    tagged[18] = orientation;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tagged;
    const int length = payload.size() + 2;
    const QByteArray app1
        = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    return writeBytes(path, jpeg.left(2) + app1 + jpeg.mid(2));
}

struct BatchRecord
{
    QStringList events;
    QStringList failed;
};

QImage noisy(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000);
    return image;
}

// An input of the batch's own output format, so that the batch may write over it.
bool writeInputAs(const QString &path, const QString &suffix)
{
    if (suffix == "gif")
        return krtest::writeNoisyGif(path, frameColours);
    if (suffix != "webp")
        return noisy(40, 30, 7).save(path);
    KRWebpSavingHelper helper;
    QImage frame = noisy(40, 30, 7);
    return helper.begin(40, 30, path) && helper.addFrame(frame, 100, false, 90) && helper.end();
}

// Stills, a file of four frames, an unreadable file, two inputs with one base name, an input in
// the output folder under the output's own suffix, and, second, an input that the first file's
// output may become while the second is already being converted. The other inputs are in
// inFolder, which may be the output folder.
QStringList writeMixedBatch(const QString &root, const QString &inFolder, const QString &suffix,
                            const QStringList &existing)
{
    QDir(root).mkpath(inFolder);
    QDir(root).mkpath("out");
    const QString in = root + '/' + inFolder + '/';
    const QString out = root + "/out/";
    noisy(64, 48, 1).save(in + "a.png");
    noisy(64, 48, 2).save(in + "a.bmp");
    krtest::writeFile(in + "broken.png", "\x89PNG\r\n\x1a\n not really");
    krtest::writeNoisyGif(in + "anim.gif", frameColours);
    noisy(50, 40, 3).save(in + "b.png");
    writeInputAs(out + "self." + suffix, suffix);
    noisy(80, 60, 4).save(in + "c.jpg", "JPEG", 90);
    for (const QString &name : existing)
        krtest::writeFile(out + name, "existing");
    return { in + "a.png",    out + "a." + suffix, in + "a.bmp",           in + "broken.png",
             in + "anim.gif", in + "b.png",        out + "self." + suffix, in + "c.jpg" };
}

// Real files under root, then entries as krtest::makeEntries takes them.
void writeReachFixture(const QString &root, const QStringList &entries)
{
    QDir(root).mkpath("in");
    QDir(root).mkpath("out");
    QDir(root).mkpath("x");
    noisy(64, 48, 1).save(root + "/x/b.png");
    noisy(1600, 1200, 2).save(root + "/in/b.jpg", "JPEG", 90);
    noisy(1500, 1000, 3).save(root + "/x/big.png");
    krtest::makeEntries(root, entries);
}

QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> bytes;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        bytes.insert(name, krtest::readFile(folder + '/' + name));
    return bytes;
}

// Stands for a slow file of eight frames: every file named *.krframes reads as eight frames of
// one colour, and reading the second frame calls a hook.
struct FrameProbe
{
    std::atomic_int reads { 0 };
    std::function<void()> onSecondFrame;
};
FrameProbe frameProbe;

class FramesHandler : public QImageIOHandler
{
public:
    bool canRead() const override { return true; }
    bool read(QImage *image) override
    {
        ++frameProbe.reads;
        if (m_index == 1 && frameProbe.onSecondFrame)
            frameProbe.onSecondFrame();
        *image = filled(32, 32, frameColours[m_index % frameColours.size()]);
        ++m_index;
        return true;
    }
    int imageCount() const override { return 8; }
    bool jumpToImage(int index) override
    {
        m_index = index;
        return true;
    }
    int currentImageNumber() const override { return m_index; }

private:
    int m_index = 0;
};

// Watches the decodes of *.krsized and *.krunsized files. While it holds them, each decode
// waits until the test lets the decodes go.
class DecodeProbe
{
public:
    void decode(bool sized)
    {
        std::unique_lock lock(m_mutex);
        ++m_decoded;
        ++m_decoding;
        m_unsizedDecoding += sized ? 0 : 1;
        m_mostAtOnce = std::max(m_mostAtOnce, m_decoding);
        m_unsizedShared = m_unsizedShared || (m_unsizedDecoding > 0 && m_decoding > 1);
        if (m_holding) {
            ++m_held;
            const int round = m_round;
            m_changed.wait(lock, [&] { return m_round != round; });
        }
        --m_decoding;
        m_unsizedDecoding -= sized ? 0 : 1;
    }
    void start()
    {
        const std::lock_guard lock(m_mutex);
        m_holding = true;
        m_mostAtOnce = 0;
        m_unsizedShared = false;
    }
    void letGo(bool holding = true)
    {
        const std::lock_guard lock(m_mutex);
        m_holding = holding;
        m_held = 0;
        ++m_round;
        m_changed.notify_all();
    }
    int held() const { return locked(m_held); }
    // Every decode so far.
    int decoded() const { return locked(m_decoded); }
    int mostAtOnce() const { return locked(m_mostAtOnce); }
    bool unsizedShared() const { return locked(m_unsizedShared); }

private:
    template<typename T>
    T locked(const T &value) const
    {
        const std::lock_guard lock(m_mutex);
        return value;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_held = 0;
    int m_round = 0;
    int m_decoded = 0;
    int m_decoding = 0;
    int m_unsizedDecoding = 0;
    int m_mostAtOnce = 0;
    bool m_unsizedShared = false;
};
DecodeProbe decodeProbe;

// Reads a file holding "WIDTHxHEIGHT" as an image of that size. Only as *.krsized does it tell
// the size before decoding, as most readers do; as *.krunsized it does not, as Qt's ICNS reader.
class TextSizeHandler : public QImageIOHandler
{
public:
    explicit TextSizeHandler(bool sized)
        : m_sized(sized)
    { }
    bool canRead() const override { return true; }
    bool read(QImage *image) override
    {
        decodeProbe.decode(m_sized);
        // A byte a pixel keeps a wide image small.
        *image = QImage(storedSize(), QImage::Format_Grayscale8);
        image->fill(Qt::gray);
        return !image->isNull();
    }
    bool supportsOption(ImageOption option) const override { return m_sized && option == Size; }
    QVariant option(ImageOption option) const override
    {
        return supportsOption(option) ? QVariant(storedSize()) : QVariant();
    }

private:
    QSize storedSize() const
    {
        const QList<QByteArray> sides = device()->peek(32).split('x');
        return sides.size() == 2 ? QSize(sides.at(0).toInt(), sides.at(1).toInt()) : QSize();
    }

    bool m_sized;
};

// Patience for a state that a correct run reaches at once.
constexpr int patience = 120000;

// Waits until an entry whose name does not start with a dot appears in the folder inotify watches
// through watch; false when none does in time.
bool waitForVisibleName(int watch)
{
    alignas(inotify_event) char events[4096];
    const QDeadlineTimer deadline(patience);
    for (;;) {
        pollfd ready { watch, POLLIN, 0 };
        if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            return false;
        const ssize_t size = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0 && event->name[0] != '.')
                return true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

// Starts the batch on its own thread, which sets ended once the run is over: a test that sees it
// set sees all the run did. ThreadSanitizer does not see the locks through which Qt's
// isFinished() and wait() tell it.
void startWithEndFlag(KRConvertThread &thread, std::atomic_bool &ended)
{
    QObject::connect(&thread, &QThread::finished, [&ended] { ended = true; });
    thread.start();
}

// Rows for a test that must come out the same with one thread and with four.
void addThreadCounts()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

} // namespace

class FramesPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "krframesplugin.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &format) const override
    {
        const bool known = format == "krframes" || format == "krsized" || format == "krunsized";
        return known ? CanRead : Capabilities();
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        QImageIOHandler *handler = format == "krframes"
            ? static_cast<QImageIOHandler *>(new FramesHandler)
            : new TextSizeHandler(format == "krsized");
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

Q_IMPORT_PLUGIN(FramesPlugin)
Q_IMPORT_PLUGIN(OutOfMemoryPlugin)

class TestKRConvertThread : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void outputFilePath_data();
    void outputFilePath();
    void frameFilePathCountsOnPastExistingFiles();
    void uniqueFilePathAndComposeFrameName();
    void emptyListSignals();
    void stoppedBeforeStartWritesNothing();
    void unreadableFileIsSkippedAndReported();
    void failedAllocationFailsOnlyItsFile();
    void sequenceNumberFollowsWrittenFiles();
    void animatedGifToPngGivesAFilePerFrame();
    void threePageTiffToJpegGivesThreeFiles();
    void threeImageHeifToJpegGivesThreeFilesInFileOrder();
    void stillToGifAndWebpGivesOneFrameAnimation();
    void tinyInputToGifWritesNothingButUsesANumber();
    void overwrite_data();
    void overwrite();
    void overwritingTheInputKeepsEveryFrame();
    void exifOrientationIsApplied();
    void shrunkPhotoKeepsItsOrientation_data();
    void shrunkPhotoKeepsItsOrientation();
    void nonAsciiFolderAndName();
    void oversizedFileFailsAndTheNextIsWritten_data();
    void oversizedFileFailsAndTheNextIsWritten();
    void refusedCanvasIsNeverLaidOut();
    void heifAmongStills_data();
    void heifAmongStills();
    void indicesPastTheColourTableConvertToBlack_data();
    void indicesPastTheColourTableConvertToBlack();
    void fileNamedAt2xKeepsItsBorderAllRound();
    void jobNeedsItsLargerSize_data();
    void jobNeedsItsLargerSize();
    void conversionHoldsTheCanvasOfSeveralFrames();
    void conversionHoldsAMappedFile();
    void conversionHoldsLibRawsBuffers();
    void largeStillConvertsAlone_data();
    void largeStillConvertsAlone();
    void readSeesWhatWasDecoded();
    void jobMeasuresAPhotoUpright_data();
    void jobMeasuresAPhotoUpright();
    void readersSecondImageIsCounted_data();
    void readersSecondImageIsCounted();
    void iconAndMngFilesConvert_data();
    void iconAndMngFilesConvert();
    void decodesStayWithinThePixelBudget_data();
    void decodesStayWithinThePixelBudget();
    void slowFileKeepsLaterFilesFewAhead_data();
    void slowFileKeepsLaterFilesFewAhead();
    void oneAndFourThreadsAgree_data();
    void oneAndFourThreadsAgree();
    void earlierOutputReachingALaterInput_data();
    void earlierOutputReachingALaterInput();
    void temporaryFilesNeverFollowALink();
    void killedBatchLeavesNoWorkingFile_data();
    void killedBatchLeavesNoWorkingFile();
    void killedBatchLeavesEveryNameWholeOrFree();
    void newOutputTakesItsModeFromTheUmask_data();
    void newOutputTakesItsModeFromTheUmask();
    void nameTooLongFailsTheFile_data();
    void nameTooLongFailsTheFile();
    void overwriteWritesThroughALink_data();
    void overwriteWritesThroughALink();
    void outputReachingAFileKeepsIt_data();
    void outputReachingAFileKeepsIt();
    void powerCutLeavesEveryReplacedFileWhole_data();
    void powerCutLeavesEveryReplacedFileWhole();
    void nameSwappedBeforePlacing_data();
    void nameSwappedBeforePlacing();
    void linkToAnEarlierOutputIsReadAfterIt_data();
    void linkToAnEarlierOutputIsReadAfterIt();
    void stopBetweenFilesKeepsOnlyEarlierFiles_data();
    void stopBetweenFilesKeepsOnlyEarlierFiles();
    void stopBetweenFramesLeavesNothing_data();
    void stopBetweenFramesLeavesNothing();

private:
    void writeCountingFixtures();
    QString input(const QString &name) const { return m_dir->filePath("in/" + name); }
    QString output(const QString &name) const { return m_dir->filePath("out/" + name); }
    QStringList outputFiles() const;
    BatchRecord runBatch(const QStringList &files, int threads = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    KRConvertSettings m_settings;
};

void TestKRConvertThread::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("in"));
    QVERIFY(QDir(m_dir->path()).mkpath("out"));
    m_settings = KRConvertSettings();
    m_settings.outputDir = m_dir->filePath("out");
}

QStringList TestKRConvertThread::outputFiles() const
{
    return QDir(m_dir->filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs the batch on its own thread, the way the tile list does, and records its signals.
BatchRecord TestKRConvertThread::runBatch(const QStringList &files, int threads)
{
    BatchRecord record;
    auto *thread = new KRConvertThread(files, &m_settings, new KRConvertEngine(&m_settings));
    if (threads > 0)
        thread->setThreadCount(threads);
    connect(thread, &KRConvertThread::convertStart, this,
            [&](int count) { record.events << QStringLiteral("start %1").arg(count); });
    connect(thread, &KRConvertThread::converting, this, [&](int index, const QString &file) {
        record.events << QStringLiteral("converting %1 ").arg(index) + file;
    });
    connect(thread, &KRConvertThread::convertFailed, this, [&](const QStringList &failed) {
        record.events << QStringLiteral("failed");
        record.failed = failed;
    });
    connect(thread, &KRConvertThread::convertEnd, this, [&](const QStringList &ended) {
        record.events << QStringLiteral("end ") + ended.join('|');
    });
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    loop.exec();
    return record;
}

void TestKRConvertThread::outputFilePath_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("ownName");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rename off") << false << "x_"
                                << "_y"
                                << "IMG_1" << true << 1 << "out" << QStringList()
                                << "out/IMG_1.jpg";
    QTest::newRow("prefix and suffix")
        << true << "x_"
        << "_y"
        << "IMG_1" << true << 1 << "out" << QStringList() << "out/x_IMG_1_y.jpg";
    QTest::newRow("new name, number 5")
        << true << ""
        << ""
        << "trip" << false << 5 << "out" << QStringList() << "out/trip_5.jpg";
    QTest::newRow("counter past existing files")
        << false << ""
        << ""
        << "IMG_1" << true << 1 << "out" << QStringList { "IMG_1.jpg", "IMG_1_1.jpg" }
        << "out/IMG_1_2.jpg";
    QTest::newRow("percent signs in the name")
        << true << "%1"
        << "%3"
        << "a%2" << false << 7 << "out" << QStringList() << "out/%1a%2%3_7.jpg";
    QTest::newRow("counter past a dangling link")
        << false << ""
        << ""
        << "IMG_1" << true << 1 << "out" << QStringList { "IMG_1.jpg -> gone.jpg" }
        << "out/IMG_1_1.jpg";
    QTest::newRow("percent signs in the folder")
        << false << ""
        << ""
        << "b" << true << 1 << "out/%1 %2" << QStringList { "b.jpg" } << "out/%1 %2/b_1.jpg";
}

void TestKRConvertThread::outputFilePath()
{
    QFETCH(bool, rename);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, base);
    QFETCH(bool, ownName);
    QFETCH(int, number);
    QFETCH(QString, folder);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    const QString folderPath = m_dir->filePath(folder);
    QVERIFY(QDir().mkpath(folderPath));
    krtest::makeEntries(folderPath, existing);
    m_settings.renameEnabled = rename;
    m_settings.prefix = prefix;
    m_settings.suffix = suffix;
    m_settings.outputDir = folderPath;
    QCOMPARE(KRConvertThread::outputFilePath(base, "jpg", ownName, number, m_settings),
             m_dir->filePath(expected));
}

void TestKRConvertThread::frameFilePathCountsOnPastExistingFiles()
{
    krtest::makeEntries(m_settings.outputDir, { "trip_1_1.jpg", "trip_1_1_1.jpg -> gone.jpg" });
    QCOMPARE(KRConvertThread::frameFilePath("trip", "jpg", false, 1, 1, m_settings),
             output("trip_1_1_2.jpg"));
    QCOMPARE(KRConvertThread::frameFilePath("trip", "jpg", false, 1, 2, m_settings),
             output("trip_1_2.jpg"));
    m_settings.overwrite = true;
    QCOMPARE(KRConvertThread::frameFilePath("trip", "jpg", false, 1, 1, m_settings),
             output("trip_1_1.jpg"));
}

void TestKRConvertThread::uniqueFilePathAndComposeFrameName()
{
    const QString folder = m_dir->filePath("out");
    QCOMPARE(KRConvertThread::uniqueFilePath(folder, "a.b.png"), output("a.b.png"));
    krtest::makeEntries(folder, { "a.b.png", "a.b_1.png -> gone.png" });
    QCOMPARE(KRConvertThread::uniqueFilePath(folder, "a.b.png"), output("a.b_2.png"));
    QCOMPARE(KRConvertThread::composeFrameName("b%2", "p%1", "s", "jpg", 3),
             QStringLiteral("p%1b%2s_3.jpg"));
}

void TestKRConvertThread::emptyListSignals()
{
    const BatchRecord record = runBatch({});
    QCOMPARE(record.events, QStringList({ "start 0", "end " }));
    QVERIFY(outputFiles().isEmpty());
}

void TestKRConvertThread::stoppedBeforeStartWritesNothing()
{
    filled(20, 20, Qt::red).save(input("a.png"));
    KRConvertThread thread({ input("a.png") }, &m_settings, new KRConvertEngine(&m_settings));
    QSignalSpy converting(&thread, &KRConvertThread::converting);
    QSignalSpy ended(&thread, &KRConvertThread::convertEnd);
    thread.stop();
    thread.run();
    QCOMPARE(converting.count(), 0);
    QCOMPARE(ended.count(), 1);
    QVERIFY(outputFiles().isEmpty());
}

void TestKRConvertThread::unreadableFileIsSkippedAndReported()
{
    const QString broken = input("broken.png");
    QVERIFY(writeBytes(broken, "\x89PNG\r\n\x1a\n not really"));
    const BatchRecord record = runBatch({ broken });
    QCOMPARE(record.events,
             QStringList({ "start 1", "converting 0 " + broken, "failed", "end " + broken }));
    QCOMPARE(record.failed, QStringList { broken });
    QVERIFY(outputFiles().isEmpty());
}

// A decoding that runs out of memory fails its file with a message saying so; the batch goes on.
void TestKRConvertThread::failedAllocationFailsOnlyItsFile()
{
    krtest::writeFile(input("a.krnomemory"), "no memory");
    QVERIFY(filled(20, 20, Qt::blue).save(input("b.png")));
    const KRLogCapture log;
    const BatchRecord record = runBatch({ input("a.krnomemory"), input("b.png") });
    QCOMPARE(record.failed, QStringList { input("a.krnomemory") });
    QCOMPARE(outputFiles(), QStringList { "b.jpg" });
    QCOMPARE(log.messages().filter("Out of memory:").size(), 1);
}

void TestKRConvertThread::sequenceNumberFollowsWrittenFiles()
{
    filled(20, 20, Qt::red).save(input("a.png"));
    QVERIFY(writeBytes(input("b.png"), "junk"));
    filled(20, 20, Qt::blue).save(input("c.png"));
    m_settings.newName = QStringLiteral("trip");
    m_settings.startNumber = 5;
    const BatchRecord record = runBatch({ input("a.png"), input("b.png"), input("c.png") });
    QCOMPARE(record.failed, QStringList { input("b.png") });
    QCOMPARE(outputFiles(), QStringList({ "trip_5.jpg", "trip_6.jpg" }));
}

void TestKRConvertThread::animatedGifToPngGivesAFilePerFrame()
{
    QVERIFY(krtest::writeNoisyGif(input("anim.gif"), frameColours));
    m_settings.format = KRConvertSettings::Png;
    runBatch({ input("anim.gif") });
    QCOMPARE(outputFiles(),
             QStringList({ "anim_1.png", "anim_2.png", "anim_3.png", "anim_4.png" }));
    for (int i = 0; i < 4; ++i) {
        const QImage frame(output(QStringLiteral("anim_%1.png").arg(i + 1)));
        QVERIFY(similar(frame.pixelColor(12, 12), frameColours[i]));
    }
}

void TestKRConvertThread::threePageTiffToJpegGivesThreeFiles()
{
    QVERIFY(
        writeBytes(input("scan.tif"),
                   ImageBytes::multiPageTiff({ filled(30, 20, Qt::red), filled(30, 20, Qt::green),
                                               filled(30, 20, Qt::blue) })));
    QCOMPARE(QImageReader(input("scan.tif")).imageCount(), 3);
    const BatchRecord record = runBatch({ input("scan.tif") });
    QVERIFY(record.failed.isEmpty());
    QCOMPARE(outputFiles(), QStringList({ "scan_1.jpg", "scan_2.jpg", "scan_3.jpg" }));
    const QColor expected[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < 3; ++i) {
        const QImage page(output(QStringLiteral("scan_%1.jpg").arg(i + 1)));
        QVERIFY(similar(page.pixelColor(15, 10), expected[i]));
    }
}

void TestKRConvertThread::threeImageHeifToJpegGivesThreeFilesInFileOrder()
{
    // The primary image is the second: the frames still come out in file order.
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    QVERIFY(
        writeBytes(input("burst.heic"),
                   HeifWriter::heicFile({ filled(32, 24, colours[0]), filled(32, 24, colours[1]),
                                          filled(32, 24, colours[2]) },
                                        1)));
    const BatchRecord record = runBatch({ input("burst.heic") });
    QVERIFY(record.failed.isEmpty());
    QCOMPARE(outputFiles(), QStringList({ "burst_1.jpg", "burst_2.jpg", "burst_3.jpg" }));
    for (int i = 0; i < 3; ++i) {
        const QImage frame(output(QStringLiteral("burst_%1.jpg").arg(i + 1)));
        QVERIFY(similar(frame.pixelColor(16, 12), colours[i]));
    }
}

void TestKRConvertThread::stillToGifAndWebpGivesOneFrameAnimation()
{
    filled(40, 30, Qt::magenta).save(input("still.png"));
    m_settings.format = KRConvertSettings::Gif;
    runBatch({ input("still.png") });
    const gifstream::Stream gif = gifstream::parse(krtest::readFile(output("still.gif")));
    QVERIFY(gif.valid);
    QVERIFY(gif.loops);
    QCOMPARE(gif.frames.size(), 1);
    QCOMPARE(gif.frames.first().delay, 10);

    m_settings.format = KRConvertSettings::Webp;
    runBatch({ input("still.png") });
    // libwebp writes a one-frame animation as a plain WebP.
    QImageReader webp(output("still.webp"));
    QCOMPARE(webp.imageCount(), 1);
    QVERIFY(similar(webp.read().pixelColor(20, 15), Qt::magenta));
}

void TestKRConvertThread::tinyInputToGifWritesNothingButUsesANumber()
{
    filled(10, 10, Qt::red).save(input("tiny.png"));
    filled(20, 20, Qt::red).save(input("fine.png"));
    m_settings.format = KRConvertSettings::Gif;
    m_settings.newName = QStringLiteral("n");
    const BatchRecord record = runBatch({ input("tiny.png"), input("fine.png") });
    QCOMPARE(record.failed, QStringList { input("tiny.png") });
    QCOMPARE(outputFiles(), QStringList { "n_2.gif" });
}

void TestKRConvertThread::overwrite_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("off: a counter") << false << QStringList({ "a.jpg", "a_1.jpg" });
    QTest::newRow("on: replaced") << true << QStringList { "a.jpg" };
}

void TestKRConvertThread::overwrite()
{
    QFETCH(bool, overwrite);
    QFETCH(QStringList, expected);
    filled(20, 20, Qt::red).save(input("a.png"));
    filled(20, 20, Qt::blue).save(input("a.bmp"));
    m_settings.overwrite = overwrite;
    runBatch({ input("a.png"), input("a.bmp") });
    QCOMPARE(outputFiles(), expected);
    QVERIFY(similar(QImage(output(expected.last())).pixelColor(10, 10), Qt::blue));
}

void TestKRConvertThread::overwritingTheInputKeepsEveryFrame()
{
    const QString path = output("anim.gif");
    QVERIFY(krtest::writeNoisyGif(path, frameColours));
    m_settings.format = KRConvertSettings::Gif;
    m_settings.overwrite = true;
    m_settings.borderWidth = 2;
    m_settings.borderColor = Qt::white;
    const BatchRecord record = runBatch({ path });
    QVERIFY(record.failed.isEmpty());
    QCOMPARE(outputFiles(), QStringList { "anim.gif" });
    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 4);
    for (const QColor &colour : frameColours) {
        const QImage frame = reader.read();
        QVERIFY(similar(frame.pixelColor(12, 12), colour));
        QVERIFY(similar(frame.pixelColor(0, 0), Qt::white));
    }
}

void TestKRConvertThread::exifOrientationIsApplied()
{
    QImage stored = filled(40, 20, Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            stored.setPixel(x, y, qRgb(0, 0, 255));
    QVERIFY(writeJpegWithOrientation(input("phone.jpg"), stored, 6));
    runBatch({ input("phone.jpg") });
    // Stored left to right red, blue; a quarter turn clockwise shows red above blue.
    const QImage written(output("phone.jpg"));
    QCOMPARE(written.size(), QSize(20, 40));
    QVERIFY(similar(written.pixelColor(10, 5), Qt::red));
    QVERIFY(similar(written.pixelColor(10, 35), Qt::blue));
}

void TestKRConvertThread::shrunkPhotoKeepsItsOrientation_data()
{
    QTest::addColumn<int>("orientation");
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

// A photograph on its side is shrunk before it is turned upright; it must come out as the reader
// shows it upright.
void TestKRConvertThread::shrunkPhotoKeepsItsOrientation()
{
    QFETCH(int, orientation);
    QImage stored(160, 80, QImage::Format_RGB32);
    const QColor quarters[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow };
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x)
            stored.setPixelColor(x, y, quarters[(y / 40) * 2 + x / 80]);
    QVERIFY(writeJpegWithOrientation(input("photo.jpg"), stored, char(orientation)));
    m_settings.resizeWidth = 40;
    runBatch({ input("photo.jpg") });
    QImageReader reader(input("photo.jpg"));
    reader.setAutoTransform(true);
    const QImage upright = reader.read();
    const QImage written(output("photo.jpg"));
    QCOMPARE(written.size(),
             KRConvertEngine::outputSize(upright.width(), upright.height(), m_settings));
    for (const QPointF &at :
         { QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75) }) {
        const QColor expected
            = upright.pixelColor(int(at.x() * upright.width()), int(at.y() * upright.height()));
        const QColor actual
            = written.pixelColor(int(at.x() * written.width()), int(at.y() * written.height()));
        QVERIFY2(similar(actual, expected), qPrintable(actual.name() + " " + expected.name()));
    }
}

void TestKRConvertThread::nonAsciiFolderAndName()
{
    const QString folder = m_dir->filePath(QStringLiteral("utdata ÆØÅ 出力"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = QStringLiteral("bild ärlig ёж");
    filled(20, 20, Qt::red).save(input(name + ".png"));
    m_settings.outputDir = folder;
    const QStringList formats = { "jpg", "gif", "webp" };
    for (int format :
         { KRConvertSettings::Jpeg, KRConvertSettings::Gif, KRConvertSettings::Webp }) {
        m_settings.format = format;
        QVERIFY(runBatch({ input(name + ".png") }).failed.isEmpty());
    }
    QStringList expected;
    for (const QString &suffix : formats)
        expected << name + '.' + suffix;
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
}

void TestKRConvertThread::oversizedFileFailsAndTheNextIsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("resizeMode");
    QTest::addColumn<int>("resizeBy");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<int>("decodes");

    // Sides the output format cannot hold, known before decoding.
    const QMap<int, QString> beyondTheFormat = { { KRConvertSettings::Jpeg, "65501x16.krsized" },
                                                 { KRConvertSettings::Gif, "15x64.krsized" },
                                                 { KRConvertSettings::Webp, "16x16384.krsized" } };
    for (const int format :
         { KRConvertSettings::Jpeg, KRConvertSettings::Gif, KRConvertSettings::Webp }) {
        const QString suffix = KRConvertSettings::suffixOfFormat(format);
        const QStringList unwritten { "Cannot write as " + suffix + ':', "Cannot write:" };
        // 162 bytes of animated WebP declaring a canvas of 6815760 x 119 pixels.
        QTest::addRow("canvas beyond the limit, %s", qPrintable(suffix))
            << "canvas.webp" << -1 << 0 << format << "next." + suffix
            << QStringList { "Image too large:", "Cannot read:" } << 0;
        // 1000 x 1000 enlarged 17 times: 289 million pixels.
        QTest::addRow("enlarged beyond the limit, %s", qPrintable(suffix))
            << "large.png" << int(KRConvertSettings::ByPercentage) << 1700 << format
            << "next." + suffix << unwritten << 0;
        // 65536 pixels wide, known only once decoded; shrunk to 4096 x 16, it would fit.
        QTest::addRow("decoded beyond the limit, %s", qPrintable(suffix))
            << "wide.krunsized" << int(KRConvertSettings::ByWidth) << 4096 << format
            << "next." + suffix << QStringList { "Image too large:", "Cannot read:" } << 1;
        QTest::addRow("beyond what the format holds, %s", qPrintable(suffix))
            << beyondTheFormat.value(format) << -1 << 0 << format << "next." + suffix << unwritten
            << 0;
    }
    // A GIF is measured by the screen its header declares, 16 x 16384 here.
    QTest::newRow("a GIF's screen higher than WebP holds")
        << "screen.gif" << -1 << 0 << int(KRConvertSettings::Webp) << "next.webp"
        << QStringList { "Cannot write as webp:", "Cannot write:" } << 0;
    // The batch decodes a JPEG into memory of its own: libjpeg keeps the coefficients of a
    // progressive picture beside it, 470 MB and 625 MB here.
    QTest::newRow("a progressive JPEG whose coefficients pass the budget")
        << "progressive.jpg" << -1 << 0 << int(KRConvertSettings::Jpeg) << "next.jpg"
        << QStringList { "Image too large:", "Cannot read:" } << 0;
}

// Refused before it is decoded or scaled, or as soon as it is decoded when its size was not
// known before, that file fails like an unreadable one, or like one whose output could not be
// written when it is the output that cannot hold it; the run goes on.
void TestKRConvertThread::oversizedFileFailsAndTheNextIsWritten()
{
    QFETCH(QString, name);
    QFETCH(int, resizeMode);
    QFETCH(int, resizeBy);
    QFETCH(int, format);
    QFETCH(QString, written);
    QFETCH(QStringList, logged);
    QFETCH(int, decodes);
    QVERIFY(
        QFile::copy(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"), input("canvas.webp")));
    QVERIFY(filled(1000, 1000, Qt::red).save(input("large.png")));
    krtest::writeFile(input("wide.krunsized"), "65536x256");
    for (const char *size : { "65501x16", "15x64", "16x16384" })
        krtest::writeFile(input(size + QStringLiteral(".krsized")), size);
    QByteArray screen = ImageBytes::gif(1, -1);
    qToLittleEndian<quint16>(16, screen.data() + 6);
    qToLittleEndian<quint16>(16384, screen.data() + 8);
    krtest::writeFile(input("screen.gif"), screen);
    krtest::writeFile(input("progressive.jpg"),
                      ImageBytes::progressiveJpeg(filled(20, 10, Qt::red), QSize(12500, 12500)));
    m_settings.resizeEnabled = resizeMode >= 0;
    m_settings.resizeMode = resizeMode;
    m_settings.resizePercentage = resizeBy;
    m_settings.resizeWidth = resizeBy;
    m_settings.enlargeSmall = resizeMode == KRConvertSettings::ByPercentage;
    QVERIFY(filled(20, 20, Qt::blue).save(input("next.png")));
    m_settings.format = format;
    const int decodedBefore = decodeProbe.decoded();
    const KRLogCapture log;
    const BatchRecord record = runBatch({ input(name), input("next.png") });
    QCOMPARE(record.failed, QStringList { input(name) });
    QCOMPARE(outputFiles(), QStringList { written });
    for (const QString &message : logged)
        QVERIFY2(log.messages().filter(message).size() == 1, qPrintable(message));
    QCOMPARE(decodeProbe.decoded() - decodedBefore, decodes);
}

// Asking Qt's WebP reader its size lays out the declared canvas, 3 GB here; the batch asks the
// size of a file it can read.
void TestKRConvertThread::refusedCanvasIsNeverLaidOut()
{
    const KRFrameReader reader(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY(!reader.canRead());
    QVERIFY(!reader.storedSize().isValid());
}

void TestKRConvertThread::heifAmongStills_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QByteArray>("heif");
    QTest::addColumn<bool>("read");
    // libheif 1.15 ends the process while decoding a derived image that names a missing item: the
    // file must fail like an unreadable one.
    const QByteArray derived
        = krtest::readFile(QFINDTESTDATA("../heif/derived-image-missing-reference.heic"));
    // libheif reads the primary image and does not build the tone map.
    const QByteArray gainMap
        = HeifWriter::gainMapFile(filled(32, 24, Qt::red), filled(16, 12, Qt::green));
    for (const auto &[threads, name] : { std::pair { 1, "one thread" }, { 4, "four threads" } }) {
        QTest::addRow("derived image naming a missing item, %s", name)
            << threads << derived << false;
        QTest::addRow("gain map, %s", name) << threads << gainMap << true;
    }
}

// Whatever the HEIF file, the stills around it are written.
void TestKRConvertThread::heifAmongStills()
{
    QFETCH(int, threads);
    QFETCH(QByteArray, heif);
    QFETCH(bool, read);
    const QString photo = input("photo.heic");
    QVERIFY(writeBytes(photo, heif));
    QStringList files;
    QStringList written;
    for (int index = 0; index < 6; ++index) {
        const QString name = QStringLiteral("still%1").arg(index);
        QVERIFY(filled(20, 20, Qt::blue).save(input(name + ".png")));
        files << input(name + ".png");
        written << name + ".jpg";
        if (index == 2)
            files << photo;
    }
    const BatchRecord record = runBatch(files, threads);
    QCOMPARE(record.failed, read ? QStringList() : QStringList { photo });
    if (read)
        written << "photo.jpg";
    written.sort();
    QCOMPARE(outputFiles(), written);
    if (!read)
        return;
    const QImage primary(output("photo.jpg"));
    QCOMPARE(primary.size(), QSize(32, 24));
    QVERIFY(similar(primary.pixelColor(16, 12), Qt::red));
}

// Qt reads "logo@2x.png" at a device pixel ratio of 2; the border is still measured in pixels.
void TestKRConvertThread::indicesPastTheColourTableConvertToBlack_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("jpeg") << int(KRConvertSettings::Jpeg);
    QTest::newRow("png") << int(KRConvertSettings::Png);
    QTest::newRow("bmp") << int(KRConvertSettings::Bmp);
    QTest::newRow("webp") << int(KRConvertSettings::Webp);
}

// A broken bitmap whose pixels are index 1 of a one-colour table: every output shows them opaque
// black, never what lies past the table's end in memory.
void TestKRConvertThread::indicesPastTheColourTableConvertToBlack()
{
    QFETCH(int, format);
    const QSize size(32, 32);
    krtest::writeFile(input("past-table.bmp"),
                      ImageBytes::bitmap(size, 8, 0, { qRgb(255, 0, 0) }, QByteArray(32 * 32, 1)));
    m_settings.format = format;
    runBatch({ input("past-table.bmp") });
    const QImage written(output("past-table." + m_settings.fileSuffix()));
    const QColor centre = written.convertToFormat(QImage::Format_ARGB32).pixelColor(16, 16);
    QCOMPARE(centre.alpha(), 255);
    QVERIFY2(similar(centre, Qt::black), qPrintable(centre.name()));
}

void TestKRConvertThread::fileNamedAt2xKeepsItsBorderAllRound()
{
    QVERIFY(filled(200, 100, Qt::white).save(input("logo@2x.png")));
    m_settings.format = KRConvertSettings::Png;
    m_settings.borderEnabled = true;
    m_settings.borderWidth = 10;
    m_settings.borderColor = Qt::red;
    QVERIFY(runBatch({ input("logo@2x.png") }).failed.isEmpty());
    const QImage bordered(output("logo@2x.png"));
    QCOMPARE(bordered.size(), QSize(200, 100));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (const QPoint &p : { QPoint(0, 50), QPoint(9, 50), QPoint(199, 50), QPoint(190, 50),
                             QPoint(100, 0), QPoint(100, 9), QPoint(100, 99), QPoint(100, 90) })
        QCOMPARE(bordered.pixel(p), red);
    for (const QPoint &p : { QPoint(10, 50), QPoint(189, 50), QPoint(100, 10), QPoint(100, 89) })
        QCOMPARE(bordered.pixel(p), white);
}

void TestKRConvertThread::jobNeedsItsLargerSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<int>("format");
    const int jpeg = KRConvertSettings::Jpeg;
    const int webp = KRConvertSettings::Webp;
    QTest::newRow("a photo") << "photo.jpg" << 0 << qint64(40 * 30) << jpeg;
    QTest::newRow("a photo shrunk") << "photo.jpg" << 50 << qint64(40 * 30) << jpeg;
    QTest::newRow("a photo enlarged") << "photo.jpg" << 300 << qint64(120 * 90) << jpeg;
    QTest::newRow("a GIF's screen") << "screen.gif" << 0 << qint64(8192) * 29798 << jpeg;
    // libtiff decodes a strip or tile whole; a pixel of the budget is 4 bytes.
    QTest::newRow("a TIFF by its strip, larger than its pixels, beside its image")
        << "strip.tif" << 0 << qint64((3 * 3 * 5 + 3 * 3 * 4 + 3) / 4) << jpeg;
    QTest::newRow("a TIFF by the largest strip of any page beside its image")
        << "pages.tif" << 0 << qint64((4 * 4 * 64 + 4 * 4 * 4) / 4) << jpeg;
    QTest::newRow("a TIFF of a small picture whose strip beside it makes 2^30 bytes")
        << "samples.tif" << 0 << (qint64(1) << 28) << jpeg;
    // Its other pages are converted, alone: that one is refused when it is read.
    QTest::newRow("a TIFF one page of which passes the budget, by the whole budget")
        << "page-over.tif" << 0 << (qint64(1) << 28) + 1 << jpeg;
    QTest::newRow("a PNG whose header is cut")
        << "broken.png" << 0 << KRConvertJob::unknownSize << jpeg;
    QTest::newRow("an ICNS icon, by its largest image")
        << "icon.icns" << 0 << qint64(64 * 64) << jpeg;
    QTest::newRow("an ICNS icon in JPEG 2000, whose reader tells no size")
        << "jpeg2000.icns" << 0 << KRConvertJob::unknownSize << jpeg;
    // libmng keeps the image twice (the image and its copy for playback), in 3-byte RGB samples.
    QTest::newRow("an MNG, by its frame and its image")
        << "small.mng" << 0 << qint64(20 * 10 + 2 * 20 * 10 * 3 / 4) << jpeg;
    QTest::newRow("not an image") << "junk.png" << 0 << qint64(0) << jpeg;
    QTest::newRow("refused before decoding") << "refused.webp" << 0 << qint64(0) << jpeg;
    QTest::newRow("an MNG wider than the pixel limit, refused before decoding")
        << "wide.mng" << 0 << qint64(0) << jpeg;
    QTest::newRow("an MNG larger than the pixel limit, refused before decoding")
        << "large.mng" << 0 << qint64(0) << jpeg;
    QTest::newRow("an ICNS holding a PNG larger than the pixel limit, refused before decoding")
        << "large.icns" << 0 << qint64(0) << jpeg;
    // Refused before decoding, as they would fail once decoded: what the output cannot hold.
    QTest::newRow("a GIF's screen, higher than WebP holds")
        << "screen.gif" << 0 << qint64(0) << webp;
    QTest::newRow("a photo enlarged to 16800 x 12600")
        << "photo.jpg" << 42000 << qint64(16800) * 12600 << jpeg;
    QTest::newRow("a photo enlarged to 16800 x 12600, wider than WebP holds")
        << "photo.jpg" << 42000 << qint64(0) << webp;
    QTest::newRow("16383 x 16 to WebP") << "16383x16.krsized" << 0 << qint64(16383 * 16) << webp;
    QTest::newRow("16384 x 16 to WebP") << "16384x16.krsized" << 0 << qint64(0) << webp;
    QTest::newRow("16 x 16384 to WebP") << "16x16384.krsized" << 0 << qint64(0) << webp;
    QTest::newRow("65500 x 16 to JPEG") << "65500x16.krsized" << 0 << qint64(65500 * 16) << jpeg;
    QTest::newRow("65501 x 16 to JPEG") << "65501x16.krsized" << 0 << qint64(0) << jpeg;
    QTest::newRow("65501 x 16 to PNG")
        << "65501x16.krsized" << 0 << qint64(65501 * 16) << int(KRConvertSettings::Png);
    QTest::newRow("16 x 16 to GIF")
        << "16x16.krsized" << 0 << qint64(16 * 16) << int(KRConvertSettings::Gif);
    QTest::newRow("15 x 64 to GIF")
        << "15x64.krsized" << 0 << qint64(0) << int(KRConvertSettings::Gif);
    // Qt's reader takes the content's handler when the suffix's cannot read the file.
    QTest::newRow("a large MNG named .gif, refused before decoding")
        << "large-mng.gif" << 0 << qint64(0) << jpeg;
    QTest::newRow("an ICNS named .gif holding a large PNG, refused before decoding")
        << "large-icns.gif" << 0 << qint64(0) << jpeg;
    QTest::newRow("a photo named .gif, by its own reader")
        << "photo.gif" << 0 << qint64(40 * 30) << jpeg;
    QTest::newRow("a GIF named .png, by its screen")
        << "screen.png" << 0 << qint64(30 * 20) << jpeg;
    QTest::newRow("an MNG embedding a larger image in 8-bit RGBA, by both")
        << "embedded.mng" << 0 << qint64(16 * 16 + 2 * 100 * 50) << jpeg;
    QTest::newRow("an MNG embedding an image larger than the pixel limit, refused before decoding")
        << "embedded-large.mng" << 0 << qint64(0) << jpeg;
    QTest::newRow("an ICNS holding a large PNG in a container, refused before decoding")
        << "container.icns" << 0 << qint64(0) << jpeg;
    QTest::newRow("an ICNS holding a large PNG past 1024 entries, refused before decoding")
        << "many.icns" << 0 << qint64(0) << jpeg;
    // Its header gives the largest icon, which need not be the frame the canvas is made of.
    QTest::newRow("an ICNS whose largest icon is wider than WebP holds, by that icon")
        << "wide.icns" << 0 << qint64(16400 * 16) << webp;
    // Qt's reader then lays out the extent of the first frame, told nowhere before decoding.
    QTest::newRow("a GIF of a 0 x 0 screen, whose size is unknown")
        << "no-screen.gif" << 0 << KRConvertJob::unknownSize << jpeg;
    // Qt's reader tells its height as the file stores it, negative.
    QTest::newRow("a top-down BMP, by its real height")
        << "top-down.bmp" << 0 << qint64(40 * 30) << jpeg;
    // What decoding holds, counted in the budget's 32-bit pixels.
    QTest::newRow("a PNG of 16-bit samples, at 8 bytes a pixel")
        << "deep.png" << 0 << qint64(100 * 50 * 2) << jpeg;
    QTest::newRow("a PNG of 16-bit samples over the budget in bytes, refused before decoding")
        << "deep-large.png" << 0 << qint64(0) << jpeg;
    QTest::newRow("a TIFF by its largest page")
        << "large-page.tif" << 0 << qint64((40 * 40 + 40 * 40 * 4) / 4) << jpeg;
    // Qt's reader decodes 16-bit grey into Grayscale16, 16-bit RGB into RGBX64, line by line:
    // libtiff holds what it reads ahead, 16 lines and 5000 bytes, or the strip where less.
    QTest::newRow("a TIFF page of 16-bit grey, at 2 bytes a pixel")
        << "deep.tif" << 0 << qint64(40 * 40) << jpeg;
    QTest::newRow("a TIFF page of 16-bit RGB, at 8 bytes a pixel")
        << "deep-rgb.tif" << 0 << qint64((40 * 40 * 8 + 40 * 6 * 16 + 5000) / 4) << jpeg;
    // Qt's reader decodes RGB through libtiff's RGBA interface, which holds a whole strip
    // beside the 32-bit image.
    QTest::newRow("a TIFF of RGB in one strip, by its strip and its image together")
        << "rgb-strip.tif" << 0 << qint64((40 * 40 * 3 + 40 * 40 * 4) / 4) << jpeg;
    // Qt's ICO reader decodes a PNG entry at the PNG's own size, whatever the directory says.
    QTest::newRow("an ICO, by the PNG of a later entry")
        << "icon.ico" << 0 << qint64(100 * 50) << jpeg;
    QTest::newRow("an ICO holding a large PNG, refused before decoding")
        << "large.ico" << 0 << qint64(0) << jpeg;
    QTest::newRow("a cursor holding a large PNG, refused before decoding")
        << "large.cur" << 0 << qint64(0) << jpeg;
    // libmng keeps an object magnified beside its old buffer while it makes it.
    QTest::newRow("an MNG magnifying its object, by the magnified object")
        << "magnified.mng" << 0 << qint64(16 * 16 + (2 * 400 + 400 * 100) / 4) << jpeg;
    QTest::newRow("an MNG magnifying its object past the budget, refused before decoding")
        << "magnified-large.mng" << 0 << qint64(0) << jpeg;
    QTest::newRow("an MNG cloning its object, by every clone")
        << "cloned.mng" << 0 << qint64(16 * 16 + (2 * 400 + 3 * 400) / 4) << jpeg;
    // Readers whose header tells the size they decode, at most 4 bytes a pixel.
    for (const char *format : { "bmp", "pbm", "pgm", "ppm", "xbm", "xpm", "wbmp", "tga" })
        QTest::addRow("a still %s, by its size", format)
            << QStringLiteral("still.%1").arg(format) << 0 << qint64(40 * 30) << jpeg;
    // Qt's WebP reader keeps the file read whole beside its canvas.
    QBuffer webpFile;
    webpFile.open(QIODevice::WriteOnly);
    QVERIFY(QImageWriter(&webpFile, "webp").write(filled(40, 30, Qt::red)));
    QTest::newRow("a still webp, by its size and its file")
        << "still.webp" << 0 << qint64(40 * 30 + (webpFile.size() + 3) / 4) << jpeg;
    QTest::newRow("a progressive JPEG, by its image and coefficients")
        << "progressive.jpg" << 0 << qint64((40 * 30 * 4 + (24 + 6 + 6) * 128) / 4) << jpeg;
    QTest::newRow("a camera RAW file, by its output size")
        << "camera.dng" << 0 << qint64(64 * 48) << jpeg;
    // libheif's encoder pads each picture to 64 x 64: libheif decodes that, 4.5 bytes a pixel
    // while it converts it, beside the RGB planes of the image, and holds the file twice and
    // libde265's decoders.
    const qint64 heifBytes
        = 40 * 30 * 3 + 64 * 64 * 9 / 2 + 2 * twoHeifImages().size() + 1024 * 1024;
    QTest::newRow("a HEIF file, by its largest top-level image")
        << "two.heic" << 0 << (heifBytes + 3) / 4 << jpeg;
    // libheif lays out a grid at the size its grid data give, whatever its size property says.
    QTest::newRow(
        "a HEIF grid declaring 64 x 64 that lays out 16383 x 16383, refused before decoding")
        << "grid.heic" << 0 << qint64(0) << jpeg;
    // Qt's SVG reader tells the size only once it has parsed the document, its pictures decoded.
    QTest::newRow("an SVG, whose size is told only once it is parsed")
        << "drawing.svg" << 0 << KRConvertJob::unknownSize << jpeg;
    QTest::newRow("an SVG embedding a large PNG, refused before decoding")
        << "embedding.svg" << 0 << qint64(0) << jpeg;
    QTest::newRow("an SVG naming a file, refused before decoding")
        << "naming.svg" << 0 << qint64(0) << jpeg;
}

// Files whose decoding holds more than their first image's 32-bit pixels, for
// jobNeedsItsLargerSize. Qt's ICO reader reads a PNG entry that ends.
void TestKRConvertThread::writeCountingFixtures()
{
    const QByteArray end = ImageBytes::pngChunk("IEND", {});
    const QByteArray largePng = ImageBytes::pngHeader(QSize(17000, 17000)) + end;
    krtest::writeFile(input("deep.png"),
                      ImageBytes::encoded(
                          filled(100, 50, Qt::red).convertToFormat(QImage::Format_RGBA64), "PNG"));
    krtest::writeFile(input("deep-large.png"), ImageBytes::pngHeader(QSize(12000, 12000), 16));
    krtest::writeFile(input("large-page.tif"),
                      ImageBytes::tiffDirectories({ { { 10, 10 } }, { { 40, 40 } } }));
    krtest::writeFile(
        input("deep.tif"),
        ImageBytes::tiffDirectories({ { { 10, 10 } }, { { 40, 40 }, 1, 0, {}, false, 16 } }));
    krtest::writeFile(input("rgb-strip.tif"), ImageBytes::tiffDirectories({ { { 40, 40 }, 3 } }));
    constexpr int rgb = 2;
    constexpr int lzw = 5;
    krtest::writeFile(input("deep-rgb.tif"),
                      ImageBytes::tiffDirectories(
                          { { { 10, 10 } }, { { 40, 40 }, 3, 0, {}, false, 16, rgb, lzw } }));
    const QByteArray smallPng = ImageBytes::encoded(filled(16, 16, Qt::red), "PNG");
    krtest::writeFile(
        input("icon.ico"),
        ImageBytes::ico({ { 16, 16, smallPng },
                          { 0, 0, ImageBytes::encoded(filled(100, 50, Qt::red), "PNG") } }));
    krtest::writeFile(input("large.ico"),
                      ImageBytes::ico({ { 16, 16, smallPng }, { 0, 0, largePng } }));
    krtest::writeFile(
        input("large.cur"),
        ImageBytes::ico({ { 16, 16, smallPng }, { 0, 0, largePng } }).replace(2, 1, "\2"));
    // Object 1: a 10 x 10 RGBA image.
    const QByteArray object = ImageBytes::pngChunk("DEFI", QByteArray("\0\1", 2))
        + ImageBytes::pngHeader(QSize(10, 10)).mid(8);
    const auto magnification = [](int factor) {
        return ImageBytes::pngChunk("MAGN",
                                    QByteArray("\0\1\0\1\1", 5) + char(factor >> 8) + char(factor));
    };
    krtest::writeFile(input("magnified.mng"),
                      ImageBytes::mngOfChunks(QSize(16, 16), object + magnification(10)));
    krtest::writeFile(input("magnified-large.mng"),
                      ImageBytes::mngOfChunks(QSize(16, 16), object + magnification(1700)));
    QByteArray clones = object;
    for (const char id : { '\2', '\3', '\4' })
        clones += ImageBytes::pngChunk("CLON", QByteArray("\0\1\0", 3) + id);
    krtest::writeFile(input("cloned.mng"), ImageBytes::mngOfChunks(QSize(16, 16), clones));
    for (const char *format : { "bmp", "pbm", "pgm", "ppm", "xbm", "xpm", "wbmp", "webp" })
        QVERIFY(QImageWriter(input(QStringLiteral("still.%1").arg(format)), format)
                    .write(filled(40, 30, Qt::red)));
    // An uncompressed 32-bit Targa, its origin at the top left, with the footer of version 2.0
    // that Qt's reader asks for.
    QByteArray targa("\0\0\2\0\0\0\0\0\0\0\0\0", 12);
    EndianBytes::appendLittle<quint16>(targa, 40);
    EndianBytes::appendLittle<quint16>(targa, 30);
    targa.append("\x20\x28", 2);
    krtest::writeFile(input("still.tga"),
                      targa + QByteArray(40 * 30 * 4, '\x7f') + QByteArray(8, '\0')
                          + QByteArray("TRUEVISION-XFILE.\0", 18));
    krtest::writeFile(input("progressive.jpg"),
                      ImageBytes::progressiveJpeg(filled(40, 30, Qt::red)));
    krtest::writeFile(input("camera.dng"),
                      DngWriter::dngFile(
                          { filled(64, 48, Qt::red), 1, DngWriter::Preview::Jpeg, QSize(32, 24) }));
    krtest::writeFile(input("two.heic"), twoHeifImages());
    krtest::writeFile(input("grid.heic"),
                      HeifWriter::gridFile(HeifWriter::heicFile({ filled(512, 512, Qt::red) }), 32,
                                           32, QSize(16383, 16383), QSize(64, 64)));
    krtest::writeFile(input("drawing.svg"), ImageBytes::svgEmbedding(QSize(40, 30), smallPng));
    krtest::writeFile(input("embedding.svg"), ImageBytes::svgEmbedding(QSize(16, 16), largePng));
    QVERIFY(filled(40, 30, Qt::red).save(input("picture.png")));
    krtest::writeFile(input("naming.svg"), ImageBytes::svg(QSize(40, 30), "picture.png"));
}

// What a worker reserves for a file before decoding it.
void TestKRConvertThread::jobNeedsItsLargerSize()
{
    QFETCH(QString, name);
    QFETCH(int, percentage);
    QFETCH(qint64, pixels);
    QFETCH(int, format);
    QVERIFY(filled(40, 30, Qt::red).save(input("photo.jpg")));
    krtest::writeFile(input("screen.gif"),
                      QByteArray::fromBase64("AAD///8JACBmdHkA/yz+/wEDAYMAAAAANGY="));
    krtest::writeFile(input("broken.png"), "\x89PNG\r\n\x1a\n not really");
    krtest::writeFile(input("strip.tif"), ImageBytes::tiffDirectories({ { { 3, 3 }, 5 } }));
    krtest::writeFile(input("pages.tif"),
                      ImageBytes::tiffDirectories({ { { 10, 10 } }, { { 4, 4 }, 64 } }));
    krtest::writeFile(input("samples.tif"),
                      ImageBytes::tiffDirectories({ ImageBytes::stripsAtTheLimit() }));
    krtest::writeFile(input("page-over.tif"),
                      ImageBytes::tiffDirectories(
                          { { { 4, 4 } }, ImageBytes::stripsOverTheLimit(), { { 4, 4 } } }));
    QVERIFY(QImageWriter(input("icon.icns"), "icns").write(filled(64, 64, Qt::red)));
    krtest::writeFile(input("jpeg2000.icns"),
                      ImageBytes::icns({ { "ic09", QByteArray("\xff\x4f\xff\x51", 4) } }));
    const QImage frame = filled(20, 10, Qt::red);
    krtest::writeFile(input("small.mng"), ImageBytes::mng(frame.size(), frame));
    krtest::writeFile(input("wide.mng"), ImageBytes::mng(QSize(70000, 2), frame));
    krtest::writeFile(input("large.mng"), ImageBytes::mng(QSize(17000, 17000), frame));
    krtest::writeFile(input("large.icns"),
                      ImageBytes::icns({ { "ic10", ImageBytes::pngHeader(QSize(17000, 17000)) } }));
    const QByteArray largePng = ImageBytes::pngHeader(QSize(17000, 17000));
    krtest::writeFile(input("large-mng.gif"), ImageBytes::mng(QSize(17000, 17000), frame));
    krtest::writeFile(input("large-icns.gif"), ImageBytes::icns({ { "ic10", largePng } }));
    QVERIFY(QFile::copy(input("photo.jpg"), input("photo.gif")));
    // A screen of 30 x 20 around a frame of 1 x 1.
    krtest::writeFile(input("screen.png"),
                      ImageBytes::gif(1, -1).replace(6, 4, QByteArray("\x1e\0\x14\0", 4)));
    krtest::writeFile(
        input("embedded.mng"),
        ImageBytes::mngOfChunks(QSize(16, 16), ImageBytes::pngHeader(QSize(100, 50)).mid(8)));
    krtest::writeFile(input("embedded-large.mng"),
                      ImageBytes::mngOfChunks(QSize(16, 16), largePng.mid(8)));
    krtest::writeFile(
        input("container.icns"),
        ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries({ { "ic10", largePng } }) } }));
    krtest::writeFile(
        input("many.icns"),
        ImageBytes::icns(QVector<QPair<QByteArray, QByteArray>>(1100, { "is32", "\x80" })
                         << QPair<QByteArray, QByteArray>("ic10", largePng)));
    krtest::writeFile(input("wide.icns"),
                      ImageBytes::icns({ { "is32", "\x80" },
                                         { "ic10", ImageBytes::pngHeader(QSize(16400, 16)) } }));
    krtest::writeFile(input("no-screen.gif"),
                      ImageBytes::gif(1, -1).replace(6, 4, QByteArray(4, '\0')));
    krtest::writeFile(input("top-down.bmp"),
                      ImageBytes::bitmap(QSize(40, -30), 24, 0, {}, QByteArray(40 * 3 * 30, 'x')));
    krtest::writeFile(input("junk.png"), "no image format starts like this");
    writeCountingFixtures();
    QVERIFY(QFile::copy(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"),
                        input("refused.webp")));
    for (const char *size :
         { "16383x16", "16384x16", "16x16384", "65500x16", "65501x16", "16x16", "15x64" })
        krtest::writeFile(input(size + QStringLiteral(".krsized")), size);
    m_settings.resizeEnabled = percentage > 0;
    m_settings.resizeMode = KRConvertSettings::ByPercentage;
    m_settings.resizePercentage = percentage;
    m_settings.enlargeSmall = true;
    m_settings.format = format;
    // libmng keeps the chunks it reads: an MNG read counts its file beside the rows' pixels.
    const qint64 file = pixels > 0 && name.endsWith(".mng") ? QFileInfo(input(name)).size() : 0;
    QCOMPARE(KRConvertJob(input(name), m_settings).open(), pixels + (file + 3) / 4);
}

// A reader that cannot decode smaller decodes whole and QImageReader scales the result, as for a
// thumbnail: the check after decoding sees what was decoded, 65536 x 256 here, not 240 x 1.
// Qt's GIF reader hands each frame on sharing the screen it composes the frames on: a file of
// several frames keeps that screen beside each frame converted. One of one frame lets it go.
// It keeps beside the screen what a frame to be restored covers, its first 1 x 1 frame here: a
// GIF of 4000 x 2666 whose frames cover its screen, the first restored, held 12.2 bytes a pixel
// converted to JPEG, counted at 9.25 without the area.
void TestKRConvertThread::conversionHoldsTheCanvasOfSeveralFrames()
{
    const QByteArray screen("\x40\0\x30\0", 4); // 64 x 48
    krtest::writeFile(input("one.gif"), ImageBytes::gif(1, -1).replace(6, 4, screen));
    krtest::writeFile(input("two.gif"), ImageBytes::gif(2, -1).replace(6, 4, screen));
    const int firstDisposal = 22;
    krtest::writeFile(
        input("restoring.gif"),
        ImageBytes::gif(2, -1).replace(6, 4, screen).replace(firstDisposal, 1, "\x0c"));
    KRConvertJob one(input("one.gif"), m_settings);
    KRConvertJob two(input("two.gif"), m_settings);
    KRConvertJob restoring(input("restoring.gif"), m_settings);
    QCOMPARE(one.open(), two.open());
    QCOMPARE(two.conversionPixels() - one.conversionPixels(), qint64(64 * 48));
    restoring.open();
    QCOMPARE(restoring.conversionPixels() - two.conversionPixels(), qint64(1));
}

// Qt's TIFF reader maps the file, and the pages it has read stay resident until it is done: a
// TIFF of five 6000 x 4000 pages, 85 MB, held 70 MB more converted than one page of them.
void TestKRConvertThread::conversionHoldsAMappedFile()
{
    QVERIFY(filled(64, 48, Qt::red).save(input("picture.tif")));
    krtest::writeFile(input("padded.tif"),
                      krtest::readFile(input("picture.tif")) + QByteArray(4000, '\0'));
    KRConvertJob picture(input("picture.tif"), m_settings);
    KRConvertJob padded(input("padded.tif"), m_settings);
    QCOMPARE(picture.open(), padded.open());
    QCOMPARE(padded.conversionPixels() - picture.conversionPixels(), qint64(1000));
}

// LibRaw holds 19 bytes a pixel of the output beside the file while it decodes raw data (the
// corpus's Canon and DNG files held 18.0 to 18.6, and 4 were counted), beyond the decoding budget:
// a camera file of 100 MP, 2 GB, still converts, alone.
void TestKRConvertThread::conversionHoldsLibRawsBuffers()
{
    krtest::writeFile(input("camera.dng"),
                      DngWriter::dngFile(
                          { filled(64, 48, Qt::red), 1, DngWriter::Preview::Jpeg, QSize(32, 24) }));
    KRConvertJob camera(input("camera.dng"), m_settings);
    QCOMPARE(camera.open(), qint64(64 * 48));
    const qint64 allocator = 64 * 48 / 4;
    const qint64 held = 64 * 48 * 19 + QFileInfo(input("camera.dng")).size() + allocator;
    QCOMPARE(camera.conversionPixels(), (held + 3) / 4);
}

// Photographs of 100 MP that convert within twice the budget, and so run alone. A still's reader
// is let go before its frame is converted: the file Qt's TIFF reader maps is not held beside the
// writer, and an animation writer's canvases are not yet made while the only frame decodes.
// Measured at 11600 x 8640, peak resident MiB, each written by 8246c52: an
// uncompressed 8-bit TIFF to WebP (8246c52: 2465, with copies since let go), a 16-bit one to GIF
// (2571; as LZW here 1999) and a progressive 4:4:4 JPEG to WebP (2567; decoding alone 1004, a
// baseline one written at 1797).
void TestKRConvertThread::largeStillConvertsAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("an uncompressed TIFF to WebP") << "scan.tif" << int(KRConvertSettings::Webp);
    QTest::newRow("an uncompressed TIFF of 16-bit samples to GIF")
        << "deep-scan.tif" << int(KRConvertSettings::Gif);
    QTest::newRow("a progressive JPEG in 4:4:4 to WebP")
        << "progressive-444.jpg" << int(KRConvertSettings::Webp);
}

void TestKRConvertThread::largeStillConvertsAlone()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    constexpr int rgb = 2;
    constexpr int uncompressed = 1;
    const QSize photo(11600, 8640);
    const auto writeTiff = [&](const QString &tiff, int bitsPerSample) {
        QFile file(input(tiff));
        // Its strips are the header's first byte; the file is as long as its samples, sparse.
        return file.open(QIODevice::WriteOnly)
            && file.write(ImageBytes::tiffDirectories(
                   { { photo, 3, 16, {}, false, bitsPerSample, rgb, uncompressed } }))
            > 0
            && file.resize(qint64(photo.width()) * photo.height() * 3 * bitsPerSample / 8 + 4096);
    };
    QVERIFY(writeTiff("scan.tif", 8));
    QVERIFY(writeTiff("deep-scan.tif", 16));
    QByteArray jpeg = ImageBytes::progressiveJpeg(filled(16, 16, Qt::red), photo);
    const int frame = jpeg.indexOf(QByteArray("\xff\xc2", 2));
    QVERIFY(frame >= 0);
    jpeg[frame + 11] = '\x11'; // the first component sampled 1 x 1, as the other two: 4:4:4
    krtest::writeFile(input("progressive-444.jpg"), jpeg);
    m_settings.format = format;
    KRConvertJob job(input(name), m_settings);
    QVERIFY(job.open() >= qint64(photo.width()) * photo.height());
    QVERIFY2(job.conversionPixels() > KRImageLimits::maxImagePixels,
             "counted within the budget: the row no longer tells");
    QVERIFY2(!job.refusesPast(2 * KRImageLimits::maxImagePixels),
             qPrintable(QString::number(job.conversionPixels() * 4) + " bytes counted"));
}

void TestKRConvertThread::readSeesWhatWasDecoded()
{
    QImageReader reader(krtest::writeFile(input("wide.krunsized"), "65536x256"));
    reader.setScaledSize(QSize(240, 1));
    const KRLogCapture log;
    QVERIFY(KRImageLimits::readWithinLimit(reader).isNull());
    QCOMPARE(log.messages().filter("Image too large:").size(), 1);
    krtest::writeFile(input("small.krunsized"), "480x2");
    QImageReader small(input("small.krunsized"));
    small.setScaledSize(QSize(240, 1));
    QCOMPARE(KRImageLimits::readWithinLimit(small).size(), QSize(240, 1));
}

void TestKRConvertThread::jobMeasuresAPhotoUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("pixels");
    const int jpeg = KRConvertSettings::Jpeg;
    const int webp = KRConvertSettings::Webp;
    QTest::newRow("40 x 30 as stored, to 100 wide") << 1 << 100 << jpeg << qint64(100 * 75);
    QTest::newRow("40 x 30 on its side, to 100 wide") << 6 << 100 << jpeg << qint64(100 * 133);
    QTest::newRow("40 x 30 as stored, to 13000 wide, WebP")
        << 1 << 13000 << webp << qint64(13000) * 9750;
    QTest::newRow("40 x 30 on its side, to 13000 wide: higher than WebP holds")
        << 6 << 13000 << webp << qint64(0);
}

// The engine gets the photograph upright (EXIF orientation applied), and sizes it from there.
void TestKRConvertThread::jobMeasuresAPhotoUpright()
{
    QFETCH(int, orientation);
    QFETCH(int, width);
    QFETCH(int, format);
    QFETCH(qint64, pixels);
    const QString path = krtest::writeFile(
        input("photo.jpg"), ImageBytes::jpegWithOrientation(filled(40, 30, Qt::red), orientation));
    m_settings.resizeEnabled = true;
    m_settings.resizeMode = KRConvertSettings::ByWidth;
    m_settings.resizeWidth = width;
    m_settings.enlargeSmall = true;
    m_settings.format = format;
    QCOMPARE(KRConvertJob(path, m_settings).open(), pixels);
}

void TestKRConvertThread::readersSecondImageIsCounted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    const QImage picture = filled(40, 30, Qt::red);
    const int jpeg = KRConvertSettings::Jpeg;
    const QStringList orientations { "mirrored",
                                     "upside down",
                                     "flipped",
                                     "transposed",
                                     "turned a quarter clockwise",
                                     "transversed",
                                     "turned a quarter anticlockwise" };
    for (int orientation = 2; orientation <= 8; ++orientation)
        QTest::addRow("a JPEG %s (%d)", qPrintable(orientations.at(orientation - 2)), orientation)
            << "photo.jpg" << ImageBytes::jpegWithOrientation(picture, orientation) << jpeg;
    QImage profiled = picture;
    profiled.setColorSpace(QColorSpace::DisplayP3);
    const QByteArray webp = ImageBytes::encoded(profiled, "webp");
    QTest::newRow("a lossy WebP with a colour profile, to JPEG")
        << "profile.webp" << webp << jpeg;
    QTest::newRow("a lossy WebP with a colour profile, to PNG")
        << "profile.webp" << webp << int(KRConvertSettings::Png);
}

// Readers that make a second 32-bit image beside the one they decode, both held at once. At full
// size Qt's JPEG reader turns or mirrors a photograph upright into a new image beside the memory it
// decoded into: a 100 MP JPEG on its side or upside down held 785 MiB converted to JPEG, counted
// 502 MiB, and eight 48 MP phone photographs on their side peaked at 1611 MiB at eight threads,
// within a budget of 1024 MiB. Qt's WebP reader copies a lossy still whole to give it the colour
// profile it carries, as photographs exported with one do: a 48 MP one peaked at 422 MiB
// converted to JPEG, counted 244 MiB, and at 419 MiB to PNG, counted 267 MiB; without the profile
// it peaked at 239 MiB. 8246c52 held the same or more.
void TestKRConvertThread::readersSecondImageIsCounted()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QVERIFY(!name.endsWith(".webp") || (bytes.contains("ICCP") && !bytes.contains("VP8L")));
    const QString path = krtest::writeFile(input(name), bytes);
    m_settings.resizeEnabled = false;
    m_settings.format = format;
    KRConvertJob job(path, m_settings);
    QVERIFY(job.open() >= 40 * 30);
    QVERIFY2(job.conversionPixels() >= 2 * 40 * 30,
             qPrintable(QString::number(job.conversionPixels()) + " pixels counted"));
}

void TestKRConvertThread::iconAndMngFilesConvert_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QImage frame = filled(20, 10, Qt::red);
    QTest::newRow("an MNG") << "anim.mng" << ImageBytes::mng(frame.size(), frame);
    QTest::newRow("an ICNS icon") << "icon.icns"
                                  << ImageBytes::icns(
                                         { { "ic07", ImageBytes::encoded(frame, "PNG") } });
}

// Measured from their headers, sound files of these formats are read by Qt's readers as before.
void TestKRConvertThread::iconAndMngFilesConvert()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    m_settings.format = KRConvertSettings::Png;
    QVERIFY(writeBytes(input(name), bytes));
    QVERIFY(runBatch({ input(name) }).failed.isEmpty());
    const QImage written(output(QFileInfo(name).completeBaseName() + ".png"));
    QCOMPARE(written.size(), QSize(20, 10));
    QVERIFY(similar(written.pixelColor(10, 5), Qt::red));
}

void TestKRConvertThread::decodesStayWithinThePixelBudget_data()
{
    QTest::addColumn<QStringList>("suffixes");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mostAtOnce");
    const QStringList known = QVector<QString>(16, "krsized").toList();
    QStringList oneUnknown = known;
    oneUnknown[1] = "krunsized";
    const int jpeg = KRConvertSettings::Jpeg;
    QTest::newRow("known sizes") << known << jpeg << 2;
    QTest::newRow("an unknown size") << oneUnknown << jpeg << 2;
    // The BMP it encodes in memory first is twice the image: each conversion passes the room.
    QTest::newRow("known sizes to BMP, whose writer holds the file, alone")
        << known << int(KRConvertSettings::Bmp) << 1;
    // The encoder's dictionary alone passes twice the budget: each file is refused.
    QTest::newRow("known sizes to GIF, whose encoder holds more than twice the budget, refused")
        << known << int(KRConvertSettings::Gif) << 0;
}

// With room for the conversions of two of the images to JPEG, eight workers decode two at a time,
// a file whose size is not known before decoding alone, and a file whose conversion to another
// format passes the room alone, or not at all past twice the room. Decodes wait until the run
// can start no more.
void TestKRConvertThread::decodesStayWithinThePixelBudget()
{
    QFETCH(QStringList, suffixes);
    QFETCH(int, format);
    QFETCH(int, mostAtOnce);
    QStringList files;
    for (int index = 0; index < suffixes.size(); ++index) {
        const QString name = QStringLiteral("f%1.").arg(index, 2, 10, QChar('0'));
        files << krtest::writeFile(input(name + suffixes.at(index)), "32x32");
    }
    const int threads = 8;
    KRConvertThread thread(files, &m_settings, new KRConvertEngine(&m_settings));
    thread.setThreadCount(threads);
    KRConvertJob one(files.constFirst(), m_settings);
    one.open();
    thread.setPixelBudget(2 * one.conversionPixels());
    m_settings.format = format;
    const KRLogCapture log;
    decodeProbe.start();
    std::atomic_bool ended { false };
    const auto cleanUp = qScopeGuard([&] {
        decodeProbe.letGo(false);
        thread.wait();
    });
    startWithEndFlag(thread, ended);
    while (!ended) {
        QTRY_VERIFY_WITH_TIMEOUT(ended || decodeProbe.held() + thread.stalledWorkers() == threads,
                                 patience);
        decodeProbe.letGo();
    }
    QCOMPARE(decodeProbe.mostAtOnce(), mostAtOnce);
    QVERIFY(!decodeProbe.unsizedShared());
    const int refused = log.messages().filter("Image too large:").size();
    QCOMPARE(refused, mostAtOnce > 0 ? 0 : int(files.size()));
    QCOMPARE(outputFiles().size(), files.size() - refused);
}

void TestKRConvertThread::slowFileKeepsLaterFilesFewAhead_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("two threads") << 2;
    QTest::newRow("four threads") << 4;
}

// The first input is a named pipe: its worker waits in open() until the test lets it go. The other
// workers meanwhile convert later files, into working files, but only a few ahead of it.
void TestKRConvertThread::slowFileKeepsLaterFilesFewAhead()
{
    QFETCH(int, threads);
    const QString pipe = input("pipe.png");
    QVERIFY(krtest::makePipe(pipe));
    QStringList files { pipe };
    for (int index = 1; index < 16; ++index) {
        files << input(QStringLiteral("s%1.png").arg(index));
        QVERIFY(filled(20, 20, Qt::blue).save(files.last()));
    }
    QVERIFY(filled(20, 20, Qt::red).save(input("still.png")));
    KRConvertThread thread(files, &m_settings, new KRConvertEngine(&m_settings));
    thread.setThreadCount(threads);
    krtest::PipeWriter writer(pipe);
    std::atomic_bool ended { false };
    // Once its worker has the pipe open, the pipe gives way to a still of the same name.
    const auto letPipeGo = [&] {
        const bool opened = QTest::qWaitFor([&] { return writer.open(); }, patience);
        const bool replaced = writer.replaceAndClose(input("still.png"));
        const bool over = QTest::qWaitFor([&] { return bool(ended); }, patience);
        return thread.wait(patience) && opened && replaced && over;
    };
    auto cleanUp = qScopeGuard(letPipeGo);
    startWithEndFlag(thread, ended);
    QTRY_VERIFY_WITH_TIMEOUT(thread.stalledWorkers() == threads - 1, patience);
    const int ahead = krtest::workingFilesIn(m_settings.outputDir).size();
    cleanUp.dismiss();
    QVERIFY(letPipeGo());
    QVERIFY2(ahead >= threads - 1 && ahead < 2 * threads,
             qPrintable(QStringLiteral("%1 files converted ahead").arg(ahead)));
    QCOMPARE(outputFiles().size(), files.size());
}

void TestKRConvertThread::oneAndFourThreadsAgree_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("resizeWidth");
    QTest::addColumn<QString>("inFolder");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("jpeg, overwrite off, resized")
        << int(KRConvertSettings::Jpeg) << false << QString() << 24 << "in"
        << QStringList { "b.jpg" }
        << QStringList { "a.jpg",      "a_1.jpg",    "a_2.jpg",    "anim_1.jpg",
                         "anim_2.jpg", "anim_3.jpg", "anim_4.jpg", "b.jpg",
                         "b_1.jpg",    "c.jpg",      "self.jpg",   "self_1.jpg" };
    QTest::newRow("jpeg, overwrite on")
        << int(KRConvertSettings::Jpeg) << true << QString() << 0 << "in" << QStringList { "b.jpg" }
        << QStringList { "a.jpg",      "anim_1.jpg", "anim_2.jpg", "anim_3.jpg",
                         "anim_4.jpg", "b.jpg",      "c.jpg",      "self.jpg" };
    QTest::newRow("png, new name, overwrite off")
        << int(KRConvertSettings::Png) << false << QString("trip") << 0 << "in"
        << QStringList { "trip_4.png", "trip_5_2.png" }
        << QStringList { "self.png",     "trip_3.png",   "trip_4.png",     "trip_4_1.png",
                         "trip_5_1.png", "trip_5_2.png", "trip_5_2_1.png", "trip_5_3.png",
                         "trip_5_4.png", "trip_6.png",   "trip_7.png",     "trip_8.png" };
    QTest::newRow("gif, overwrite on")
        << int(KRConvertSettings::Gif) << true << QString() << 0 << "in" << QStringList { "b.gif" }
        << QStringList { "a.gif", "anim.gif", "b.gif", "c.gif", "self.gif" };
    QTest::newRow("webp, overwrite off")
        << int(KRConvertSettings::Webp) << false << QString() << 0 << "in" << QStringList()
        << QStringList { "a.webp", "a_1.webp", "a_2.webp",  "anim.webp",
                         "b.webp", "c.webp",   "self.webp", "self_1.webp" };
    QTest::newRow("jpeg in place, overwrite on")
        << int(KRConvertSettings::Jpeg) << true << QString() << 0 << "out"
        << QStringList { "b.jpg" }
        << QStringList { "a.bmp",      "a.jpg",      "a.png",      "anim.gif", "anim_1.jpg",
                         "anim_2.jpg", "anim_3.jpg", "anim_4.jpg", "b.jpg",    "b.png",
                         "broken.png", "c.jpg",      "self.jpg" };
    QTest::newRow("jpeg in place, overwrite off, resized")
        << int(KRConvertSettings::Jpeg) << false << QString() << 24 << "out"
        << QStringList { "b.jpg" }
        << QStringList { "a.bmp",    "a.jpg",      "a.png",      "a_1.jpg",    "a_2.jpg",
                         "anim.gif", "anim_1.jpg", "anim_2.jpg", "anim_3.jpg", "anim_4.jpg",
                         "b.jpg",    "b.png",      "b_1.jpg",    "broken.png", "c.jpg",
                         "c_1.jpg",  "self.jpg",   "self_1.jpg" };
    QTest::newRow("webp in place, new name, overwrite on")
        << int(KRConvertSettings::Webp) << true << QString("trip") << 0 << "out"
        << QStringList { "trip_4.webp" }
        << QStringList { "a.bmp",       "a.png",       "anim.gif",    "b.png",       "broken.png",
                         "c.jpg",       "self.webp",   "trip_3.webp", "trip_4.webp", "trip_5.webp",
                         "trip_6.webp", "trip_7.webp", "trip_8.webp" };
}

// Converting several files at once changes nothing but the time: the same names, numbers,
// bytes and signals as one file after another.
void TestKRConvertThread::oneAndFourThreadsAgree()
{
    QFETCH(int, format);
    QFETCH(bool, overwrite);
    QFETCH(QString, newName);
    QFETCH(int, resizeWidth);
    QFETCH(QString, inFolder);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);
    m_settings.format = format;
    m_settings.overwrite = overwrite;
    m_settings.newName = newName;
    m_settings.startNumber = 3;
    m_settings.resizeWidth = resizeWidth;
    QList<QMap<QString, QByteArray>> outputs;
    QList<QStringList> events;
    for (const int threads : { 1, 4 }) {
        const QString root = m_dir->filePath(QString::number(threads));
        const QStringList files
            = writeMixedBatch(root, inFolder, m_settings.fileSuffix(), existing);
        m_settings.outputDir = root + "/out";
        BatchRecord record = runBatch(files, threads);
        QVERIFY(record.failed.contains(files.at(3)));
        outputs << folderBytes(m_settings.outputDir);
        events << record.events.replaceInStrings(root, QString());
        QCOMPARE(outputs.last().keys(), expected);
    }
    QCOMPARE(events.last(), events.first());
    QVERIFY(outputs.last() == outputs.first());
}

void TestKRConvertThread::linkToAnEarlierOutputIsReadAfterIt_data()
{
    addThreadCounts();
}

// The second input is a link to the first file's output: it is read once that output is in place.
void TestKRConvertThread::linkToAnEarlierOutputIsReadAfterIt()
{
    QFETCH(int, threads);
    QVERIFY(filled(1200, 900, Qt::red).save(input("a.png")));
    QVERIFY(filled(40, 30, Qt::blue).save(output("a.png")));
    QVERIFY(QFile::link(output("a.png"), input("link.png")));
    m_settings.format = KRConvertSettings::Png;
    m_settings.overwrite = true;
    QVERIFY(runBatch({ input("a.png"), input("link.png") }, threads).failed.isEmpty());
    const QImage written(output("link.png"));
    QCOMPARE(written.size(), QSize(1200, 900));
    QVERIFY(similar(written.pixelColor(10, 10), Qt::red));
}

void TestKRConvertThread::earlierOutputReachingALaterInput_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("threads");
    for (const int threads : { 1, 4 }) {
        const QString count = QStringLiteral(", %1 threads").arg(threads);
        QTest::addRow("an output name linking to a later input%s", qPrintable(count))
            << QStringList { "out/b.jpg -> ../in/b.jpg" } << true
            << QStringList { "x/b.png", "in/b.jpg" } << threads;
        QTest::addRow("a dangling input link to an earlier output%s", qPrintable(count))
            << QStringList { "in/d.jpg -> ../out/big.jpg" } << false
            << QStringList { "x/big.png", "in/d.jpg" } << threads;
        QTest::addRow("an output name linking to a second name of a later input%s",
                      qPrintable(count))
            << QStringList { "y/h.jpg == in/b.jpg", "out/big.jpg -> ../y/h.jpg" } << true
            << QStringList { "x/big.png", "in/b.jpg" } << threads;
        QTest::addRow("an output name linking through \"..\" after a linked folder%s",
                      qPrintable(count))
            << QStringList { "in/sub/", "x/sublink -> ../in/sub",
                             "out/big.jpg -> ../x/sublink/../b.jpg" }
            << true << QStringList { "x/big.png", "in/b.jpg" } << threads;
        QTest::addRow("an input in the output folder, named in another case%s", qPrintable(count))
            << QStringList { "out/B.JPG == in/b.jpg" } << true
            << QStringList { "x/b.png", "out/B.JPG" } << threads;
    }
}

// An input that an earlier output replaces, or writes or creates through a link, is read as it
// is once that output is in place: the result of converting the files one after another.
void TestKRConvertThread::earlierOutputReachingALaterInput()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, inputs);
    QFETCH(int, threads);
    m_settings.overwrite = overwrite;
    QList<QMap<QString, QByteArray>> trees;
    for (const bool oneByOne : { true, false }) {
        const QString root = m_dir->filePath(oneByOne ? "one-by-one" : "batch");
        writeReachFixture(root, entries);
        m_settings.outputDir = root + "/out";
        QStringList files;
        for (const QString &input : inputs)
            files << root + '/' + input;
        if (oneByOne) {
            for (const QString &file : files)
                QVERIFY(runBatch({ file }, 1).failed.isEmpty());
        } else {
            QVERIFY(runBatch(files, threads).failed.isEmpty());
        }
        trees << krtest::treeSnapshot(root);
    }
    QCOMPARE(trees.last().keys(), trees.first().keys());
    QVERIFY(trees.last() == trees.first());
}

// Links planted under the names the batch gives its working files in the output folder (files
// where unnamed ones cannot be made, and files about to take an output's place) lead nowhere.
void TestKRConvertThread::temporaryFilesNeverFollowALink()
{
    QVERIFY(QDir().mkpath(m_dir->filePath("elsewhere")));
    const QString next = KRWorkingFile::hiddenName(m_settings.outputDir, "jpg");
    const int first = next.section('-', -1).section('.', 0, 0).toInt() + 1;
    for (int n = first; n < first + 500; ++n)
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere/%1.jpg").arg(n)),
                            next.section('-', 0, -2) + '-' + QString::number(n) + ".jpg"));
    QVERIFY(filled(40, 30, Qt::blue).save(output("a.jpg")));
    QVERIFY(filled(60, 50, Qt::red).save(input("a.png")));
    m_settings.overwrite = true;
    QVERIFY(runBatch({ input("a.png") }, 1).failed.isEmpty());
    QCOMPARE(QImage(output("a.jpg")).size(), QSize(60, 50));
    QVERIFY(QDir(m_dir->filePath("elsewhere")).isEmpty());
}

void TestKRConvertThread::killedBatchLeavesNoWorkingFile_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("new outputs") << false;
    QTest::newRow("outputs replacing files, overwrite on") << true;
}

// A batch ended as a crash or kill -9 ends it, while its workers hold finished outputs, leaves no
// working file in the output folder: they have no names there. Files the outputs were to replace
// stay as they were; the one output about to take a file's place has a hidden name then, for
// the exchange, and that one stays.
void TestKRConvertThread::killedBatchLeavesNoWorkingFile()
{
    QFETCH(bool, replacing);
    QStringList arguments { m_settings.outputDir };
    if (replacing)
        arguments.prepend("--overwrite");
    QStringList standing;
    for (int index = 0; index < 4; ++index) {
        arguments << input(QStringLiteral("k%1.png").arg(index));
        QVERIFY(noisy(64, 48, quint32(index)).save(arguments.last()));
        if (replacing) {
            standing << QStringLiteral("k%1.png").arg(index);
            QVERIFY(filled(40, 30, Qt::blue).save(output(standing.last())));
        }
    }
    QProcess batch;
    batch.start(KR_HELD_BATCH, arguments);
    QVERIFY(batch.waitForStarted(patience));
    QString said;
    while (!said.contains("placing") && batch.waitForReadyRead(patience))
        said += QString::fromLatin1(batch.readAllStandardOutput());
    QVERIFY2(said.contains("placing"), qPrintable(said + batch.readAllStandardError()));
    batch.kill();
    QVERIFY(batch.waitForFinished(patience));
    const QStringList left = outputFiles();
    const QStringList hidden = left.filter(QRegularExpression(QStringLiteral("^\\.")));
    QCOMPARE(hidden.size(), replacing ? 1 : 0);
    QCOMPARE(left.size() - hidden.size(), standing.size());
    for (const QString &file : std::as_const(standing))
        QCOMPARE(QImage(output(file)).size(), QSize(40, 30));
}

// The name an output is given holds it whole from the moment it appears, on a file system in user
// space too, which makes no unnamed working files: a batch killed the moment a name appears leaves
// no part of an output under it. A working file's own hidden name may stay there.
void TestKRConvertThread::killedBatchLeavesEveryNameWholeOrFree()
{
    KR_REQUIRE_ROOT("needs root to mount a file system in user space");
    const krtest::PrivateMount fuse(m_settings.outputDir, "fuse");
    if (!fuse.error().isEmpty())
        KR_ROOT_ROW_CANNOT_RUN(fuse.error());
    QStringList arguments { "--unheld", m_settings.outputDir };
    for (int index = 0; index < 6; ++index) {
        arguments << input(QStringLiteral("k%1.png").arg(index));
        QVERIFY(noisy(1200, 900, quint32(index)).save(arguments.last()));
    }
    const int watch = inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([&] { ::close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(m_settings.outputDir).constData(),
                              IN_CREATE | IN_MOVED_TO)
            >= 0);
    QProcess batch;
    batch.start(KR_HELD_BATCH, arguments);
    QVERIFY(batch.waitForStarted(patience));
    QVERIFY(waitForVisibleName(watch));
    ::kill(pid_t(batch.processId()), SIGKILL);
    QVERIFY(batch.waitForFinished(patience));
    const QStringList named = outputFiles().filter(QRegularExpression(QStringLiteral("^[^.]")));
    QVERIFY(!named.isEmpty());
    for (const QString &name : named)
        QVERIFY2(QImage(output(name)).size() == QSize(1200, 900), qPrintable(name + " is cut"));
}

void TestKRConvertThread::newOutputTakesItsModeFromTheUmask_data()
{
    krtest::addUmaskRows();
}

// A new output stands as any file a program makes there: its mode is what the umask leaves of
// 0666, however privately it was written.
void TestKRConvertThread::newOutputTakesItsModeFromTheUmask()
{
    QFETCH(uint, umask);
    QFETCH(QString, mount);
    std::unique_ptr<krtest::PrivateMount> mounted;
    if (!mount.isEmpty()) {
        KR_REQUIRE_ROOT("needs root to mount a file system");
        mounted = std::make_unique<krtest::PrivateMount>(m_settings.outputDir, mount);
        if (!mounted->error().isEmpty())
            KR_ROOT_ROW_CANNOT_RUN(mounted->error());
    }
    QVERIFY(noisy(64, 48, 1).save(input("m.png")));
    const krtest::Umask mask(umask);
    QCOMPARE(runBatch({ input("m.png") }).failed, QStringList());
    QCOMPARE(krtest::identityOf(output("m.jpg")).mode & 07777, 0666 & ~umask);
}

void TestKRConvertThread::nameTooLongFailsTheFile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite off") << false;
    QTest::newRow("overwrite on") << true;
}

// A name the file system cannot hold fails its file; no other name would fare better.
void TestKRConvertThread::nameTooLongFailsTheFile()
{
    QFETCH(bool, overwrite);
    QVERIFY(filled(60, 50, Qt::red).save(input("a.png")));
    QVERIFY(filled(60, 50, Qt::red).save(input("b.png")));
    m_settings.overwrite = overwrite;
    m_settings.renameEnabled = true;
    m_settings.prefix = QString(300, 'x');
    const BatchRecord record = runBatch({ input("a.png"), input("b.png") });
    QCOMPARE(record.failed, QStringList({ input("a.png"), input("b.png") }));
    QCOMPARE(outputFiles(), QStringList());
}

void TestKRConvertThread::overwriteWritesThroughALink_data()
{
    addThreadCounts();
}

// An output name that is a link is written through it, as a writer opening the name would: the
// link stays and the file it leads to gets the bytes.
void TestKRConvertThread::overwriteWritesThroughALink()
{
    QFETCH(int, threads);
    QVERIFY(QDir().mkpath(m_dir->filePath("elsewhere")));
    const QString linked = m_dir->filePath("elsewhere/kept.png");
    QVERIFY(filled(40, 30, Qt::blue).save(linked));
    QVERIFY(QFile::link(linked, output("a.png")));
    QVERIFY(filled(60, 50, Qt::red).save(input("a.png")));
    m_settings.format = KRConvertSettings::Png;
    m_settings.overwrite = true;
    QVERIFY(runBatch({ input("a.png") }, threads).failed.isEmpty());
    QVERIFY(QFileInfo(output("a.png")).isSymLink());
    QCOMPARE(QImage(linked).size(), QSize(60, 50));
}

void TestKRConvertThread::outputReachingAFileKeepsIt_data()
{
    krtest::addOutputTargetColumns();
    krtest::addOutputTargetRows(true);
}

// An output name that leads to a file writes that very file, as writing there would: its inode,
// owner, group, mode, access control list and other names stay, it never keeps half an image,
// and a later input that is that file reads what the output left there. Nothing is written
// through a link to a missing file, a folder or a pipe.
void TestKRConvertThread::outputReachingAFileKeepsIt()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, outputFolder);
    QFETCH(bool, overwrite);
    krtest::OutputTargets targets(m_dir->path());
    KR_SKIP_UNAVAILABLE_TARGET(targets);
    KROutputFiles::setBeforePlacing([&](const QString &) { targets.beforePlacing(); });
    const auto reset = qScopeGuard([] { KROutputFiles::setBeforePlacing(nullptr); });
    m_settings.outputDir = targets.path(outputFolder);
    m_settings.overwrite = overwrite;
    m_settings.format = KRConvertSettings::Png;
    krtest::resizeToTargetWidth(m_settings);
    QStringList files;
    for (const QString &input : inputs)
        files << targets.path(input);
    BatchRecord record;
    {
        const auto actor = targets.actor();
        if (actor && !actor->error().isEmpty())
            KR_ROOT_ROW_CANNOT_RUN(actor->error());
        record = runBatch(files);
    }
    QCOMPARE(record.failed.size(), targets.failed() ? 1 : 0);
    targets.verify();
}

void TestKRConvertThread::powerCutLeavesEveryReplacedFileWhole_data()
{
    krtest::addPowerCutRows();
}

// Files a batch wrote are found whole after a power cut, old or new, never empty nor partly new:
// the new bytes reach the disk before they take the old ones' place, or once written into them.
void TestKRConvertThread::powerCutLeavesEveryReplacedFileWhole()
{
    QFETCH(QString, fileSystem);
    QFETCH(bool, committed);
    KR_REQUIRE_ROOT("needs root to mount a file system");
    krtest::PrivateMount disk(m_settings.outputDir, fileSystem);
    if (!disk.error().isEmpty())
        KR_ROOT_ROW_CANNOT_RUN(disk.error());
    QStringList inputs;
    QStringList outputs;
    for (int index = 0; index < 6; ++index) {
        const QString name = QStringLiteral("c%1.png").arg(index);
        inputs << input(name);
        outputs << output(name);
        QVERIFY(noisy(64, 48, quint32(index)).save(inputs.last()));
    }
    const krtest::NamesBeforeCut before(outputs);
    QVERIFY(krtest::syncFileSystem(m_settings.outputDir));
    m_settings.overwrite = true;
    m_settings.format = KRConvertSettings::Png;
    QCOMPARE(runBatch(inputs).failed, QStringList());
    QCOMPARE(disk.cutPower(committed), QString());
    for (const QString &path : std::as_const(outputs))
        QCOMPARE(before.notWhole(path, QSize(64, 48)), QString());
}

void TestKRConvertThread::nameSwappedBeforePlacing_data()
{
    QTest::addColumn<int>("swaps");
    QTest::newRow("once") << 1;
    QTest::newRow("every time") << 0;
}

// Someone who may write into the output folder puts a second name of another file under a
// finished file's name just before it takes the output's place: that file is neither changed nor
// put in the output's place. The output is placed all the same, in place: a name that no longer
// holds the file is not used, and a file made unnamed cannot be named twice.
void TestKRConvertThread::nameSwappedBeforePlacing()
{
    QFETCH(int, swaps);
    const QString third = krtest::writeFile(m_dir->filePath("third"), "another file");
    QCOMPARE(chmod(QFile::encodeName(third).constData(), 0600), 0);
    const krtest::FileIdentity thirdBefore = krtest::identityOf(third);
    QVERIFY(filled(40, 30, Qt::blue).save(output("a.png")));
    QVERIFY(filled(60, 50, Qt::red).save(input("a.png")));
    m_settings.format = KRConvertSettings::Png;
    m_settings.overwrite = true;
    const krtest::NameSwap swap(third, swaps);
    QVERIFY(runBatch({ input("a.png") }, 1).failed.isEmpty());
    QVERIFY(swap.swaps() > 0);
    QCOMPARE(krtest::readFile(third), QByteArray("another file"));
    QCOMPARE(krtest::identityOf(third).inode, thirdBefore.inode);
    QCOMPARE(QImage(output("a.png")).size(), QSize(60, 50));
}

void TestKRConvertThread::stopBetweenFilesKeepsOnlyEarlierFiles_data()
{
    addThreadCounts();
}

// Files converted ahead of the one where the batch stops are dropped with their working files.
void TestKRConvertThread::stopBetweenFilesKeepsOnlyEarlierFiles()
{
    QFETCH(int, threads);
    QStringList files;
    for (int i = 0; i < 8; ++i) {
        files << input(QStringLiteral("s%1.png").arg(i));
        noisy(64, 48, i).save(files.last());
    }
    KRConvertThread thread(files, &m_settings, new KRConvertEngine(&m_settings));
    thread.setThreadCount(threads);
    QStringList events;
    connect(
        &thread, &KRConvertThread::converting, this,
        [&](int index) {
            events << QString::number(index);
            if (index == 3)
                thread.stop();
        },
        Qt::DirectConnection);
    QSignalSpy ended(&thread, &KRConvertThread::convertEnd);
    thread.run();
    QCOMPARE(events, QStringList({ "0", "1", "2", "3" }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(outputFiles(), QStringList({ "s0.jpg", "s1.jpg", "s2.jpg" }));
}

void TestKRConvertThread::stopBetweenFramesLeavesNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("threads");
    QTest::newRow("frames as files, one thread") << int(KRConvertSettings::Jpeg) << 1;
    QTest::newRow("frames as files, four threads") << int(KRConvertSettings::Jpeg) << 4;
    QTest::newRow("animation, one thread") << int(KRConvertSettings::Gif) << 1;
    QTest::newRow("animation, four threads") << int(KRConvertSettings::Webp) << 4;
}

// A stop while a file's frames are read ends that file at once, and nothing of it is left.
void TestKRConvertThread::stopBetweenFramesLeavesNothing()
{
    QFETCH(int, format);
    QFETCH(int, threads);
    const QString path = krtest::writeFile(input("slow.krframes"), "frames");
    m_settings.format = format;
    KRConvertThread thread({ path }, &m_settings, new KRConvertEngine(&m_settings));
    thread.setThreadCount(threads);
    frameProbe.reads = 0;
    frameProbe.onSecondFrame = [&] {
        thread.stop();
    };
    QSignalSpy failed(&thread, &KRConvertThread::convertFailed);
    QSignalSpy ended(&thread, &KRConvertThread::convertEnd);
    thread.run();
    frameProbe.onSecondFrame = nullptr;
    QCOMPARE(frameProbe.reads.load(), 2);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(ended.count(), 1);
    QVERIFY(outputFiles().isEmpty());
}

KR_TEST_MAIN(TestKRConvertThread)
#include "tst_krconvertthread.moc"
