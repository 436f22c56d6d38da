#include "krfileholders.h"

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

// A line of mountinfo: its id, the file system's device, the path within it shown at the mount
// point.
struct Mount
{
    quint64 id;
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
            mounts.push_back({ fields.at(0).toULongLong(), fields.at(2), unescaped(fields.at(3)),
                               unescaped(fields.at(4)) });
    }
    return mounts;
}

// The calling thread's mount table, kept while the system tells that no mount came or went (a
// poll on mountinfo) and the thread stays in its mount namespace, so that a host of many mounts
// costs one look a file. The roots it tells are named as they were when it was read: a file
// mounted elsewhere and renamed since shows under its old name. One thread's.
class MountTable
{
public:
    MountTable() = default;
    ~MountTable()
    {
        if (m_file >= 0)
            ::close(m_file);
    }
    MountTable(const MountTable &) = delete;
    MountTable &operator=(const MountTable &) = delete;

    // Null when there is no /proc to read it from. Read anew when fresh is set.
    const std::vector<Mount> *mounts(bool fresh = false)
    {
        struct stat space;
        if (::stat("/proc/thread-self/ns/mnt", &space) != 0)
            return nullptr;
        if (m_file < 0 || space.st_ino != m_space) {
            reopen();
            m_space = space.st_ino;
        }
        if (m_file < 0 || ((fresh || changed()) && !read()))
            return nullptr;
        return &m_mounts;
    }

private:
    void reopen()
    {
        if (m_file >= 0)
            ::close(m_file);
        m_file = ::open("/proc/thread-self/mountinfo", O_RDONLY | O_CLOEXEC);
        m_read = false;
    }

    bool changed()
    {
        pollfd watched { m_file, POLLPRI, 0 };
        return !m_read || (::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLERR | POLLPRI)));
    }

    bool read()
    {
        QByteArray table;
        char buffer[65536];
        if (::lseek(m_file, 0, SEEK_SET) != 0)
            return false;
        for (ssize_t got; (got = ::read(m_file, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno != EINTR)
                return m_read = false;
            table.append(buffer, int(std::max<ssize_t>(got, 0)));
        }
        m_mounts = mountsOf(table);
        return m_read = true;
    }

    int m_file = -1;
    ino_t m_space = 0;
    bool m_read = false;
    std::vector<Mount> m_mounts;
};

// The path of an open file, as this process reaches it.
QByteArray pathOf(int file)
{
    QByteArray path(4096, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(file);
    const ssize_t size = ::readlink(link.constData(), path.data(), size_t(path.size()));
    return size > 0 && size < path.size() ? path.left(int(size)) : QByteArray();
}

// The id of the mount an open file was reached through; 0 when the system does not tell.
quint64 mountIdOf(int file)
{
    struct statx status;
    return ::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) == 0
            && (status.stx_mask & STATX_MNT_ID)
        ? status.stx_mnt_id
        : 0;
}

const Mount *mountById(const std::vector<Mount> &mounts, quint64 id)
{
    const auto found = std::find_if(mounts.cbegin(), mounts.cend(),
                                    [&](const Mount &mount) { return mount.id == id; });
    return found == mounts.cend() ? nullptr : &*found;
}

} // namespace

bool KRFileHolders::anyHold(int file)
{
    return locked(file) || mountedElsewhere(file);
}

// A lock of any kind and any process conflicts with one asked for the whole file: a record lock
// shows to the query, a whole-file lock refuses the probe's, which is given back at once.
bool KRFileHolders::locked(int file)
{
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(file, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK)
        return true;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0)
        return true;
    ::flock(file, LOCK_UN);
    return false;
}

// Another mount of the file's own file system whose root is the file itself shows it elsewhere:
// only one of a part of the tree the file is reached through can (not a btrfs subvolume mounted
// beside it). Where there is one, the table is read anew, since roots are told by their names of
// the moment: a file renamed since the table was read (by another program, or by an exchange)
// would be looked for under the wrong name. Mount
// points are compared as the table tells them, never looked at: a file system that no longer
// answers would hold the look up.
bool KRFileHolders::mountedElsewhere(int file)
{
    thread_local MountTable table;
    const quint64 id = mountIdOf(file);
    const std::vector<Mount> *mounts = table.mounts();
    const Mount *own = mounts ? mountById(*mounts, id) : nullptr;
    if (!own)
        return true;
    const QByteArray device = own->device;
    const QByteArray tree = own->root == "/" ? QByteArray("/") : own->root + '/';
    const auto showsPart = [&](const Mount &mount) {
        return mount.id != id && mount.device == device && mount.root.startsWith(tree)
            && mount.root != "/";
    };
    if (std::none_of(mounts->cbegin(), mounts->cend(), showsPart))
        return false;
    mounts = table.mounts(true);
    own = mounts ? mountById(*mounts, id) : nullptr;
    const QByteArray path = pathOf(file);
    if (!own || !path.startsWith(own->point))
        return true;
    const QByteArray inside = path.mid(own->point == "/" ? 0 : own->point.size());
    const QByteArray root = own->root == "/" ? inside : own->root + inside;
    return std::any_of(mounts->cbegin(), mounts->cend(),
                       [&](const Mount &mount) { return showsPart(mount) && mount.root == root; });
}
