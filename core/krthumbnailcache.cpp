#include "krthumbnailcache.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <time.h>
#include <tuple>

namespace {

// FAT keeps even seconds only: a file modified and changed at least that long before the read
// began gets a later time from any later save.
const qint64 settlingSeconds = 2;

KRThumbnailCache::FileTime fileTime(const timespec &time)
{
    return { qint64(time.tv_sec), qint64(time.tv_nsec) };
}

KRThumbnailCache::FileTime clockTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return fileTime(now);
}

} // namespace

// Made absolute as the reader opens it, without cleaning: ".." after a link is not the folder
// the text names. The clock is read before the file: a save in between looks recent.
KRThumbnailCache::Source KRThumbnailCache::Source::now(const QString &path, qreal pixelRatio)
{
    const FileTime readBegan = clockTime();
    Source source;
    source.path = QDir().absoluteFilePath(path);
    source.pixelRatio = pixelRatio;
    struct stat file;
    if (::stat(QFile::encodeName(source.path).constData(), &file) != 0)
        return source;
    source.regular = S_ISREG(file.st_mode);
    source.device = file.st_dev;
    source.inode = file.st_ino;
    source.size = file.st_size;
    source.modified = fileTime(file.st_mtim);
    source.statusChanged = fileTime(file.st_ctim);
    source.settled = source.settledBy(readBegan);
    return source;
}

// A save can put the modification time back, and where the status-change time moves in whole
// seconds or clock ticks, a save within the second of the last change keeps that one too: only
// both times, each old enough, tell that any later save shows.
bool KRThumbnailCache::Source::settledBy(const FileTime &readBegan) const
{
    const FileTime latest(readBegan.first - settlingSeconds, readBegan.second);
    return modified <= latest && statusChanged <= latest;
}

bool KRThumbnailCache::Source::operator==(const Source &other) const
{
    return std::tie(path, regular, device, inode, size, modified, statusChanged, pixelRatio)
        == std::tie(other.path, other.regular, other.device, other.inode, other.size,
                    other.modified, other.statusChanged, other.pixelRatio);
}

KRThumbnailCache &KRThumbnailCache::instance()
{
    static KRThumbnailCache cache;
    return cache;
}

std::optional<KRThumbnailCache::Thumbnail> KRThumbnailCache::find(const Source &source)
{
    const std::lock_guard lock(m_mutex);
    const auto entry = m_entries.constFind(source.path);
    if (entry == m_entries.constEnd() || !(entry->source == source) || unused(*entry))
        return std::nullopt;
    return entry->thumbnail;
}

KRThumbnailCache::Thumbnail KRThumbnailCache::keep(const Source &source, const Thumbnail &thumbnail)
{
    if (!source.regular || !source.settled)
        return thumbnail;
    const std::lock_guard lock(m_mutex);
    dropUnusedLocked();
    const auto entry = m_entries.constFind(source.path);
    if (entry != m_entries.constEnd() && entry->source == source)
        return entry->thumbnail;
    m_entries.insert(source.path, { source, thumbnail });
    return thumbnail;
}

void KRThumbnailCache::dropUnused()
{
    const std::lock_guard lock(m_mutex);
    dropUnusedLocked();
}

// Every icon made from the thumbnail holds a copy of its pixmap.
bool KRThumbnailCache::unused(const Entry &entry)
{
    return entry.thumbnail.pixmap.isDetached();
}

void KRThumbnailCache::dropUnusedLocked()
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (unused(*entry))
            entry = m_entries.erase(entry);
        else
            ++entry;
    }
}
