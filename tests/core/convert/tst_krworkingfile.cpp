#include "krtestmain.h"

#include "krtestfiles.h"
#include "krtestmount.h"
#include "krtestroot.h"
#include "krtestworkingfile.h"
#include "krworkingfile.h"

#include <QTemporaryDir>

#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

// While it lives, the process may open only so many files at once.
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = files;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_previous); }
    OpenFileLimit(const OpenFileLimit &) = delete;
    OpenFileLimit &operator=(const OpenFileLimit &) = delete;

private:
    rlimit m_previous {};
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// The hidden name the next working file of the folder would try after skip others.
QString nextHiddenName(const QString &folder, int skip)
{
    const QString name = KRWorkingFile::hiddenName(folder, "png");
    const QString number = name.section('-', -1).section('.', 0, 0);
    return name.section('-', 0, -2) + '-' + QString::number(number.toInt() + 1 + skip) + ".png";
}

} // namespace

class TestKRWorkingFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unnamedWhereTheFileSystemMakesThem();
    void hiddenOnesAreTheOwnersAlone_data();
    void hiddenOnesAreTheOwnersAlone();
    void hiddenNamesPassOverTakenNames_data();
    void hiddenNamesPassOverTakenNames();
    void discardRemovesOnlyItsOwnFile();
    void hiddenFileIsOpenedAgainOnlyWhileItsNameHoldsIt();
    void missingFolderGivesNoFile();

private:
    // Where working files get names: a FUSE file system, or, without root, a process that already
    // holds as many unnamed files as it may. Empty when neither can be had.
    QString hiddenFilesFolder();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<krtest::PrivateMount> m_fuse;
    std::unique_ptr<OpenFileLimit> m_limit;
    std::vector<KRWorkingFile> m_held;
};

void TestKRWorkingFile::init()
{
    m_held.clear();
    m_limit.reset();
    m_fuse.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestKRWorkingFile::hiddenFilesFolder()
{
    const QString folder = m_dir->filePath("fuse");
    QDir().mkpath(folder);
    m_fuse = std::make_unique<krtest::PrivateMount>(folder, "fuse");
    if (m_fuse->error().isEmpty())
        return folder;
    m_limit = std::make_unique<OpenFileLimit>(64);
    while (m_held.size() < 16)
        m_held.push_back(krtest::workingFile(m_dir->path(), "held"));
    return m_dir->path();
}

// Nothing of it shows in the folder, and it goes with its descriptor.
void TestKRWorkingFile::unnamedWhereTheFileSystemMakesThem()
{
    {
        KRWorkingFile file = krtest::workingFile(m_dir->path(), "bytes");
        QVERIFY(file.isValid());
        QCOMPARE(file.name(), QString());
        QCOMPARE(entriesOf(m_dir->path()), QStringList());
        QCOMPARE(krtest::workingFilesIn(m_dir->path()).size(), 1);
        QVERIFY(KRWorkingFile::isWorkingFile(file.device(), file.inode()));
    }
    QCOMPARE(krtest::workingFilesIn(m_dir->path()), QStringList());
}

void TestKRWorkingFile::hiddenOnesAreTheOwnersAlone_data()
{
    QTest::addColumn<bool>("defaultAcl");
    QTest::newRow("umask") << false;
    QTest::newRow("a default access control list letting another user in") << true;
}

// While it is written, nobody but its owner can open a hidden file, whatever the folder would
// give a new file.
void TestKRWorkingFile::hiddenOnesAreTheOwnersAlone()
{
    QFETCH(bool, defaultAcl);
    const QString folder = hiddenFilesFolder();
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    if (defaultAcl && !krtest::grantAccessToNewFiles(folder, nobody))
        QSKIP("the file system keeps no default access control lists");
    KRWorkingFile file = krtest::workingFile(folder, "private");
    QVERIFY(QFileInfo(file.name()).fileName().startsWith('.'));
    QCOMPARE(QFileInfo(file.name()).path(), folder);
    QCOMPARE(modeOf(file.name()), mode_t(0600));
    if (!krtest::isRoot())
        return;
    QCOMPARE(krtest::openableBy(nobody, nobody, { file.name() }), QStringList());
    QCOMPARE(krtest::openableBy(nobody, nobody, { file.name() }, O_WRONLY), QStringList());
}

void TestKRWorkingFile::hiddenNamesPassOverTakenNames_data()
{
    QTest::addColumn<QString>("taken");
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a folder") << "folder";
}

// Whatever stands under the name a hidden file would take is passed over, never written through.
void TestKRWorkingFile::hiddenNamesPassOverTakenNames()
{
    QFETCH(QString, taken);
    const QString folder = hiddenFilesFolder();
    const QString victim = krtest::writeFile(m_dir->filePath("victim.png"), "kept");
    const QStringList planted { nextHiddenName(folder, 0), nextHiddenName(folder, 1) };
    for (const QString &path : planted) {
        if (taken == "file")
            krtest::writeFile(path, "kept");
        else if (taken == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(taken == "link" ? victim : m_dir->filePath("missing"), path));
    }
    const QMap<QString, QByteArray> before = krtest::treeSnapshot(m_dir->path());
    KRWorkingFile file = krtest::workingFile(folder, "new");
    QVERIFY(!planted.contains(file.name()));
    QCOMPARE(krtest::readFile(file.name()), QByteArray("new"));
    file.discard();
    QCOMPARE(krtest::treeSnapshot(m_dir->path()), before);
}

// What is put under a hidden file's name is someone else's: discarding the file leaves it.
void TestKRWorkingFile::discardRemovesOnlyItsOwnFile()
{
    const QString folder = hiddenFilesFolder();
    KRWorkingFile file = krtest::workingFile(folder, "mine");
    const QString name = file.name();
    QVERIFY(QFile::rename(name, name + ".moved"));
    krtest::writeFile(name, "theirs");
    file.discard();
    QCOMPARE(krtest::readFile(name), QByteArray("theirs"));
    QCOMPARE(krtest::readFile(name + ".moved"), QByteArray("mine"));
}

// A hidden file whose descriptor went, the process holding as many as it should, is opened again
// by its name only while that name holds it: a file put there meanwhile is never taken for it.
void TestKRWorkingFile::hiddenFileIsOpenedAgainOnlyWhileItsNameHoldsIt()
{
    m_limit = std::make_unique<OpenFileLimit>(64);
    while (m_held.size() < 16)
        m_held.push_back(krtest::workingFile(m_dir->path(), "held"));
    KRWorkingFile file = krtest::workingFile(m_dir->path(), "mine");
    const QString name = file.name();
    QVERIFY(!name.isEmpty());
    QVERIFY(QFile::rename(name, name + ".moved"));
    krtest::writeFile(name, "theirs");
    QCOMPARE(file.descriptor(), -1);
    QVERIFY(QFile::remove(name));
    QVERIFY(QFile::rename(name + ".moved", name));
    const int descriptor = file.descriptor();
    QVERIFY(descriptor >= 0);
    char bytes[4] = {};
    QCOMPARE(::pread(descriptor, bytes, sizeof bytes, 0), ssize_t(sizeof bytes));
    QCOMPARE(QByteArray(bytes, sizeof bytes), QByteArray("mine"));
}

void TestKRWorkingFile::missingFolderGivesNoFile()
{
    QVERIFY(!KRWorkingFile::create(m_dir->filePath("missing"), "png").isValid());
}

KR_TEST_MAIN(TestKRWorkingFile)
#include "tst_krworkingfile.moc"
