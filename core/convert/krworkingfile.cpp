#include "krworkingfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic_int heldDescriptors { 0 };
std::atomic_int hiddenNames { 0 };

std::mutex registryMutex;
std::set<std::pair<quint64, quint64>> registry;

// Unnamed files live as long as their descriptor: a batch of many-page files may hold hundreds.
// They take at most a quarter of what the process may open; the rest are hidden files.
int descriptorLimit()
{
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return 1024;
    return int(std::min<rlim_t>(files.rlim_cur / 4, 65536));
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Seen by another process as the process's own descriptor, through which a file is linked in.
QByteArray descriptorPath(int descriptor)
{
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

// Under a name nothing stood under, so that nothing planted there is written through.
int createHidden(const QString &folder, const QString &suffix, mode_t mode, QString &name)
{
    for (;;) {
        name = KRWorkingFile::hiddenName(folder, suffix);
        const int file = ::open(nativePath(name).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
}

// Made as a file made under a name in folder would be (the umask, or the folder's default access
// control list), so that once linked in it stands as such a file does.
int createUnnamed(const QString &folder)
{
    if (heldDescriptors >= descriptorLimit())
        return -1;
    return ::open(nativePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// What a folder answers when it takes no new file, where one it holds may still be written.
bool takesNoNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC
        || error == EDQUOT;
}

} // namespace

// Nobody else may open a hidden one that may replace a file; a folder's default access control
// list, masked by its mode, lets nobody in either. A folder that takes no new file may still hold
// one that can be written into: the working file is then made in the temporary folder.
KRWorkingFile KRWorkingFile::create(const QString &folder, const QString &suffix, bool replacing)
{
    QString name;
    int descriptor = createUnnamed(folder);
    const bool plain = descriptor < 0 && !replacing;
    if (descriptor < 0)
        descriptor = createHidden(folder, suffix, plain ? 0666 : 0600, name);
    if (descriptor < 0 && takesNoNewFile(errno) && folder != QDir::tempPath())
        return create(QDir::tempPath(), suffix, replacing);
    return made(folder, suffix, descriptor, name, plain);
}

KRWorkingFile KRWorkingFile::createPlain(const QString &folder, const QString &suffix)
{
    QString name;
    const int descriptor = createHidden(folder, suffix, 0666, name);
    return made(folder, suffix, descriptor, name, true);
}

KRWorkingFile KRWorkingFile::made(const QString &folder, const QString &suffix, int descriptor,
                                  const QString &name, bool plain)
{
    KRWorkingFile file;
    if (descriptor < 0)
        return file;
    ++heldDescriptors;
    file.m_folder = folder;
    file.m_suffix = suffix;
    file.m_name = name;
    file.m_descriptor = descriptor;
    file.m_plain = plain;
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        if (!name.isEmpty())
            ::unlink(nativePath(name).constData());
        file.forget();
        return file;
    }
    file.m_device = quint64(status.st_dev);
    file.m_inode = quint64(status.st_ino);
    const std::lock_guard lock(registryMutex);
    registry.emplace(file.m_device, file.m_inode);
    return file;
}

QString KRWorkingFile::hiddenName(const QString &folder, const QString &suffix)
{
    return folder + QStringLiteral("/.krbatch-")
        + QString::number(QCoreApplication::applicationPid()) + '-' + QString::number(hiddenNames++)
        + '.' + suffix;
}

bool KRWorkingFile::isWorkingFile(quint64 device, quint64 inode)
{
    const std::lock_guard lock(registryMutex);
    return registry.count({ device, inode }) > 0;
}

KRWorkingFile::~KRWorkingFile()
{
    discard();
}

KRWorkingFile::KRWorkingFile(KRWorkingFile &&other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_suffix(std::move(other.m_suffix))
    , m_name(std::move(other.m_name))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_plain(std::exchange(other.m_plain, false))
    , m_device(std::exchange(other.m_device, 0))
    , m_inode(std::exchange(other.m_inode, 0))
{ }

KRWorkingFile &KRWorkingFile::operator=(KRWorkingFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_folder = std::move(other.m_folder);
        m_suffix = std::move(other.m_suffix);
        m_name = std::move(other.m_name);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_plain = std::exchange(other.m_plain, false);
        m_device = std::exchange(other.m_device, 0);
        m_inode = std::exchange(other.m_inode, 0);
    }
    return *this;
}

// A hidden file keeps its descriptor, so that no other file can take its inode number, unless
// the process holds as many as it should; then its writer's is the only one.
std::unique_ptr<QFile> KRWorkingFile::openForWriting()
{
    auto file = std::make_unique<QFile>();
    const int own = descriptor();
    const int writing = own < 0 ? -1 : ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (writing < 0 || !file->open(writing, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (writing >= 0)
            ::close(writing);
        return nullptr;
    }
    if (!m_name.isEmpty() && heldDescriptors > descriptorLimit())
        closeDescriptor();
    return file;
}

int KRWorkingFile::descriptor()
{
    if (m_descriptor >= 0 || m_name.isEmpty() || !isValid())
        return m_descriptor;
    const int file
        = ::open(nativePath(m_name).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (file < 0)
        return -1;
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)
        || quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode) {
        ::close(file);
        return -1;
    }
    ++heldDescriptors;
    m_descriptor = file;
    return file;
}

// Without /proc, only a process that may read any folder links a descriptor in by itself.
bool KRWorkingFile::name(const QString &path)
{
    const QByteArray target = nativePath(path);
    const bool named = m_descriptor >= 0
        && (::linkat(AT_FDCWD, descriptorPath(m_descriptor).constData(), AT_FDCWD,
                     target.constData(), AT_SYMLINK_FOLLOW)
                == 0
            || (errno == ENOENT
                && ::linkat(m_descriptor, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0));
    if (named)
        m_name = path;
    return named;
}

void KRWorkingFile::placed()
{
    forget();
}

// The descriptor goes before the name: a network or FUSE file system keeps a file removed while
// open under another name until it is closed.
void KRWorkingFile::discard()
{
    struct stat status;
    const bool own = !m_name.isEmpty() && ::lstat(nativePath(m_name).constData(), &status) == 0
        && quint64(status.st_dev) == m_device && quint64(status.st_ino) == m_inode;
    closeDescriptor();
    if (own)
        ::unlink(nativePath(m_name).constData());
    forget();
}

void KRWorkingFile::closeDescriptor()
{
    if (m_descriptor < 0)
        return;
    ::close(std::exchange(m_descriptor, -1));
    --heldDescriptors;
}

void KRWorkingFile::forget()
{
    closeDescriptor();
    if (isValid()) {
        const std::lock_guard lock(registryMutex);
        registry.erase({ m_device, m_inode });
    }
    m_name.clear();
    m_plain = false;
    m_device = 0;
    m_inode = 0;
}
