#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <mutex>
#include <optional>

// The thumbnails that icons show, by file: a second thumbnail job on a file that has not
// changed since (same path, size and modification time) hands back the pixmap made before
// instead of reading the file again, and the icons share it. Keeps only what an icon still
// shows, so it never holds more than the tiles and strips hold. Used by the jobs of every
// thumbnail pool at once: all of it under one lock.
class KRThumbnailCache
{
public:
    // What a thumbnail is made from: the file as it is at one moment, at the screens' pixel
    // ratio. Only a regular file's thumbnail is kept: a pipe gives other bytes every time.
    struct Source
    {
        QString path;
        bool regular = false;
        qint64 size = 0;
        qint64 modified = 0;
        qreal pixelRatio = 1;

        // Taken on any thread: the pixel ratio is the one the GUI thread read.
        static Source now(const QString &path, qreal pixelRatio);
        bool operator==(const Source &other) const;
    };

    struct Thumbnail
    {
        QPixmap pixmap;
        QSize originalSize;
    };

    static KRThumbnailCache &instance();

    // The thumbnail made from the same source, while an icon shows it.
    std::optional<Thumbnail> find(const Source &source);
    // Keeps the thumbnail for as long as an icon shows it, and answers it; answers the one kept
    // already instead when that was made from the same source, so that the icons share it.
    Thumbnail keep(const Source &source, const Thumbnail &thumbnail);
    // Drops the thumbnails that no icon shows any more; call it when icons have gone.
    void dropUnused();

private:
    struct Entry
    {
        Source source;
        Thumbnail thumbnail;
    };

    // No icon shares the pixmap any more.
    static bool unused(const Entry &entry);
    void dropUnusedLocked();

    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};
