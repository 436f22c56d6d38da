/*
 * Sets up and inspects file fixtures on Linux: files, folders, links and second names, file times
 * and status changes, tree snapshots, and what identifies a file beyond its bytes, down to raw
 * access control lists and inode flags. Setup calls end the run with qFatal on failure, as does
 * reading a status-change time. readFile and identityOf answer empty values instead, and the grant
 * and flag calls answer false.
 */
#include "krtestfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

const qint64 nanosecondsPerSecond = 1000000000;
// A file that fills a disk is told by its size, not read.
const qint64 largeFile = 16 << 20;

QByteArray nativePath(const QDir &base, const QString &name)
{
    return QFile::encodeName(base.filePath(name));
}

// One entry of makeEntries; false when the system refuses it. A link's target is kept as
// written: a ".." after a linked folder means what the system makes of it.
bool makeEntry(const QDir &base, const QString &entry)
{
    // A link is tested first, then a second name, then a trailing slash for a folder. Anything
    // else becomes a small file holding the bytes "image".
    const QStringList link = entry.split(" -> ");
    const QStringList name = entry.split(" == ");
    if (link.size() == 2)
        return ::symlink(QFile::encodeName(link.last()), nativePath(base, link.first())) == 0;
    if (name.size() == 2)
        return ::link(nativePath(base, name.last()), nativePath(base, name.first())) == 0;
    if (entry.endsWith('/'))
        return base.mkpath(entry);
    krtest::writeFile(base.filePath(entry), "image");
    return true;
}

// The file's status-change time in nanoseconds since the epoch; a failure ends the run.
qint64 statusChanged(const QString &path)
{
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        qFatal("cannot read the times of %s", qPrintable(path));
    return qint64(file.st_ctim.tv_sec) * nanosecondsPerSecond + file.st_ctim.tv_nsec;
}

// One entry of an access control list as the kernel stores it: tag, permissions, id, little-endian.
QByteArray aclEntry(quint16 tag, quint16 permissions, quint32 id = 0xffffffff)
{
    // Each value goes out lowest byte first: tag 2, permissions 6 and id 1000 give 02 00 06 00 e8
    // 03 00 00, and the default id gives ff ff ff ff.
    QByteArray entry;
    for (const auto &[value, bytes] :
         { std::pair<quint32, int> { tag, 2 }, { permissions, 2 }, { id, 4 } })
        for (int byte = 0; byte < bytes; ++byte)
            entry += char(value >> (8 * byte));
    return entry;
}

constexpr const char *aclAttribute = "system.posix_acl_access";
constexpr const char *defaultAclAttribute = "system.posix_acl_default";
constexpr quint16 readAndWrite = 4 | 2;

// An access control list giving user read and write besides what mode gives, its group bits the
// mask.
QByteArray aclWithUser(mode_t mode, uint user)
{
    // The mode's owner, group and other triples fill three of the entries (mode 0640 gives 6, 4
    // and 0). The named user's entry and the one after the group's get read and write whatever the
    // mode.
    return QByteArray("\x02\0\0\0", 4) + aclEntry(0x01, (mode >> 6) & 7)
        + aclEntry(0x02, readAndWrite, user) + aclEntry(0x04, (mode >> 3) & 7)
        + aclEntry(0x10, readAndWrite) + aclEntry(0x20, mode & 7);
}

QMap<QByteArray, QByteArray> attributesOf(const QByteArray &name)
{
    // Names come back as NUL-ended strings in one buffer. A failure answers -1, which is clamped
    // to 0 and leaves the map empty. An unreadable value is kept empty.
    QByteArray names(4096, '\0');
    const ssize_t length = ::listxattr(name.constData(), names.data(), size_t(names.size()));
    QMap<QByteArray, QByteArray> attributes;
    for (const QByteArray &attribute : names.left(int(std::max<ssize_t>(length, 0))).split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t size = ::getxattr(name.constData(), attribute.constData(), value.data(),
                                        size_t(value.size()));
        attributes.insert(attribute, value.left(int(std::max<ssize_t>(size, 0))));
    }
    return attributes;
}

// The flags of the file a path leads to; -1 when it has none to tell.
qint64 inodeFlags(const QByteArray &name)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer.
    const int file = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    const bool read = file >= 0 && ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (file >= 0)
        ::close(file);
    // Going through uint keeps a set top bit a large positive value, so -1 means only that no
    // flags could be read.
    return read ? qint64(uint(flags)) : -1;
}

bool changeInodeFlags(const QString &path, uint add, uint remove)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    // When the flags cannot be read, the && skips the write, so nothing is set from an unread
    // starting value.
    bool changed = file >= 0 && ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    flags = int((uint(flags) | add) & ~remove);
    changed = changed && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    if (file >= 0)
        ::close(file);
    return changed;
}

} // namespace

namespace krtest {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void setModificationTime(const QString &path, qint64 nanoseconds)
{
    const qint64 second = 1000000000;
    // UTIME_OMIT leaves the access time alone. 5000000007 splits into 5 seconds and 7 nanoseconds.
    const timespec times[2]
        = { { 0, UTIME_OMIT }, { time_t(nanoseconds / second), long(nanoseconds % second) } };
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the modification time of %s", qPrintable(path));
}

void waitForLaterStatusChange(const QString &path)
{
    // Setting a time is itself a status change, so each pass restamps the tick file's status time
    // from the present clock until it passes the path's. The path's own times stay untouched.
    const QString tick = path + ".tick";
    writeFile(tick, QByteArray());
    while (statusChanged(tick) <= statusChanged(path))
        setModificationTime(tick, 0);
    QFile::remove(tick);
}

qint64 statusChangeAge(const QString &path)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec - statusChanged(path);
}

void waitForStatusChangeAge(const QString &path, int seconds)
{
    qint64 left;
    // Sleeps the missing nanoseconds as microseconds, plus one so that a remainder under a
    // microsecond still sleeps: 1500 ns left sleeps 2 µs. The loop checks again in case the sleep
    // ended early.
    while ((left = seconds * nanosecondsPerSecond - statusChangeAge(path)) > 0)
        QThread::usleep(left / 1000 + 1);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> treeSnapshot(const QString &root)
{
    const QDir base(root);
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray entry;
        // A link is tested first because isDir and size follow links, so a link to a folder stays
        // a link. symLinkTarget answers an absolute path, which relativeFilePath makes relative to
        // root.
        if (info.isSymLink())
            entry = "-> " + QFile::encodeName(base.relativeFilePath(info.symLinkTarget()));
        else if (info.isDir())
            entry = "folder";
        else if (info.size() > largeFile)
            entry = "a file of " + QByteArray::number(info.size()) + " bytes";
        else
            entry = info.isFile() ? readFile(path) : QByteArray("special");
        entries.insert(base.relativeFilePath(path), entry);
    }
    return entries;
}

QStringList workingFilesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList({ ".*" }, QDir::Files | QDir::Hidden, QDir::Name);
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // The canonical path is used because descriptor targets under /proc are resolved paths. An
    // open file with no name shows as that path, "/#" and more, ending in " (deleted)".
    const QString unnamed = QDir(folder).canonicalPath() + QStringLiteral("/#");
    for (const QString &descriptor : descriptors.entryList(QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(descriptor));
        if (target.startsWith(unnamed) && target.endsWith(QLatin1String(" (deleted)")))
            files << target;
    }
    return files;
}

void makeEntries(const QString &root, const QStringList &entries)
{
    const QDir base(root);
    for (const QString &entry : entries) {
        // The first space-separated word is the new name, so "out/b.jpg -> ../in/b.jpg" first
        // makes the folder out.
        const QString folder = QFileInfo(base.filePath(entry.section(' ', 0, 0))).path();
        if (!base.mkpath(folder) || !makeEntry(base, entry))
            qFatal("cannot make the fixture entry %s", qPrintable(entry));
    }
}

QString FileIdentity::text(bool withInode) const
{
    const QString inodeText = withInode ? QStringLiteral("inode %1, ").arg(inode) : QString();
    QStringList attributeTexts;
    for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute)
        attributeTexts << QString::fromLatin1(attribute.key() + '=' + attribute.value().toHex());
    // The mode is padded to four octal digits: 0644 prints as 0644. QMap order keeps the attribute
    // text stable.
    return inodeText
        + QStringLiteral("owner %1:%2, mode %3, %4 names, attributes {%5}, flags %6")
              .arg(owner)
              .arg(group)
              .arg(mode, 4, 8, QChar('0'))
              .arg(links)
              .arg(attributeTexts.join(QStringLiteral(", ")))
              .arg(flags < 0 ? QStringLiteral("none") : QString::number(flags, 16));
}

FileIdentity identityOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file;
    if (::stat(name.constData(), &file) != 0)
        return {};
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type.
    return { quint64(file.st_ino),   file.st_uid,        file.st_gid,     file.st_mode & 07777,
             quint64(file.st_nlink), attributesOf(name), inodeFlags(name) };
}

bool grantAccess(const QString &path, uint user)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file;
    if (::stat(name.constData(), &file) != 0)
        return false;
    // The list is built from the file's present mode and replaces any access list it had.
    const QByteArray acl = aclWithUser(file.st_mode, user);
    return ::setxattr(name.constData(), aclAttribute, acl.constData(), size_t(acl.size()), 0) == 0;
}

bool grantAccessToNewFiles(const QString &folder, uint user)
{
    // New files start from 0755, not from the folder's own mode.
    const QByteArray acl = aclWithUser(0755, user);
    return ::setxattr(QFile::encodeName(folder).constData(), defaultAclAttribute, acl.constData(),
                      size_t(acl.size()), 0)
        == 0;
}

bool addInodeFlags(const QString &path, uint flags)
{
    return changeInodeFlags(path, flags, 0);
}

bool removeInodeFlags(const QString &path, uint flags)
{
    return changeInodeFlags(path, 0, flags);
}

// umask answers the mask it replaces, which the destructor puts back. The mask belongs to the
// whole process, so other threads make files under it too.
Umask::Umask(uint mask)
    : m_before(::umask(mode_t(mask)))
{ }

Umask::~Umask()
{
    ::umask(mode_t(m_before));
}

void addUmaskRows()
{
    QTest::addColumn<uint>("umask");
    QTest::addColumn<QString>("mount");
    // Three masks on two mounts make six rows. 022 is printed in octal and padded to "22", so the
    // rows read "umask 022" and "umask 022, on fuse".
    for (const uint mask : { 022u, 077u, 002u }) {
        for (const QString mount : { "", "fuse" }) {
            const QString name = QStringLiteral("umask 0%1").arg(mask, 2, 8, QLatin1Char('0'));
            QTest::newRow(qPrintable(mount.isEmpty() ? name : name + ", on " + mount))
                << mask << mount;
        }
    }
}

} // namespace krtest
