#include "krtestoutputtargets.h"

#include "imagebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t daemonUser = 1;
constexpr uid_t nobody = 65534;

struct Row
{
    QStringList entries { "out/a.png -> ../z/real.png" };
    QStringList changed { "z/real.png" };
    QStringList inputs { "in/a.png" };
    QString outputFolder = "out";
    bool overwrite = true;
    QString watched = "z/real.png";
    bool sameInode = true;
    bool failed = false;
    int owner = -1;
    int mode = -1;
    bool acl = false;
    bool asNobody = false;
    QString filesystem;
};

void addRow(const char *name, const Row &row)
{
    QTest::newRow(name) << row.inputs << row.outputFolder << row.overwrite << row.entries
                        << row.watched << row.sameInode << row.changed << row.failed << row.owner
                        << row.mode << row.acl << row.asNobody << row.filesystem;
}

// A row that differs from an output name linking to z/real.png as change says.
template<typename Change>
void addLinkRow(const char *name, Change change)
{
    Row row;
    change(row);
    addRow(name, row);
}

QImage noise(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

// The entries of a tree but those named, each as one line that tells it from any other: the
// named ones are checked by their pixels.
QStringList linesWithout(const QMap<QString, QByteArray> &tree, const QStringList &paths)
{
    QStringList lines;
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        if (!paths.contains(entry.key()))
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
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

} // namespace

namespace krtest {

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
    QTest::addColumn<QString>("filesystem");
}

void addOutputTargetRows(bool batch)
{
    addLinkRow("a file of the user's", [](Row &row) { row.sameInode = false; });
    addLinkRow("a chain of links", [](Row &row) {
        row.entries = QStringList { "z/link.png -> real.png", "out/a.png -> ../z/link.png" };
        row.sameInode = false;
    });
    addLinkRow("a hard-linked file", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.changed << "z/hard.png";
    });
    addLinkRow("a plain output file with a second name", [](Row &row) {
        row.entries = QStringList { "out/a.png == z/real.png" };
        row.changed << "out/a.png";
    });
    addLinkRow("another owner's file", [](Row &row) {
        row.owner = daemonUser;
        row.mode = 0666;
        row.asNobody = true;
    });
    addLinkRow("a file with an access control list", [](Row &row) { row.acl = true; });
    addLinkRow("another owner's file that an access control list lets the user write",
               [](Row &row) {
                   row.owner = daemonUser;
                   row.mode = 0600;
                   row.acl = true;
                   row.asNobody = true;
               });
    addLinkRow("a file on a full disk without a free inode", [](Row &row) {
        row.filesystem = "full";
        row.changed.clear();
        row.failed = true;
    });
    addLinkRow("a file on a disk without a free inode",
               [](Row &row) { row.filesystem = "no inode"; });
    addLinkRow("the input itself, in another folder", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../in/a.png" };
        row.watched = "in/a.png";
        row.changed = QStringList { "in/a.png" };
        row.sameInode = false;
    });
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
    if (!batch)
        return;
    addLinkRow("a dangling link, overwrite off", [](Row &row) {
        row.entries = QStringList { "out/a.png -> ../z/missing.png" };
        row.overwrite = false;
        row.watched.clear();
        row.changed = QStringList { "out/a_1.png" };
    });
    addLinkRow("a hard-linked file that a later input names", [](Row &row) {
        row.entries.prepend("z/hard.png == z/real.png");
        row.inputs << "z/hard.png";
        row.changed << "z/hard.png"
                    << "out/hard.png";
    });
}

OutputTargets::OutputTargets(const QString &root)
    : m_root(root)
{
    const QString filesystem = fetched<QString>("filesystem");
    const bool otherUsers = fetched<int>("owner") >= 0 || fetched<bool>("asNobody");
    m_needsRoot = otherUsers || !filesystem.isEmpty();
    if (m_needsRoot && !isRoot()) {
        m_unavailable = otherUsers
            ? QStringLiteral("needs root to give a file to another user and act as the user nobody")
            : QStringLiteral("needs root to mount a small file system");
        return;
    }
    QDir(root).mkpath("in");
    QDir(root).mkpath("out");
    QDir(root).mkpath("z");
    if (!filesystem.isEmpty()) {
        m_tmpfs = std::make_unique<PrivateTmpfs>(path("z"), "size=2m,nr_inodes=3,mode=0777");
        m_unavailable = m_tmpfs->error();
        // Root that may not mount (a container without the capability) is a limit of the
        // machine, not of the run's rights: that row is skipped even where root rows must run.
        m_needsRoot = otherUsers;
    }
    if (m_unavailable.isEmpty())
        layOut();
}

void OutputTargets::layOut()
{
    noise({ 600, 500 }, 1).save(path("in/a.png"));
    writeFile(path("in/a.tif"),
              ImageBytes::multiPageTiff({ noise({ 64, 48 }, 2), noise({ 64, 48 }, 3) }));
    noise({ 40, 30 }, 4).save(path("z/real.png"));
    for (const QString &entry : fetched<QStringList>("entries")) {
        if (!entry.endsWith('|'))
            makeEntries(m_root, { entry });
        else if (::mkfifo(QFile::encodeName(path(entry.chopped(1))).constData(), 0666) != 0)
            qFatal("cannot make the pipe %s", qPrintable(entry));
    }
    setUpWatched();
    const QString filesystem = fetched<QString>("filesystem");
    if (filesystem == "full" && !fillFileSystem(path("z")))
        qFatal("cannot fill the small file system");
    if (filesystem == "no inode")
        writeFile(path("z/filler"), QByteArray());
    if (fetched<bool>("asNobody")) {
        for (const auto &[folder, mode] :
             { std::pair<QString, mode_t> { QString(), 0755 }, { "out", 0777 }, { "z", 0777 } })
            ::chmod(QFile::encodeName(path(folder)).constData(), mode);
    }
    m_before = treeSnapshot(m_root);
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
    if (fetched<bool>("acl") && !grantAccess(path(watched), nobody))
        m_unavailable = QStringLiteral("the file system keeps no access control lists");
    m_watched = identityOf(path(watched));
}

std::unique_ptr<ActingAs> OutputTargets::actor() const
{
    return fetched<bool>("asNobody") ? std::make_unique<ActingAs>(nobody, nobody) : nullptr;
}

bool OutputTargets::failed() const
{
    return fetched<bool>("failed");
}

void OutputTargets::verify() const
{
    const QStringList changed = fetched<QStringList>("changed");
    for (const QString &file : changed) {
        const QImage written(path(file));
        QVERIFY2(written.width() == targetWidth,
                 qPrintable(file + QStringLiteral(" is %1 wide").arg(written.width())));
    }
    QCOMPARE(linesWithout(treeSnapshot(m_root), changed), linesWithout(m_before, changed));
    const QString watched = fetched<QString>("watched");
    if (!watched.isEmpty()) {
        const bool sameInode = fetched<bool>("sameInode");
        QCOMPARE(identityOf(path(watched)).text(sameInode), m_watched.text(sameInode));
    }
}

} // namespace krtest
