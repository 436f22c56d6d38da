#pragma once

#include "krimageframev2.h"
#include "kroutputfiles.h"

#include <QImage>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <vector>

class KRIconReadThread;
struct KRExportSettings;
class KRImageFile;
class QDialog;
class QIcon;
class QListWidgetItem;
class QMovieProxy;

namespace Ui {
class KREditingFrame;
}

// The main window's third page: one file of the tile list at a time in the viewer (a still, or
// an animation with its frame controls), a strip of thumbnails of the whole list to pick from,
// the preview of the convert settings and the export. Files are read and converted off the GUI
// thread while the page waits in a modal dialog.
class KREditingFrame : public KRImageFrameV2
{
    Q_OBJECT

public:
    explicit KREditingFrame(QWidget *parent = nullptr);
    ~KREditingFrame() override;

    // Appends the paths not in the strip yet; on an empty strip, opens the one at index.
    void loadFiles(const QStringList &paths, int index);
    // A read, a preview or an export runs; it is let to finish.
    bool isBusy() const;

signals:
    void imageChanged(const QImage *image);
    void editFinished();

private slots:
    void on_fileListWidget_currentRowChanged(int currentRow);
    void on_backButton_clicked();
    void animationPaused(bool paused);
    void frameChanged(int frame, QImage image);
    void durationChanged(int duration, int frames);
    void on_exportButton_clicked();
    void on_applyCheckBox_stateChanged(int state);

private:
    void initUi();
    void addFile(const QString &path);
    KRImageFile *recordAt(int row) const;
    void openFile(KRImageFile *record);
    void waitFor(QThread *worker);
    void showStaticImage(KRImageFile *record, QImage image, QImage convertedImage, bool update);
    void showAnimation(KRImageFile *record, QMovieProxy *movie);
    void connectViewer();
    void disconnectViewer();
    void setupPlayControls(KRImageFile *record);
    void showConvertedImage(QImage convertedImage);
    void showOriginalImage();
    void showPreview(const QImage &preview);
    void convertPreview(KRImageFile *record);
    static bool applySettingsFilter(QPixmap *frame, void *context);
    void setTileIcon(KRIconReadThread *job, const QIcon &tileIcon, QSize originalSize);
    void exportCurrentFile();
    void runExport(KRImageFile *record, const KRExportSettings &request,
                   const KROutputFiles::Standings &askedAbout);
    void onSaveFinished(KRImageFile *record, QString file, bool successed);
    void clearFiles();
    void releaseJob(KRIconReadThread *job);
    void freeRetiredJobs();
    void runUntilFinished(QDialog &dialog, QThread *worker);
    static QString sizeText(const QSize &size);

    std::unique_ptr<Ui::KREditingFrame> ui;
    int currentRow = 0;
    bool playing = false;
    QImage sourceImage;
    bool applySettings = false;
    // The read, preview or export worker running, one at a time; it deletes itself when done.
    QPointer<QThread> runningWorker;
    // One record per strip item, in strip order.
    std::vector<std::unique_ptr<KRImageFile>> files;
    // Thumbnail jobs whose item is gone but that had started; freed once the pool is idle.
    std::vector<std::unique_ptr<KRIconReadThread>> retiredJobs;
    // Destroyed first: waits for the running thumbnail jobs.
    QThreadPool threadPool;
};
