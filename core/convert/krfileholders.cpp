#include "krfileholders.h"

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A file by its device and inode.
using Identity = std::pair<dev_t, ino_t>;

std::optional<Identity> identityOf(int file)
{
    struct stat status;
    return ::fstat(file, &status) == 0 ? std::optional(Identity(status.st_dev, status.st_ino))
                                       : std::nullopt;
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

// The file a mount shows at its mount point, looked up only as far as the system has it at
// hand (a mount point always is): a file system that no longer answers holds nothing up, and
// what it would have to be asked stays unknown.
std::optional<Identity> shownAt(const QByteArray &point)
{
    open_how how {};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED | RESOLVE_NO_MAGICLINKS;
    const int shown = int(::syscall(SYS_openat2, AT_FDCWD, point.constData(), &how, sizeof how));
    if (shown < 0)
        return std::nullopt;
    const std::optional<Identity> identity = identityOf(shown);
    ::close(shown);
    return identity;
}

// The calling thread's mount table, kept while the system tells that no mount came or went (a
// poll on mountinfo) and the thread stays in its mount namespace, so that a host of many mounts
// costs one look a file. Mounts are known by the file they show, which no rename changes. One
// thread's.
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

    // Null when there is no /proc to read it from.
    const std::vector<Mount> *mounts()
    {
        struct stat space;
        if (::stat("/proc/thread-self/ns/mnt", &space) != 0)
            return nullptr;
        if (m_file < 0 || space.st_ino != m_space) {
            reopen();
            m_space = space.st_ino;
        }
        if (m_file < 0 || (changed() && !read()))
            return nullptr;
        return &m_mounts;
    }

    // The file the mount shows; unknown where it cannot be told without waiting.
    std::optional<Identity> shows(const Mount &mount)
    {
        const auto known = m_shown.find(mount.id);
        if (known != m_shown.end())
            return known->second;
        return m_shown[mount.id] = shownAt(mount.point);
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
        m_shown.clear();
        return m_read = true;
    }

    int m_file = -1;
    ino_t m_space = 0;
    bool m_read = false;
    std::vector<Mount> m_mounts;
    std::map<quint64, std::optional<Identity>> m_shown;
};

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
// shows to the query, a whole-file lock refuses the probe's, which is given back at once. Another
// batch probing the same file at the same moment holds its probe as briefly: a probe refused is
// tried again before the file counts as locked.
bool KRFileHolders::locked(int file)
{
    constexpr int probes = 3;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(file, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK)
        return true;
    for (int attempt = 0; attempt < probes; ++attempt) {
        if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
            ::flock(file, LOCK_UN);
            return false;
        }
        ::sched_yield();
    }
    return true;
}

// Another mount of the file's own file system that shows the file itself at its mount point
// shows it elsewhere; the file's own mount and those showing the whole file system cannot.
bool KRFileHolders::mountedElsewhere(int file)
{
    thread_local MountTable table;
    const quint64 id = mountIdOf(file);
    const std::vector<Mount> *mounts = table.mounts();
    const Mount *own = mounts ? mountById(*mounts, id) : nullptr;
    const std::optional<Identity> identity = identityOf(file);
    if (!own || !identity)
        return true;
    return std::any_of(mounts->cbegin(), mounts->cend(), [&](const Mount &mount) {
        if (mount.id == id || mount.device != own->device || mount.root == "/")
            return false;
        const std::optional<Identity> shown = table.shows(mount);
        return !shown || *shown == *identity;
    });
}
