#include "krfileholders.h"

#include <QByteArrayList>
#include <QFile>

#include <optional>
#include <sys/sysmacros.h>

namespace {

// The whole of a file of /proc; null when it cannot be read.
std::optional<QByteArray> procFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A path of mountinfo, whose spaces, tabs, newlines and backslashes come as octal escapes.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray path;
    for (int at = 0; at < field.size(); ++at) {
        if (field.at(at) == '\\' && at + 3 < field.size()) {
            path += char(field.mid(at + 1, 3).toInt(nullptr, 8));
            at += 3;
        } else {
            path += field.at(at);
        }
    }
    return path;
}

} // namespace

bool KRFileHolders::anyHold(const struct stat &file)
{
    const std::optional<QByteArray> locks = procFile("/proc/locks");
    const std::optional<QByteArray> mounts = procFile("/proc/thread-self/mountinfo");
    return !locks || !mounts || locked(file, *locks) || mountedElsewhere(file, *mounts);
}

// /proc/locks names a locked file as major:minor:inode, the numbers of its file system's own
// device, which btrfs does not tell its files: the inode alone decides, and a lock on a file of
// another file system with the same number only makes this one be written in place.
bool KRFileHolders::locked(const struct stat &file, const QByteArray &locks)
{
    const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray &line : locks.split('\n')) {
        for (const QByteArray &field : line.simplified().split(' ')) {
            if (field.endsWith(inode) && field.count(':') == 2)
                return true;
        }
    }
    return false;
}

// A mount of a part of a file system (root other than "/") may be a single file; it shows that
// file when its mount point does. Its device is not compared: btrfs tells each subvolume's own.
bool KRFileHolders::mountedElsewhere(const struct stat &file, const QByteArray &mounts)
{
    for (const QByteArray &line : mounts.split('\n')) {
        const QByteArrayList fields = line.split(' ');
        if (fields.size() < 5 || fields.at(3) == "/")
            continue;
        struct stat shown;
        if (::stat(unescaped(fields.at(4)).constData(), &shown) == 0 && S_ISREG(shown.st_mode)
            && shown.st_dev == file.st_dev && shown.st_ino == file.st_ino)
            return true;
    }
    return false;
}
