#include "krtestmain.h"

#include "filesizelimit.h"
#include "kroutputfiles.h"
#include "krtestfiles.h"
#include "krtestmount.h"
#include "krtestroot.h"
#include "krtestworkingfile.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <grp.h>
#include <optional>
#include <sys/sysmacros.h>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ownership
{
    uid_t owner;
    gid_t group;
    mode_t mode = 0;
};

Ownership ownershipOf(const QString &path)
{
    struct stat info
    {
    };
    stat(QFile::encodeName(path).constData(), &info);
    return { info.st_uid, info.st_gid, mode_t(info.st_mode & 07777) };
}

// An owner and group other than the process's own that it may give a file: anyone's as root,
// else a second group of the user's. Empty when there is none.
std::optional<Ownership> foreignOwnership()
{
    if (geteuid() == 0)
        return Ownership { 65534, 65534 };
    gid_t groups[64];
    const int count = getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != getegid())
            return Ownership { geteuid(), groups[i] };
    }
    return std::nullopt;
}

bool deliveredTo(KRWorkingFile &file, const QString &target)
{
    return KROutputFiles::deliver(file, target, KROutputFiles::Replacing::Allowed)
        == KROutputFiles::Delivery::Delivered;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

constexpr uid_t nobody = 65534;
using krtest::answerAsNobody;
using krtest::unreachable;

// Root passes the permission checks that a test sets up: as root the step runs as nobody.
int answerWithoutRoot(const QString &folder, const std::function<bool()> &step)
{
    return geteuid() == 0 ? answerAsNobody(folder, step) : int(step());
}

} // namespace

class TestKROutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outputIsDeliveredOnlyWhenWrittenWhole_data();
    void outputIsDeliveredOnlyWhenWrittenWhole();
    void outputOverTheInput_data();
    void outputOverTheInput();
    void inputThatCannotBeReplacedLeavesNoTemporaryFile();
    void nameThatMayNotBeReplacedIsNeverTaken_data();
    void nameThatMayNotBeReplacedIsNeverTaken();
    void linkToAWorkingFileIsNeverWrittenThrough_data();
    void linkToAWorkingFileIsNeverWrittenThrough();
    void replacedFileKeepsItsOwnerGroupAndMode_data();
    void replacedFileKeepsItsOwnerGroupAndMode();
    void linkUnderTheTargetsName_data();
    void linkUnderTheTargetsName();
    void setIdFileThatCannotKeepItsOwnerIsWrittenInto_data();
    void setIdFileThatCannotKeepItsOwnerIsWrittenInto();
    void deliveryThroughALink_data();
    void deliveryThroughALink();
    void fileSystemThatNoLongerAnswersHoldsNoOtherDelivery();

private:
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_input;
};

void TestKROutputFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_input = krtest::writeFile(m_dir->filePath("in.gif"), "input");
}

// A folder a test closed to new files is opened again, so that the test's folder can go.
void TestKROutputFiles::cleanup()
{
    chmod(QFile::encodeName(m_dir->filePath("elsewhere")).constData(), 0755);
}

QStringList TestKROutputFiles::folderEntries() const
{
    return entriesOf(m_dir->path());
}

void TestKROutputFiles::outputIsDeliveredOnlyWhenWrittenWhole_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("written whole: replaces the file") << true << QByteArray("new");
    QTest::newRow("not written whole: keeps the file") << false << QByteArray("old");
}

// Every output is written to a new hidden file beside its name first: the file there stays as it
// was until the output is whole and delivered.
void TestKROutputFiles::outputIsDeliveredOnlyWhenWrittenWhole()
{
    QFETCH(bool, whole);
    QFETCH(QByteArray, expected);
    const QString output = krtest::writeFile(m_dir->filePath("out.gif"), "old");
    KROutputFiles files(m_input);
    files.replaceOnly(KROutputFiles::standingsAt({ output }));
    const bool written = files.write(output, [&](std::unique_ptr<QFile> file) {
        return file->isOpen() && file->write("new") == 3 && whole;
    });
    QCOMPARE(written, whole);
    QCOMPARE(krtest::readFile(output), QByteArray("old"));
    QCOMPARE(folderEntries(), QStringList({ "in.gif", "out.gif" }));
    QVERIFY(files.finish(true));
    QCOMPARE(krtest::readFile(output), expected);
    QCOMPARE(folderEntries(), QStringList({ "in.gif", "out.gif" }));
}

void TestKROutputFiles::outputOverTheInput_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("written: replaces the input") << true << QByteArray("output");
    QTest::newRow("not written: keeps the input") << false << QByteArray("input");
}

void TestKROutputFiles::outputOverTheInput()
{
    QFETCH(bool, written);
    QFETCH(QByteArray, expected);
    QVERIFY(
        QFile::setPermissions(m_input, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(m_input);
    KROutputFiles files(m_input);
    files.replaceOnly(KROutputFiles::standingsAt({ m_input }));
    QVERIFY(files.write(m_input, [&](std::unique_ptr<QFile> working) {
        return working->isOpen() && working->write("output") == 6;
    }));
    QCOMPARE(krtest::readFile(m_input), QByteArray("input"));

    QCOMPARE(files.finish(written), written);
    QCOMPARE(folderEntries(), QStringList { "in.gif" });
    QCOMPARE(krtest::readFile(m_input), expected);
    QCOMPARE(QFile::permissions(m_input), permissions);
}

// Something has taken the input's place meanwhile: the output is not put there, and its
// working file goes.
void TestKROutputFiles::inputThatCannotBeReplacedLeavesNoTemporaryFile()
{
    KROutputFiles files(m_input);
    files.replaceOnly(KROutputFiles::standingsAt({ m_input }));
    QVERIFY(files.write(
        m_input, [](std::unique_ptr<QFile> working) { return working->write("output") == 6; }));
    QVERIFY(QFile::remove(m_input));
    QVERIFY(QDir(m_dir->path()).mkpath("in.gif/kept"));

    QVERIFY(!files.finish(true));
    QCOMPARE(folderEntries(), QStringList { "in.gif" });
    QVERIFY(QFileInfo(m_input).isDir());
}

void TestKROutputFiles::nameThatMayNotBeReplacedIsNeverTaken_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("delivery");
    const int delivered = int(KROutputFiles::Delivery::Delivered);
    const int taken = int(KROutputFiles::Delivery::Taken);
    QTest::newRow("nothing") << QStringList() << delivered;
    QTest::newRow("a file") << QStringList { "a.png" } << taken;
    QTest::newRow("a link to a file") << QStringList { "a.png -> in.gif" } << taken;
    QTest::newRow("a dangling link") << QStringList { "a.png -> missing.png" } << taken;
    QTest::newRow("a folder") << QStringList { "a.png/" } << taken;
}

// With overwrite off, a name is taken by anything standing under it, which stays as it was.
void TestKROutputFiles::nameThatMayNotBeReplacedIsNeverTaken()
{
    QFETCH(QStringList, entries);
    QFETCH(int, delivery);
    krtest::makeEntries(m_dir->path(), entries);
    const QMap<QString, QByteArray> before = krtest::treeSnapshot(m_dir->path());
    KRWorkingFile file = krtest::workingFile(m_dir->path(), "new");
    QCOMPARE(int(KROutputFiles::deliver(file, m_dir->filePath("a.png"),
                                        KROutputFiles::Replacing::Never)),
             delivery);
    QMap<QString, QByteArray> expected = before;
    if (entries.isEmpty())
        expected.insert("a.png", "new");
    QCOMPARE(krtest::treeSnapshot(m_dir->path()), expected);
}

void TestKROutputFiles::linkToAWorkingFileIsNeverWrittenThrough_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("the file's own") << true;
    QTest::newRow("another output's") << false;
}

// A working file that has a name (on a file system without unnamed files) can be linked to from
// an output name by whoever may write in the folder: such a link fails the output, whose working
// file goes, and no other working file loses a byte.
void TestKROutputFiles::linkToAWorkingFileIsNeverWrittenThrough()
{
    QFETCH(bool, own);
    KR_REQUIRE_ROOT("needs root to mount a file system without unnamed files");
    const QString folder = m_dir->filePath("fuse");
    QVERIFY(QDir().mkpath(folder));
    const krtest::PrivateMount fuse(folder, "fuse");
    if (!fuse.error().isEmpty())
        QSKIP(qPrintable(fuse.error()));
    KRWorkingFile first = krtest::workingFile(folder, "first");
    KRWorkingFile second = krtest::workingFile(folder, "second");
    QVERIFY(!first.name().isEmpty());
    const QString target = folder + "/a.png";
    QVERIFY(QFile::link(QFileInfo(own ? first.name() : second.name()).fileName(), target));

    QVERIFY(!deliveredTo(first, target));
    QVERIFY(QFileInfo(target).isSymLink());
    QVERIFY(!first.isValid());
    QCOMPARE(krtest::readFile(second.name()), QByteArray("second"));
    QVERIFY(QFile::remove(target));
    QVERIFY(deliveredTo(second, target));
    QCOMPARE(krtest::readFile(target), QByteArray("second"));
    QCOMPARE(entriesOf(folder), QStringList { "a.png" });
}

void TestKROutputFiles::replacedFileKeepsItsOwnerGroupAndMode_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<int>("mode");
    QTest::newRow("another owner, 0640") << true << 0640;
    QTest::newRow("another owner, setuid and setgid") << true << 06750;
    QTest::newRow("setgid") << false << 02755;
    QTest::newRow("setuid") << false << 04755;
    QTest::newRow("sticky") << false << 01644;
}

// Run by root over another user's file, a replacement must not take the file from its owner;
// nor may it drop the bits that make a program run as its owner or group.
void TestKROutputFiles::replacedFileKeepsItsOwnerGroupAndMode()
{
    QFETCH(bool, foreign);
    QFETCH(int, mode);
    const std::optional<Ownership> owner
        = foreign ? foreignOwnership() : Ownership { geteuid(), getegid() };
    if (!owner)
        KR_ROOT_ROW_CANNOT_RUN("needs root, or a second group of the user's, to give a file "
                               "another group");
    const QString target = krtest::writeFile(m_dir->filePath("target.png"), "old");
    QCOMPARE(chown(QFile::encodeName(target).constData(), owner->owner, owner->group), 0);
    QCOMPARE(chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    KRWorkingFile finished = krtest::workingFile(m_dir->path(), "new");

    QVERIFY(deliveredTo(finished, target));
    QCOMPARE(krtest::readFile(target), QByteArray("new"));
    const Ownership replaced = ownershipOf(target);
    QCOMPARE(replaced.owner, owner->owner);
    QCOMPARE(replaced.group, owner->group);
    QCOMPARE(replaced.mode, mode_t(mode));
}

void TestKROutputFiles::linkUnderTheTargetsName_data()
{
    QTest::addColumn<bool>("linkedFileExists");
    QTest::newRow("a link to another owner's set-id file") << true;
    QTest::newRow("a link to nothing") << false;
}

// A link under the target's name stays, and the file it leads to gets the output, keeping its
// owner and mode; a link to nothing is replaced by the output, which keeps its own: nothing is
// created where the link points.
void TestKROutputFiles::linkUnderTheTargetsName()
{
    QFETCH(bool, linkedFileExists);
    const Ownership own { geteuid(), getegid() };
    const Ownership other = foreignOwnership().value_or(own);
    const QString linked = m_dir->filePath("linked.png");
    if (linkedFileExists) {
        krtest::writeFile(linked, "old");
        QCOMPARE(chown(QFile::encodeName(linked).constData(), other.owner, other.group), 0);
        QCOMPARE(chmod(QFile::encodeName(linked).constData(), 04604), 0);
    }
    const QString target = m_dir->filePath("target.png");
    QVERIFY(QFile::link(linked, target));
    KRWorkingFile finished = krtest::workingFile(m_dir->path(), "new");
    QCOMPARE(fchmod(finished.descriptor(), 0640), 0);

    QVERIFY(deliveredTo(finished, target));
    QCOMPARE(QFileInfo(target).isSymLink(), linkedFileExists);
    QCOMPARE(krtest::readFile(target), QByteArray("new"));
    const Ownership written = ownershipOf(linkedFileExists ? linked : target);
    QCOMPARE(written.owner, linkedFileExists ? other.owner : own.owner);
    QCOMPARE(written.group, linkedFileExists ? other.group : own.group);
    QCOMPARE(written.mode, mode_t(linkedFileExists ? 04604 : 0640));
    QCOMPARE(QFileInfo::exists(linked), linkedFileExists);
}

void TestKROutputFiles::setIdFileThatCannotKeepItsOwnerIsWrittenInto_data()
{
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::newRow("neither owner nor group of the user's") << 0u << 0u;
    QTest::newRow("the user's group") << 0u << uint(nobody);
    QTest::newRow("the user's, in another group") << uint(nobody) << 0u;
}

// A user who may not give a replacement the replaced file's owner and group writes into the file
// instead: it keeps both, and, as after any write by a user without the power to keep them, no
// set-id bit.
void TestKROutputFiles::setIdFileThatCannotKeepItsOwnerIsWrittenInto()
{
    QFETCH(uint, owner);
    QFETCH(uint, group);
    KR_REQUIRE_ROOT("needs root to give a file to another user and to become the user nobody");
    const QString target = krtest::writeFile(m_dir->filePath("target.png"), "old");
    QCOMPARE(chown(QFile::encodeName(target).constData(), owner, group), 0);
    QCOMPARE(chmod(QFile::encodeName(target).constData(), 06777), 0);
    const int answer = answerAsNobody(m_dir->path(), [&] {
        KRWorkingFile finished = krtest::workingFile(m_dir->path(), "new");
        return deliveredTo(finished, target);
    });
    if (answer == unreachable)
        KR_ROOT_ROW_CANNOT_RUN("the user nobody cannot work in the test's folder");
    QCOMPARE(answer, 1);
    QCOMPARE(krtest::readFile(target), QByteArray("new"));
    const Ownership written = ownershipOf(target);
    QCOMPARE(written.owner, owner);
    QCOMPARE(written.group, group);
    QCOMPARE(written.mode, mode_t(0777));
}

void TestKROutputFiles::deliveryThroughALink_data()
{
    QTest::addColumn<int>("linkedMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("anotherUsersFolder");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("room for the output") << 0604 << 0755 << false << qint64(0) << true;
    QTest::newRow("no room for the output") << 0604 << 0755 << false << qint64(16384) << false;
    QTest::newRow("linked file may not be written") << 0444 << 0777 << false << qint64(0) << false;
    QTest::newRow("no new file beside the linked file")
        << 0666 << 0555 << false << qint64(0) << true;
    QTest::newRow("another user's file in their sticky folder")
        << 0666 << 01777 << true << qint64(0) << true;
}

// An output name that is a link in the output folder gets the output as a writer opening it
// would: the link stays, and the file it names gets every byte or keeps its own, with its owner
// and mode. A room of 0 bytes means no limit.
void TestKROutputFiles::deliveryThroughALink()
{
    QFETCH(int, linkedMode);
    QFETCH(int, folderMode);
    QFETCH(bool, anotherUsersFolder);
    QFETCH(qint64, room);
    QFETCH(bool, delivered);
    if (anotherUsersFolder)
        KR_REQUIRE_ROOT("needs root to lay out another user's folder");
    const QString elsewhere = m_dir->filePath("elsewhere");
    const QString linked = elsewhere + "/kept.png";
    const QString link = m_dir->filePath("out/a.png");
    const QString outputFolder = m_dir->filePath("out");
    const QByteArray old(4096, 'o');
    const QByteArray output(65536, 'n');
    krtest::makeEntries(m_dir->path(), { "elsewhere/", "out/a.png -> ../elsewhere/kept.png" });
    krtest::writeFile(linked, old);
    QCOMPARE(chmod(QFile::encodeName(linked).constData(), mode_t(linkedMode)), 0);
    QCOMPARE(chmod(QFile::encodeName(elsewhere).constData(), mode_t(folderMode)), 0);
    if (geteuid() == 0) {
        QStringList given { link, outputFolder };
        if (!anotherUsersFolder)
            given << elsewhere << linked;
        for (const QString &path : std::as_const(given))
            QCOMPARE(lchown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    const Ownership before = ownershipOf(linked);

    const int answer = answerWithoutRoot(m_dir->path(), [&] {
        KRWorkingFile finished = krtest::workingFile(outputFolder, output);
        std::optional<FileSizeLimit> limit;
        if (room > 0)
            limit.emplace(rlim_t(room));
        return deliveredTo(finished, link);
    });
    if (answer == unreachable)
        KR_ROOT_ROW_CANNOT_RUN("the user nobody cannot work in the test's folder");
    QCOMPARE(answer, int(delivered));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(krtest::readFile(linked), delivered ? output : old);
    const Ownership after = ownershipOf(linked);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(entriesOf(elsewhere), QStringList { "kept.png" });
    QCOMPARE(entriesOf(QFileInfo(link).path()), QStringList { "a.png" });
}

// The process of the FUSE daemon that serves the file system mounted on folder; -1 when there is
// none.
static pid_t fuseDaemonOf(const QString &folder)
{
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString process = processes.next();
        const QList<QByteArray> arguments
            = krtest::readFile(process + QStringLiteral("/cmdline")).split('\0');
        if (arguments.size() > 2 && arguments.first().endsWith("bindfs")
            && arguments.at(arguments.size() - 2) == QFile::encodeName(folder))
            return pid_t(QFileInfo(process).fileName().toInt());
    }
    return -1;
}

// Somewhere on the system a folder of a file system that no longer answers is mounted elsewhere
// (a FUSE daemon stopped, as a dead sshfs or NFS server leaves its mounts). Replacing a file of
// the test's own disk, which a plain write never asks that file system about, neither waits for
// it nor asks it anything.
void TestKROutputFiles::fileSystemThatNoLongerAnswersHoldsNoOtherDelivery()
{
    KR_REQUIRE_ROOT("needs root to mount file systems");
    QVERIFY(QDir(m_dir->path()).mkpath("fuse"));
    QVERIFY(QDir(m_dir->path()).mkpath("view"));
    const QString fuseFolder = m_dir->filePath("fuse");
    const krtest::PrivateMount control(QStringLiteral("/sys/fs/fuse/connections"),
                                       QStringLiteral("fusectl"));
    const krtest::PrivateMount fuse(fuseFolder, QStringLiteral("fuse"));
    if (!control.error().isEmpty() || !fuse.error().isEmpty())
        QSKIP(qPrintable(control.error() + fuse.error()));
    QVERIFY(QDir(fuseFolder).mkpath("sub"));
    const krtest::PrivateMount view(m_dir->filePath("view"), "bind:" + fuseFolder + "/sub");
    QVERIFY2(view.error().isEmpty(), qPrintable(view.error()));
    struct stat mounted;
    QCOMPARE(::stat(QFile::encodeName(fuseFolder).constData(), &mounted), 0);
    const QString waiting
        = QStringLiteral("/sys/fs/fuse/connections/%1/waiting").arg(minor(mounted.st_dev));
    QVERIFY2(QFile::exists(waiting), qPrintable(waiting));
    const pid_t daemon = fuseDaemonOf(fuseFolder);
    QVERIFY(daemon > 0);

    const QString output = krtest::writeFile(m_dir->filePath("out.gif"), "old");
    KRWorkingFile file = KRWorkingFile::create(m_dir->path(), QStringLiteral("gif"));
    std::unique_ptr<QFile> writing = file.openForWriting();
    QVERIFY(writing && writing->write("new") == 3 && writing->flush());
    writing.reset();

    QCOMPARE(::kill(daemon, SIGSTOP), 0);
    const auto resume = qScopeGuard([&] { ::kill(daemon, SIGCONT); });
    std::atomic_bool done { false };
    bool delivered = false;
    std::thread deliverer([&] {
        delivered = deliveredTo(file, output);
        done = true;
    });
    const auto asked = [&] { return krtest::readFile(waiting).trimmed().toInt() > 0; };
    constexpr int patience = 120000;
    const bool settled = QTest::qWaitFor([&] { return done || asked(); }, patience);
    const bool held = !done && asked();
    ::kill(daemon, SIGCONT);
    deliverer.join();
    QVERIFY2(!held, "the delivery waited for a file system that has nothing to do with its file");
    QVERIFY(settled);
    QVERIFY(delivered);
    QCOMPARE(krtest::readFile(output), QByteArray("new"));
}

KR_TEST_MAIN(TestKROutputFiles)
#include "tst_kroutputfiles.moc"
