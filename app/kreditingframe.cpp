/*
 * The editing page of the main window. loadFiles appends one KRImageFile record per new path to
 * `files` and a matching strip item, and starts a thumbnail job for that item in `threadPool`.
 * Picking a row opens its record through a KRImageReadThread while a modal dialog waits, and the
 * result lands in showStaticImage or showAnimation. The apply check box either converts the still
 * through a KRPictomerandeThread or, for an animation, sets a frame filter on the viewer. Export
 * runs KRExportDialog and then a KRExportThread under a progress dialog. The rows of `files` and
 * the strip stay paired, and `currentRow`, `sourceImage`, `applySettings` and `runningWorker` are
 * shared by all of these paths.
 */
#include "kreditingframe.h"

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krexportdialog.h"
#include "krexportsettings.h"
#include "krexportthread.h"
#include "kriconreadthread.h"
#include "krimagefile.h"
#include "krimagereadthread.h"
#include "krpictomerandethread.h"
#include "krsettings.h"
#include "krthumbnailcache.h"
#include "qmovieproxy.h"
#include "qwaitingdialog.h"
#include "ui_kreditingframe.h"
#include "viewerwidget.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Item data roles: jobRole holds the item's thumbnail job, which is how results and releases find
// their item; pathRole holds the absolute path.
const int jobRole = Qt::UserRole + 1;
const int pathRole = Qt::UserRole + 2;
// Size hint of each strip item; initUi caps the strip at the same 80 pixels of height.
const QSize stripItemSize(80, 80);

// Paths name the same file as the file system compares them.
#ifdef Q_OS_WIN
const Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
const Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

KRIconReadThread *jobOf(const QListWidgetItem *item)
{
    // Reads back the job pointer that addFile stored on the item.
    return item->data(jobRole).value<KRIconReadThread *>();
}

} // namespace

KREditingFrame::KREditingFrame(QWidget *parent)
    : KRImageFrameV2(parent)
    , ui(new Ui::KREditingFrame)
{
    // The pool runs at most five thumbnail jobs at a time. The metatype registration lets
    // KRImageFile* travel in signals queued from the worker threads.
    ui->setupUi(this);
    threadPool.setMaxThreadCount(5);
    initUi();
    qRegisterMetaType<KRImageFile *>("KRImageFile*");
}

KREditingFrame::~KREditingFrame()
{
    // The viewer outlives this part of the page: it must neither call back nor filter into it.
    if (ViewerWidget *viewer = viewerWidget()) {
        // Viewer signals and its filter are detached first, so no frame arrives at a
        // half-destroyed page.
        viewer->disconnect(this);
        viewer->setFrameFilter(nullptr, nullptr);
    }
    // Not-yet-started jobs are taken back and freed; running ones are told to stop and are kept in
    // retiredJobs.
    for (int row = 0; row < ui->fileListWidget->count(); ++row)
        releaseJob(jobOf(ui->fileListWidget->item(row)));
    // After this no job is inside its run, so retiredJobs can be freed when the members go.
    threadPool.waitForDone();
}

void KREditingFrame::initUi()
{
    ui->workspaceLine->setStyleSheet("background-color: black;");
    // A single non-wrapping row of fixed icons.
    ui->fileListWidget->setMovement(QListView::Static);
    ui->fileListWidget->setViewMode(QListView::IconMode);
    ui->fileListWidget->setWrapping(false);
    ui->fileListWidget->setMaximumHeight(80);

    ui->applyCheckBox->setToolTip(tr("IDS_APPLY_SETTINGS"));
    // The pause button starts with the play icon; animationPaused swaps it.
    const QList<QPair<QPushButton *, QString>> playButtons
        = { { ui->nextFrameButton, ":/vp/icon/skip-forward24.png" },
            { ui->prevFrameButton, ":/vp/icon/skip-backwards24.png" },
            { ui->pauseButton, ":/vp/icon/play24.png" } };
    for (const auto &[button, icon] : playButtons) {
        button->setIcon(QIcon(icon));
        button->setFlat(true);
        button->setIconSize(QSize(20, 20));
        button->setFocusPolicy(Qt::NoFocus);
    }
    ui->backButton->setIcon(QIcon(":/vp/icon/back.png"));
    ui->backButton->setFlat(true);
    ui->backButton->setIconSize(QSize(12, 12));
    ui->backButton->setFocusPolicy(Qt::NoFocus);
    ui->backButton->setText(tr("IDS_BACK"));
    ui->exportButton->setText(tr("IDS_EXPORT"));
    ui->exportButton->setFocusPolicy(Qt::NoFocus);

    // With no record, this hides the frame controls until an animation is shown.
    setupPlayControls(nullptr);
    setViewerLayout(ui->graphicsLayout);
    setZoomSlider(ui->zoomSlider);
}

// ---- the strip

void KREditingFrame::loadFiles(const QStringList &paths, int index)
{
    // Runs before new jobs make the pool busy again.
    freeRetiredJobs();
    const bool wasEmpty = files.empty();
    for (const QString &path : paths) {
        // Duplicates are checked against the records' absolute paths. On Windows, "C:/A.png" and
        // "c:/a.png" count as one file.
        const bool known = std::any_of(files.cbegin(), files.cend(), [&path](const auto &record) {
            return record->absoluteFilePath().compare(path, pathCase) == 0;
        });
        if (!known)
            addFile(path);
    }
    // setCurrentRow emits currentRowChanged, which opens the file. A strip that already had files
    // keeps its current row.
    if (!files.empty() && wasEmpty)
        ui->fileListWidget->setCurrentRow(index);
}

void KREditingFrame::addFile(const QString &path)
{
    // The record is pushed before the item is added, so strip row n and files[n] name the same
    // file; the job's index is that new row.
    files.push_back(std::make_unique<KRImageFile>(path));
    const QString filePath = files.back()->absoluteFilePath();
    const QString name = QFileInfo(filePath).fileName();

    auto *item = new QListWidgetItem;
    item->setSizeHint(stripItemSize);
    item->setToolTip(name);
    item->setText(name);
    ui->fileListWidget->addItem(item);

    auto *job = new KRIconReadThread(filePath, int(files.size()) - 1);
    // The page owns the job, not the pool, so it can be taken back or kept in retiredJobs.
    job->setAutoDelete(false);
    // The guard drops a result whose job was freed while the result was on its way.
    const QPointer<KRIconReadThread> guard(job);
    connect(job, &KRIconReadThread::readFinished, this,
            [this, guard](const QIcon &tileIcon, int, QSize originalSize) {
                if (guard)
                    setTileIcon(guard, tileIcon, originalSize);
            });
    item->setData(jobRole, QVariant::fromValue(job));
    item->setData(pathRole, filePath);
    // Priority 0, the same for every job.
    threadPool.start(job, 0);
}

KRImageFile *KREditingFrame::recordAt(int row) const
{
    // Out-of-range rows, such as -1 after the strip is cleared, give null.
    return row >= 0 && row < int(files.size()) ? files[size_t(row)].get() : nullptr;
}

// The result goes to the item that holds the job, wherever it is now; none after Back.
void KREditingFrame::setTileIcon(KRIconReadThread *job, const QIcon &tileIcon, QSize originalSize)
{
    for (int row = 0; row < ui->fileListWidget->count(); ++row) {
        QListWidgetItem *item = ui->fileListWidget->item(row);
        if (jobOf(item) != job)
            continue;
        item->setIcon(tileIcon);
        // Once the icon is set, the name moves into the tooltip with the original size, for
        // example "a.png\r\n640 x 480".
        item->setText(QString());
        const QString name = QFileInfo(recordAt(row)->absoluteFilePath()).fileName();
        item->setToolTip(QString("%1\r\n%2 x %3")
                             .arg(name)
                             .arg(originalSize.width())
                             .arg(originalSize.height()));
        return;
    }
}

void KREditingFrame::on_fileListWidget_currentRowChanged(int currentRow)
{
    // Stored before opening: durationChanged, the apply box and export all look up the record by
    // this row.
    this->currentRow = currentRow;
    if (KRImageFile *record = recordAt(currentRow))
        openFile(record);
}

void KREditingFrame::on_backButton_clicked()
{
    // The page is already empty when listeners of editFinished react.
    clearFiles();
    emit editFinished();
}

// The apply flag, the check box and the play controls stay for the next visit.
void KREditingFrame::clearFiles()
{
    closeImage();
    // Emptying the strip must open nothing.
    const QSignalBlocker blocker(ui->fileListWidget);
    for (int row = 0; row < ui->fileListWidget->count(); ++row)
        releaseJob(jobOf(ui->fileListWidget->item(row)));
    // Cleared only after the jobs are released, because jobOf reads them from the items.
    ui->fileListWidget->clear();
    KRThumbnailCache::instance().dropUnused();
    files.clear();
    // Jobs still running stay retired until a later loadFiles or the destructor.
    freeRetiredJobs();
}

// A job that has not started is taken back and freed; a running one is told to stop and kept
// until the pool is idle.
void KREditingFrame::releaseJob(KRIconReadThread *job)
{
    // abort comes first so a running job stops early; tryTake succeeds only for a job that has not
    // started.
    job->abort();
    if (threadPool.tryTake(job))
        delete job;
    else
        retiredJobs.emplace_back(job);
}

void KREditingFrame::freeRetiredJobs()
{
    // With no thread active, no retired job can still be inside its run.
    if (threadPool.activeThreadCount() == 0)
        retiredJobs.clear();
}

// ---- showing a file

void KREditingFrame::openFile(KRImageFile *record)
{
    // The worker gets the apply flag of this moment and chooses its own result signal.
    auto *worker = new KRImageReadThread(record, applySettings);
    connect(worker, &KRImageReadThread::readStaticFinished, this, &KREditingFrame::showStaticImage);
    connect(worker, &KRImageReadThread::readAnimationFinished, this,
            &KREditingFrame::showAnimation);
    waitFor(worker);
}

// The worker posts its result before finished: the result is on screen when the dialog closes.
void KREditingFrame::waitFor(QThread *worker)
{
    // exec nests an event loop, so the worker's queued result is handled while the dialog shows.
    QWaitingDialog waiting(this);
    // The QPointer turns null once deleteLater frees the worker, which makes isBusy false.
    runningWorker = worker;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, &waiting, &QWidget::close);
    worker->start(QThread::InheritPriority);
    waiting.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    waiting.exec();
}

bool KREditingFrame::isBusy() const
{
    return !runningWorker.isNull();
}

void KREditingFrame::showStaticImage(KRImageFile *record, QImage image, QImage convertedImage, bool)
{
    // A still stops playback and detaches the viewer, so frames from the previous animation no
    // longer overwrite the stored image.
    playing = false;
    disconnectViewer();
    // The unconverted image is kept; previews and export start from it.
    sourceImage = image;
    const QImage shown = convertedImage.isNull() ? image : convertedImage;
    setImage(shown);
    ui->nameLabel->setText(record ? record->fileName() : QString());
    ui->sizeLabel->setText(image.isNull() ? QString() : sizeText(shown.size()));
    setupPlayControls(record);
    emit imageChanged(KRImageFrameV2::image());
}

void KREditingFrame::showAnimation(KRImageFile *record, QMovieProxy *movie)
{
    // This function takes ownership of the movie; its frame size is read before the movie moves
    // into the base class.
    std::unique_ptr<QMovieProxy> source(movie);
    const QSize frameSize = source ? source->frameRect().size() : QSize();
    connectViewer();
    KRImageFrameV2::showAnimation(std::move(source));
    ui->nameLabel->setText(record ? record->fileName() : QString());
    // The raw pointer is used only as a null check here.
    ui->sizeLabel->setText(movie ? sizeText(frameSize) : QString());
    setupPlayControls(record);
    emit imageChanged(KRImageFrameV2::image());
}

// Each connection at most once, however many animations are shown one after the other.
void KREditingFrame::connectViewer()
{
    ViewerWidget *viewer = viewerWidget();
    connect(viewer, &ViewerWidget::durationChanged, this, &KREditingFrame::durationChanged,
            Qt::UniqueConnection);
    connect(viewer, &ViewerWidget::frameChanged, this, &KREditingFrame::frameChanged,
            Qt::UniqueConnection);
    connect(viewer, &ViewerWidget::animationPaused, this, &KREditingFrame::animationPaused,
            Qt::UniqueConnection);
    // `this` is the context that applySettingsFilter casts back.
    viewer->setFrameFilter(&KREditingFrame::applySettingsFilter, this);
}

void KREditingFrame::disconnectViewer()
{
    ViewerWidget *viewer = viewerWidget();
    disconnect(viewer, &ViewerWidget::durationChanged, this, &KREditingFrame::durationChanged);
    disconnect(viewer, &ViewerWidget::frameChanged, this, &KREditingFrame::frameChanged);
    disconnect(viewer, &ViewerWidget::animationPaused, this, &KREditingFrame::animationPaused);
    viewer->setFrameFilter(nullptr, nullptr);
}

void KREditingFrame::setupPlayControls(KRImageFile *record)
{
    // The frame controls show only for an animated record.
    ui->pageFrame->hide();
    ViewerWidget *viewer = viewerWidget();
    const bool animated = record && record->type() == DocumentInfo::Animated;
    if (animated)
        ui->pageFrame->show();
    // Without a viewer, the controls are shown or hidden but connect to nothing.
    if (!viewer)
        return;
    if (!animated) {
        // For a still, the buttons and seek bar no longer drive the viewer.
        disconnect(ui->seekBar, &VideoSlider::sliderMovedX, viewer, &ViewerWidget::seek);
        disconnect(ui->prevFrameButton, &QPushButton::clicked, viewer,
                   &ViewerWidget::frameStepBack);
        disconnect(ui->nextFrameButton, &QPushButton::clicked, viewer, &ViewerWidget::frameStep);
        disconnect(ui->pauseButton, &QPushButton::clicked, viewer,
                   &ViewerWidget::pauseResumePlayback);
        return;
    }
    connect(ui->seekBar, &VideoSlider::sliderMovedX, viewer, &ViewerWidget::seek,
            Qt::UniqueConnection);
    connect(ui->prevFrameButton, &QPushButton::clicked, viewer, &ViewerWidget::frameStepBack,
            Qt::UniqueConnection);
    connect(ui->nextFrameButton, &QPushButton::clicked, viewer, &ViewerWidget::frameStep,
            Qt::UniqueConnection);
    connect(ui->pauseButton, &QPushButton::clicked, viewer, &ViewerWidget::pauseResumePlayback,
            Qt::UniqueConnection);
}

// The viewer shows the frame already: it is only stored.
void KREditingFrame::frameChanged(int frame, QImage image)
{
    // Both copies follow the frame on screen, so a preview or an export uses the current frame.
    sourceImage = image;
    *this->image() = image;
    ui->positionLabel->setNum(frame + 1);
    {
        // Blocked so that moving the bar to the frame sends nothing back to it.
        const QSignalBlocker blocker(ui->seekBar);
        ui->seekBar->setValue(frame);
    }
    ui->sizeLabel->setText(image.isNull() ? QString() : sizeText(image.size()));
}

void KREditingFrame::durationChanged(int duration, int frames)
{
    // For 24 frames, the bar spans 0..23 while the position label shows 1..24.
    ui->seekBar->setRange(0, frames - 1);
    ui->durationLabel->setNum(frames);
    // The next frame fills it.
    ui->positionLabel->clear();
    if (KRImageFile *record = recordAt(currentRow)) {
        // runExport reads frameCount as the progress maximum, and the export request takes the
        // duration.
        record->duration = duration;
        record->frameCount = frames;
    }
}

void KREditingFrame::animationPaused(bool paused)
{
    ui->pauseButton->setIcon(QIcon(paused ? ":/vp/icon/play24.png" : ":/vp/icon/pause24.png"));
    // exportCurrentFile reads this to pause playback before exporting.
    playing = !paused;
}

// ---- preview of the convert settings

// An animation only changes the flag: the frames shown from then on follow it.
void KREditingFrame::on_applyCheckBox_stateChanged(int state)
{
    KRImageFile *record = recordAt(currentRow);
    // The flag is set even with no record, so the next openFile reads with it.
    applySettings = state == Qt::Checked;
    if (!record || record->type() == DocumentInfo::Animated)
        return;
    if (applySettings)
        convertPreview(record);
    else
        showOriginalImage();
}

// A null source gives no result: the view then stays as it is.
void KREditingFrame::convertPreview(KRImageFile *record)
{
    auto *worker = new KRPictomerandeThread(record, sourceImage);
    connect(worker, &KRPictomerandeThread::convertFinished, this,
            &KREditingFrame::showConvertedImage);
    waitFor(worker);
}

void KREditingFrame::showConvertedImage(QImage convertedImage)
{
    // A result of the same size replaces the image in place. For example, an 800x600 result from a
    // 1600x1200 source is shown as a new image.
    if (convertedImage.size() == sourceImage.size())
        updateImage(convertedImage);
    else
        showPreview(convertedImage);
}

void KREditingFrame::showOriginalImage()
{
    // Compared with the image shown now, which may be a preview of another size.
    if (sourceImage.size() == image()->size())
        updateImage(sourceImage);
    else
        showPreview(sourceImage);
}

// A preview of another size is shown as a new image.
void KREditingFrame::showPreview(const QImage &preview)
{
    setImage(preview);
    ui->sizeLabel->setText(preview.isNull() ? QString() : sizeText(preview.size()));
}

bool KREditingFrame::applySettingsFilter(QPixmap *frame, void *context)
{
    const auto *page = static_cast<KREditingFrame *>(context);
    // Without a page or with the flag off, the frame passes unchanged. True is returned in every
    // case.
    if (!page || !page->applySettings)
        return true;
    // An engine is built for each frame, from the convert settings current at that moment.
    KRConvertEngine engine(KRConvertSettings::instance());
    *frame = QPixmap::fromImage(engine.convert(frame->toImage()));
    return true;
}

// ---- export

void KREditingFrame::on_exportButton_clicked()
{
    exportCurrentFile();
}

void KREditingFrame::exportCurrentFile()
{
    KRImageFile *record = recordAt(currentRow);
    // With no record or no image there is nothing to export.
    if (!record || image()->isNull())
        return;
    // Pausing keeps the current frame fixed while the export runs.
    if (playing)
        viewerWidget()->pauseResumePlayback();

    KRSettings *store = KRSettings::instance();
    KRExportSettings request;
    // The defaults are the current frame as JPEG, the stored qualities, the record's duration and
    // base name, with the settings applied.
    request.option = KRExportSettings::CurrentFrame;
    request.format = KRConvertSettings::Jpeg;
    request.jpegQuality = store->quality();
    request.webpQuality = store->webpQuality();
    request.duration = record->duration;
    request.name = record->baseName();
    request.applySettings = true;
    const QString lastSaveDir = store->lastSaveDir();
    // The dialog shows this folder and may change it.
    exportOutputFolder = lastSaveDir.isEmpty() ? record->absolutePath() : lastSaveDir;

    KRExportDialog dialog(record, request, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The request and the stored qualities change only after the dialog is accepted.
    dialog.exportSettings(request);
    store->setQuality(request.jpegQuality);
    store->setWebpQuality(request.webpQuality);
    // What stood under the output names when the user was asked goes to the worker with the
    // request.
    runExport(record, request, dialog.standingsAskedAbout());
}

void KREditingFrame::runExport(KRImageFile *record, const KRExportSettings &request,
                               const KROutputFiles::Standings &askedAbout)
{
    // A still has no frame count: the bar then shows that it is busy.
    QProgressDialog progress(tr("IDS_EXPORT"), QString(), 0, record->frameCount, this);
    progress.reset();
    progress.setWindowModality(Qt::WindowModal);
    // With neither a cancel nor a close button, the export cannot be stopped from the dialog.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(5);
    progress.setMinimumWidth(320);
    progress.setMaximumWidth(480);
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowCloseButtonHint
                            & ~Qt::MSWindowsFixedSizeDialogHint);
    // Only the worker's end closes it, not the last frame counted.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    auto *worker = new KRExportThread(record, sourceImage, request);
    worker->setAskedAbout(askedAbout);
    connect(worker, &KRExportThread::saveFinished, this, &KREditingFrame::onSaveFinished);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Each saving report moves the bar.
    connect(worker, &KRExportThread::saving, &progress, &QProgressDialog::setValue);
    runUntilFinished(progress, worker);
}

// Escape or the window system could end the modal run while the worker still reads the record
// and the convert settings: the dialog is run again until the worker has finished.
void KREditingFrame::runUntilFinished(QDialog &dialog, QThread *worker)
{
    bool finished = false;
    runningWorker = worker;
    // The dialog and the flag live on this stack frame until the loop below ends. The flag is set
    // before close, so the loop stops after that exec returns.
    connect(worker, &QThread::finished, &dialog, [&dialog, &finished] {
        finished = true;
        dialog.close();
    });
    worker->start(QThread::InheritPriority);
    while (!finished)
        dialog.exec();
}

void KREditingFrame::onSaveFinished(KRImageFile *, QString, bool successed)
{
    // Only a failure is reported; a success says nothing.
    if (!successed)
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             tr("Failed to export file."), QMessageBox::Ok);
}

QString KREditingFrame::sizeText(const QSize &size)
{
    // For example "640 x 480" followed by the translated pixel unit.
    return QString("%1 x %2 %3").arg(size.width()).arg(size.height()).arg(tr("IDS_PIX"));
}
