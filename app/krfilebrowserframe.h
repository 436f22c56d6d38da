#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QThreadPool>

class KRIconReadThread;
class QIcon;
class QListWidget;
class QListWidgetItem;

// A list of files shown as tiles (thumbnail and file name), one per path in the order the
// paths came, with a pool of five threads reading the thumbnails. The page owns every
// thumbnail job (auto-deletion off, Qt child of the page); a tile holds its job until the tile
// is removed, and a thumbnail goes to the tile that holds the job that read it.
class KRFileBrowserFrame : public QFrame
{
    Q_OBJECT

public:
    // Item data of a tile besides its name, icon and tooltip.
    static constexpr int JobRole = Qt::UserRole + 1;
    static constexpr int PathRole = Qt::UserRole + 2;

    explicit KRFileBrowserFrame(QWidget *parent = nullptr);
    ~KRFileBrowserFrame() override;

    virtual bool acceptFile(const QString &path);
    virtual void removeSelected();
    // Adds a tile for each path not listed yet.
    virtual bool addFiles(const QStringList &paths);
    virtual void initUi();

protected:
    QThreadPool threadPool;
    QStringList paths;
    // Belongs to the subclass's form; set by its initUi.
    QListWidget *listWidget = nullptr;

private:
    void addTile(const QString &path);
    void setTileIcon(KRIconReadThread *job, const QIcon &tileIcon, int index,
                     const QSize &originalSize);
    QListWidgetItem *tileOfJob(const KRIconReadThread *job, int index) const;
    void removeTile(QListWidgetItem *tile);
    void freeReleasedJobsWhenIdle();

    // Started jobs whose tiles are gone: freed once no job runs any more.
    QList<KRIconReadThread *> releasedJobs;
};
