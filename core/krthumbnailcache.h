#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>

// The thumbnails that icons show, by file: a second thumbnail job on a file that has not
// changed since (the same file, of the same size, modified and changed at the same nanosecond)
// hands back the pixmap made before instead of reading the file again, and the icons share it.
// Keeps only what an icon still shows, so it never holds more than the tiles and strips hold.
// Used by the jobs of every thumbnail pool at once: all of it under one lock.
class KRThumbnailCache
{
public:
    // Seconds and nanoseconds since the epoch, as the file system keeps them.
    using FileTime = std::pair<qint64, qint64>;

    // What a thumbnail is made from: the file as it is at one moment, at the screens' pixel
    // ratio. Only a regular file's thumbnail is kept: a pipe gives other bytes every time.
    struct Source
    {
        QString path;
        bool regular = false;
        // A file put in place by a rename is another file, even with the same size and times.
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        // Copies and archives put the modification time back; the status-change time only
        // moves on.
        FileTime modified;
        FileTime statusChanged;
        qreal pixelRatio = 1;
        // Modified and changed long enough before the read began that a later save moves a time
        // on, also where the file system keeps whole or even seconds only.
        bool settled = false;

        // Taken on any thread: the pixel ratio is the one the GUI thread read.
        static Source now(const QString &path, qreal pixelRatio);
        // Whether any save after the read began must give the file other times than these.
        bool settledBy(const FileTime &readBegan) const;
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
