#include "krtestmain.h"

#include "heifwriter.h"
#include "imagebytes.h"
#include "kriconreadthread.h"
#include "krlogcapture.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "krtestimages.h"
#include "krtestmemory.h"
#include "krtestpipe.h"
#include "outofmemoryplugin.h"

#include <QDateTime>
#include <QPixmapCache>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

using krtest::filled;
using krtest::similar;

namespace {

struct Thumbnail
{
    // Shows the thumbnail as long as the result is kept, as a tile does.
    QIcon icon;
    QImage image;
    // The same for results that share their pixmap.
    qint64 pixmapKey = 0;
    int index = -1;
    QSize originalSize;
};

// Where the thumbnail's picture was drawn: the bounds of its pixels that are not transparent.
QRect drawnRect(const QImage &thumbnail)
{
    QRect bounds;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            if (qAlpha(thumbnail.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QByteArray pictureFile(const QString &format, const QSize &size, const QColor &colour)
{
    const QImage picture = filled(size, colour);
    // Qt's reader tells a top-down bitmap's height as stored, negative.
    if (format == "top-down.bmp") {
        const QByteArray bottomUp = ImageBytes::encoded(picture, "BMP");
        return ImageBytes::bitmap({ size.width(), -size.height() }, 24, 0, {}, bottomUp.mid(54));
    }
    if (format == "heic")
        return HeifWriter::heicFile({ picture });
    if (format == "gain-map.heic")
        return HeifWriter::gainMapFile(picture, filled(size / 2, Qt::green));
    return ImageBytes::encoded(picture, format.toLatin1().constData());
}

// Written over the file, or into a new file renamed over it, as editors save.
void save(const QString &path, const QByteArray &bytes, bool renamed)
{
    if (!renamed) {
        krtest::writeFile(path, bytes);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot save %s", qPrintable(path));
}

} // namespace

Q_IMPORT_PLUGIN(OutOfMemoryPlugin)

class TestKRIconReadThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void geometry_data();
    void geometry();
    void turnedJpegKeepsItsStoredSize();
    void unreadableGivesEmptyThumbnail_data();
    void unreadableGivesEmptyThumbnail();
    void screenOfARefusedGifIsNeverLaidOut();
    void abortedBeforeItRunsEmitsNothing();
    void abortedWhileReadingLogsAndEmitsNothing();
    void fiveJobsAtOnceEachGetTheirOwn();
    void wholeReadsTakeTurnsWithinTheBudget();
    void hostileFilesStillGiveAThumbnail();
    void unchangedFileIsNotReadAgain_data();
    void unchangedFileIsNotReadAgain();

private:
    QString fixture(const QString &name, const QByteArray &bytes);
    // Runs the jobs on a pool of five, as the pages do, and collects their results by job.
    QHash<KRIconReadThread *, Thumbnail> runJobs(const QList<KRIconReadThread *> &jobs);
    Thumbnail firstThumbnail(const QString &path, qint64 modified, bool changedBefore);

    QTemporaryDir m_dir;
    std::unique_ptr<KRLogCapture> m_log;
};

void TestKRIconReadThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    fixture("red.png", pictureFile("png", { 40, 30 }, Qt::red));
}

// Every job runs with the log watched: the thumbnail is painted into a pixmap on a pool thread,
// which the platform must allow.
void TestKRIconReadThread::init()
{
    m_log = std::make_unique<KRLogCapture>();
}

void TestKRIconReadThread::cleanup()
{
    QCOMPARE(m_log->count(KRLogCapture::pixmapOutsideGuiThread), 0);
    m_log.reset();
}

QString TestKRIconReadThread::fixture(const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        qFatal("no fixture bytes for %s", qPrintable(name));
    return krtest::writeFile(m_dir.filePath(name), bytes);
}

QHash<KRIconReadThread *, Thumbnail>
TestKRIconReadThread::runJobs(const QList<KRIconReadThread *> &jobs)
{
    QHash<KRIconReadThread *, Thumbnail> results;
    QThreadPool pool;
    pool.setMaxThreadCount(5);
    for (KRIconReadThread *job : jobs) {
        job->setAutoDelete(false);
        connect(job, &KRIconReadThread::readFinished, this,
                [&results, job](const QIcon &icon, int index, QSize originalSize) {
                    QVERIFY(!icon.isNull());
                    QCOMPARE(icon.availableSizes(), QList<QSize> { QSize(240, 240) });
                    const QPixmap pixmap = icon.pixmap(240, 240);
                    results.insert(
                        job, { icon, pixmap.toImage(), pixmap.cacheKey(), index, originalSize });
                });
    }
    for (KRIconReadThread *job : jobs)
        pool.start(job);
    pool.waitForDone();
    QCoreApplication::processEvents();
    return results;
}

void TestKRIconReadThread::geometry_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("drawn");
    // Centred by the icon's rule: half the box less half the picture, each half truncated.
    QTest::newRow("100 x 50, not enlarged") << "png" << QSize(100, 50) << QRect(70, 85, 100, 50);
    QTest::newRow("101 x 51, odd sides") << "png" << QSize(101, 51) << QRect(70, 85, 101, 51);
    QTest::newRow("4000 x 3000, scaled down")
        << "jpg" << QSize(4000, 3000) << QRect(10, 28, 220, 165);
    QTest::newRow("4000 x 10 keeps a line") << "png" << QSize(4000, 10) << QRect(10, 110, 220, 1);
    QTest::newRow("HEIF 100 x 50") << "heic" << QSize(100, 50) << QRect(70, 85, 100, 50);
    QTest::newRow("HEIF 400 x 300") << "heic" << QSize(400, 300) << QRect(10, 28, 220, 165);
    // The picture itself, not its gain map (green, half its size).
    QTest::newRow("HEIF 100 x 50 with a gain map")
        << "gain-map.heic" << QSize(100, 50) << QRect(70, 85, 100, 50);
    QTest::newRow("top-down BMP 400 x 300")
        << "top-down.bmp" << QSize(400, 300) << QRect(10, 28, 220, 165);
}

void TestKRIconReadThread::geometry()
{
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(QRect, drawn);
    const QString path
        = fixture(QStringLiteral("%1x%2.%3").arg(size.width()).arg(size.height()).arg(format),
                  pictureFile(format, size, Qt::red));
    auto *job = new KRIconReadThread(path, 7);
    const auto results = runJobs({ job });
    QCOMPARE(results.size(), 1);
    const Thumbnail &thumbnail = results.value(job);
    QCOMPARE(thumbnail.index, 7);
    QCOMPARE(thumbnail.originalSize, size);
    QCOMPARE(thumbnail.image.size(), QSize(240, 240));
    QCOMPARE(drawnRect(thumbnail.image), drawn);
    QVERIFY(similar(thumbnail.image.pixelColor(drawn.center()), Qt::red));
    delete job;
}

// The picture is shown upright; the size given is that of the stored, unturned picture.
void TestKRIconReadThread::turnedJpegKeepsItsStoredSize()
{
    const QString path
        = fixture("turned.jpg", ImageBytes::jpegWithOrientation(filled({ 64, 48 }, Qt::red), 6));
    auto *job = new KRIconReadThread(path, 0);
    const auto results = runJobs({ job });
    QCOMPARE(results.value(job).originalSize, QSize(64, 48));
    QCOMPARE(drawnRect(results.value(job).image), QRect(96, 78, 48, 64));
    delete job;
}

void TestKRIconReadThread::unreadableGivesEmptyThumbnail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("originalSize");
    QTest::addColumn<int>("refusals");
    const QByteArray junk("not a picture");
    QTest::newRow("size unknown") << "broken.png" << junk << QSize(-1, -1) << 0;
    QTest::newRow("HEIF, size of the null picture") << "broken.heic" << junk << QSize(0, 0) << 0;
    // libheif 1.15 would end the process while decoding it.
    QTest::newRow("HEIF derived image naming a missing item")
        << "derived.heic"
        << krtest::readFile(QFINDTESTDATA("heif/derived-image-missing-reference.heic"))
        << QSize(0, 0) << 0;
    // libheif lays a grid out at the size its data give, whatever its size property declares.
    QTest::newRow("HEIF grid declaring 64 x 64 that lays out 16383 x 16383")
        << "grid.heic"
        << HeifWriter::gridFile(pictureFile("heic", { 16, 16 }, Qt::red), 32, 32,
                                QSize(16383, 16383), QSize(64, 64))
        << QSize(0, 0) << 1;
    // 162 bytes that declare a canvas of 6815760 x 119: refused before anything is decoded.
    QTest::newRow("canvas beyond the pixel limit")
        << "canvas.webp" << krtest::readFile(QFINDTESTDATA("webp-canvas-beyond-pixel-limit.webp"))
        << QSize(6815760, 119) << 1;
    // A small page in strips of 65535 samples a pixel: libtiff would set aside 172 GB for one.
    QTest::newRow("TIFF strips beyond the pixel budget")
        << "strips.tif" << ImageBytes::tiffDirectories({ { { 65535, 900 }, 65535, 40 } })
        << QSize(65535, 900) << 1;
    QTest::newRow("TIFF strips a byte beyond the pixel budget")
        << "over.tif" << ImageBytes::tiffDirectories({ ImageBytes::stripsOverTheLimit() })
        << ImageBytes::stripsOverTheLimit().size << 1;
    // Qt's MNG and ICNS readers tell no size: their headers do, read as those readers read them.
    const QByteArray large = ImageBytes::pngHeader(QSize(17000, 17000));
    QTest::newRow("an MNG named .gif embedding a large image")
        << "embedded.gif" << ImageBytes::mngOfChunks(QSize(16, 16), large.mid(8)) << QSize(-1, -1)
        << 1;
    QTest::newRow("an MNG embedding an image larger than its frame")
        << "embedded.mng" << ImageBytes::mngOfChunks(QSize(16, 16), large.mid(8)) << QSize(-1, -1)
        << 1;
    QTest::newRow("an ICNS holding a large PNG in a container")
        << "container.icns"
        << ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries({ { "ic10", large } }) } })
        << QSize(-1, -1) << 1;
    for (const ImageBytes::NamedFile &file : ImageBytes::decodesOverTheBudget())
        QTest::newRow(qPrintable(file.description)) << file.name << file.bytes << file.size << 1;
    // Qt's ICO reader tells the directory's size, and cannot decode smaller: the thumbnail's
    // read decodes whole, and the check sees that.
    QTest::newRow("an ICO holding a large PNG")
        << "large.ico" << ImageBytes::ico({ { 0, 0, large + ImageBytes::pngChunk("IEND", {}) } })
        << QSize(256, 256) << 1;
    QTest::newRow("a PNG of 16-bit samples over the budget in bytes")
        << "deep.png"
        << ImageBytes::pngHeader(QSize(12000, 12000), 16) + ImageBytes::pngChunk("IDAT", {})
        << QSize(12000, 12000) << 1;
    QTest::newRow("a file whose decoding runs out of memory")
        << "image.krnomemory" << QByteArray("no memory") << QSize(16, 16) << 0;
    // The picture it names would be drawn.
    QTest::newRow("an SVG naming a file")
        << "named.svg" << ImageBytes::svg(QSize(40, 30), m_dir.filePath("red.png")) << QSize(-1, -1)
        << 0;
    // Qt's SVG reader takes an attribute of a prefix never declared like any other.
    QTest::newRow("an SVG naming a file, its xlink prefix undeclared")
        << "undeclared.svg"
        << ImageBytes::svg(QSize(40, 30), m_dir.filePath("red.png"))
               .replace(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"", "")
        << QSize(-1, -1) << 0;
}

void TestKRIconReadThread::unreadableGivesEmptyThumbnail()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, originalSize);
    QFETCH(int, refusals);
    auto *job = new KRIconReadThread(fixture(name, bytes), 0);
    const auto results = runJobs({ job });
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.value(job).originalSize, originalSize);
    QCOMPARE(results.value(job).image.size(), QSize(240, 240));
    QCOMPARE(drawnRect(results.value(job).image), QRect());
    QCOMPARE(m_log->messages().filter("Image too large:").size(), refusals);
    delete job;
}

// As the batch's frame reader: Qt's GIF reader would lay out 1 GiB before refusing the file.
void TestKRIconReadThread::screenOfARefusedGifIsNeverLaidOut()
{
    auto *job
        = new KRIconReadThread(fixture("screen.gif", ImageBytes::gifScreenWithoutImageData()), 0);
    const krtest::ResidentPeak peak;
    if (!peak.valid())
        QSKIP("the peak resident size cannot be set back here");
    const auto results = runJobs({ job });
    QCOMPARE(drawnRect(results.value(job).image), QRect());
    QVERIFY2(peak.growth() < 256 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
    delete job;
}

void TestKRIconReadThread::abortedBeforeItRunsEmitsNothing()
{
    auto *job = new KRIconReadThread(fixture("red.png", pictureFile("png", { 8, 8 }, Qt::red)), 0);
    job->abort();
    QVERIFY(runJobs({ job }).isEmpty());
    QVERIFY(m_log->messages().filter("abort:").isEmpty());
    delete job;
}

// The job reads from a pipe: it has passed its first abort test once it opened the pipe, and
// cannot finish its read before the picture is written.
void TestKRIconReadThread::abortedWhileReadingLogsAndEmitsNothing()
{
    // Made first: while the job waits for the pipe it holds Qt's lock on the image plug-ins.
    const QByteArray picture = pictureFile("png", { 16, 16 }, Qt::red);
    const QString path = m_dir.filePath("slow.png");
    QVERIFY(krtest::makePipe(path));
    KRIconReadThread job(path, 0);
    job.setAutoDelete(false);
    int results = 0;
    connect(&job, &KRIconReadThread::readFinished, this, [&] { ++results; });
    QThreadPool pool;
    pool.start(&job);
    krtest::PipeWriter writer(path);
    QTRY_VERIFY_WITH_TIMEOUT(writer.open(), 20000);
    job.abort();
    QVERIFY(writer.write(picture));
    writer.close();
    pool.waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(results, 0);
    QCOMPARE(m_log->count(QStringLiteral("abort: \"%1\"").arg(path)), 1);
}

void TestKRIconReadThread::fiveJobsAtOnceEachGetTheirOwn()
{
    const struct
    {
        const char *format;
        QSize size;
        QColor colour;
    } pictures[] = { { "png", { 100, 50 }, Qt::red },
                     { "jpg", { 50, 100 }, Qt::green },
                     { "heic", { 64, 48 }, Qt::blue },
                     { "bmp", { 30, 30 }, Qt::yellow },
                     { "jpg", { 600, 400 }, Qt::magenta } };
    QList<KRIconReadThread *> jobs;
    for (int index = 0; index < 5; ++index) {
        const auto &picture = pictures[index];
        const QString name = QStringLiteral("five-%1.%2").arg(index).arg(picture.format);
        jobs << new KRIconReadThread(
            fixture(name, pictureFile(picture.format, picture.size, picture.colour)), index);
    }
    const auto results = runJobs(jobs);
    QCOMPARE(results.size(), 5);
    for (int index = 0; index < 5; ++index) {
        const Thumbnail &thumbnail = results.value(jobs.at(index));
        QCOMPARE(thumbnail.index, index);
        QCOMPARE(thumbnail.originalSize, pictures[index].size);
        QVERIFY(similar(thumbnail.image.pixelColor(120, 110), pictures[index].colour));
    }
    qDeleteAll(jobs);
}

// Pictures their readers decode whole, each within the pixel budget and no two together: read at
// once, they take turns, holding about what one holds alone.
void TestKRIconReadThread::wholeReadsTakeTurnsWithinTheBudget()
{
    // An icon's picture is decoded whole: 576 MB each.
    const QByteArray icon = ImageBytes::ico({ { 0, 0, ImageBytes::blackPng({ 12000, 12000 }) } });
    QList<KRIconReadThread *> jobs;
    for (int index = 0; index < 4; ++index)
        jobs << new KRIconReadThread(fixture(QStringLiteral("black-%1.ico").arg(index), icon), index);
    long long alone = 0;
    {
        const krtest::ResidentPeak peak;
        if (!peak.valid())
            QSKIP("the peak resident size cannot be set back here");
        QCOMPARE(runJobs({ jobs.first() }).size(), 1);
        alone = peak.growth();
    }
    const krtest::ResidentPeak peak;
    QCOMPARE(runJobs(jobs.mid(1)).size(), 3);
    QVERIFY2(peak.growth() < alone * 3 / 2,
             qPrintable(QStringLiteral("%1 against %2 alone").arg(peak.growth()).arg(alone)));
    qDeleteAll(jobs);
}

// Broken and truncated files of every format, five at a time as on a page.
void TestKRIconReadThread::hostileFilesStillGiveAThumbnail()
{
    KR_CORPUS_FOLDER(corpus, "");
    QList<KRIconReadThread *> jobs;
    for (const QString folder : { "corrupt", "raw_stripped" }) {
        for (const QFileInfo &info : QDir(corpus.filePath(folder)).entryInfoList(QDir::Files))
            jobs << new KRIconReadThread(info.filePath(), jobs.size());
    }
    QVERIFY(jobs.size() > 50);
    const auto results = runJobs(jobs);
    QCOMPARE(results.size(), jobs.size());
    for (const Thumbnail &thumbnail : results)
        QCOMPARE(thumbnail.image.size(), QSize(240, 240));
    qDeleteAll(jobs);
}

// The file's times are set, then it is read. The status-change time is the system's own: one at
// least two seconds old is waited for; a file changed just now is read again when a stall let
// that time reach two seconds before the read ended, since the read could then not tell.
Thumbnail TestKRIconReadThread::firstThumbnail(const QString &path, qint64 modified,
                                               bool changedBefore)
{
    for (;;) {
        krtest::setModificationTime(path, modified);
        if (changedBefore)
            krtest::waitForStatusChangeAge(path, 2);
        KRIconReadThread job(path, 0);
        const Thumbnail thumbnail = runJobs({ &job }).value(&job);
        if (changedBefore || krtest::statusChangeAge(path) < 2 * qint64(1000000000))
            return thumbnail;
    }
}

void TestKRIconReadThread::unchangedFileIsNotReadAgain_data()
{
    const qint64 millisecond = 1000000;
    const qint64 second = 1000 * millisecond;
    const QSize sameSize(64, 48);
    QTest::addColumn<QString>("format");
    // Modified an hour before the first read, or an hour ahead of it.
    QTest::addColumn<bool>("modifiedBefore");
    // Status changed at least two seconds before the first read, or just then.
    QTest::addColumn<bool>("changedBefore");
    QTest::addColumn<bool>("iconKept");
    // The size of the blue picture saved over the red one between the reads; none: not saved.
    QTest::addColumn<QSize>("savedSize");
    // The saved file's modification time after the red one's, in nanoseconds.
    QTest::addColumn<qint64>("later");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("unchanged") << "bmp" << true << true << true << QSize() << 0ll << false << false;
    QTest::newRow("HEIF unchanged")
        << "heic" << true << true << true << QSize() << 0ll << false << false;
    QTest::newRow("no icon shows it any more")
        << "bmp" << true << true << false << QSize() << 0ll << false << true;
    // A save within the same second would keep its time where the file system has no finer one.
    QTest::newRow("modified just now")
        << "bmp" << false << true << true << QSize() << 0ll << false << true;
    // Its time put back just now, as a copy or an archive does: a save within the same second
    // would keep the status-change time too where the file system has no finer one.
    QTest::newRow("changed just now")
        << "bmp" << true << false << true << QSize() << 0ll << false << true;
    QTest::newRow("saved later") << "bmp" << true << true << true << sameSize << second << false
                                 << true;
    QTest::newRow("saved with an earlier time")
        << "bmp" << true << true << true << sameSize << -second << false << true;
    QTest::newRow("saved longer") << "bmp" << true << true << true << QSize(64, 49) << 0ll << false
                                  << true;
    QTest::newRow("saved with its time put back")
        << "bmp" << true << true << true << sameSize << 0ll << false << true;
    QTest::newRow("saved 400 microseconds later")
        << "bmp" << true << true << true << sameSize << millisecond * 2 / 5 << false << true;
    QTest::newRow("replaced by a file of the same size and time")
        << "bmp" << true << true << true << sameSize << 0ll << true << true;
}

// A BMP picture of the same width and height has the same size in bytes, whatever its colour.
void TestKRIconReadThread::unchangedFileIsNotReadAgain()
{
    QFETCH(QString, format);
    QFETCH(bool, modifiedBefore);
    QFETCH(bool, changedBefore);
    QFETCH(bool, iconKept);
    QFETCH(QSize, savedSize);
    QFETCH(qint64, later);
    QFETCH(bool, renamed);
    QFETCH(bool, readAgain);
    const QString name = QString(QTest::currentDataTag()).replace(' ', '-') + '.' + format;
    const QString path = fixture(name, pictureFile(format, { 64, 48 }, Qt::red));
    // A tenth of a millisecond into its millisecond. A file modified just now gets a time ahead
    // of the clock, so that no stall of this test can make it settled before the read.
    const qint64 hour = 3600 * qint64(1000000000);
    const qint64 modified
        = QDateTime::currentMSecsSinceEpoch() * 1000000 + (modifiedBefore ? -hour : hour) + 100000;
    Thumbnail shown = firstThumbnail(path, modified, changedBefore);
    const qint64 firstPixmapKey = shown.pixmapKey;
    QCOMPARE(drawnRect(shown.image), QRect(88, 86, 64, 48));
    if (!iconKept) {
        shown = {};
        // Holds the full-size pixmaps that the results were taken from.
        QPixmapCache::clear();
    }
    if (savedSize.isValid()) {
        krtest::waitForLaterStatusChange(path);
        save(path, pictureFile(format, savedSize, Qt::blue), renamed);
        krtest::setModificationTime(path, modified + later);
    }

    const auto second = std::make_unique<KRIconReadThread>(path, 3);
    const auto results = runJobs({ second.get() });
    QCOMPARE(results.size(), 1);
    const Thumbnail &thumbnail = results.value(second.get());
    QCOMPARE(thumbnail.index, 3);
    QCOMPARE(thumbnail.pixmapKey == firstPixmapKey, !readAgain);
    QVERIFY(
        similar(thumbnail.image.pixelColor(120, 100), savedSize.isValid() ? Qt::blue : Qt::red));
    QCOMPARE(thumbnail.originalSize, savedSize.isValid() ? savedSize : QSize(64, 48));
}

KR_TEST_MAIN(TestKRIconReadThread)
#include "tst_kriconreadthread.moc"
