/*
 * Runs the tile-list page: adds and removals go to the base tile list, while the convert and
 * remove buttons follow the list and its selection. A batch conversion starts only after the batch
 * dialog is accepted. A KRConvertThread then reports convertStart, converting and convertEnd back
 * to this page. convertStart runs a window-modal progress dialog, and its nested loop receives the
 * later signals. The event filter keeps Escape and close requests from ending that dialog early,
 * and failures stored from convertFailed are shown once the dialog's run returns.
 */
#include "krimagebrowserframe.h"

#include "krbatchdialog.h"
#include "krbatchoptionframe.h"
#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "krfileutils.h"
#include "krimagechooser.h"
#include "ui_krimagebrowserframe.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

#include <utility>

namespace {

// Enough names to say what went wrong without a box taller than the screen.
const int listedFailures = 10;

// Runs the batch dialog modally on the stack; only an accepted dialog lets convertFiles start a
// worker.
bool batchDialogAccepted()
{
    KRBatchDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

// Treats a window-system close and an Escape key press alike as a request to dismiss; other keys
// pass.
bool dismisses(const QEvent *event)
{
    if (event->type() == QEvent::Close)
        return true;
    return event->type() == QEvent::KeyPress
        && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

} // namespace

KRImageBrowserFrame::KRImageBrowserFrame(QWidget *parent)
    : KRFileBrowserFrame(parent)
    , ui(new Ui::KRImageBrowserFrame)
{
    ui->setupUi(this);
    // Called from the constructor, the virtual call resolves to this class's initUi, which needs
    // the form set up first.
    initUi();
}

KRImageBrowserFrame::~KRImageBrowserFrame() = default;

void KRImageBrowserFrame::initUi()
{
    KRFileBrowserFrame::initUi();
    // The base class reaches the tiles only through listWidget, so it must point at the form's
    // list before any file is added.
    listWidget = ui->tileListView;
    ui->bottomLine->setStyleSheet("background-color: black;");
    ui->selectTileButn->setText(tr("IDS_ADD_PHOTOS"));
    ui->removeTileButn->setText(tr("IDS_REMOVE_PHOTOS"));
    ui->removeTileButn->setEnabled(false);
    ui->tileListView->setViewMode(QListView::IconMode);
    ui->tileListView->setDragEnabled(false);
    ui->tileListView->setIconSize(QSize(120, 120));
    connect(ui->tileListView, &QListWidget::itemSelectionChanged, this,
            &KRImageBrowserFrame::on_list_selection_changed);
    optionFrame = new KRBatchOptionFrame;
    ui->convertFrame->addWidget(optionFrame);
    ui->convertButton->setText(tr("IDS_START_CONVERT"));
    ui->convertButton->setEnabled(false);
    // The menu is attached to the convert button only while tiles are selected.
    setUpConvertMenu();
}

void KRImageBrowserFrame::setUpConvertMenu()
{
    // Owned through unique_ptr; both actions are its Qt children and go with it.
    convertMenu = std::make_unique<QMenu>();
    connect(convertMenu.get(), &QMenu::triggered, this,
            &KRImageBrowserFrame::onConvertMenu_Triggered);
    convertSelectedAction = new QAction(tr("IDS_CONVERT_SELECT"), convertMenu.get());
    convertAllAction = new QAction(tr("IDS_CONVERT_ALL"), convertMenu.get());
    convertMenu->addAction(convertSelectedAction);
    convertMenu->addAction(convertAllAction);
}

bool KRImageBrowserFrame::acceptFile(const QString &path)
{
    return KRFileUtils::isSupportedImage(path);
}

// Returns true whatever the base call answers; the convert button is refreshed because the list
// may have gone from empty to non-empty.
bool KRImageBrowserFrame::addFiles(const QStringList &newPaths)
{
    KRFileBrowserFrame::addFiles(newPaths);
    updateConvertButton();
    return true;
}

void KRImageBrowserFrame::updateConvertButton()
{
    // Disabled while no path is listed, so a plain click never starts a batch on an empty list.
    ui->convertButton->setEnabled(!paths.isEmpty());
}

void KRImageBrowserFrame::addPhotos()
{
    const QStringList supported = chooseSupportedImages(this);
    // An empty answer (cancel, or no supported image) adds nothing and leaves the button state
    // unchanged.
    if (!supported.isEmpty())
        addFiles(supported);
}

QStringList KRImageBrowserFrame::selectedPaths() const
{
    QStringList selected;
    const QList<QListWidgetItem *> tiles = ui->tileListView->selectedItems();
    // Reads each tile's full path from PathRole, since the tile's text shows only the file name.
    for (const QListWidgetItem *tile : tiles)
        selected.append(tile->data(PathRole).toString());
    return selected;
}

void KRImageBrowserFrame::on_selectTileButn_clicked()
{
    addPhotos();
}

void KRImageBrowserFrame::on_removeTileButn_clicked()
{
    removeSelected();
    // A removal may empty the list, which must disable the convert button again.
    updateConvertButton();
}

// With a selection the convert button opens the menu (selected or all); without one a click
// converts every file.
void KRImageBrowserFrame::on_list_selection_changed()
{
    const bool selection = !ui->tileListView->selectedItems().isEmpty();
    ui->removeTileButn->setEnabled(selection);
    ui->convertButton->setMenu(selection ? convertMenu.get() : nullptr);
}

void KRImageBrowserFrame::on_tileListView_itemDoubleClicked(QListWidgetItem *item)
{
    // Hands over the whole path list, with the double-clicked tile's row as the index to start at.
    emit browserItems(this, paths, ui->tileListView->row(item));
}

void KRImageBrowserFrame::on_convertButton_clicked()
{
    convertFiles(paths);
}

void KRImageBrowserFrame::onConvertMenu_Triggered(QAction *action)
{
    // Any action other than these two does nothing.
    if (action == convertAllAction)
        convertFiles(paths);
    else if (action == convertSelectedAction)
        convertFiles(selectedPaths());
}

void KRImageBrowserFrame::convertFiles(const QStringList &files)
{
    if (!batchDialogAccepted())
        return;
    KRConvertSettings *settings = KRConvertSettings::instance();
    // The finished connection below frees the worker; worker is a QPointer, so it reads null once
    // that deletion has run, which isConverting relies on.
    worker = new KRConvertThread(files, settings, new KRConvertEngine(settings));
    connect(worker, &KRConvertThread::convertStart, this, &KRImageBrowserFrame::convertStart);
    connect(worker, &KRConvertThread::converting, this, &KRImageBrowserFrame::converting);
    // Failures are only stored here; the report waits until the progress dialog's run returns in
    // convertStart.
    connect(worker, &KRConvertThread::convertFailed, this,
            [this](const QStringList &failed) { failedFiles = failed; });
    connect(worker, &KRConvertThread::convertEnd, this, &KRImageBrowserFrame::convertEnd);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::InheritPriority);
}

bool KRImageBrowserFrame::isConverting() const
{
    // True from start until the worker object is deleted after finishing, so a stopped batch still
    // counts until its thread has ended.
    return !worker.isNull();
}

void KRImageBrowserFrame::stopConverting()
{
    // Only asks the worker to stop; with no worker this does nothing.
    if (worker)
        worker->stop();
}

// Runs the progress dialog until convertEnd closes it; the worker's other signals arrive
// inside this run.
void KRImageBrowserFrame::convertStart(int count)
{
    // Range 0 to count with no cancel text; the page is the parent until convertEnd schedules its
    // deletion.
    progressDialog = new QProgressDialog(tr("IDS_CONVERT"), QString(), 0, count, this);
    progressDialog->reset();
    progressDialog->setWindowModality(Qt::WindowModal);
    progressDialog->setCancelButton(nullptr);
    progressDialog->setMinimumDuration(5);
    progressDialog->setMinimumWidth(320);
    progressDialog->setMaximumWidth(480);
    progressDialog->setWindowFlags(progressDialog->windowFlags() & ~Qt::WindowCloseButtonHint);
    // Without a close button Escape and the window system's close would still end the run
    // early and free the settings while the worker reads them.
    progressDialog->installEventFilter(this);
    progressDialog->exec();
    // Runs after the dialog's loop has returned, so the warning box never sits over the progress
    // dialog.
    reportFailedFiles();
}

void KRImageBrowserFrame::converting(int index, QString file)
{
    // A converting signal with no dialog, before convertStart or after convertEnd, is ignored.
    if (!progressDialog)
        return;
    progressDialog->setLabelText(file);
    // setValue handles pending events, convertEnd among them: nothing may follow it here.
    progressDialog->setValue(index);
}

// Deferred deletion: convertEnd may arrive inside the dialog's own setValue.
void KRImageBrowserFrame::convertEnd(QStringList)
{
    if (!progressDialog)
        return;
    // Clears the member first, so a second convertEnd or a late converting finds no dialog.
    QProgressDialog *dialog = std::exchange(progressDialog, nullptr);
    // Closing the dialog ends its exec in convertStart.
    dialog->close();
    dialog->deleteLater();
}

bool KRImageBrowserFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only events for the current dialog are swallowed; once convertEnd clears the member, the
    // freed dialog no longer matches.
    if (watched == progressDialog && dismisses(event)) {
        // A close event that stays accepted would still close the dialog.
        event->ignore();
        return true;
    }
    return KRFileBrowserFrame::eventFilter(watched, event);
}

void KRImageBrowserFrame::reportFailedFiles()
{
    if (failedFiles.isEmpty())
        return;
    // Takes and clears the list, so the next batch starts with none.
    const QStringList files = std::exchange(failedFiles, {});
    QStringList lines { tr("IDS_CONVERT_FAILED") };
    // At most the first ten names are listed: with 25 failures, ten paths appear and an ellipsis
    // line follows.
    for (const QString &file : files.mid(0, listedFailures))
        lines.append(QDir::toNativeSeparators(file));
    if (files.size() > listedFailures)
        lines.append(QStringLiteral("…"));
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), lines.join('\n'),
                         QMessageBox::Ok);
}
