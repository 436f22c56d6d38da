#pragma once

#include "krfilebrowserframe.h"

#include <QPointer>

#include <memory>

class KRBatchOptionFrame;
class KRConvertThread;
class QAction;
class QMenu;
class QProgressDialog;

namespace Ui {
class KRImageBrowserFrame;
}

// The tile-list page: the tiles with Add Photos and Remove Photos, the module option column,
// and the batch road: batch dialog, batch worker, and a window-modal progress dialog that keeps
// the convert settings still while the worker reads them. A double-click on a tile hands the
// file list to the main window.
class KRImageBrowserFrame : public KRFileBrowserFrame
{
    Q_OBJECT

public:
    explicit KRImageBrowserFrame(QWidget *parent = nullptr);
    ~KRImageBrowserFrame() override;

    bool acceptFile(const QString &path) override;
    bool addFiles(const QStringList &paths) override;
    void initUi() override;

    void addPhotos();
    QStringList selectedPaths() const;
    void convertFiles(const QStringList &paths);
    // A batch runs until its worker has finished, also after a stop.
    bool isConverting() const;
    // Ends a running batch as its stop does: the files in place stay, nothing else is written.
    void stopConverting();

signals:
    void browserItems(QFrame *frame, QStringList list, int index);
    void back(QFrame *frame);

private slots:
    void on_selectTileButn_clicked();
    void on_removeTileButn_clicked();
    void on_tileListView_itemDoubleClicked(QListWidgetItem *item);
    void on_convertButton_clicked();
    void onConvertMenu_Triggered(QAction *action);
    void convertStart(int count);
    void converting(int index, QString file);
    void convertEnd(QStringList files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Not a slot: the form would look for an object named "list" for it.
    void on_list_selection_changed();
    void setUpConvertMenu();
    void updateConvertButton();
    void reportFailedFiles();

    std::unique_ptr<Ui::KRImageBrowserFrame> ui;
    KRBatchOptionFrame *optionFrame = nullptr;
    QProgressDialog *progressDialog = nullptr;
    // Deletes itself once it has finished.
    QPointer<KRConvertThread> worker;
    std::unique_ptr<QMenu> convertMenu;
    QAction *convertSelectedAction = nullptr;
    QAction *convertAllAction = nullptr;
    // What the running batch could not read or write, shown once after the run.
    QStringList failedFiles;
};
