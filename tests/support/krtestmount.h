#pragma once

#include <QByteArray>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <sys/types.h>

namespace krtest {

// A file system mounted on a folder while it lives, in a mount namespace of the calling thread's
// own: threads it starts later see it, the rest of the system never does, and it goes with the
// process however that ends. Root only. Kinds:
// - "tmpfs", or "tmpfs:<options>" such as "tmpfs:size=2m,nr_inodes=3";
// - "ext2" (no fallocate), "ext4", "btrfs" (copy on write, clones), "xfs" (clones): a new file
//   system in a sparse image of the smallest size its tools make, through a loop device;
// - "fuse": the folder's own tree seen again through bindfs, a file system in user space that
//   makes no unnamed files; "fuse:<path>": that folder's tree seen so at the folder;
// - "bind:<path>": that file or folder seen again at the folder (a file then), as a container's
//   bind mount of one file shows it;
// - "fusectl": the FUSE control file system (/sys/fs/fuse/connections), which tells the requests
//   waiting for each FUSE daemon.
class PrivateMount
{
public:
    PrivateMount(const QString &folder, const QString &kind);
    ~PrivateMount();
    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;

    // Empty once mounted, else why it is not.
    QString error() const { return m_error; }

    // Ends an image's file system as a power cut would (ext4 and XFS): what it has not written
    // stays unwritten, its log included. The folder then shows a copy of the disk as the cut left
    // it, mounted again, its log replayed. With committed, what the log holds until then reaches
    // the disk first, as a few seconds of running would make it. Empty once done, else why not.
    QString cutPower(bool committed);

private:
    QString mountTmpfs(const QByteArray &options);
    QString mountImage(const QString &type);
    QString attachImage(const QString &image, const QByteArray &options = QByteArray());
    QString mountFuse(const QString &source = QString());
    QString mountBind(const QByteArray &source);

    QByteArray m_folder;
    QString m_error;
    bool m_mounted = false;
    // The file system of an image; empty for other kinds.
    QString m_type;
    std::unique_ptr<QTemporaryDir> m_backing;
};

// The rows of a power cut: the file system it hits ("fileSystem": ext4, xfs), whether its
// log reached the disk first ("committed"), as a cut some seconds after a run finds it, and what
// the outputs' names held before the run ("before", as NamesBeforeCut lays it out).
void addPowerCutRows();

// What the names of a power-cut row held before its run, by its column "before": "files" puts a
// file under each; "files of two names" gives each a second name in the folder "kept" beside it,
// so that it is written in place.
class NamesBeforeCut
{
public:
    explicit NamesBeforeCut(const QStringList &paths);

    // Empty when path holds the bytes it held before, or a whole image of the size written; else
    // what it holds.
    QString notWhole(const QString &path, const QSize &written) const;

private:
    QMap<QString, QByteArray> m_before;
};

// Writes to the disk whatever the file system holding folder still keeps in memory.
bool syncFileSystem(const QString &folder);

// Fills the file system holding folder, but for room bytes: a file of every byte still free,
// which takes one of its last inodes. False when the system refuses.
bool fillFileSystem(const QString &folder, qint64 room = 0);

} // namespace krtest
