#include "krtestfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

const qint64 nanosecondsPerSecond = 1000000000;

QByteArray nativePath(const QDir &base, const QString &name)
{
    return QFile::encodeName(base.filePath(name));
}

// One entry of makeEntries; false when the system refuses it. A link's target is kept as
// written: a ".." after a linked folder means what the system makes of it.
bool makeEntry(const QDir &base, const QString &entry)
{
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
    QByteArray entry;
    for (const auto &[value, bytes] :
         { std::pair<quint32, int> { tag, 2 }, { permissions, 2 }, { id, 4 } })
        for (int byte = 0; byte < bytes; ++byte)
            entry += char(value >> (8 * byte));
    return entry;
}

constexpr const char *aclAttribute = "system.posix_acl_access";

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
    const timespec times[2]
        = { { 0, UTIME_OMIT }, { time_t(nanoseconds / second), long(nanoseconds % second) } };
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the modification time of %s", qPrintable(path));
}

void waitForLaterStatusChange(const QString &path)
{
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
        if (info.isSymLink())
            entry = "-> " + QFile::encodeName(base.relativeFilePath(info.symLinkTarget()));
        else if (info.isDir())
            entry = "folder";
        else
            entry = info.isFile() ? readFile(path) : QByteArray("special");
        entries.insert(base.relativeFilePath(path), entry);
    }
    return entries;
}

void makeEntries(const QString &root, const QStringList &entries)
{
    const QDir base(root);
    for (const QString &entry : entries) {
        const QString folder = QFileInfo(base.filePath(entry.section(' ', 0, 0))).path();
        if (!base.mkpath(folder) || !makeEntry(base, entry))
            qFatal("cannot make the fixture entry %s", qPrintable(entry));
    }
}

QString FileIdentity::text(bool withInode) const
{
    const QString inodeText = withInode ? QStringLiteral("inode %1, ").arg(inode) : QString();
    return inodeText
        + QStringLiteral("owner %1:%2, mode %3, %4 names, acl %5")
              .arg(owner)
              .arg(group)
              .arg(mode, 4, 8, QChar('0'))
              .arg(links)
              .arg(QString::fromLatin1(acl.toHex()));
}

FileIdentity identityOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file;
    if (::stat(name.constData(), &file) != 0)
        return {};
    QByteArray acl(256, '\0');
    const ssize_t size = ::getxattr(name.constData(), aclAttribute, acl.data(), acl.size());
    acl.resize(size > 0 ? int(size) : 0);
    return { quint64(file.st_ino),   file.st_uid, file.st_gid, file.st_mode & 07777,
             quint64(file.st_nlink), acl };
}

bool grantAccess(const QString &path, uint user)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file;
    if (::stat(name.constData(), &file) != 0)
        return false;
    const quint16 read = 4;
    const quint16 write = 2;
    const QByteArray acl = QByteArray("\x02\0\0\0", 4) + aclEntry(0x01, (file.st_mode >> 6) & 7)
        + aclEntry(0x02, read | write, user) + aclEntry(0x04, (file.st_mode >> 3) & 7)
        + aclEntry(0x10, read | write) + aclEntry(0x20, file.st_mode & 7);
    return ::setxattr(name.constData(), aclAttribute, acl.constData(), acl.size(), 0) == 0;
}

} // namespace krtest
