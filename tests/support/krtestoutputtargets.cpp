/*
 * Builds the data table of the output-target tests, lays out the tree that the running row
 * describes, and checks that tree after the run. A data function calls addOutputTargetColumns and
 * then addOutputTargetRows, and addLinkRow spreads each Row over the file systems it names. An
 * OutputTargets made on the root reads the current row through fetched, mounts what the row asks
 * for, and lays out files, links, owners, flags, leases and locks. It then records a snapshot and
 * the watched file's identity. beforePlacing runs before each output is placed and makes the row's
 * interference happen before the first; verify compares the tree with the snapshot, leaving out
 * the files expected to change.
 */
#include "krtestoutputtargets.h"

#include "imagebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Another user than nobody. beforePlacing lets this one look in when nobody both acts and owns the
// private tree, so the user who looks is never the user who acts.
constexpr uid_t daemonUser = 1;
// The user that asNobody rows act as, and the other user that access control lists, default lists
// and peeking are made for.
constexpr uid_t nobody = 65534;
// The extended attribute that setUpWatched gives the watched file, with the value "kept", in
// attribute rows. Its name is in the user namespace, which the owner of an ordinary file may set.
constexpr const char *keptAttribute = "user.xdg.comment";
// The bytes of a file that another program puts under a name. makeClaimedFile writes them, layOut
// and changeWatched expect them there afterwards, and verify reads them back from a replaced file
// it holds open.
const QByteArray claimed = QByteArrayLiteral("claimed");
// Less than any output of the table takes.
constexpr qint64 nearlyFullRoom = 64 << 10;

// The file systems every row runs on, besides the test folder's own: one without fallocate, two
// that copy on write and clone, one in memory and one in user space that makes no unnamed files.
const QStringList treeMounts { "tmpfs", "ext2", "btrfs", "xfs", "fuse" };

// One case before it is spread over file systems. The defaults are the base case: out/a.png is a
// symbolic link to z/real.png, converted from in/a.png with overwriting on, and z/real.png must
// keep its inode. The lambdas in addSharedRows change only the fields a case needs.
struct Row
{
    // Made under the root before the run, as the rows write them: "name -> target" is a symbolic
    // link, "name == other" a second name of other, and "name|" a named pipe, which layOut makes
    // itself.
    QStringList entries { "out/a.png -> ../z/real.png" };
    // Paths that must hold an output of targetWidth afterwards. verify leaves them out of the
    // snapshot comparison, so every other entry must hold what it held before.
    QStringList changed { "z/real.png" };
    // The files the run converts, relative to the root; layOut makes in/a.png and in/a.tif.
    QStringList inputs { "in/a.png" };
    QString outputFolder = "out";
    bool overwrite = true;
    // The file whose identity is taken once it is set up and compared by verify afterwards. It is
    // empty where no file is there to follow before the run, or where another program takes the
    // name meanwhile.
    QString watched = "z/real.png";
    // Passed to text() of both identities in verify: whether the inode is part of what must stay
    // the same. It is false where the run may put a new file under the name.
    bool sameInode = true;
    // The run is expected to fail; the test learns this through failed().
    bool failed = false;
    // The watched file's owner and mode as setUpWatched sets them; -1 leaves what the file was
    // made with.
    int owner = -1;
    int mode = -1;
    bool acl = false;
    // The run acts as nobody (see actor()); setUpFolders then opens the root, out and z to other
    // users.
    bool asNobody = false;
    // A small file system of its own on a folder, as "folder:state": "z:full" and "z:no inode"
    // (tmpfs), "z:nearly full btrfs" (room for less than an output), the same seen through a file
    // system in user space ("z:nearly full btrfs through fuse"), "out:no inode".
    QString small;
    bool attribute = false;
    // Inode flags (FS_*_FL) added to the watched file, such as the no-dump flag; 0 means none.
    uint flags = 0;
    // A default access control list for nobody on out and on the watched file's folder, so that
    // files created there later get an entry for nobody.
    bool defaultAcl = false;
    // A folder that setUpFolders makes append-only; the destructor clears the flag again.
    QString appendOnly;
    // Another process holds a read lease on the watched file, and verify asks whether the lease
    // was given back.
    bool leased = false;
    // The lease's holder moves the file to "<name>.bak" before it gives the lease back, as a
    // program keeping a backup would.
    bool leaseMoved = false;
    // Before each placing, another user tries to open this process's descriptors and the hidden
    // files; verify expects none of them opened.
    bool peek = false;
    // A name that another program takes, with a file holding claimed, just before the first output
    // is placed.
    QString claim;
    // The tree's file system is filled just before the first output is placed.
    bool fillTree = false;
    // Another program changes the watched file just before the first output is placed: "link"
    // gives it the second name z/late.png, "chmod" the mode 0600, "replace" puts a file of its own
    // under its name, "lock" takes a lock on it, "bind" shows it at bindMount through a bind mount,
    // "relink" moves it to z/moved.png and leaves a link to it under its name (as a program keeping
    // versions does); or the first changed file: "remove" removes it, "rename" moves it to
    // "<name>.bak".
    QString change;
    // z/real.png is 600 x 500, larger than any output, so that writing over it needs no more room
    // unless the file system copies on write.
    bool largeWatched = false;
    // The file systems the row runs on: the test folder's own ("") and those of treeMounts.
    QStringList mounts = QStringList { QString() } + treeMounts;
    // The project (of project quotas) the watched file is given; -1 for none.
    int project = -1;
    // A folder made immutable once everything is laid out.
    QString immutable;
    // The run sees no /proc, as in a container or a chroot that does not mount it.
    bool noProc = false;
    // A file that shows the watched one through a bind mount, as a container's mount of one file.
    QString bindMount;
    // Another program holds a lock on the watched file while the output is placed.
    bool locked = false;
    // A folder made root's alone (0700) once laid out, as one holding a container's files.
    QString privateFolder;
    // The whole tree is the acting user's alone (0700), as a home folder: no other user reaches a
    // file in it. Another user looking in is then the user daemon.
    bool privateTree = false;
};

// Streams the row's fields into a new QTest row in the order addOutputTargetColumns adds the
// columns. The two must change together, since values are matched to columns by position alone.
void addRow(const QString &name, const Row &row, const QString &mount)
{
    // The test folder's own file system keeps the bare name, and any other file system is
    // appended: "a dangling link" on "xfs" becomes "a dangling link, on xfs".
    const QString rowName = mount.isEmpty() ? name : name + QStringLiteral(", on ") + mount;
    QTest::newRow(qPrintable(rowName))
        << row.inputs << row.outputFolder << row.overwrite << row.entries << row.watched
        << row.sameInode << row.changed << row.failed << row.owner << row.mode << row.acl
        << row.asNobody << row.small << row.attribute << row.flags << row.defaultAcl
        << row.appendOnly << row.leased << row.leaseMoved << row.peek << row.claim << row.fillTree << row.change
        << row.largeWatched << mount << row.project << row.immutable
        << row.noProc << row.bindMount << row.locked << row.privateFolder << row.privateTree;
}

// A row that differs from an output name linking to z/real.png as change says, on each of its
// file systems.
template<typename Change>
void addLinkRow(const QString &name, Change change)
{
    Row row;
    // The change is applied once, then the same row is added for each entry of its mounts. The
    // default list gives six rows: the empty entry and the five of treeMounts.
    change(row);
    for (const QString &mount : std::as_const(row.mounts))
        addRow(name, row, mount);
}

// The output name is a file of the user's own in the output folder.
void makePlainOutput(Row &row)
{
    row.entries = QStringList { "out/a.png" };
    row.watched = "out/a.png";
    row.changed = QStringList { "out/a.png" };
    // The run may put a new file under the name, so only the contents are compared, not the inode.
    // Rows where no new file can be made there (an immutable or append-only folder, or no free
    // inode) set this back to true.
    row.sameInode = false;
}

QImage noise(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The same size and seed give the same pixels in every run; each file that layOut makes gets a
    // seed of its own.
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

// A FUSE file system keeps a file removed while a program has it open under a name of its own
// until the program lets go: a file replaced while another program reads it.
bool isFuseKeepingAnOpenFile(const QString &path)
{
    // Matched by the prefix of the file name, wherever in the tree the file lies.
    return QFileInfo(path).fileName().startsWith(QLatin1String(".fuse_hidden"));
}

// The entries of a tree but those named, each as one line that tells it from any other: the
// named ones are checked by their pixels.
QStringList linesWithout(const QMap<QString, QByteArray> &tree, const QStringList &paths)
{
    QStringList lines;
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        // Entries expected to change, and files hidden by a FUSE file system, are left out.
        // Contents under 64 bytes stay as they are ("out/x: claimed"), and longer ones become
        // their SHA-1 in hex, so a failed comparison prints short lines.
        if (!paths.contains(entry.key()) && !isFuseKeepingAnOpenFile(entry.key()))
            lines << entry.key() + ": "
                    + QString::fromLatin1(
                         entry.value().size() < 64
                             ? entry.value()
                             : QCryptographicHash::hash(entry.value(), QCryptographicHash::Sha1)
                                   .toHex());
    }
    return lines;
}

template<typename T>
T fetched(const char *column)
{
    // T must be the type the column was added with in addOutputTargetColumns, since the pointer
    // that qData returns is cast to it.
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

// The project of a file, as project quotas count it; -1 where the file system keeps none.
int projectOf(const QString &path)
{
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer. A file that cannot be
    // opened, or whose file system refuses the request, gives -1.
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fsxattr attributes {};
    const bool read = file >= 0 && ::ioctl(file, FS_IOC_FSGETXATTR, &attributes) == 0;
    if (file >= 0)
        ::close(file);
    return read ? int(attributes.fsx_projid) : -1;
}

bool setProject(const QString &path, int project)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fsxattr attributes {};
    // The current attributes are read first, so that setting them changes only the project.
    bool set = file >= 0 && ::ioctl(file, FS_IOC_FSGETXATTR, &attributes) == 0;
    attributes.fsx_projid = __u32(project);
    set = set && ::ioctl(file, FS_IOC_FSSETXATTR, &attributes) == 0;
    if (file >= 0)
        ::close(file);
    // Read back once more, so true means the file holds the project now.
    return set && projectOf(path) == project;
}

bool makeClaimedFile(const QString &path)
{
    // O_EXCL and O_NOFOLLOW make this fail when anything is already under the name, a dangling
    // link included, so the claim never writes through a link.
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // 7 is the length of claimed.
    const bool made = file >= 0 && ::write(file, claimed.constData(), claimed.size()) == 7;
    return file >= 0 && ::close(file) == 0 && made;
}

// The cases that both the batch and the export test run, each spread over its file systems by
// addLinkRow.
void addSharedRows()
{
    // The base case, except for the inode: written through the link, z/real.png may get a new one.
    addLinkRow("a file of the user's", [](Row &row) { row.sameInode = false; });
    addLinkRow("a chain of links", [](Row &row) {
        row.entries = QStringList { "z/link.png -> real.png", "out/a.png -> ../z/link.png" };
        row.sameInode = false;
    });
    // Both names of the file must show the output, which needs the file written in place, so
    // sameInode stays true.
    addLinkRow("a hard-linked file", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.changed << "z/hard.png";
    });
    addLinkRow("a plain output file with a second name", [](Row &row) {
        row.entries = QStringList { "out/a.png == z/real.png" };
        row.changed << "out/a.png";
    });
    // The file belongs to daemonUser but anyone may write it, and the run acts as nobody.
    addLinkRow("another owner's file", [](Row &row) {
        row.owner = daemonUser;
        row.mode = 0666;
        row.asNobody = true;
    });
    addLinkRow("a file with an access control list", [](Row &row) {
        row.acl = true;
        row.sameInode = false;
    });
    // Mode 0600 keeps nobody out except through the list's entry, which setUpWatched grants.
    addLinkRow("another owner's file that an access control list lets the user write",
               [](Row &row) {
                   row.owner = daemonUser;
                   row.mode = 0600;
                   row.acl = true;
                   row.asNobody = true;
               });
    addLinkRow("a file with an extended attribute", [](Row &row) {
        row.attribute = true;
        row.sameInode = false;
    });
    addLinkRow("a plain output file with an extended attribute", [](Row &row) {
        makePlainOutput(row);
        row.attribute = true;
    });
    addLinkRow("a file with the no-dump flag", [](Row &row) {
        row.flags = FS_NODUMP_FL;
        row.sameInode = false;
    });
    addLinkRow("a plain output file with the no-dump flag", [](Row &row) {
        makePlainOutput(row);
        row.flags = FS_NODUMP_FL;
    });
    // Mode 0600 in a folder with a default list: a file newly made there would get the list's
    // entry for nobody, which this file never had.
    addLinkRow("a private file without an access control list in a folder with a default one",
               [](Row &row) {
                   row.mode = 0600;
                   row.defaultAcl = true;
                   row.sameInode = false;
               });
    // The holder gives the lease back only when asked, so the run has to wait for it; verify
    // checks that it did.
    addLinkRow("a file under another program's read lease", [](Row &row) {
        row.leased = true;
        row.sameInode = false;
    });
    addLinkRow("a hard-linked file under another program's read lease", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.changed << "z/hard.png";
        row.leased = true;
    });
    // The folder is open to others (peek) while the run's new bytes are in it, and another user
    // must reach none of them.
    addLinkRow("a private file in a folder others may write", [](Row &row) {
        makePlainOutput(row);
        row.mode = 0600;
        row.peek = true;
    });
    addLinkRow("a private file in a folder whose default access control list lets another user in",
               [](Row &row) {
                   makePlainOutput(row);
                   row.mode = 0600;
                   row.defaultAcl = true;
                   row.peek = true;
               });
    // watched is cleared because the second name z/late.png is made only before placing, and that
    // name must hold the output too.
    addLinkRow("a plain output file given a second name while the output is placed",
               [](Row &row) {
                   makePlainOutput(row);
                   row.watched.clear();
                   row.change = "link";
                   row.changed << "z/late.png";
               });
    addLinkRow("a file given a second name while the output is placed", [](Row &row) {
        row.watched.clear();
        row.change = "link";
        row.changed << "z/late.png";
    });
    addLinkRow("a plain output file made private while the output is placed", [](Row &row) {
        makePlainOutput(row);
        row.change = "chmod";
    });
    addLinkRow("a file made private while the output is placed", [](Row &row) {
        row.change = "chmod";
        row.sameInode = false;
    });
    // Projects are tried only on the test folder's own file system and on xfs; verify expects the
    // file to keep project 42.
    addLinkRow("a plain output file of a project other than its folder's", [](Row &row) {
        makePlainOutput(row);
        row.project = 42;
        row.mounts = QStringList { QString(), "xfs" };
    });
    // An immutable folder takes no new name, so the file must be written in place and keep its
    // inode.
    addLinkRow("a plain output file in an immutable folder", [](Row &row) {
        makePlainOutput(row);
        row.immutable = "out";
        row.sameInode = true;
    });
    // With the tree private to nobody, the user who peeks is daemonUser, who can reach no file in
    // it.
    addLinkRow("a file of the user's in a folder the user may not write, that other users cannot "
               "reach",
               [](Row &row) {
                   row.entries = QStringList { "ro/a.png" };
                   row.outputFolder = "ro";
                   row.watched = "ro/a.png";
                   row.changed = QStringList { "ro/a.png" };
                   row.owner = nobody;
                   row.asNobody = true;
                   row.peek = true;
                   row.privateTree = true;
               });
    addLinkRow("a link in an immutable folder to a file of the user's", [](Row &row) {
        row.immutable = "out";
        row.sameInode = false;
    });
    addLinkRow("a file the user may write in a folder the user may not", [](Row &row) {
        row.entries = QStringList { "ro/a.png" };
        row.outputFolder = "ro";
        row.watched = "ro/a.png";
        row.changed = QStringList { "ro/a.png" };
        row.mode = 0666;
        row.asNobody = true;
    });
    // Two rows, one for each way a program takes the name away before placing; moveAway does both.
    for (const auto &[what, change] : { std::pair { "removes", "remove" },
                                        std::pair { "renames to a backup", "rename" } })
        addLinkRow(QStringLiteral("a plain output file another program %1 while the output is "
                                  "placed")
                       .arg(what),
                   [change = QString(change)](Row &row) {
                       makePlainOutput(row);
                       row.watched.clear();
                       row.change = change;
                   });
    // The name's file also has the name z/real.png, which must keep what it held, while
    // out/a.png.bak is expected to hold the old bytes.
    addLinkRow("a plain output file with a second name that another program renames to a backup "
               "while the output is placed",
               [](Row &row) {
                   row.entries = QStringList { "out/a.png == z/real.png" };
                   row.watched.clear();
                   row.changed = QStringList { "out/a.png" };
                   row.change = "rename";
               });
    // Each case runs with and without /proc; without it, an empty tmpfs over /proc in the private
    // namespace leaves the run no view of processes or descriptors.
    for (const bool noProc : { false, true }) {
        addLinkRow(noProc ? "a plain output file that another program moves to a backup before it "
                            "gives back its read lease, without /proc"
                          : "a plain output file that another program moves to a backup before it "
                            "gives back its read lease",
                   [noProc](Row &row) {
                       makePlainOutput(row);
                       row.leased = true;
                       row.leaseMoved = true;
                       row.noProc = noProc;
                   });
    }
    addLinkRow("a hard-linked file under another program's read lease, without /proc",
               [](Row &row) {
                   row.entries.prepend("z/hard.png == z/real.png");
                   row.changed << "z/hard.png";
                   row.leased = true;
                   row.noProc = true;
               });
    addLinkRow("a file of the user's that another program holds a lock on",
               [](Row &row) { row.locked = true; });
    addLinkRow("a file of the user's that a bind mount shows elsewhere", [](Row &row) {
        row.bindMount = "z/view.png";
        row.changed << "z/view.png";
    });
    // The view lies in p, which is made root's alone after layout, so nobody, who acts, cannot
    // search the folder that holds the second path of its file.
    addLinkRow("a file of the user's that a bind mount in a folder the user may not search shows",
               [](Row &row) {
                   row.owner = nobody;
                   row.asNobody = true;
                   row.privateFolder = "p";
                   row.bindMount = "p/view.png";
                   row.changed << "p/view.png";
               });
    addLinkRow("a file of the user's that another program locks while the output is placed",
               [](Row &row) { row.change = "lock"; });
    addLinkRow("a file of the user's that a bind mount shows elsewhere from while the output is "
               "placed",
               [](Row &row) {
                   row.change = "bind";
                   row.bindMount = "z/view.png";
                   row.changed << "z/view.png";
               });
    // relink moves z/real.png to z/moved.png behind a symbolic link before the first frame,
    // out/a_1.png, is placed. out/a_2.png then reaches the moved file through two links, and the
    // bind mount at z/view.png still shows it.
    addLinkRow("a frame file whose file a bind mount shows elsewhere, that another program moves "
               "behind a link while an earlier frame is placed",
               [](Row &row) {
                   row.entries = QStringList { "out/a_1.png", "out/a_2.png -> ../z/real.png" };
                   row.inputs = QStringList { "in/a.tif" };
                   row.bindMount = "z/view.png";
                   row.change = "relink";
                   row.changed << "z/view.png"
                               << "z/moved.png"
                               << "out/a_1.png";
               });
    // No file is under the name, so the output is a new entry in a folder that allows only
    // additions.
    addLinkRow("a new output in an append-only folder", [](Row &row) {
        row.entries.clear();
        row.watched.clear();
        row.changed = QStringList { "out/a.png" };
        row.appendOnly = "out";
    });
    addLinkRow("a plain output file in an append-only folder", [](Row &row) {
        makePlainOutput(row);
        row.appendOnly = "out";
        row.sameInode = true;
    });
    // Rows with a small file system run only on the test folder's own file system. A full tmpfs
    // with no inode left makes the run fail and change nothing.
    addLinkRow("a file on a full disk without a free inode", [](Row &row) {
        row.small = "z:full";
        row.changed.clear();
        row.failed = true;
        row.mounts = QStringList { QString() };
    });
    addLinkRow("a file on a disk without a free inode", [](Row &row) {
        row.small = "z:no inode";
        row.mounts = QStringList { QString() };
    });
    addLinkRow("a plain output file in a folder without a free inode", [](Row &row) {
        makePlainOutput(row);
        row.small = "out:no inode";
        row.sameInode = true;
        row.mounts = QStringList { QString() };
    });
    // The 600 x 500 watched file sits on a btrfs with less room than an output needs. Copying on
    // write needs more room, so the run must fail and leave both names as they were.
    addLinkRow("a hard-linked file on a nearly full disk that copies on write", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.small = "z:nearly full btrfs";
        row.largeWatched = true;
        row.changed.clear();
        row.failed = true;
        row.mounts = QStringList { QString() };
    });
    addLinkRow("a hard-linked file on a nearly full disk that copies on write, seen through a "
               "file system in user space",
               [](Row &row) {
                   row.entries.prepend("z/hard.png == z/real.png");
                   row.small = "z:nearly full btrfs through fuse";
                   row.largeWatched = true;
                   row.changed.clear();
                   row.failed = true;
                   row.mounts = QStringList { QString() };
               });
    // The tree itself is filled before placing, after the hard link is made; only btrfs and xfs
    // are tried.
    addLinkRow("a hard-linked file on the output's full disk", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.changed << "z/hard.png";
        row.fillTree = true;
        row.largeWatched = true;
        row.mounts = QStringList { "btrfs", "xfs" };
    });
    addLinkRow("the input itself, in another folder", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../in/a.png" };
        row.watched = "in/a.png";
        row.changed = QStringList { "in/a.png" };
        row.sameInode = false;
    });
    // The input is a link in the output folder, so converting it in place writes through the link
    // into z/real.png.
    addLinkRow("the input itself, a link in the folder converted in place", [](Row &row) {
        row.entries = QStringList { "in/b.png -> ../z/real.png" };
        row.inputs = QStringList { "in/b.png" };
        row.outputFolder = "in";
        row.sameInode = false;
    });
    addLinkRow("a frame file of a multi-frame input, hard-linked", [](Row &row) {
        row.entries = QStringList { "z/hard.png == z/real.png", "out/a_2.png -> ../z/real.png" };
        row.inputs = QStringList { "in/a.tif" };
        row.changed << "z/hard.png"
                    << "out/a_1.png";
    });
    addLinkRow("a dangling link", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../z/missing.png" };
        row.watched.clear();
        row.changed = QStringList { "out/a.png" };
    });
    // A link to a folder, or to a named pipe, is no file to write: the run must fail and leave
    // every entry as it was.
    addLinkRow("a link to a folder", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../z" };
        row.changed.clear();
        row.failed = true;
    });
    addLinkRow("a link to a named pipe", [](Row &row) {
        row.entries = QStringList { "z/pipe|", "out/a.png -> ../z/pipe" };
        row.watched.clear();
        row.changed.clear();
        row.failed = true;
    });
}

// The cases that only the batch test runs. With overwriting off, a taken name gives a new one with
// _1 appended.
void addBatchRows()
{
    // The dangling link counts as taken: the output goes to out/a_1.png and the link stays.
    addLinkRow("a dangling link, overwrite off", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../z/missing.png" };
        row.overwrite = false;
        row.watched.clear();
        row.changed = QStringList { "out/a_1.png" };
    });
    // z/hard.png is also a later input, converted into out/hard.png, while its other name
    // z/real.png receives the first output.
    addLinkRow("a hard-linked file that a later input names", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.inputs << "z/hard.png";
        row.changed << "z/hard.png"
                    << "out/hard.png";
    });
    addLinkRow("a name another program takes while the output is placed, overwrite off",
               [](Row &row) {
                   row.entries.clear();
                   row.overwrite = false;
                   row.watched.clear();
                   row.claim = "out/a.png";
                   row.changed = QStringList { "out/a_1.png" };
               });
    // Frame names take their own suffix before the free-name one: with out/a_1.png taken the frame
    // goes to out/a_1_1.png, while out/a_2.png is free.
    addLinkRow("a frame file's name another program takes while it is placed, overwrite off",
               [](Row &row) {
                   row.entries.clear();
                   row.inputs = QStringList { "in/a.tif" };
                   row.overwrite = false;
                   row.watched.clear();
                   row.claim = "out/a_1.png";
                   row.changed = QStringList { "out/a_1_1.png", "out/a_2.png" };
               });
    addLinkRow("a plain output file another program replaces while the output is placed",
               [](Row &row) {
                   makePlainOutput(row);
                   row.change = "replace";
               });
}

// The cases that only the export test runs. An export whose name another program changes meanwhile
// must fail, rather than go to another name or into another file.
void addExportRows()
{
    addLinkRow("a name whose file another program replaces while the export is placed",
               [](Row &row) {
                   makePlainOutput(row);
                   row.change = "replace";
                   row.changed.clear();
                   row.failed = true;
               });
    addLinkRow("a link whose file another program replaces while the export is placed",
               [](Row &row) {
                   row.change = "replace";
                   row.changed.clear();
                   row.failed = true;
               });
    addLinkRow("a free name another program takes while the export is placed", [](Row &row) {
        row.entries.clear();
        row.watched.clear();
        row.claim = "out/a.png";
        row.changed.clear();
        row.failed = true;
    });
}

} // namespace

namespace krtest {

// Adds the columns that addRow fills and fetched reads, in the same order and with the same types.
// A column added here must be streamed there too.
void addOutputTargetColumns()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("watched");
    QTest::addColumn<bool>("sameInode");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("acl");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("small");
    QTest::addColumn<bool>("attribute");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("defaultAcl");
    QTest::addColumn<QString>("appendOnly");
    QTest::addColumn<bool>("leased");
    QTest::addColumn<bool>("leaseMoved");
    QTest::addColumn<bool>("peek");
    QTest::addColumn<QString>("claim");
    QTest::addColumn<bool>("fillTree");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("largeWatched");
    QTest::addColumn<QString>("mount");
    QTest::addColumn<int>("project");
    QTest::addColumn<QString>("immutable");
    QTest::addColumn<bool>("noProc");
    QTest::addColumn<QString>("bindMount");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("privateFolder");
    QTest::addColumn<bool>("privateTree");
}

// The shared rows, followed by either the batch rows or the export rows.
void addOutputTargetRows(bool batch)
{
    addSharedRows();
    if (batch)
        addBatchRows();
    else
        addExportRows();
}

OutputTargets::OutputTargets(const QString &root)
    : m_root(root)
{
    // Rows that need another user: a foreign owner, acting as nobody, another user peeking, or a
    // default list for nobody.
    const bool otherUsers = fetched<int>("owner") >= 0 || fetched<bool>("asNobody")
        || fetched<bool>("peek") || fetched<bool>("defaultAcl");
    const bool mounts = !fetched<QString>("mount").isEmpty() || !fetched<QString>("small").isEmpty();
    // Rows that need root's other powers: mounts, inode flags, leases, projects, /proc hidden,
    // bind mounts and locks.
    const bool privileged = mounts || !fetched<QString>("appendOnly").isEmpty()
        || fetched<bool>("leased") || fetched<uint>("flags") != 0 || fetched<int>("project") >= 0
        || !fetched<QString>("immutable").isEmpty()
        || fetched<bool>("noProc") || !fetched<QString>("bindMount").isEmpty()
        || fetched<bool>("locked")
        || fetched<QString>("change") == "bind";
    // Marked unavailable for want of root (the second argument), so these rows can be told apart
    // from ones the machine cannot run.
    if ((otherUsers || privileged) && !isRoot()) {
        setUnavailable(otherUsers ? QStringLiteral("needs root to give a file to another user and "
                                                   "act as the user nobody")
                                  : QStringLiteral("needs root to mount a file system or set "
                                                   "inode flags and leases"),
                       true);
        return;
    }
    // The tree mount goes on the root first, so that in, out and z are made on its file system.
    // The small file system then mounts on one of those folders, which must already exist.
    if (mountTree()) {
        QDir(root).mkpath("in");
        QDir(root).mkpath("out");
        QDir(root).mkpath("z");
        if (mountSmallFileSystem())
            layOut();
    }
    // Last, since laying out may run tools that need it.
    if (m_unavailable.isEmpty() && fetched<bool>("noProc")) {
        // An empty tmpfs mounted over /proc in the private namespace; m_proc unmounts it when it
        // goes.
        m_proc = std::make_unique<PrivateMount>(QStringLiteral("/proc"), QStringLiteral("tmpfs"));
        if (!m_proc->error().isEmpty())
            setUnavailable(m_proc->error());
    }
}

// Folders made append-only are opened again, so that the test's folder can go.
OutputTargets::~OutputTargets()
{
    // Set only when changeWatched made the mount, which no PrivateMount owns.
    if (m_boundMeanwhile)
        ::umount2(QFile::encodeName(path(fetched<QString>("bindMount"))).constData(), MNT_DETACH);
    // Only folders whose flag was actually set are listed, so a row whose flag was refused clears
    // nothing.
    for (const QString &folder : std::as_const(m_appendOnly))
        removeInodeFlags(path(folder), FS_APPEND_FL);
    for (const QString &folder : std::as_const(m_immutable))
        removeInodeFlags(path(folder), FS_IMMUTABLE_FL);
}

// Root that may not mount (a container without the capability, a machine without the tools) is a
// limit of the machine, not of the run's rights: that row is skipped even where root rows must
// run.
bool OutputTargets::setUnavailable(const QString &reason, bool forWantOfRoot)
{
    // Returns false, so a step can end with ok || setUnavailable(...) and still tell its caller to
    // stop. A later call replaces the reason.
    m_unavailable = reason;
    m_wantsRoot = forWantOfRoot;
    return false;
}

bool OutputTargets::mountTree()
{
    const QString mount = fetched<QString>("mount");
    if (mount.isEmpty())
        return true;
    m_tree = std::make_unique<PrivateMount>(m_root, mount);
    // An image kind whose mkfs tool is missing, for example, leaves the row unavailable for the
    // machine, not for want of root.
    return m_tree->error().isEmpty() || setUnavailable(m_tree->error());
}

bool OutputTargets::mountSmallFileSystem()
{
    const QString small = fetched<QString>("small");
    if (small.isEmpty())
        return true;
    // A btrfs in a folder of its own, seen at the row's folder through bindfs; layOut then fills
    // it through that view.
    if (small.endsWith("through fuse")) {
        m_smallBacking = std::make_unique<QTemporaryDir>();
        m_smallUnder = std::make_unique<PrivateMount>(m_smallBacking->path(), QStringLiteral("btrfs"));
        if (!m_smallUnder->error().isEmpty())
            return setUnavailable(m_smallUnder->error());
        // The folder is the part before the colon: "z:nearly full btrfs through fuse" mounts at z.
        m_small = std::make_unique<PrivateMount>(path(small.section(':', 0, 0)),
                                                 "fuse:" + m_smallBacking->path());
        return m_small->error().isEmpty() || setUnavailable(m_small->error());
    }
    // Any other small kind is a btrfs ("nearly full btrfs") or a tmpfs of 2 MiB and 3 inodes that
    // every user may write; "out:no inode" puts such a tmpfs on out.
    m_small = std::make_unique<PrivateMount>(
        path(small.section(':', 0, 0)),
        small.endsWith("btrfs") ? QStringLiteral("btrfs")
                                : QStringLiteral("tmpfs:size=2m,nr_inodes=3,mode=0777"));
    return m_small->error().isEmpty() || setUnavailable(m_small->error());
}

void OutputTargets::layOut()
{
    // The single-frame input is 600 x 500, and the two-frame TIFF with 64 x 48 frames serves the
    // frame-file rows.
    noise({ 600, 500 }, 1).save(path("in/a.png"));
    writeFile(path("in/a.tif"),
              ImageBytes::multiPageTiff({ noise({ 64, 48 }, 2), noise({ 64, 48 }, 3) }));
    // 40 x 30 unless the row wants the watched file larger than any output.
    noise(fetched<bool>("largeWatched") ? QSize(600, 500) : QSize(40, 30), 4)
        .save(path("z/real.png"));
    for (const QString &entry : fetched<QStringList>("entries")) {
        // Entries ending in | are named pipes; every other entry is handed to makeEntries.
        if (!entry.endsWith('|'))
            makeEntries(m_root, { entry });
        else if (::mkfifo(QFile::encodeName(path(entry.chopped(1))).constData(), 0666) != 0)
            qFatal("cannot make the pipe %s", qPrintable(entry));
    }
    // The watched file gets its owner, lists, flags, lease and lock before any bind mount or
    // folder change, and before the snapshot.
    setUpWatched();
    const QString view = fetched<QString>("bindMount");
    // Skipped once the row is unavailable.
    if (!view.isEmpty() && m_unavailable.isEmpty()) {
        QDir(m_root).mkpath(QFileInfo(view).path());
        writeFile(path(view), QByteArray());
        // A mount made while the output is placed goes over the view's own, so that the run sees
        // it wherever it runs.
        m_bind = std::make_unique<PrivateMount>(
            path(view),
            "bind:"
                + path(fetched<QString>("change") == "bind" ? view : fetched<QString>("watched")));
        if (!m_bind->error().isEmpty())
            setUnavailable(m_bind->error());
    }
    const QString small = fetched<QString>("small");
    const QString smallFolder = small.section(':', 0, 0);
    // ":full" leaves no room, and the other full states leave nearlyFullRoom (64 KiB); failing to
    // fill ends the test.
    if (small.contains("full")
        && !fillFileSystem(path(smallFolder), small.endsWith(":full") ? 0 : nearlyFullRoom))
        qFatal("cannot fill the small file system");
    // A no-inode row only makes the empty file filler in that folder, which verify leaves out of
    // the comparison.
    if (small.endsWith("no inode"))
        writeFile(path(smallFolder + "/filler"), QByteArray());
    // Skipped once the row is unavailable.
    if (m_unavailable.isEmpty())
        setUpFolders();
    const QString privateFolder = fetched<QString>("privateFolder");
    if (!privateFolder.isEmpty()
        && ::chmod(QFile::encodeName(path(privateFolder)).constData(), 0700) != 0)
        qFatal("cannot make %s private", qPrintable(privateFolder));
    // With asNobody the private tree goes to nobody, otherwise to root; mode 0700 then shuts every
    // other user out.
    const uid_t user = fetched<bool>("asNobody") ? nobody : 0;
    if (fetched<bool>("privateTree")
        && (::chown(QFile::encodeName(m_root).constData(), user, user) != 0
            || ::chmod(QFile::encodeName(m_root).constData(), 0700) != 0))
        qFatal("cannot make the tree private");
    const QString watched = fetched<QString>("watched");
    // If the file system or its lists still keep nobody from writing the file, the row cannot test
    // what it means to and is skipped.
    if (fetched<bool>("asNobody") && !watched.isEmpty()
        && openableBy(nobody, nobody, { path(watched) }, O_WRONLY) != QStringList { path(watched) })
        setUnavailable(QStringLiteral("the file system does not let the user write the file"));
    const QString claim = fetched<QString>("claim");
    // The snapshot comes after every change of the layout, so verify compares against the tree as
    // the run found it.
    m_before = treeSnapshot(m_root);
    // The claimed name does not exist yet: makeClaimedFile puts it there only before placing, and
    // it must then still hold claimed.
    if (!claim.isEmpty())
        m_before.insert(claim, claimed);
    // The lease holder moves the watched file to .bak, so its old bytes are expected there.
    if (fetched<bool>("leaseMoved"))
        m_before.insert(watched + ".bak", m_before.take(watched));
}

void OutputTargets::setUpWatched()
{
    const QString watched = fetched<QString>("watched");
    if (watched.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(path(watched));
    const int owner = fetched<int>("owner");
    const int mode = fetched<int>("mode");
    if ((owner >= 0 && ::chown(name.constData(), owner, owner) != 0)
        || (mode >= 0 && ::chmod(name.constData(), mode_t(mode)) != 0))
        qFatal("cannot give %s its owner and mode", name.constData());
    // Where the row's file system lacks a feature, the row is skipped rather than failed.
    if (fetched<bool>("acl") && !grantAccess(path(watched), nobody))
        setUnavailable(QStringLiteral("the file system keeps no access control lists"));
    if (fetched<bool>("attribute")
        && ::setxattr(name.constData(), keptAttribute, "kept", 4, 0) != 0)
        setUnavailable(QStringLiteral("the file system keeps no extended attributes"));
    const uint flags = fetched<uint>("flags");
    if (flags != 0 && !addInodeFlags(path(watched), flags))
        setUnavailable(QStringLiteral("the file system keeps no inode flags"));
    const int project = fetched<int>("project");
    if (project >= 0 && !setProject(path(watched), project))
        setUnavailable(QStringLiteral("the file system keeps no projects"));
    if (fetched<bool>("leased")) {
        // With leaseMoved, the holder moves the file to <name>.bak before it gives the lease back.
        m_lease = std::make_unique<ReadLease>(
            path(watched), fetched<bool>("leaseMoved") ? path(watched + ".bak") : QString());
        if (!m_lease->error().isEmpty())
            setUnavailable(m_lease->error());
    }
    if (fetched<bool>("locked")) {
        m_lock = std::make_unique<HeldLock>(path(watched));
        if (!m_lock->error().isEmpty())
            setUnavailable(m_lock->error());
    }
    // The identity is taken after every change above, so verify compares it with the file as set
    // up here.
    m_watched = identityOf(path(watched));
}

// The folders another user may write in, with the lists and flags the row gives them; made after
// the files, which then have none of their own.
void OutputTargets::setUpFolders()
{
    const QString watched = fetched<QString>("watched");
    // The folders set up here: out and the watched file's own folder, or out again when nothing is
    // watched.
    const QStringList folders { "out", watched.isEmpty() ? QString("out") : QFileInfo(watched).path() };
    if (fetched<bool>("asNobody") || fetched<bool>("peek")) {
        // The root gets 0755 and out and z get 0777, so nobody can write in both folders and
        // others can look in; the results are not checked.
        for (const auto &[folder, mode] :
             { std::pair<QString, mode_t> { QString(), 0755 }, { "out", 0777 }, { "z", 0777 } })
            ::chmod(QFile::encodeName(path(folder)).constData(), mode);
    }
    for (const QString &folder : folders) {
        if (fetched<bool>("defaultAcl") && !grantAccessToNewFiles(path(folder), nobody))
            setUnavailable(QStringLiteral("the file system keeps no default access control lists"));
    }
    const QString appendOnly = fetched<QString>("appendOnly");
    if (!appendOnly.isEmpty()) {
        // Only a flag that was actually set is recorded, for the destructor to clear.
        if (!addInodeFlags(path(appendOnly), FS_APPEND_FL))
            setUnavailable(QStringLiteral("the file system makes no folder append-only"));
        else
            m_appendOnly << appendOnly;
    }
    const QString immutable = fetched<QString>("immutable");
    if (!immutable.isEmpty()) {
        if (!addInodeFlags(path(immutable), FS_IMMUTABLE_FL))
            setUnavailable(QStringLiteral("the file system makes no folder immutable"));
        else
            m_immutable << immutable;
    }
}

std::unique_ptr<ActingAs> OutputTargets::actor() const
{
    // nullptr when the run acts as the test's own user.
    return fetched<bool>("asNobody") ? std::make_unique<ActingAs>(nobody, nobody) : nullptr;
}

bool OutputTargets::failed() const
{
    return fetched<bool>("failed");
}

// Before the first output is placed another program takes its name or fills the disk; another
// user tries to open whatever of the new bytes they can reach meanwhile.
void OutputTargets::beforePlacing()
{
    const QString claim = fetched<QString>("claim");
    // Counted on every call, so the row's changes happen only before the first placing, while
    // peeking repeats before each one.
    const bool first = m_placings++ == 0;
    if (first && !claim.isEmpty() && !makeClaimedFile(path(claim)))
        qFatal("cannot take the name %s", qPrintable(claim));
    if (first && fetched<bool>("fillTree") && !fillFileSystem(path("z")))
        qFatal("cannot fill the file system");
    if (first)
        changeWatched(fetched<QString>("change"));
    if (!fetched<bool>("peek"))
        return;
    // When the private tree is nobody's and nobody acts, daemonUser looks in instead, so the one
    // who peeks is never the one who acts.
    const uid_t another = fetched<bool>("privateTree") && fetched<bool>("asNobody") ? daemonUser
                                                                                 : nobody;
    // A nullopt, meaning no other user could try, is recorded as a line of its own, so verify's
    // comparison with an empty list fails on it too.
    const std::optional<QStringList> opened
        = openableBy(another, another, descriptorsAndHiddenFiles());
    m_openedByAnother << opened.value_or(QStringList { "(no other user could try)" });
}

// Another program gives the file an output name leads to a second name, or a new mode.
void OutputTargets::changeWatched(const QString &change)
{
    if (change.isEmpty())
        return;
    // The lock stays held until this OutputTargets goes.
    if (change == "lock") {
        m_lock = std::make_unique<HeldLock>(path(fetched<QString>("watched")));
        if (!m_lock->error().isEmpty())
            qFatal("%s", qPrintable(m_lock->error()));
        return;
    }
    // Mounted over the view's own bind, so the run finds a second path to the file that appeared
    // while it ran.
    if (change == "bind") {
        if (::mount(QFile::encodeName(path(fetched<QString>("watched"))).constData(),
                    QFile::encodeName(path(fetched<QString>("bindMount"))).constData(), nullptr,
                    MS_BIND, nullptr)
            != 0)
            qFatal("cannot show the file elsewhere");
        m_boundMeanwhile = true;
        return;
    }
    if (change == "relink") {
        const QByteArray watched = QFile::encodeName(path(fetched<QString>("watched")));
        // The link is relative, moved.png, so it resolves in z beside the moved file.
        if (::rename(watched.constData(), QFile::encodeName(path("z/moved.png")).constData()) != 0
            || ::symlink("moved.png", watched.constData()) != 0)
            qFatal("cannot move %s behind a link", watched.constData());
        return;
    }
    if (change == "replace") {
        const QString name = fetched<QString>("watched");
        const QString replacement = path(name) + QStringLiteral(".another");
        // Made beside the name and then renamed over it, so the name changes file in one step.
        if (!makeClaimedFile(replacement)
            || ::rename(QFile::encodeName(replacement).constData(),
                        QFile::encodeName(path(name)).constData())
                != 0)
            qFatal("cannot put another file under %s", qPrintable(name));
        // The watched identity and the expected bytes become the replacement's, since the run must
        // leave it as it is.
        m_watched = identityOf(path(name));
        m_before.insert(name, claimed);
        // Held open, so verify can still read the replacement's bytes even if the run renames
        // something over its name.
        m_replacement = std::make_unique<QFile>(path(name));
        if (!m_replacement->open(QIODevice::ReadOnly))
            qFatal("cannot hold %s open", qPrintable(name));
        return;
    }
    // The remaining changes act on the first changed file, the one the output name leads to.
    const QString first = fetched<QStringList>("changed").first();
    if (change == "remove" || change == "rename") {
        moveAway(first, change == "rename");
        return;
    }
    const QString watched = path(first);
    if (change == "link" && ::link(QFile::encodeName(watched).constData(),
                                   QFile::encodeName(path("z/late.png")).constData())
            != 0)
        qFatal("cannot give %s a second name", qPrintable(watched));
    if (change == "chmod") {
        if (::chmod(QFile::encodeName(watched).constData(), 0600) != 0)
            qFatal("cannot change the mode of %s", qPrintable(watched));
        // The expected mode follows, so verify accepts 0600 afterwards and nothing else.
        m_watched.mode = 0600;
    }
}

// Another program removes a file, or moves it to a backup beside it.
void OutputTargets::moveAway(const QString &name, bool keep)
{
    const QByteArray file = QFile::encodeName(path(name));
    const QByteArray backup = file + ".bak";
    // The old bytes are taken out of the expected tree; with keep they are expected at <name>.bak,
    // and otherwise nowhere.
    const QByteArray bytes = m_before.take(name);
    if (keep)
        m_before.insert(name + ".bak", bytes);
    if ((keep ? ::rename(file.constData(), backup.constData()) : ::unlink(file.constData())) != 0)
        qFatal("cannot move %s away", qPrintable(name));
}

// Every file this process has open, as another process reaches it, every hidden file under the
// root, and the hidden working files of this process in the temporary folder.
QStringList OutputTargets::descriptorsAndHiddenFiles() const
{
    QStringList paths;
    // Hidden working files in the temporary folder whose names start with .krbatch- and this
    // process's id.
    const QString ownHidden = QStringLiteral(".krbatch-%1-").arg(::getpid());
    const QDir temporary(QDir::tempPath());
    for (const QString &file : temporary.entryList({ ownHidden + '*' },
                                                   QDir::Files | QDir::Hidden | QDir::System))
        paths << temporary.filePath(file);
    // Descriptors are listed by this process's id rather than /proc/self, so the paths name this
    // process whoever opens them. Without /proc the list is empty.
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(::getpid());
    for (const QString &descriptor : QDir(descriptors).entryList(QDir::System | QDir::Files))
        paths << descriptors + '/' + descriptor;
    QDirIterator hidden(m_root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
    while (hidden.hasNext()) {
        const QString file = hidden.next();
        // Every file under the root whose name starts with a dot, in any folder.
        if (hidden.fileName().startsWith('.'))
            paths << file;
    }
    return paths;
}

void OutputTargets::verify() const
{
    const QStringList changed = fetched<QStringList>("changed");
    for (const QString &file : changed) {
        const QImage written(path(file));
        // Each changed path must hold an image of the output width; a missing or unreadable file
        // loads as a null image of width 0.
        QVERIFY2(written.width() == targetWidth,
                 qPrintable(file + QStringLiteral(" is %1 wide").arg(written.width())));
    }
    // What fills a disk is the test's own.
    const QStringList compared = changed + QStringList { "z/filler", "out/filler" };
    // Every other entry must hold what the snapshot recorded; the fillers are left out.
    QCOMPARE(linesWithout(treeSnapshot(m_root), compared), linesWithout(m_before, compared));
    const QString watched = fetched<QString>("watched");
    if (!watched.isEmpty()) {
        const bool sameInode = fetched<bool>("sameInode");
        // Compared as text, with or without the inode as the row says.
        QCOMPARE(identityOf(path(watched)).text(sameInode), m_watched.text(sameInode));
    }
    if (m_lease)
        QVERIFY2(m_lease->givenBack(), "the output was placed without waiting for the lease");
    if (m_replacement) {
        QVERIFY(m_replacement->seek(0));
        QVERIFY2(m_replacement->readAll() == claimed,
                 "the output was written into the file another program put under its name");
    }
    const int project = fetched<int>("project");
    // The run must keep the project the file was given.
    if (project >= 0)
        QCOMPARE(projectOf(path(watched)), project);
    if (fetched<bool>("peek"))
        QCOMPARE(m_openedByAnother, QStringList());
}

} // namespace krtest
