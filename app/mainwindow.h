#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <memory>

class KREditingFrame;
class KRImageBrowserFrame;
class KRWizardFrame;
class QAction;
class QFrame;
class QSimpleUpdater;

namespace Ui {
class MainWindow;
}

// The program's only top-level window: the dark look, the three pages (start page, tile list,
// editing page) of which one is shown, the menus, files from the open dialog and from drops,
// the About box, the help pages, and the updater whose check start-up runs once.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum PageMode { StartPage = 0, TileList = 1, EditingPage = 2 };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void checkUpdate();
    // Runs the guide dialog modally; nothing in the program opens it.
    void openGuide();

public slots:
    void open();
    void zoomFit();
    void zoomActual();
    void zoomIn();
    void zoomOut();
    void onlineHelp();
    void faq();
    void ccs();
    void about();
    void openImageFile();
    void imageChanged(const QImage *image);
    void updateChangelog(QString url);
    void browserItems(QFrame *frame, QStringList files, int index);
    void editFinished();
    // Quits as Exit does once no worker runs: a running batch is stopped, a running read or
    // export is let to finish, dialogs and menus left open are dismissed, and every window closes.
    void closeWhenIdle();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenus();
    void updateActions();
    void loadStyleSheet();
    void createPages();
    void setUpUpdater();
    void showTileList(const QStringList &files);
    void closeIfIdle();

    QSimpleUpdater *updater = nullptr;
    int pageMode = StartPage;
    QAction *actualSizeAction = nullptr;
    QAction *fitAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QAction *openAction = nullptr;
    std::unique_ptr<Ui::MainWindow> ui;
    // Qt children of the central widget; the destructor frees them in reverse order.
    KRWizardFrame *wizardFrame = nullptr;
    KREditingFrame *editingFrame = nullptr;
    KRImageBrowserFrame *browserFrame = nullptr;
    // Tries closeIfIdle again while closeWhenIdle waits.
    QTimer idleCheck;
};
