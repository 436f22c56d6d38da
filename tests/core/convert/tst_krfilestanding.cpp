/*
 * Checks that KRFileStanding::of captures from an open descriptor whatever sets a file apart
 * besides its bytes: mode, owner, extended attributes, access control lists and inode flags. It
 * also checks that giveTo puts that standing on another descriptor, after which of on the receiver
 * compares equal to it. Two root-only tests run a lambda as the user nobody through
 * krtest::answerAsNobody and expect the answer 1, or skip the row when nobody cannot reach the
 * folder. OpenFile closes each descriptor at the end of its scope. init creates a fresh folder
 * with an "in" subfolder, where receivers are made so they can inherit a default list.
 */
#include "krtestmain.h"

#include "krfilestanding.h"
#include "krtestfiles.h"
#include "krtestroot.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t daemonUser = 1;
constexpr uid_t nobody = 65534;

// An open file, closed with the object.
class OpenFile
{
public:
    // A failed open leaves m_file at -1; get then returns -1 and the destructor skips close.
    OpenFile(const QString &path, int flags)
        : m_file(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC))
    { }
    ~OpenFile()
    {
        if (m_file >= 0)
            ::close(m_file);
    }
    // Copying is deleted so each descriptor is closed exactly once.
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int get() const { return m_file; }

private:
    int m_file;
};

} // namespace

class TestKRFileStanding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void anotherFileTakesTheStanding_data();
    void anotherFileTakesTheStanding();
    void userCannotGiveAFileAway();
    void attributesOnlyAWriterCannotReadGiveNoStanding();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKRFileStanding::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("in"));
}

void TestKRFileStanding::anotherFileTakesTheStanding_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("acl");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("receiverInherits");
    // Columns: mode, owner, attribute, acl, flags, receiverInherits. An owner of -1 leaves the
    // owner unchanged.
    QTest::newRow("a mode") << 0640 << -1 << QString() << false << 0u << false;
    // The source has no list, but the receiver inherits one from "in"; after giveTo that inherited
    // list must be gone.
    QTest::newRow("no list where the receiver inherits one")
        << 0600 << -1 << QString() << false << 0u << true;
    QTest::newRow("an access control list") << 0664 << -1 << QString() << true << 0u << false;
    QTest::newRow("an extended attribute") << 0644 << -1 << "user.xdg.comment" << false << 0u
                                           << false;
    QTest::newRow("the no-dump and no-access-time flags")
        << 0644 << -1 << QString() << false << uint(FS_NODUMP_FL | FS_NOATIME_FL) << false;
    QTest::newRow("set-id bits") << 06755 << -1 << QString() << false << 0u << false;
    QTest::newRow("another owner's, set-id") << 06750 << int(daemonUser) << QString() << false
                                             << 0u << false;
}

// Whatever stands a file apart besides its bytes, another file can be given, and answers to it
// the same afterwards; what the receiver had of its own (a list from its folder) goes.
void TestKRFileStanding::anotherFileTakesTheStanding()
{
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(QString, attribute);
    QFETCH(bool, acl);
    QFETCH(uint, flags);
    QFETCH(bool, receiverInherits);
    // Mode and user attribute rows need no privilege and still run without root.
    if (owner >= 0 || acl || receiverInherits || flags)
        KR_REQUIRE_ROOT("needs root to set owners, lists and flags");
    const QString source = krtest::writeFile(path("source.png"), "source");
    const QByteArray name = QFile::encodeName(source);
    // chown comes before chmod because chown can clear set-id bits, which would undo the mode.
    if (owner >= 0)
        QCOMPARE(::chown(name.constData(), uid_t(owner), gid_t(owner)), 0);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    if (!attribute.isEmpty())
        QCOMPARE(::setxattr(name.constData(), attribute.toLatin1().constData(), "kept", 4, 0), 0);
    if (acl && !krtest::grantAccess(source, nobody))
        QSKIP("the file system keeps no access control lists");
    if (flags && !krtest::addInodeFlags(source, flags))
        QSKIP("the file system keeps no inode flags");
    if (receiverInherits && !krtest::grantAccessToNewFiles(path("in"), nobody))
        QSKIP("the file system keeps no default access control lists");
    // Created only after the default list is set on "in", so the receiver inherits it.
    const QString receiver = krtest::writeFile(path("in/receiver.png"), "receiver");
    const OpenFile sourceFile(source, O_RDONLY);
    const OpenFile receiverFile(receiver, O_RDWR);
    const std::optional<KRFileStanding> standing = KRFileStanding::of(sourceFile.get());
    QVERIFY(standing);
    // The receiver must differ beforehand, or the equality after giveTo would prove nothing.
    QVERIFY(KRFileStanding::of(receiverFile.get()) != standing);

    QVERIFY(standing->giveTo(receiverFile.get()));
    QCOMPARE(KRFileStanding::of(receiverFile.get()), standing);
    // A second comparison reads both files by path through krtest::identityOf instead of through
    // their descriptors.
    QCOMPARE(krtest::identityOf(receiver).text(false), krtest::identityOf(source).text(false));
}

// A user gives a file no owner but themselves: the standing is not taken, and says so.
void TestKRFileStanding::userCannotGiveAFileAway()
{
    KR_REQUIRE_ROOT("needs root to give a file to another user and act as nobody");
    const QString source = krtest::writeFile(path("source.png"), "source");
    QCOMPARE(::chown(QFile::encodeName(source).constData(), daemonUser, daemonUser), 0);
    const int answer = krtest::answerAsNobody(m_dir->path(), [&] {
        const OpenFile sourceFile(source, O_RDONLY);
        const std::optional<KRFileStanding> standing = KRFileStanding::of(sourceFile.get());
        // Created by nobody, so nobody owns it; handing it to daemonUser needs privilege that
        // nobody lacks.
        const OpenFile receiver(path("in/receiver.png"), O_RDWR | O_CREAT | O_EXCL);
        // Requiring a standing first makes giveTo's failure the thing tested, not a failure to
        // read the standing.
        return standing && !standing->giveTo(receiver.get());
    });
    if (answer == krtest::unreachable)
        KR_ROOT_ROW_CANNOT_RUN("the user nobody cannot work in the test's folder");
    QCOMPARE(answer, 1);
}

// A file the user may write but not read keeps its extended attributes from them: it has no
// standing they could give another file, so it must be written in place.
void TestKRFileStanding::attributesOnlyAWriterCannotReadGiveNoStanding()
{
    KR_REQUIRE_ROOT("needs root to act as nobody");
    const QString target = krtest::writeFile(path("target.png"), "target");
    const QByteArray name = QFile::encodeName(target);
    QCOMPARE(::setxattr(name.constData(), "user.xdg.comment", "kept", 4, 0), 0);
    // Mode 0622 lets nobody write the file but not read it.
    QCOMPARE(::chmod(name.constData(), 0622), 0);
    const int answer = krtest::answerAsNobody(m_dir->path(), [&] {
        const OpenFile file(target, O_WRONLY);
        // An open that fails must not pass, so the result of open is checked before of.
        return file.get() >= 0 && !KRFileStanding::of(file.get());
    });
    if (answer == krtest::unreachable)
        KR_ROOT_ROW_CANNOT_RUN("the user nobody cannot work in the test's folder");
    QCOMPARE(answer, 1);
}

KR_TEST_MAIN(TestKRFileStanding)
#include "tst_krfilestanding.moc"
