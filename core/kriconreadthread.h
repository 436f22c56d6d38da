#pragma once

#include "krthumbnailcache.h"

#include <QIcon>
#include <QRunnable>
#include <QSize>
#include <QThread>

#include <atomic>
#include <optional>

class QImageReader;

// Reads the 240 x 240 thumbnail of one tile, on its page's thread pool: the picture scaled
// down to fit 220 x 220, centred 10 pixels in from the sides, at the top. The page owns the job
// (auto-deletion off) and may abort it from the GUI thread; an aborted job reports nothing.
// A file whose thumbnail an icon still shows, unchanged since, is not read again.
class KRIconReadThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    KRIconReadThread(const QString &path, int index);

    void run() override;

signals:
    // originalSize is (-1, -1) when unknown, (0, 0) for an unreadable HEIF file.
    void readFinished(QIcon tileIcon, int index, QSize originalSize);

public slots:
    void abort();

private:
    // Counts a job among the thumbnail jobs not done yet, from its creation until its run ends
    // or it is deleted unrun: the last one done gives the memory that the reads freed back to
    // the system, once every thumbnail pool has run out of work.
    class Pending
    {
    public:
        Pending();
        ~Pending();
        void done();

    private:
        std::atomic_bool m_done { false };
    };

    void emitThumbnail();
    std::optional<KRThumbnailCache::Thumbnail>
    readThumbnail(const KRThumbnailCache::Source &source) const;
    QImage readHeif(QImageReader &reader, QSize &originalSize) const;
    static QImage readScaled(QImageReader &reader, QSize &originalSize);

    QString m_path;
    int m_index;
    qreal m_pixelRatio;
    std::atomic_bool m_aborted { false };
    Pending m_pending;
};
