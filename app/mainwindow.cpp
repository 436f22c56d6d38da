/*
 * Builds the main window and moves it between its three pages. Files from the open dialog or a
 * drop show the tile list, a double-click on a tile hands the list to the editing page, and
 * editFinished brings the tile list back. pageMode records the page shown and blocks opening and
 * dropping while editing; updateActions recomputes the menu state after each change. Quitting goes
 * through closeWhenIdle, whose timer calls closeIfIdle until no batch or editing work runs and no
 * modal window or menu is left.
 */
#include "mainwindow.h"

#include "appconstants.h"
#include "kreditingframe.h"
#include "krfileutils.h"
#include "krguidedialog.h"
#include "krimagebrowserframe.h"
#include "krimagechooser.h"
#include "krwizardframe.h"
#include "linkcatalog.h"
#include "qsimpleupdater.h"
#include "transferpolicy.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImageWriter>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QThread>

namespace {

const char styleSheetPath[] = ":/qss/psblack.css";
// The first rule of the style sheet is "QPalette{background:#222222;}".
const int paletteColourIndex = 20;
// With offset 20 the slice starts at the '#' after "QPalette{background:", and seven characters
// take "#222222"; any change to the start of the sheet moves it.
const int paletteColourLength = 7;
// How often closeWhenIdle looks again whether the program can close, in milliseconds.
const int idleCheckInterval = 50;

QStringList supportedImages(const QStringList &paths)
{
    QStringList supported;
    for (const QString &path : paths) {
        if (KRFileUtils::isSupportedImage(path))
            supported.append(path);
    }
    return supported;
}

QStringList localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls) {
        // Remote URLs in a drop are skipped; only local files have a path to read.
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void openInBrowser(const QString &link)
{
    // TolerantMode accepts links with small mistakes such as unencoded spaces.
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

// The window the user would have to answer first: an open menu, else the top modal window.
QWidget *windowInTheWay()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::activeModalWidget();
}

void dismiss(QWidget *window)
{
    // A dialog is rejected so its exec returns Rejected and the code after it takes the cancelled
    // path; other windows are closed.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Loaded before setupUi, so the palette and style sheet apply as the form's widgets are
    // created.
    loadStyleSheet();
    ui->setupUi(this);
    createMenus();
    setAcceptDrops(true);
    qDebug() << "" << QImageWriter::supportedImageFormats();
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // Must follow createMenus, because createPages hands the zoom actions to the editing page.
    createPages();
    // Set before updateActions, which reads it.
    pageMode = StartPage;
    updateActions();
    setUpUpdater();
    idleCheck.setInterval(idleCheckInterval);
    // The timer only runs once closeWhenIdle starts it.
    connect(&idleCheck, &QTimer::timeout, this, &MainWindow::closeIfIdle);
}

MainWindow::~MainWindow()
{
    ui.reset();
    delete editingFrame;
    delete browserFrame;
    delete wizardFrame;
}

void MainWindow::createPages()
{
    wizardFrame = new KRWizardFrame(this);
    ui->horizontalLayout->addWidget(wizardFrame);
    connect(wizardFrame, &KRWizardFrame::select_file, this, &MainWindow::openImageFile);

    browserFrame = new KRImageBrowserFrame(this);
    ui->horizontalLayout->addWidget(browserFrame);
    browserFrame->hide();
    connect(browserFrame, &KRImageBrowserFrame::browserItems, this, &MainWindow::browserItems);

    editingFrame = new KREditingFrame(this);
    ui->horizontalLayout->addWidget(editingFrame);
    editingFrame->hide();
    connect(editingFrame, &KREditingFrame::imageChanged, this, &MainWindow::imageChanged);
    connect(editingFrame, &KREditingFrame::editFinished, this, &MainWindow::editFinished);

    // From here on the editing page sets their enabled state by the viewer's zoom.
    editingFrame->actualSizeAction = actualSizeAction;
    editingFrame->fitAction = fitAction;
    editingFrame->zoomInAction = zoomInAction;
    editingFrame->zoomOutAction = zoomOutAction;
}

void MainWindow::setUpUpdater()
{
    updater = QSimpleUpdater::getInstance();
    const QString url = updateFeedUrl();
    updater->setModuleName(url, appDisplayName());
    updater->setModuleChannel(url, updateChannel());
    // The download folder is derived from the per-user application data folder.
    const QString dir = TransferPolicy::packageFolder(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    qDebug() << dir;
    updater->setDownloadDir(url, dir);
    // checkingFinished is emitted per feed URL; updateChangelog filters on it.
    connect(updater, &QSimpleUpdater::checkingFinished, this, &MainWindow::updateChangelog);
}

void MainWindow::loadStyleSheet()
{
    QFile file(QString::fromLatin1(styleSheetPath));
    // A failed open leaves the default palette and no style sheet.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Up to the first NUL byte, as a C string.
    const QString styleSheet = QString::fromLatin1(file.readAll().constData());
    const QString colour = styleSheet.mid(paletteColourIndex, paletteColourLength);
    // The palette is set from the sheet's first colour so that widgets the sheet does not style
    // still get the dark background.
    QApplication::setPalette(QPalette(QColor(colour)));
    qApp->setStyleSheet(styleSheet);
    file.close();
}

void MainWindow::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("IDS_FILE"));
    openAction = fileMenu->addAction(tr("IDS_OPEN"), this, &MainWindow::open, QKeySequence::Open);
    fileMenu->addSeparator();
    fileMenu->addAction(tr("E&xit"), this, &QWidget::close,
                        QKeySequence(tr("Ctrl+Q"), QKeySequence::NativeText));

    QMenu *viewMenu = menuBar()->addMenu(tr("IDS_VIEW"));
    actualSizeAction = viewMenu->addAction(tr("IDS_MENU_ACTUALSIZE"), this, &MainWindow::zoomActual,
                                           QKeySequence(tr("Ctrl+0"), QKeySequence::NativeText));
    fitAction = viewMenu->addAction(tr("IDS_MENU_FITIN"), this, &MainWindow::zoomFit,
                                    QKeySequence(tr("Ctrl+9"), QKeySequence::NativeText));
    zoomInAction = viewMenu->addAction(tr("IDS_MENU_ZOOMIN"), this, &MainWindow::zoomIn,
                                       QKeySequence::ZoomIn);
    // Holding the zoom key repeats the action.
    zoomInAction->setAutoRepeat(true);
    zoomOutAction = viewMenu->addAction(tr("IDS_MENU_ZOOMOUT"), this, &MainWindow::zoomOut,
                                        QKeySequence::ZoomOut);
    zoomOutAction->setAutoRepeat(true);

    QMenu *helpMenu = menuBar()->addMenu(tr("IDS_HELP"));
    helpMenu->addAction(tr("IDS_MENU_ONLINE_HELP"), this, &MainWindow::onlineHelp,
                        QKeySequence(tr("Ctrl+H"), QKeySequence::NativeText));
    helpMenu->addAction(tr("IDS_MENU_FAQ"), this, &MainWindow::faq);
    helpMenu->addAction(tr("IDS_MENU_CCS"), this, &MainWindow::ccs);
    helpMenu->addSeparator();
    helpMenu->addAction(tr("IDS_ABOUT"), this, &MainWindow::about);
}

void MainWindow::updateActions()
{
    // On the editing page the editing frame decides the zoom actions' state, and Open stays off
    // because no files can be added there.
    if (pageMode == EditingPage) {
        openAction->setEnabled(false);
        editingFrame->updateZoomActions();
        return;
    }
    openAction->setEnabled(true);
    // The other pages have no image to zoom, so all four zoom actions are off.
    for (QAction *action : { actualSizeAction, fitAction, zoomInAction, zoomOutAction })
        action->setEnabled(false);
}

void MainWindow::open()
{
    openImageFile();
}

void MainWindow::openImageFile()
{
    const QStringList supported = chooseSupportedImages(this);
    // While editing, even a successful choice is discarded.
    if (supported.isEmpty() || pageMode == EditingPage)
        return;
    showTileList(supported);
    updateActions();
}

// The start page goes for good once files have come in.
void MainWindow::showTileList(const QStringList &files)
{
    browserFrame->addFiles(files);
    browserFrame->show();
    // Only the first arrival closes the start page; later ones just add tiles.
    if (pageMode == StartPage)
        wizardFrame->close();
    pageMode = TileList;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of URLs is checked here; the files are filtered in dropEvent.
    if (pageMode != EditingPage && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (pageMode == EditingPage) {
        event->ignore();
        return;
    }
    if (!event->mimeData()->hasUrls())
        return;
    // Drops non-local URLs and unsupported types; if nothing remains, the drop stays unaccepted
    // and the page does not change.
    const QStringList files = supportedImages(localFiles(event->mimeData()->urls()));
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    showTileList(files);
    updateActions();
}

void MainWindow::browserItems(QFrame *, QStringList files, int index)
{
    browserFrame->hide();
    editingFrame->show();
    // The index is the double-clicked tile's row, so the editor opens at that file.
    editingFrame->loadFiles(files, index);
    pageMode = EditingPage;
    openAction->setEnabled(false);
    editingFrame->updateZoomActions();
}

void MainWindow::editFinished()
{
    browserFrame->show();
    editingFrame->hide();
    pageMode = TileList;
    updateActions();
}

void MainWindow::imageChanged(const QImage *)
{
    // A new image changes which zoom steps are possible.
    updateActions();
}

void MainWindow::zoomFit()
{
    editingFrame->zoomFit();
    updateActions();
}

void MainWindow::zoomActual()
{
    editingFrame->zoomActual();
    updateActions();
}

void MainWindow::zoomIn()
{
    editingFrame->zoomIn();
    updateActions();
}

void MainWindow::zoomOut()
{
    editingFrame->zoomOut();
    updateActions();
}

void MainWindow::onlineHelp()
{
    openInBrowser(LinkCatalog::instance()->guideUrl());
}

void MainWindow::faq()
{
    openInBrowser(LinkCatalog::instance()->faqUrl());
}

void MainWindow::ccs()
{
    openInBrowser(LinkCatalog::instance()->supportUrl());
}

void MainWindow::about()
{
    const QString name = QGuiApplication::applicationDisplayName();
    QMessageBox::about(this, name,
                       name + "<p></p>" + QCoreApplication::applicationVersion() + "<p></p>"
                           + appCopyright());
}

void MainWindow::checkUpdate()
{
    updater->checkForUpdates(updateFeedUrl());
}

void MainWindow::updateChangelog(QString url)
{
    // The updater instance is shared, so only the result for this program's feed is logged.
    if (url == updateFeedUrl())
        qDebug().noquote() << "Changelog:" << updater->getChangelog(url);
}

void MainWindow::closeWhenIdle()
{
    // The timer keeps retrying while a worker or a modal window holds the close back; the
    // immediate call closes at once when nothing does.
    idleCheck.start();
    closeIfIdle();
}

// Closes only once no worker runs, so that nothing a worker reads or writes is destroyed under
// it; the modal windows in the way are dismissed one at a time, as their own runs end. A batch
// confirmed just before is stopped too.
void MainWindow::closeIfIdle()
{
    // Stopping on every round also catches a batch started from a dialog accepted after the first
    // try.
    browserFrame->stopConverting();
    if (browserFrame->isConverting() || editingFrame->isBusy())
        return;
    if (QWidget *window = windowInTheWay()) {
        // One window per round: dismissing it ends its run, and the next tick looks at the window
        // beneath.
        dismiss(window);
        return;
    }
    // Only from the application's own event loop: a modal run that was accepted just now has
    // not returned yet, and the code after it may still start a worker.
    if (QThread::currentThread()->loopLevel() > 1)
        return;
    idleCheck.stop();
    // This window as Exit closes it, and with it a download window, which would keep the
    // program running.
    QApplication::closeAllWindows();
}

void MainWindow::openGuide()
{
    // Made without a parent, so it is a top-level window of its own.
    KRGuideDialog dialog(nullptr);
    dialog.exec();
}
