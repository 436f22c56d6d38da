#include "krfileholders.h"

#include <QByteArrayList>
#include <QFile>

#include <cstdlib>
#include <optional>
#include <vector>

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

// A line of mountinfo: the file system's device, the path within it shown at the mount point.
struct Mount
{
    QByteArray device;
    QByteArray root;
    QByteArray point;
};

std::vector<Mount> mountsOf(const QByteArray &mountinfo)
{
    std::vector<Mount> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QByteArrayList fields = line.split(' ');
        if (fields.size() >= 5)
            mounts.push_back({ fields.at(2), unescaped(fields.at(3)), unescaped(fields.at(4)) });
    }
    return mounts;
}

bool isUnder(const QByteArray &path, const QByteArray &folder)
{
    return folder == "/" || path == folder || path.startsWith(folder + '/');
}

// The mount a path is reached through: the one of the longest mount point above it.
const Mount *mountOf(const QByteArray &path, const std::vector<Mount> &mounts)
{
    const Mount *found = nullptr;
    for (const Mount &mount : mounts) {
        if (isUnder(path, mount.point) && (!found || mount.point.size() >= found->point.size()))
            found = &mount;
    }
    return found;
}

QByteArray canonical(const QString &path)
{
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    const QByteArray found = resolved ? QByteArray(resolved) : QByteArray();
    std::free(resolved);
    return found;
}

} // namespace

bool KRFileHolders::anyHold(const QString &path, int file)
{
    struct stat status;
    const QByteArray real = canonical(path);
    const std::optional<QByteArray> locks = procFile("/proc/locks");
    const std::optional<QByteArray> mounts = procFile("/proc/thread-self/mountinfo");
    return real.isEmpty() || ::fstat(file, &status) != 0 || !locks || !mounts
        || locked(status, *locks) || mountedElsewhere(real, *mounts);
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

// Another mount of the file's own file system whose root is the file itself shows it elsewhere.
// Mount points are compared as the table tells them, never looked at: a file system that no
// longer answers would hold the look up.
bool KRFileHolders::mountedElsewhere(const QByteArray &path, const QByteArray &mounts)
{
    const std::vector<Mount> table = mountsOf(mounts);
    const Mount *own = mountOf(path, table);
    if (!own)
        return true;
    const QByteArray inside = path.mid(own->point == "/" ? 0 : own->point.size());
    const QByteArray root = own->root == "/" ? inside : own->root + inside;
    for (const Mount &mount : table) {
        if (&mount != own && mount.device == own->device && mount.root == root)
            return true;
    }
    return false;
}
