#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace krtest {

// Writes a fixture file and answers its path; no test can go on without its fixture, so a
// failure ends the run.
QString writeFile(const QString &path, const QByteArray &bytes);
// Sets a file's modification time, in nanoseconds since the epoch, as a copy or an archive puts
// a time back; a failure ends the run.
void setModificationTime(const QString &path, qint64 nanoseconds);
// Waits until the file system's clock has passed the file's last status change, so that a change
// made then has a later one: kernels that stamp times from a coarse clock give changes within
// one tick the same time.
void waitForLaterStatusChange(const QString &path);
// Nanoseconds from the file's last status change to now, by the system's clock.
qint64 statusChangeAge(const QString &path);
// Waits until the file's last status change is the given seconds old.
void waitForStatusChangeAge(const QString &path, int seconds);
// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Every entry under root by its path relative to root: a folder as "folder", a link as "-> " and
// where it leads (relative to root), a file as its bytes, anything else (a pipe) as "special".
QMap<QString, QByteArray> treeSnapshot(const QString &root);
// Entries under root, their folders made first: "in/" a folder, "in/a.png" a small file,
// "out/b.jpg -> ../in/b.jpg" a link, "out/h.jpg == in/b.jpg" a second name of the file (a hard
// link). A failure ends the run.
void makeEntries(const QString &root, const QStringList &entries);

// What makes a file the one it is beyond its bytes, links followed: inode, owner, group, mode,
// number of names and access control list (the raw "system.posix_acl_access" attribute).
struct FileIdentity
{
    quint64 inode = 0;
    uint owner = 0;
    uint group = 0;
    uint mode = 0;
    quint64 links = 0;
    QByteArray acl;

    // All of it as text, for a comparison that names what differs; without the inode for a file
    // that may be replaced by another one of the same standing.
    QString text(bool withInode = true) const;
};
FileIdentity identityOf(const QString &path);
// Lets user read and write the file through an access control list, as "setfacl -m u:USER:rw"
// does; the group bits of its mode become the list's mask. False where the file system keeps
// no such lists.
bool grantAccess(const QString &path, uint user);

} // namespace krtest
