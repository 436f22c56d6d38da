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
// where it leads (relative to root), a file as its bytes (one of over 16 MiB as its size), anything
// else (a pipe) as "special".
QMap<QString, QByteArray> treeSnapshot(const QString &root);
// The files being written in folder: its hidden files, and the files without a name in it that
// this process holds open.
QStringList workingFilesIn(const QString &folder);
// Entries under root, their folders made first: "in/" a folder, "in/a.png" a small file,
// "out/b.jpg -> ../in/b.jpg" a link, "out/h.jpg == in/b.jpg" a second name of the file (a hard
// link). A failure ends the run.
void makeEntries(const QString &root, const QStringList &entries);

// What makes a file the one it is beyond its bytes, links followed: inode, owner, group, mode,
// number of names, every extended attribute (the access control list, "system.posix_acl_access",
// among them) and the inode flags that chattr sets (-1 where the file system keeps none).
struct FileIdentity
{
    quint64 inode = 0;
    uint owner = 0;
    uint group = 0;
    uint mode = 0;
    quint64 links = 0;
    QMap<QByteArray, QByteArray> attributes;
    qint64 flags = -1;

    // All of it as text, for a comparison that names what differs; without the inode for a file
    // that may be replaced by another one of the same standing.
    QString text(bool withInode = true) const;
};
FileIdentity identityOf(const QString &path);
// Lets user read and write the file through an access control list, as "setfacl -m u:USER:rw"
// does; the group bits of its mode become the list's mask. False where the file system keeps
// no such lists.
bool grantAccess(const QString &path, uint user);
// Gives a folder a default access control list that lets user read and write every file made in
// it, as "setfacl -d -m u:USER:rw" does. False where the file system keeps no such lists.
bool grantAccessToNewFiles(const QString &folder, uint user);
// Sets the inode flags that chattr sets (FS_NODUMP_FL and the like) on a file or folder, besides
// those it has. False where the file system keeps none.
bool addInodeFlags(const QString &path, uint flags);
// Removes them again; false when the system refuses.
bool removeInodeFlags(const QString &path, uint flags);

// While it lives, the process makes files under another umask.
class Umask
{
public:
    explicit Umask(uint mask);
    ~Umask();
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    uint m_before;
};

// The rows of the umask a file is made under ("umask": 022, 077 and 002), each on the test
// folder's own file system and on one in user space ("mount": "" or "fuse").
void addUmaskRows();

} // namespace krtest
