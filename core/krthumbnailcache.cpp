#include "krthumbnailcache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// Made absolute as the reader opens it, without cleaning: ".." after a link is not the folder
// the text names.
KRThumbnailCache::Source KRThumbnailCache::Source::now(const QString &path, qreal pixelRatio)
{
    const QFileInfo file(path);
    return { QDir().absoluteFilePath(path), file.isFile(), file.size(),
             file.lastModified().toMSecsSinceEpoch(), pixelRatio };
}

bool KRThumbnailCache::Source::operator==(const Source &other) const
{
    return path == other.path && regular == other.regular && size == other.size
        && modified == other.modified && pixelRatio == other.pixelRatio;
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
    if (!source.regular)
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
