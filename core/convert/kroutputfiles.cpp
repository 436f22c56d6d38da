#include "kroutputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(const QString &)> beforePlacing;

// An open file descriptor, closed with the object.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    { }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(Descriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    { }
    Descriptor &operator=(Descriptor &&) = delete;

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }
    // False when the system reports written bytes lost only now (a network file system).
    bool close() { return ::close(std::exchange(m_descriptor, -1)) == 0; }

private:
    int m_descriptor;
};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool isWrittenFile(const struct stat &status, const KROutputFiles::Written &file)
{
    return S_ISREG(status.st_mode) && quint64(status.st_dev) == file.device
        && quint64(status.st_ino) == file.inode;
}

// The finished file, opened through its name only while that name still holds it: whatever
// was put under the name meanwhile is never read, nor given an owner or a mode. Non-blocking,
// so that a pipe put there cannot stall.
Descriptor openWritten(const KROutputFiles::Written &file)
{
    Descriptor opened(
        ::open(nativePath(file.path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!opened || ::fstat(opened.get(), &status) != 0 || !isWrittenFile(status, file))
        return Descriptor();
    return opened;
}

// What an output name leads to. A link names nothing when no file can be reached through it:
// a dangling link, a loop, a path through a file.
enum class Reach { Nothing, File, LinkedFile, LinkToNothing, Other };

Reach reachAt(const QString &path)
{
    const QByteArray name = nativePath(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? Reach::Nothing : Reach::Other;
    if (S_ISREG(entry.st_mode))
        return Reach::File;
    if (!S_ISLNK(entry.st_mode))
        return Reach::Other;
    struct stat reached;
    if (::stat(name.constData(), &reached) != 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Reach::LinkToNothing
                                                                     : Reach::Other;
    return S_ISREG(reached.st_mode) ? Reach::LinkedFile : Reach::Other;
}

// The path of the file a link leads to, every link on the way followed; empty when there is none.
QString linkedPath(const QString &link)
{
    char *resolved = ::realpath(nativePath(link).constData(), nullptr);
    const QString path = resolved ? QFile::decodeName(resolved) : QString();
    std::free(resolved);
    return path;
}

// A new hidden file beside path, with its suffix, created as createNew does.
std::unique_ptr<QFile> createBeside(const QString &path)
{
    const QFileInfo target(path);
    const QString start = target.dir().filePath(QStringLiteral(".krconvert-"));
    return KROutputFiles::createNew([&] {
        return start + QString::number(QRandomGenerator::global()->generate(), 36) + '.'
            + target.suffix();
    });
}

// How putting a finished file in place went. Refused: nothing changed at the target, which can
// still be written into.
enum class Placing { Done, Refused, Failed };

// Whether a file loses nothing but its inode when another of its owner, group and mode takes its
// name: no other name keeps its bytes, and no access control list goes with it. An attribute
// that cannot be read counts as a list.
bool mayBeReplaced(int file, const struct stat &status)
{
    if (status.st_nlink != 1)
        return false;
    const ssize_t acl = ::fgetxattr(file, "system.posix_acl_access", nullptr, 0);
    return acl == 0 || (acl < 0 && (errno == ENODATA || errno == ENOTSUP));
}

// Gives the replacement, through its own descriptor, the owner, group and mode of the file it
// replaces; false unless it has all three then. The owner goes first: giving a file away clears
// its set-id bits, which the mode then restores.
bool takeStanding(int replacement, const struct stat &replaced)
{
    struct stat taken;
    return ::fchown(replacement, replaced.st_uid, replaced.st_gid) == 0
        && ::fchmod(replacement, replaced.st_mode & 07777) == 0 && ::fstat(replacement, &taken) == 0
        && taken.st_uid == replaced.st_uid && taken.st_gid == replaced.st_gid
        && (taken.st_mode & 07777) == (replaced.st_mode & 07777);
}

// Renames the finished file to target in one step, so that no moment passes without a whole file
// there; replaced is the regular file standing there, whose standing it takes, or null. A link
// there is replaced, not followed. Failed when the finished file is no longer under its name, or
// when target is not the finished file afterwards.
Placing renameOver(const KROutputFiles::Written &finished, const QString &target,
                   const struct stat *replaced)
{
    if (beforePlacing)
        beforePlacing(finished.path);
    const Descriptor own = openWritten(finished);
    if (!own)
        return Placing::Failed;
    if ((replaced && !takeStanding(own.get(), *replaced))
        || ::rename(nativePath(finished.path).constData(), nativePath(target).constData()) != 0)
        return Placing::Refused;
    struct stat placed;
    return ::lstat(nativePath(target).constData(), &placed) == 0 && isWrittenFile(placed, finished)
        ? Placing::Done
        : Placing::Failed;
}

// Writes all of bytes into a file at offset.
bool writeAt(int file, const char *bytes, ssize_t size, off_t offset)
{
    for (ssize_t done = 0; done < size;) {
        const ssize_t step = ::pwrite(file, bytes + done, size_t(size - done), offset + done);
        if (step < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(step, 0);
    }
    return true;
}

// Copies size bytes from the start of one file over the start of another.
bool copyBytes(int from, int to, off_t size)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t done = 0; done < size;) {
        const ssize_t read = ::pread(from, buffer.data(), size_t(buffer.size()), done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0 || !writeAt(to, buffer.constData(), read, done))
            return false;
        done += read;
    }
    return true;
}

// Writes the finished file's bytes over the file's own. The space is reserved first, so that a
// full disk fails before the first byte changes (a reservation that fails part-way is taken
// back); the file is cut to the new length only at the end.
bool writeInPlace(int file, const KROutputFiles::Written &finished)
{
    const Descriptor source = openWritten(finished);
    struct stat bytes;
    struct stat before;
    if (!source || ::fstat(source.get(), &bytes) != 0 || ::fstat(file, &before) != 0)
        return false;
    if (bytes.st_size > 0 && ::posix_fallocate(file, 0, bytes.st_size) != 0) {
        struct stat after;
        if (::fstat(file, &after) == 0 && after.st_size != before.st_size)
            (void)::ftruncate(file, before.st_size);
        return false;
    }
    return copyBytes(source.get(), file, bytes.st_size) && ::ftruncate(file, bytes.st_size) == 0;
}

// A copy of the finished file beside the one a link leads to, in its own folder, renamed over
// it. Refused when the folder takes no new file or the copy does not fit.
Placing replaceFromBeside(const KROutputFiles::Written &finished, const QString &path,
                          const struct stat &replaced)
{
    const Descriptor source = openWritten(finished);
    struct stat bytes;
    if (!source || ::fstat(source.get(), &bytes) != 0)
        return Placing::Failed;
    const std::unique_ptr<QFile> beside = createBeside(path);
    if (!beside)
        return Placing::Refused;
    const KROutputFiles::Written copy = KROutputFiles::writtenAs(*beside);
    const bool copied = copyBytes(source.get(), beside->handle(), bytes.st_size);
    // Bytes the disk refused only show in the file's error state once it is closed.
    beside->close();
    const Placing placed = copied && beside->error() == QFileDevice::NoError
        ? renameOver(copy, path, &replaced)
        : Placing::Refused;
    if (placed != Placing::Done)
        QFile::remove(copy.path);
    return placed;
}

// The finished file's bytes into the regular file at path, reached through links when linked: by
// a rename where that changes nothing but the bytes and the inode, else by writing into it.
bool deliverIntoFile(const KROutputFiles::Written &finished, const QString &path, bool linked)
{
    Descriptor file(
        ::open(nativePath(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (mayBeReplaced(file.get(), status)) {
        const Placing placed = linked ? replaceFromBeside(finished, path, status)
                                      : renameOver(finished, path, &status);
        if (placed != Placing::Refused)
            return placed == Placing::Done;
    }
    return writeInPlace(file.get(), finished) && file.close();
}

bool deliverTo(const KROutputFiles::Written &finished, const QString &target)
{
    switch (reachAt(target)) {
    case Reach::Nothing:
    case Reach::LinkToNothing:
        return renameOver(finished, target, nullptr) == Placing::Done;
    case Reach::File:
        return deliverIntoFile(finished, target, false);
    case Reach::LinkedFile: {
        const QString linked = linkedPath(target);
        return !linked.isEmpty() && deliverIntoFile(finished, linked, true);
    }
    case Reach::Other:
        break;
    }
    return false;
}

std::optional<KROutputFiles::Written> fileAt(const QString &path)
{
    struct stat status;
    if (::stat(nativePath(path).constData(), &status) != 0)
        return std::nullopt;
    return KROutputFiles::Written { path, quint64(status.st_dev), quint64(status.st_ino) };
}

} // namespace

KROutputFiles::KROutputFiles(const QString &input)
    : m_input(fileAt(input))
{ }

KROutputFiles::~KROutputFiles()
{
    for (const Output &output : std::as_const(m_outputs))
        QFile::remove(output.file.path);
}

bool KROutputFiles::write(const QString &path,
                          const std::function<bool(std::unique_ptr<QFile>)> &writeWhole)
{
    std::unique_ptr<QFile> file = createBeside(path);
    if (!file)
        return false;
    const Written written = writtenAs(*file);
    if (!writeWhole(std::move(file))) {
        QFile::remove(written.path);
        return false;
    }
    m_outputs.append({ written, path });
    return true;
}

bool KROutputFiles::finish(bool written)
{
    bool delivered = written;
    for (const Output &output : std::as_const(m_outputs)) {
        if (written || !reachesInput(output.target))
            delivered = deliver(output.file, output.target) && delivered;
        else
            QFile::remove(output.file.path);
    }
    m_outputs.clear();
    return delivered;
}

bool KROutputFiles::reachesInput(const QString &target) const
{
    const std::optional<Written> reached = fileAt(target);
    return m_input && reached && reached->device == m_input->device
        && reached->inode == m_input->inode;
}

// An exclusive create fails on any entry under the name, a dangling link included.
std::unique_ptr<QFile> KROutputFiles::createNew(const std::function<QString()> &nextName)
{
    for (;;) {
        auto file = std::make_unique<QFile>(nextName());
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (isFree(file->fileName()))
            return nullptr;
    }
}

KROutputFiles::Written KROutputFiles::writtenAs(const QFile &file)
{
    struct stat status;
    if (::fstat(file.handle(), &status) != 0)
        return { file.fileName() };
    return { file.fileName(), quint64(status.st_dev), quint64(status.st_ino) };
}

bool KROutputFiles::isFree(const QString &path)
{
    struct stat entry;
    return ::lstat(nativePath(path).constData(), &entry) != 0;
}

bool KROutputFiles::replacesEntry(const QString &path)
{
    const Reach reach = reachAt(path);
    return reach == Reach::File || reach == Reach::LinkedFile || reach == Reach::LinkToNothing;
}

bool KROutputFiles::deliver(const Written &finished, const QString &target)
{
    const bool delivered = deliverTo(finished, target);
    // Gone already when it was renamed; anything else under the hidden name is no one's output.
    QFile::remove(finished.path);
    return delivered;
}

void KROutputFiles::setBeforePlacing(std::function<void(const QString &)> hook)
{
    beforePlacing = std::move(hook);
}
