#include "kroutputfiles.h"

#include "krfilebytes.h"
#include "krfileholders.h"
#include "krfilestanding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(const QString &)> beforePlacing;

// Delivery looks again when what stands under a name changes while it places a file there; a
// name changing that often is fought over, and the output fails.
constexpr int attempts = 8;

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
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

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

// What stands under a name, known by device and inode.
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const Identity &other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const Identity &other) const { return !(*this == other); }
};

Identity entryOf(const struct stat &status)
{
    return { quint64(status.st_dev), quint64(status.st_ino) };
}

// What a path, or with an empty path the open file at, names, as its file system tells it now: a
// network or FUSE file system is asked again, not its cache, whose inode numbers may be another
// file's by then. False, with errno set, when it cannot be told.
bool statusNow(int at, const char *path, int flags, struct stat &status)
{
    struct statx now;
    if (::statx(at, path, flags | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_MODE | STATX_INO, &now)
        != 0)
        return false;
    status = {};
    status.st_dev = makedev(now.stx_dev_major, now.stx_dev_minor);
    status.st_ino = now.stx_ino;
    status.st_mode = now.stx_mode;
    return true;
}

std::optional<Identity> entryAt(const QString &path)
{
    struct stat status;
    if (!statusNow(AT_FDCWD, nativePath(path).constData(), AT_SYMLINK_NOFOLLOW, status))
        return std::nullopt;
    return entryOf(status);
}

Identity entryOf(const KRWorkingFile &file)
{
    return { file.device(), file.inode() };
}

void announcePlacing(const KRWorkingFile &file)
{
    if (beforePlacing)
        beforePlacing(file.name());
}

// What an output name leads to. A link names nothing when no file can be reached through it:
// a dangling link, a loop, a path through a file. Unknown: the name cannot be looked at (too
// long, a folder on the way that may not be searched).
enum class Reach { Nothing, File, LinkedFile, LinkToNothing, Other, Unknown };

Reach reachAt(const QString &path)
{
    const QByteArray name = nativePath(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? Reach::Nothing : Reach::Unknown;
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

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

// How putting a file in place went. Refused: nothing changed, and the file there may still be
// written into. Moved: what stands under the name changed meanwhile; nothing changed.
enum class Placing { Done, Refused, Failed, Moved };

// A folder that is append-only or immutable lets no entry go: no name in it can be replaced.
bool keepsItsEntries(const QString &folder)
{
    const Descriptor opened(
        ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    return opened && ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

void removeIfStill(const QString &path, const Identity &entry)
{
    if (entryAt(path) == entry)
        ::unlink(nativePath(path).constData());
}

// What a working file is to take the place of: the entry looked at and, for a regular file, the
// file open and the standing it had then.
struct Replaced
{
    Identity entry;
    int descriptor = -1;
    const KRFileStanding *standing = nullptr;
};

// The names an open file has now, as its file system tells them: a network or FUSE file system is
// asked again, not its cache. 0 when it cannot be told.
nlink_t namesOf(int file)
{
    struct statx status;
    return ::statx(file, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &status) == 0
        ? status.stx_nlink
        : 0;
}

// Whether the replaced file still stands as it did when looked at: one name, nothing holding it
// or changed on it meanwhile. A link to nothing has nothing more.
bool standsAsLookedAt(const Replaced &replaced)
{
    return replaced.descriptor < 0
        || (namesOf(replaced.descriptor) == 1
            && KRFileStanding::of(replaced.descriptor) == *replaced.standing
            && !KRFileHolders::anyHold(replaced.descriptor));
}

// The file is placed; what came back under its hidden name loses that name.
Placing keepPlaced(KRWorkingFile &file)
{
    if (const std::optional<Identity> displaced = entryAt(file.name()))
        removeIfStill(file.name(), *displaced);
    file.placed();
    return Placing::Done;
}

bool exchange(const QByteArray &name, const QByteArray &at)
{
    return ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, at.constData(), RENAME_EXCHANGE) == 0;
}

// Exchanges the named working file, while its name still holds it, with what stands at target in
// one step: the file is placed then, and whatever a later writer does to target comes after it.
// What it took the place of comes back under the hidden name: the entry looked at, unchanged, is
// removed; anything else was put there meanwhile and goes back, while the file still stands at
// target (a later writer's file that the undoing brings back returns to target). Where the file
// system exchanges nothing (FUSE, NFS), a rename replaces what was looked at just before. A name
// that has gone meanwhile (removed, or renamed by an editor keeping a backup) is looked at again:
// the file it led to is no longer the one to write.
Placing exchangeAt(KRWorkingFile &file, const QString &target, const Replaced &replaced)
{
    const QByteArray name = nativePath(file.name());
    const QByteArray at = nativePath(target);
    if (entryAt(file.name()) != entryOf(file))
        return Placing::Refused;
    if (!exchange(name, at)) {
        if (errno == ENOENT)
            return Placing::Moved;
        if (errno != EINVAL && errno != ENOSYS)
            return Placing::Refused;
        if (entryAt(target) != replaced.entry || !standsAsLookedAt(replaced))
            return Placing::Moved;
        if (::rename(name.constData(), at.constData()) != 0)
            return errno == ENOENT ? Placing::Moved : Placing::Refused;
        file.placed();
        return Placing::Done;
    }
    const bool asLookedAt = entryAt(file.name()) == replaced.entry && standsAsLookedAt(replaced);
    if (asLookedAt || entryAt(target) != entryOf(file))
        return keepPlaced(file);
    if (!exchange(name, at))
        return Placing::Failed;
    if (entryAt(file.name()) == entryOf(file))
        return Placing::Moved;
    return exchange(name, at) ? keepPlaced(file) : Placing::Failed;
}

// Whether two paths are the same folder.
bool sameFolder(const QString &one, const QString &other)
{
    struct stat first;
    struct stat second;
    return ::stat(nativePath(one).constData(), &first) == 0
        && ::stat(nativePath(other).constData(), &second) == 0 && entryOf(first) == entryOf(second);
}

// An unnamed file linked in under the first hidden name nothing stands under.
bool nameHidden(KRWorkingFile &file)
{
    while (!file.name(KRWorkingFile::hiddenName(file.folder(), file.suffix()))) {
        if (errno != EEXIST)
            return false;
    }
    return true;
}

// The working file, given the replaced file's standing (when there is one to take) and a hidden
// name beside target, takes the place of what stands there. The name stays until the file is
// placed or discarded: a file once named cannot be unnamed and named again, and the name may
// be looked at again. A working file made elsewhere (the
// temporary folder) is never named: it would stand there, readable, with the target's standing.
// Its bytes are on the disk before it takes the place of another's, as a careful editor saves: a
// power cut then leaves the old file or the new one whole, never an empty one.
Placing replaceAt(KRWorkingFile &file, const QString &target, const Replaced &replaced)
{
    if (!sameFolder(file.folder(), folderOf(target)))
        return Placing::Refused;
    if (replaced.standing && !replaced.standing->giveTo(file.descriptor()))
        return Placing::Refused;
    if (::fdatasync(file.descriptor()) != 0)
        return Placing::Failed;
    if (file.name().isEmpty() && !nameHidden(file))
        return Placing::Refused;
    announcePlacing(file);
    return exchangeAt(file, target, replaced);
}

// A copy of the working file's bytes in made, a new file; no file when made is none or the copy
// does not fit.
KRWorkingFile copyOf(KRWorkingFile &file, KRWorkingFile made)
{
    const int source = file.descriptor();
    if (!made.isValid() || source < 0
        || !KRFileBytes::copy(source, made.descriptor(), KRFileBytes::sizeOf(source)))
        return KRWorkingFile();
    return made;
}

// Whether a file system refuses to link at all, rather than this link.
bool linksNothing(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Gives a whole file under a hidden name the name target, replacing nothing: Moved when something
// stands there. A file system that renames only over what stands (FUSE, NFS) links the file in
// instead; one that links nothing either (sshfs) renames it right after the name is seen free.
Placing nameAnew(KRWorkingFile &made, const QString &target)
{
    const QByteArray name = nativePath(made.name());
    const QByteArray at = nativePath(target);
    if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, at.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return Placing::Moved;
        if (errno != EINVAL && errno != ENOSYS)
            return Placing::Failed;
        if (::link(name.constData(), at.constData()) == 0)
            ::unlink(name.constData());
        else if (errno == EEXIST || (linksNothing(errno) && entryAt(target)))
            return Placing::Moved;
        else if (!linksNothing(errno) || ::rename(name.constData(), at.constData()) != 0)
            return Placing::Failed;
    }
    made.placed();
    return Placing::Done;
}

// Where nothing stands, the output is made anew, standing as a file made there does (the umask,
// or the folder's default access control list), and whole from the moment it has the name: an
// unnamed file is linked in, a plain hidden one beside the name takes it; a hidden one private
// to its owner is copied into a plain one first.
Placing placeNew(KRWorkingFile &file, const QString &target)
{
    if (file.name().isEmpty()) {
        announcePlacing(file);
        if (file.name(target)) {
            file.placed();
            return Placing::Done;
        }
        if (errno == EEXIST)
            return Placing::Moved;
    }
    if (file.isPlain() && sameFolder(file.folder(), folderOf(target))) {
        announcePlacing(file);
        return nameAnew(file, target);
    }
    KRWorkingFile made = copyOf(file, KRWorkingFile::createPlain(folderOf(target), file.suffix()));
    if (!made.isValid())
        return Placing::Failed;
    announcePlacing(made);
    const Placing placed = nameAnew(made, target);
    if (placed == Placing::Done)
        file.discard();
    return placed;
}

// A link to nothing is replaced by a new file, never followed. A hidden working file does not
// stand as a new file does: a plain copy takes its place.
Placing replaceLink(KRWorkingFile &file, const QString &target, const Identity &link)
{
    if (file.name().isEmpty())
        return replaceAt(file, target, { link });
    KRWorkingFile made = copyOf(file, KRWorkingFile::createPlain(folderOf(target), file.suffix()));
    return made.isValid() ? replaceAt(made, target, { link }) : Placing::Failed;
}

// A copy of the working file beside the one a link leads to, in its own folder, takes its place.
// Refused when the folder takes no new file or the copy does not fit.
Placing replaceFromBeside(KRWorkingFile &file, const QString &path, const Replaced &replaced)
{
    KRWorkingFile copy = copyOf(file, KRWorkingFile::create(folderOf(path), file.suffix()));
    return copy.isValid() ? replaceAt(copy, path, replaced) : Placing::Refused;
}

// Without /proc a file is opened without waiting, so that a pipe put there meanwhile cannot
// hold the batch up; a lease is then waited for by asking again, as long as the system lets a
// lease holder keep it.
Descriptor openWithoutProc(const QString &path)
{
    constexpr int retryMilliseconds = 10;
    constexpr int leaseBreakMilliseconds = 120000;
    for (int waited = 0;; waited += retryMilliseconds) {
        const int file
            = ::open(nativePath(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file >= 0)
            ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
        if (file >= 0 || errno != EWOULDBLOCK || waited >= leaseBreakMilliseconds)
            return Descriptor(file);
        ::usleep(retryMilliseconds * 1000);
    }
}

// The regular file at path, opened for writing only once it is known to be one: opening a pipe
// would wait for a reader. The second open waits, as any writer's does, for another program's
// lease on the file (a file server's) to be given back. Opening a file of a lower overlayfs
// layer for writing copies it up: status tells the file opened, whichever that is, or the file
// found when it could not be opened (none when nothing was).
Descriptor openRegularFile(const QString &path, struct stat &status)
{
    status = {};
    const Descriptor found(::open(nativePath(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!found || !statusNow(found.get(), "", AT_EMPTY_PATH, status) || !S_ISREG(status.st_mode))
        return Descriptor();
    const QByteArray reopened = "/proc/self/fd/" + QByteArray::number(found.get());
    Descriptor file(::open(reopened.constData(), O_WRONLY | O_CLOEXEC));
    if (!file && errno == ENOENT)
        file = openWithoutProc(path);
    if (!file || !statusNow(file.get(), "", AT_EMPTY_PATH, status) || !S_ISREG(status.st_mode))
        return Descriptor();
    return file;
}

// The working file's bytes into the regular file at path, reached through links when linked: by
// an exchange where that changes nothing but the bytes and the inode, else written in place.
// A working file of this process is never written into: a link leading there was put there.
// Only the file the name leads to is written: one the name no longer leads to (another program
// moved it while its lease was waited for, or while it was looked at) is left, and the name looked
// at again. An exchange tells it by itself.
Placing deliverIntoFile(KRWorkingFile &file, const QString &path, bool linked)
{
    struct stat status;
    Descriptor target = openRegularFile(path, status);
    if (!target)
        return entryAt(path) != entryOf(status) ? Placing::Moved : Placing::Failed;
    if (KRWorkingFile::isWorkingFile(entryOf(status).device, entryOf(status).inode))
        return Placing::Failed;
    const std::optional<KRFileStanding> standing = KRFileStanding::of(target.get());
    if (standing && namesOf(target.get()) == 1 && !keepsItsEntries(folderOf(path))
        && !KRFileHolders::anyHold(target.get())) {
        const Replaced replaced { entryOf(status), target.get(), &*standing };
        const Placing placed
            = linked ? replaceFromBeside(file, path, replaced) : replaceAt(file, path, replaced);
        if (placed != Placing::Refused)
            return placed;
    }
    const int source = file.descriptor();
    if (source < 0)
        return Placing::Failed;
    announcePlacing(file);
    if (entryAt(path) != entryOf(status))
        return Placing::Moved;
    if (!KRFileBytes::overwrite(target.get(), source, folderOf(path), file.suffix())
        || ::fdatasync(target.get()) != 0 || !target.close())
        return Placing::Failed;
    // A file another program moved while it was written has the bytes, as any writer's would
    // leave them; the name is looked at again for them.
    return entryAt(path) == entryOf(status) ? Placing::Done : Placing::Moved;
}

Placing placeOnce(KRWorkingFile &file, const QString &target, Reach reach)
{
    switch (reach) {
    case Reach::Nothing:
        return placeNew(file, target);
    case Reach::LinkToNothing: {
        const std::optional<Identity> link = entryAt(target);
        return link ? replaceLink(file, target, *link) : Placing::Moved;
    }
    case Reach::File:
        return deliverIntoFile(file, target, false);
    case Reach::LinkedFile: {
        const QString linked = linkedPath(target);
        return linked.isEmpty() ? Placing::Failed : deliverIntoFile(file, linked, true);
    }
    case Reach::Other:
    case Reach::Unknown:
        break;
    }
    return Placing::Failed;
}

std::optional<KROutputFiles::Entry> fileAt(const QString &path)
{
    struct stat status;
    if (::stat(nativePath(path).constData(), &status) != 0)
        return std::nullopt;
    return KROutputFiles::Entry { quint64(status.st_dev), quint64(status.st_ino) };
}

KROutputFiles::Entry keyOf(const Identity &identity)
{
    return { identity.device, identity.inode };
}

std::optional<KROutputFiles::Standing> standingAt(const QString &path)
{
    const std::optional<Identity> entry = entryAt(path);
    if (!entry)
        return std::nullopt;
    std::optional<KROutputFiles::Entry> reached;
    if (const std::optional<KROutputFiles::Entry> file = fileAt(path);
        file && *file != keyOf(*entry))
        reached = file;
    return KROutputFiles::Standing { keyOf(*entry), reached };
}

} // namespace

KROutputFiles::KROutputFiles(const QString &input)
    : m_input(fileAt(input))
{ }

KROutputFiles::~KROutputFiles() = default;

KROutputFiles::Standings KROutputFiles::standingsAt(const QStringList &paths)
{
    Standings standings;
    for (const QString &path : paths) {
        if (const std::optional<Standing> standing = ::standingAt(path))
            standings.insert(path, *standing);
    }
    return standings;
}

void KROutputFiles::replaceOnly(const Standings &standings)
{
    m_replaceable = standings;
}

bool KROutputFiles::write(const QString &path,
                          const std::function<bool(std::unique_ptr<QFile>)> &writeWhole)
{
    const QFileInfo target(path);
    KRWorkingFile file
        = KRWorkingFile::create(target.path(), target.suffix(), m_replaceable.contains(path));
    std::unique_ptr<QFile> writing = file.isValid() ? file.openForWriting() : nullptr;
    if (!writing || !writeWhole(std::move(writing)))
        return false;
    const auto standing = m_replaceable.constFind(path);
    if (standing == m_replaceable.constEnd())
        m_outputs.push_back({ std::move(file), path, Replacing::Never, std::nullopt });
    else
        m_outputs.push_back({ std::move(file), path, Replacing::Allowed, *standing });
    return true;
}

bool KROutputFiles::finish(bool written)
{
    bool delivered = written;
    for (Output &output : m_outputs) {
        if (written || !reachesInput(output.target))
            delivered = deliver(output.file, output.target, output.replacing, output.only)
                    == Delivery::Delivered
                && delivered;
    }
    m_outputs.clear();
    return delivered;
}

bool KROutputFiles::reachesInput(const QString &target) const
{
    return m_input && fileAt(target) == m_input;
}

bool KROutputFiles::isFree(const QString &path)
{
    return !entryAt(path);
}

bool KROutputFiles::replacesEntry(const QString &path)
{
    const Reach reach = reachAt(path);
    return reach == Reach::File || reach == Reach::LinkedFile || reach == Reach::LinkToNothing;
}

// Whatever stood under a name that may not be replaced makes it taken; so does anything put
// there meanwhile. A name that cannot be looked at is not taken: another name would fare no
// better.
KROutputFiles::Delivery KROutputFiles::deliver(KRWorkingFile &finished, const QString &target,
                                               Replacing replacing,
                                               const std::optional<Standing> &only)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Reach reach = reachAt(target);
        if (reach == Reach::Unknown)
            break;
        if (reach != Reach::Nothing
            && (replacing == Replacing::Never || (only && !(::standingAt(target) == only))))
            return Delivery::Taken;
        const Placing placed = placeOnce(finished, target, reach);
        if (placed == Placing::Done)
            return Delivery::Delivered;
        if (placed != Placing::Moved)
            break;
    }
    finished.discard();
    return Delivery::Failed;
}

void KROutputFiles::setBeforePlacing(std::function<void(const QString &)> hook)
{
    beforePlacing = std::move(hook);
}
