/*
 * Tests how the generic tile list hands files to its thumbnail pool. Each added path becomes one
 * tile with a job, each result lands on the tile of the path it was read from, and removal or
 * destruction frees a job only when it is not running. TileList reaches the frame's pool, paths
 * and list widget. PoolBlocker occupies every pool thread so new jobs stay queued, and named pipes
 * hold a job inside its read until the test writes the picture. Results reach the tiles after
 * addFiles returns, so the tests poll for them with the QTRY macros.
 */
#include "krtestmain.h"

#include "imagebytes.h"
#include "krfilebrowserframe.h"
#include "kriconreadthread.h"
#include "krlogcapture.h"
#include "krtestfiles.h"
#include "krtestimages.h"
#include "krtestpipe.h"

#include <QDeadlineTimer>
#include <QListWidget>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>

#include <memory>

namespace {

// The generic tile list on a plain list widget, with its pool in reach of the tests.
class TileList : public KRFileBrowserFrame
{
public:
    // Calls initUi itself so that the list widget exists before any test adds files.
    TileList() { initUi(); }

    void initUi() override
    {
        listWidget = new QListWidget(this);
        // MultiSelection lets remove() mark any set of rows, not only a contiguous range, before
        // removeSelected() runs.
        listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    }

    QThreadPool &pool() { return threadPool; }
    const QStringList &tilePaths() const { return paths; }
    QListWidget &tiles() const { return *listWidget; }

    QListWidgetItem *tile(int row) const { return listWidget->item(row); }
    // The QPointer turns null once the job object is deleted, which is how the tests see whether
    // removal or destruction freed it. The row must exist, because tile() gives null past the end
    // and the result is dereferenced.
    QPointer<KRIconReadThread> job(int row) const
    {
        return tile(row)->data(JobRole).value<KRIconReadThread *>();
    }

    void remove(const QList<int> &rows)
    {
        // Clears first so that rows still selected from an earlier call are not removed as well.
        listWidget->clearSelection();
        for (int row : rows)
            tile(row)->setSelected(true);
        removeSelected();
    }

    QStringList texts() const
    {
        QStringList texts;
        for (int row = 0; row < listWidget->count(); ++row)
            texts << tile(row)->text();
        return texts;
    }
};

// Keeps every thread of a pool busy until released: jobs started meanwhile wait in its queue.
// The blocking jobs share the semaphores with it, so that they outlive it: a released job may
// still be inside acquire() when the blocker is gone.
class PoolBlocker
{
public:
    // Starts one blocking task per pool thread, then waits until every task has signalled started.
    // For example, with 5 threads it acquires 5 permits from started, so on return no thread is
    // free.
    explicit PoolBlocker(QThreadPool &pool)
        : m_threads(pool.maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            pool.start([gate = m_gate] {
                gate->started.release();
                gate->release.acquire();
            });
        }
        // Without this wait, a job queued right after construction could take a thread before a
        // blocking task did.
        m_gate->started.acquire(m_threads);
    }
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker &) = delete;
    PoolBlocker &operator=(const PoolBlocker &) = delete;

    // Hands out only the permits not yet released, so a second call, or the destructor after an
    // explicit call, adds nothing.
    void release()
    {
        m_gate->release.release(m_threads - m_released);
        m_released = m_threads;
    }

private:
    struct Gate
    {
        QSemaphore started;
        QSemaphore release;
    };

    const int m_threads;
    int m_released = 0;
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

QByteArray png(const QSize &size)
{
    return ImageBytes::encoded(krtest::filled(size, Qt::darkCyan), "png");
}

QString tooltip(const QString &name, const QSize &size)
{
    // The text a tile should carry once its picture is read: the name, CRLF, then width x height.
    // For example, "second.png\r\n22 x 12".
    return QString("%1\r\n%2 x %3").arg(name).arg(size.width()).arg(size.height());
}

// Waits for the pool to finish its running jobs without handing their results to the page.
bool runningJobsEnd(QThreadPool &pool, int stillBlocked)
{
    // Yields instead of spinning the event loop. stillBlocked is the number of jobs expected to
    // keep a thread, such as 1 for a job still waiting on an unopened pipe. Gives up after 20
    // seconds and returns false.
    QDeadlineTimer deadline(20000);
    while (pool.activeThreadCount() > stillBlocked) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

class TestKRFileBrowserFrame : public QObject
{
    Q_OBJECT

private slots:
    void tileData();
    void samePathIsListedOnce_data();
    void samePathIsListedOnce();
    void thumbnailsArriveOnTheirTiles();
    void unreadableFileGetsAnEmptyThumbnail();
    void removalBeforeTheJobStarts();
    void removalWhileTheJobsRun();
    void resultSentBeforeItsTileWasRemoved();
    void destroyingThePageFreesEveryJob();

private:
    // Every test of the run writes into the same temporary directory, so each test uses its own
    // file names.
    QString file(const QString &name, const QByteArray &bytes)
    {
        return krtest::writeFile(m_dir.filePath(name), bytes);
    }
    QString pipe(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        // Aborts the whole run, because this helper returns a path and cannot fail through
        // QVERIFY.
        if (!krtest::makePipe(path))
            qFatal("cannot make the pipe %s", qPrintable(path));
        return path;
    }

    QTemporaryDir m_dir;
};

void TestKRFileBrowserFrame::tileData()
{
    TileList list;
    // The path keeps "sub/.." and a "%1". The tile text must be the bare file name, not run
    // through arg(), and PathRole must hold the path exactly as given.
    const QString path = m_dir.filePath("sub/../tile %1.png");
    QVERIFY(list.addFiles({ path }));
    QCOMPARE(list.tiles().count(), 1);
    const QListWidgetItem *tile = list.tile(0);
    QCOMPARE(tile->text(), QString("tile %1.png"));
    QCOMPARE(tile->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(tile->sizeHint(), QSize(120, 140));
    QCOMPARE(tile->data(KRFileBrowserFrame::PathRole).toString(), path);
    // A job is made even though no file exists at that path.
    QVERIFY(list.job(0));
    QCOMPARE(list.pool().maxThreadCount(), 5);
    // The base frame accepts any file name.
    QVERIFY(list.acceptFile("anything.txt"));
    // Even for a missing file, the job's result still fills the tooltip.
    QTRY_VERIFY(!tile->toolTip().isEmpty());
}

void TestKRFileBrowserFrame::samePathIsListedOnce_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("twice in one call")
        << QStringList() << QStringList { "/p/a.jpg", "/p/a.jpg" } << QStringList { "/p/a.jpg" };
    QTest::newRow("already listed")
        << QStringList { "/p/a.jpg" } << QStringList { "/p/b.jpg", "/p/a.jpg" }
        << QStringList { "/p/a.jpg", "/p/b.jpg" };
#ifdef Q_OS_WIN
    // With a case-insensitive comparison, the second spelling is a duplicate and the first
    // spelling stays.
    QTest::newRow("other case") << QStringList { "c:/a/img.jpg" } << QStringList { "C:/a/IMG.JPG" }
                                << QStringList { "c:/a/img.jpg" };
#else
    // Two files on a case-sensitive file system.
    QTest::newRow("other case") << QStringList { "/a/img.jpg" } << QStringList { "/a/IMG.JPG" }
                                << QStringList { "/a/img.jpg", "/a/IMG.JPG" };
#endif
}

void TestKRFileBrowserFrame::samePathIsListedOnce()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    TileList list;
    // Two separate calls: the already listed paths keep their order, and new ones are appended
    // after them.
    list.addFiles(listed);
    list.addFiles(added);
    QCOMPARE(list.tilePaths(), expected);
    QCOMPARE(list.tiles().count(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(list.tile(row)->data(KRFileBrowserFrame::PathRole).toString(), expected.at(row));
}

// More files than threads, each of its own size.
void TestKRFileBrowserFrame::thumbnailsArriveOnTheirTiles()
{
    TileList list;
    QStringList paths;
    QList<QSize> sizes;
    for (int i = 0; i < 8; ++i) {
        // Every picture has its own size, from 30 x 20 up to 79 x 41 at i = 7, so a result landing
        // on the wrong tile shows up as a wrong size.
        sizes << QSize(30 + 7 * i, 20 + 3 * i);
        paths << file(QString("many%1.png").arg(i), png(sizes.last()));
    }
    list.addFiles(paths);
    for (int row = 0; row < paths.size(); ++row) {
        const QString name = QString("many%1.png").arg(row);
        QTRY_COMPARE(list.tile(row)->toolTip(), tooltip(name, sizes.at(row)));
        const QIcon icon = list.tile(row)->icon();
        QVERIFY(!icon.isNull());
        // Whatever the picture's size, the icon's first available size is 240 x 240.
        QCOMPARE(icon.availableSizes().value(0), QSize(240, 240));
    }
}

void TestKRFileBrowserFrame::unreadableFileGetsAnEmptyThumbnail()
{
    TileList list;
    list.addFiles({ file("broken.png", "not a picture") });
    // A file that is not an image still gets a tooltip, with -1 x -1 as its size, and a non-null
    // icon.
    QTRY_COMPARE(list.tile(0)->toolTip(), QString("broken.png\r\n-1 x -1"));
    QVERIFY(!list.tile(0)->icon().isNull());
}

void TestKRFileBrowserFrame::removalBeforeTheJobStarts()
{
    const QStringList paths
        = { file("first.png", png({ 11, 11 })), file("second.png", png({ 22, 12 })),
            file("third.png", png({ 33, 13 })) };
    TileList list;
    // The blocker comes first, so all three jobs are still queued when the first tile is removed.
    auto blocker = std::make_unique<PoolBlocker>(list.pool());
    list.addFiles(paths);
    const QPointer<KRIconReadThread> firstJob = list.job(0);
    list.remove({ 0 });
    // A job that has not started is freed at once by removal.
    QVERIFY(!firstJob);
    QCOMPARE(list.tilePaths(), paths.mid(1));
    QCOMPARE(list.texts(), QStringList({ "second.png", "third.png" }));
    // Releasing the threads lets the queued jobs run. The rows have moved up, so row 0 must now
    // carry second.png's size.
    blocker.reset();
    QTRY_COMPARE(list.tile(0)->toolTip(), tooltip("second.png", { 22, 12 }));
    QTRY_COMPARE(list.tile(1)->toolTip(), tooltip("third.png", { 33, 13 }));
}

// Every job waits on its pipe; the first tile goes while all three run, and the pictures
// follow in reverse order.
void TestKRFileBrowserFrame::removalWhileTheJobsRun()
{
    // Made first: a job waiting on its pipe holds Qt's lock on the image plug-ins.
    const QList<QSize> sizes = { { 10, 10 }, { 40, 30 }, { 20, 10 } };
    QList<QByteArray> pictures;
    for (const QSize &size : sizes)
        pictures << png(size);
    const QStringList paths = { pipe("a.png"), pipe("b.png"), pipe("c.png") };
    std::vector<std::unique_ptr<krtest::PipeWriter>> writers;
    for (const QString &path : paths)
        writers.push_back(std::make_unique<krtest::PipeWriter>(path));
    KRLogCapture log;
    TileList list;
    list.addFiles(paths);
    for (const auto &writer : writers)
        QTRY_VERIFY_WITH_TIMEOUT(writer->open(), 20000);
    const QPointer<KRIconReadThread> removedJob = list.job(0);
    list.remove({ 0 });
    // A job that is still running stays alive after its tile goes.
    QVERIFY2(removedJob, "a running job must not be freed");
    // Writes c, then b, then a, so the removed job's result arrives after the other two.
    for (int i = 2; i >= 0; --i) {
        QVERIFY(writers.at(size_t(i))->write(pictures.at(i)));
        writers.at(size_t(i))->close();
    }
    QTRY_COMPARE(list.tile(0)->toolTip(), tooltip("b.png", sizes.at(1)));
    QTRY_COMPARE(list.tile(1)->toolTip(), tooltip("c.png", sizes.at(2)));
    // The removed job's result is logged as an abort exactly once and touches no tile.
    QTRY_COMPARE(log.count(QString("abort: \"%1\"").arg(paths.at(0))), 1);
    QCOMPARE(list.tiles().count(), 2);
    QCOMPARE(list.tilePaths(), paths.mid(1));

    // Once nothing runs, the next change of the list frees the job.
    QTRY_COMPARE(list.pool().activeThreadCount(), 0);
    list.addFiles({ file("later.png", png({ 5, 5 })) });
    // This addFiles call is the change of the list that frees the removed job.
    QVERIFY(!removedJob);
    QTRY_COMPARE(list.tile(2)->toolTip(), tooltip("later.png", { 5, 5 }));
}

// The second job waits for its pipe to open, holding nothing, while the first one's result
// waits in the queue for the tile that is removed.
void TestKRFileBrowserFrame::resultSentBeforeItsTileWasRemoved()
{
    const QByteArray early = png({ 64, 8 });
    const QByteArray late = png({ 9, 9 });
    const QStringList paths = { pipe("early.png"), pipe("late.png") };
    krtest::PipeWriter earlyWriter(paths.at(0));
    krtest::PipeWriter lateWriter(paths.at(1));
    TileList list;
    list.addFiles(paths);
    // Only the early pipe is written at first; the late job stays in its open call and keeps one
    // thread.
    QTRY_VERIFY_WITH_TIMEOUT(earlyWriter.open(), 20000);
    QVERIFY(earlyWriter.write(early));
    earlyWriter.close();
    // Waits until only the late job holds a thread, so early's result has been sent but not yet
    // handed over when its tile goes.
    QVERIFY(runningJobsEnd(list.pool(), 1));
    list.remove({ 0 });
    QTRY_VERIFY_WITH_TIMEOUT(lateWriter.open(), 20000);
    QVERIFY(lateWriter.write(late));
    lateWriter.close();
    // The late result must land on row 0, where late.png now sits, and the queued early result
    // must leave it alone.
    QTRY_COMPARE(list.tile(0)->toolTip(), tooltip("late.png", { 9, 9 }));
    QCOMPARE(list.tiles().count(), 1);
    QCOMPARE(list.tilePaths(), paths.mid(1));
}

void TestKRFileBrowserFrame::destroyingThePageFreesEveryJob()
{
    // Twelve jobs are added one call at a time while the blocker holds the threads. Leaving the
    // block releases them, so at reset some jobs may have started and the rest may still be
    // queued; the check covers both.
    auto list = std::make_unique<TileList>();
    QList<QPointer<KRIconReadThread>> jobs;
    {
        PoolBlocker blocker(list->pool());
        for (int i = 0; i < 12; ++i)
            list->addFiles({ file(QString("queued%1.png").arg(i), png({ 8, 8 })) });
        for (int row = 0; row < 12; ++row)
            jobs << list->job(row);
    }
    list.reset();
    for (const QPointer<KRIconReadThread> &job : qAsConst(jobs))
        QVERIFY(!job);
}

KR_TEST_MAIN(TestKRFileBrowserFrame)
#include "tst_krfilebrowserframe.moc"
