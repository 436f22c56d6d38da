#include "krtestmount.h"

#include "krtestfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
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
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot keep the test's mounts private");
    entered = true;
    return {};
}

// Runs a tool to its end; empty when it succeeded, else why not.
QString runTool(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()
        && QStandardPaths::findExecutable(program, { "/sbin", "/usr/sbin" }).isEmpty())
        return QStringLiteral("%1 is not installed").arg(program);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(tool.readAll()));
    return {};
}

// The smallest image each tool makes a file system in, and how to ask it quietly.
struct ImageFormat
{
    qint64 size;
    QStringList options;
};

const QMap<QString, ImageFormat> imageFormats {
    { "ext2", { 16 << 20, { "-q", "-F" } } },
    { "ext4", { 32 << 20, { "-q", "-F" } } },
    { "btrfs", { 128 << 20, { "-q", "-f" } } },
    { "xfs", { 300 << 20, { "-q", "-f" } } },
};

// The loop device the system calls free, configured on the backing file: -1 with errno set when
// there is none or it could not be configured (EBUSY when another process took it meanwhile).
int configureFreeLoop(int backing)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int number = control < 0 ? -1 : ::ioctl(control, LOOP_CTL_GET_FREE);
    if (control >= 0)
        ::close(control);
    if (number < 0)
        return -1;
    const int loop = ::open(QByteArray("/dev/loop" + QByteArray::number(number)).constData(),
                            O_RDWR | O_CLOEXEC);
    loop_config config {};
    config.fd = __u32(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (loop >= 0 && ::ioctl(loop, LOOP_CONFIGURE, &config) == 0)
        return loop;
    const int error = errno;
    if (loop >= 0)
        ::close(loop);
    errno = error;
    return -1;
}

// A free loop device on the image, released when its file system is unmounted. -1 with errno
// set when there is none. Tests running at once take free devices too: one taken between being
// found free and being configured is passed for the next free one.
int attachLoop(const QByteArray &image)
{
    const int backing = ::open(image.constData(), O_RDWR | O_CLOEXEC);
    if (backing < 0)
        return -1;
    int loop = -1;
    for (int tries = 0; tries < 256 && loop < 0; ++tries) {
        loop = configureFreeLoop(backing);
        if (loop < 0 && errno != EBUSY)
            break;
    }
    const int error = errno;
    ::close(backing);
    errno = error;
    return loop;
}

// Zeros written at offset; false, with errno set, when not all could be.
bool writeZeros(int file, off_t offset, off_t size)
{
    static const QByteArray zeros(1 << 20, '\0');
    for (off_t done = 0; done < size;) {
        const ssize_t written
            = ::pwrite(file, zeros.constData(), size_t(std::min<off_t>(zeros.size(), size - done)),
                       offset + done);
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            (void)::ftruncate(file, offset);
            return false;
        }
        done += written;
    }
    return true;
}

// A file of that many bytes written to the disk.
bool takeRoom(const QByteArray &path, qint64 bytes)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const QByteArray zeros(int(bytes), '\x55');
    const bool taken = file >= 0 && ::write(file, zeros.constData(), size_t(bytes)) == bytes
        && ::fsync(file) == 0;
    return file >= 0 && ::close(file) == 0 && taken;
}

// The shutdown request ext4 and XFS share, and its flag that drops what the log has not yet
// written, as a power cut does.
constexpr unsigned long shutdownRequest = _IOR('X', 125, __u32);
constexpr __u32 withoutFlushingTheLog = 2;

// A file of its own written and synced in folder: the file system writes its log to the disk
// with it, every change before it included, as it does every few seconds anyway.
bool commitLog(const QByteArray &folder)
{
    const int file
        = ::open(folder + "/.log-committed", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool committed = file >= 0 && ::write(file, "x", 1) == 1 && ::fsync(file) == 0;
    return file >= 0 && ::close(file) == 0 && committed;
}

bool shutDown(const QByteArray &folder)
{
    const int opened = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    __u32 flags = withoutFlushingTheLog;
    const bool down = opened >= 0 && ::ioctl(opened, shutdownRequest, &flags) == 0;
    if (opened >= 0)
        ::close(opened);
    return down;
}

} // namespace

namespace krtest {

PrivateMount::PrivateMount(const QString &folder, const QString &kind)
    : m_folder(QFile::encodeName(folder))
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("needs root to mount a file system");
        return;
    }
    m_error = enterPrivateNamespace();
    if (!m_error.isEmpty())
        return;
    if (kind.startsWith(QLatin1String("tmpfs")))
        m_error = mountTmpfs(kind.section(':', 1).toLatin1());
    else if (kind == QLatin1String("fuse"))
        m_error = mountFuse();
    else if (kind.startsWith(QLatin1String("fuse:")))
        m_error = mountFuse(kind.section(':', 1));
    else if (kind == QLatin1String("fusectl"))
        m_error = ::mount("fusectl", m_folder.constData(), "fusectl", 0, nullptr) == 0
            ? QString()
            : systemError("cannot mount the FUSE control file system");
    else if (kind.startsWith(QLatin1String("bind:")))
        m_error = mountBind(QFile::encodeName(kind.section(':', 1)));
    else if (imageFormats.contains(kind))
        m_error = mountImage(kind);
    else
        m_error = QStringLiteral("no file system of the kind %1").arg(kind);
    m_mounted = m_error.isEmpty();
}

PrivateMount::~PrivateMount()
{
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

QString PrivateMount::mountTmpfs(const QByteArray &options)
{
    if (::mount("krtest", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0)
        return systemError("cannot mount a tmpfs");
    return {};
}

QString PrivateMount::mountImage(const QString &type)
{
    m_backing = std::make_unique<QTemporaryDir>();
    m_type = type;
    const QString image = m_backing->filePath(QStringLiteral("image"));
    const ImageFormat format = imageFormats.value(type);
    if (!QFile(image).open(QIODevice::WriteOnly) || !QFile::resize(image, format.size))
        return QStringLiteral("cannot make an image file for %1").arg(type);
    const QString made = runTool("mkfs." + type, format.options + QStringList { image });
    return made.isEmpty() ? attachImage(image) : made;
}

QString PrivateMount::attachImage(const QString &image, const QByteArray &options)
{
    const int loop = attachLoop(QFile::encodeName(image));
    if (loop < 0)
        return systemError("cannot attach a loop device");
    const QByteArray device = "/proc/self/fd/" + QByteArray::number(loop);
    const bool mounted
        = ::mount(device.constData(), m_folder.constData(), m_type.toLatin1(), MS_NOSUID | MS_NODEV,
                  options.isEmpty() ? nullptr : options.constData())
        == 0;
    const QString error = mounted ? QString() : systemError("cannot mount the image");
    ::close(loop);
    return error;
}

QString PrivateMount::cutPower(bool committed)
{
    if (m_type.isEmpty())
        return QStringLiteral("only a file system on an image can lose its power");
    if (committed && !commitLog(m_folder))
        return systemError("cannot commit the log");
    if (!shutDown(m_folder))
        return systemError("cannot shut the file system down");
    const QString image = m_backing->filePath(QStringLiteral("image"));
    const QString left = m_backing->filePath(QStringLiteral("left"));
    const QString copied = runTool("cp", { "--sparse=always", image, left });
    if (!copied.isEmpty())
        return copied;
    if (::umount2(m_folder.constData(), MNT_DETACH) != 0)
        return systemError("cannot unmount the file system shut down");
    m_mounted = false;
    // The file system shut down may still be going away: XFS refuses a second one of its UUID.
    const QString error = attachImage(left, m_type == "xfs" ? "nouuid" : QByteArray());
    m_mounted = error.isEmpty();
    return error;
}

// Another path to a file or folder, as a container's bind mount of a single file gives.
QString PrivateMount::mountBind(const QByteArray &source)
{
    if (::mount(source.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0)
        return systemError("cannot bind-mount");
    return {};
}

// bindfs as root creates files as the calling user; others reach the tree only when allowed.
// The kernel keeps no attributes of its files: a file reached under two names shows the same size
// under both, as on a local file system.
QString PrivateMount::mountFuse(const QString &source)
{
    if (source.isEmpty())
        m_backing = std::make_unique<QTemporaryDir>();
    return runTool("bindfs",
                   { "-o", "allow_other,dev,suid,nonempty,attr_timeout=0,entry_timeout=0",
                     source.isEmpty() ? m_backing->path() : source, QFile::decodeName(m_folder) });
}

void addPowerCutRows()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("before");
    for (const QString fileSystem : { "ext4", "xfs" }) {
        QTest::newRow(qPrintable(fileSystem + ", its log written"))
            << fileSystem << true << "files";
        QTest::newRow(qPrintable(fileSystem + ", at once")) << fileSystem << false << "files";
        QTest::newRow(qPrintable(fileSystem + ", files of two names, its log written"))
            << fileSystem << true << "files of two names";
    }
}

NamesBeforeCut::NamesBeforeCut(const QStringList &paths)
{
    const QString before = *static_cast<QString *>(QTest::qData("before", QMetaType::QString));
    QImage old(40, 30, QImage::Format_RGB32);
    old.fill(Qt::blue);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    old.save(&bytes, "PNG");
    for (const QString &path : paths) {
        m_before.insert(path, bytes.data());
        writeFile(path, bytes.data());
        const QFileInfo name(path);
        if (before == QLatin1String("files of two names")
            && (!name.dir().mkpath(QStringLiteral("kept"))
                || ::link(QFile::encodeName(path).constData(),
                          QFile::encodeName(name.dir().filePath("kept/" + name.fileName()))
                              .constData())
                    != 0))
            qFatal("cannot give %s a second name", qPrintable(path));
    }
}

QString NamesBeforeCut::notWhole(const QString &path, const QSize &written) const
{
    const QByteArray held = readFile(path);
    if (held == m_before.value(path) || QImage::fromData(held).size() == written)
        return {};
    return QStringLiteral("%1 holds %2 bytes, neither the old file nor the output")
        .arg(path)
        .arg(held.size());
}

bool syncFileSystem(const QString &folder)
{
    const int opened
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = opened >= 0 && ::syncfs(opened) == 0;
    return opened >= 0 && ::close(opened) == 0 && synced;
}

// A file of room bytes is made before the disk is filled and removed after, so that its blocks
// are what stays free.
bool fillFileSystem(const QString &folder, qint64 room)
{
    const QByteArray gap = QFile::encodeName(folder + QStringLiteral("/gap"));
    if (room > 0 && !takeRoom(gap, room))
        return false;
    struct statvfs space;
    const QByteArray filler = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int file = ::open(filler.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 || ::fstatvfs(file, &space) != 0)
        return false;
    // Some file systems tell more room than they give (btrfs keeps some for itself): what is
    // refused is asked again in smaller parts, down to a block. Without fallocate (ext2) the
    // parts are written.
    off_t size = 0;
    bool refused = false;
    bool writes = false;
    for (off_t part = off_t(space.f_bavail) * off_t(space.f_frsize);
         !refused && part >= off_t(space.f_bsize);) {
        if (!writes && ::fallocate(file, 0, size, part) == 0)
            size += part;
        else if (!writes && (errno == EOPNOTSUPP || errno == ENOSYS))
            writes = true;
        else if (writes && writeZeros(file, size, part))
            size += part;
        else if (errno == ENOSPC || errno == EDQUOT)
            part /= 2;
        else
            refused = true;
    }
    const bool freed = room == 0 || (::unlink(gap.constData()) == 0 && ::syncfs(file) == 0);
    return ::close(file) == 0 && !refused && freed;
}

} // namespace krtest
