/*
 * Mounts a size-limited tmpfs on a folder for tests run as root, inside a mount namespace the
 * calling thread unshares at most once, and fills a file system to its last free byte.
 * PrivateTmpfs's constructor checks for root, enters the namespace, then mounts; its destructor
 * detaches the mount only when construction succeeded.
 */
#include "krtesttmpfs.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(what, strerror(errno));
}

// Once per thread: a copy of the mount namespace whose mounts reach no other, so that nothing
// mounted here shows outside the process.
QString enterPrivateNamespace()
{
    static thread_local bool entered = false;
    if (entered)
        return {};
    if (::unshare(CLONE_NEWNS) != 0)
        return systemError("cannot make a mount namespace of the test's own");
    // Making every mount private, recursively, keeps later mounts from propagating back to the
    // namespace this copy came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot keep the test's mounts private");
    // Set only once both steps succeed, so a failed attempt is retried on the next call.
    entered = true;
    return {};
}

} // namespace

namespace krtest {

PrivateTmpfs::PrivateTmpfs(const QString &folder, const QByteArray &options)
    : m_folder(QFile::encodeName(folder))
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("needs root to mount a small tmpfs");
        return;
    }
    m_error = enterPrivateNamespace();
    if (m_error.isEmpty()
        && ::mount("krtest", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                   options.constData())
            != 0)
        m_error = systemError("cannot mount a tmpfs");
}

PrivateTmpfs::~PrivateTmpfs()
{
    // MNT_DETACH unmounts at once even while files inside are still open.
    if (m_error.isEmpty())
        ::umount2(m_folder.constData(), MNT_DETACH);
}

bool fillFileSystem(const QString &folder)
{
    struct statvfs room;
    const QByteArray filler = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int file = ::open(filler.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool filled = ::fstatvfs(file, &room) == 0
        && (room.f_bavail == 0
            || ::posix_fallocate(file, 0, off_t(room.f_bavail) * off_t(room.f_frsize)) == 0);
    return ::close(file) == 0 && filled;
}

} // namespace krtest
