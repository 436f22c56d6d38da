#include "krfilebrowserframe.h"

#include "krfileutils.h"
#include "kriconreadthread.h"
#include "krthumbnailcache.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

namespace {

KRIconReadThread *jobOf(const QListWidgetItem *tile)
{
    return tile->data(KRFileBrowserFrame::JobRole).value<KRIconReadThread *>();
}

} // namespace

KRFileBrowserFrame::KRFileBrowserFrame(QWidget *parent)
    : QFrame(parent)
{
    threadPool.setMaxThreadCount(5);
}

// The pool's destructor then waits only for the jobs that are running, which stop early; the
// jobs themselves go with the page's children, after the pool.
KRFileBrowserFrame::~KRFileBrowserFrame()
{
    threadPool.clear();
    const QList<KRIconReadThread *> jobs
        = findChildren<KRIconReadThread *>(QString(), Qt::FindDirectChildrenOnly);
    for (KRIconReadThread *job : jobs)
        job->abort();
}

bool KRFileBrowserFrame::acceptFile(const QString &)
{
    return true;
}

bool KRFileBrowserFrame::addFiles(const QStringList &newPaths)
{
    // Before the new jobs make the pool busy again.
    freeReleasedJobsWhenIdle();
    for (const QString &path : newPaths) {
        if (!paths.contains(path, KRFileUtils::pathCaseSensitivity()))
            addTile(path);
    }
    return true;
}

void KRFileBrowserFrame::initUi() { }

void KRFileBrowserFrame::addTile(const QString &path)
{
    paths.append(path);
    auto *tile = new QListWidgetItem;
    tile->setSizeHint(QSize(120, 140));
    tile->setTextAlignment(Qt::AlignCenter);
    tile->setText(QFileInfo(path).fileName());
    listWidget->addItem(tile);

    auto *job = new KRIconReadThread(path, paths.size() - 1);
    job->setParent(this);
    job->setAutoDelete(false);
    // A result may still be queued when its job is freed: the guard drops it then.
    const QPointer<KRIconReadThread> guard(job);
    connect(job, &KRIconReadThread::readFinished, this,
            [this, guard](const QIcon &tileIcon, int index, const QSize &originalSize) {
                if (guard)
                    setTileIcon(guard, tileIcon, index, originalSize);
            });
    tile->setData(JobRole, QVariant::fromValue(job));
    tile->setData(PathRole, path);
    threadPool.start(job, 0);
}

void KRFileBrowserFrame::setTileIcon(KRIconReadThread *job, const QIcon &tileIcon, int index,
                                     const QSize &originalSize)
{
    if (QListWidgetItem *tile = tileOfJob(job, index)) {
        tile->setIcon(tileIcon);
        tile->setToolTip(QStringLiteral("%1\r\n%2 x %3")
                             .arg(tile->text(), QString::number(originalSize.width()),
                                  QString::number(originalSize.height())));
    }
    freeReleasedJobsWhenIdle();
}

// Tiles are only appended or removed, so the tile of a job that started in row index sits
// in that row or above it.
QListWidgetItem *KRFileBrowserFrame::tileOfJob(const KRIconReadThread *job, int index) const
{
    for (int row = qMin(index, listWidget->count() - 1); row >= 0; --row) {
        QListWidgetItem *tile = listWidget->item(row);
        if (jobOf(tile) == job)
            return tile;
    }
    return nullptr;
}

void KRFileBrowserFrame::removeSelected()
{
    const QList<QListWidgetItem *> selected = listWidget->selectedItems();
    for (QListWidgetItem *tile : selected)
        removeTile(tile);
    KRThumbnailCache::instance().dropUnused();
    freeReleasedJobsWhenIdle();
}

// A job that has not started is taken back and freed; a running one stops early and reports
// nothing, and is freed later.
void KRFileBrowserFrame::removeTile(QListWidgetItem *tile)
{
    KRIconReadThread *job = jobOf(tile);
    job->abort();
    if (threadPool.tryTake(job))
        delete job;
    else
        releasedJobs.append(job);
    paths.removeAt(listWidget->row(tile));
    delete tile;
}

// With no job running, no released job can be inside its run any more.
void KRFileBrowserFrame::freeReleasedJobsWhenIdle()
{
    if (releasedJobs.isEmpty() || threadPool.activeThreadCount() > 0)
        return;
    qDeleteAll(releasedJobs);
    releasedJobs.clear();
}
