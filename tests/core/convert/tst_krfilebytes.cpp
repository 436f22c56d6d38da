/*
 * Checks that KRFileBytes::overwrite puts a working file's bytes into a target that is already
 * open for writing, so that the target keeps its inode and reads back exactly the new bytes. Rows
 * cover the test's own folder and freshly mounted file systems of several kinds. A second test
 * fills a small file system first and expects either the whole new content or the untouched old
 * one. Each test lays out a target, makes a source with krtest::workingFile, then calls
 * overwriteAt. m_mounts keeps every mount alive until the next init.
 */
#include "krtestmain.h"

#include "krfilebytes.h"
#include "krtestfiles.h"
#include "krtestmount.h"
#include "krtestroot.h"
#include "krtestworkingfile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same seed always gives the same bytes. Old contents use seeds 1 and 7 and new contents use
// seed 2, so a target that kept its old bytes never matches the expected ones.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A file of size bytes whose middle third is a hole: it reads as zeros and holds no blocks.
void writeSparse(const QString &path, int size)
{
    const QByteArray bytes = noise(size, 7);
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Rounds down to whole 4096-byte blocks so the hole can be left unallocated. For 300000 bytes,
    // 100000 rounds down to 98304: bytes 0..98304 and 196608..300000 are written and the gap stays
    // a hole.
    const int third = size / 3 / 4096 * 4096;
    // The second write takes its data from the same offset in the noise, so outside the hole the
    // file matches the noise byte for byte.
    const bool written = file >= 0 && ::pwrite(file, bytes.constData(), third, 0) == third
        && ::pwrite(file, bytes.constData() + 2 * third, size - 2 * third, 2 * third)
            == size - 2 * third;
    // A failed close is fatal too. The check on file comes first, so close never runs on -1.
    if (file < 0 || ::close(file) != 0 || !written)
        qFatal("cannot write the sparse file %s", qPrintable(path));
}

// The file at path, of size bytes: noise, or a sparse file.
QString layOut(const QString &path, int size, bool sparse)
{
    if (sparse)
        writeSparse(path, size);
    else
        krtest::writeFile(path, noise(size, 1));
    return path;
}

// Opens the file at target for writing, as a writer does, and puts the source's bytes there.
bool overwriteAt(const QString &target, KRWorkingFile &source, const QString &folder)
{
    // There is no O_TRUNC, so the old length is still there when overwrite runs; the "shorter" and
    // "empty" rows check that the old tail is gone.
    const int file = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    const bool written
        = file >= 0 && KRFileBytes::overwrite(file, source.descriptor(), folder, "png");
    // Close is attempted whenever the open worked, even if the overwrite failed, so the descriptor
    // is never left open.
    return file >= 0 && ::close(file) == 0 && written;
}

quint64 inodeOf(const QString &path)
{
    // The struct starts zeroed, so a failed stat yields inode 0.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

} // namespace

class TestKRFileBytes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void overwriteKeepsTheFile_data();
    void overwriteKeepsTheFile();
    void fullDiskKeepsEveryByte_data();
    void fullDiskKeepsEveryByte();

private:
    // The folder for a row: the test's own, or one on a new file system of that kind.
    QString folderOn(const QString &kind, const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<krtest::PrivateMount>> m_mounts;
};

void TestKRFileBytes::init()
{
    // Drops the mounts before replacing the folder that holds their mount points.
    m_mounts.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestKRFileBytes::folderOn(const QString &kind, const QString &name)
{
    const QString folder = m_dir->filePath(name);
    QDir().mkpath(folder);
    if (kind.isEmpty())
        return folder;
    m_mounts.push_back(std::make_unique<krtest::PrivateMount>(folder, kind));
    // A failed mount stays in m_mounts, so the caller can report its error through back().
    return m_mounts.back()->error().isEmpty() ? folder : QString();
}

void TestKRFileBytes::overwriteKeepsTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("sparse");
    // Six kinds times four rows gives 24 rows. The empty kind uses the temporary folder with no
    // mount.
    for (const QString kind : { "", "tmpfs", "ext2", "btrfs", "xfs", "fuse" }) {
        const QString on = kind.isEmpty() ? QStringLiteral("the test's own") : kind;
        QTest::addRow("longer, on %s", qPrintable(on)) << kind << 100000 << 300001 << false;
        QTest::addRow("shorter, on %s", qPrintable(on)) << kind << 300001 << 100000 << false;
        QTest::addRow("over a hole, on %s", qPrintable(on)) << kind << 300000 << 300000 << true;
        QTest::addRow("empty, on %s", qPrintable(on)) << kind << 5000 << 0 << false;
    }
}

// The file keeps its inode and takes every byte, however the file system writes.
void TestKRFileBytes::overwriteKeepsTheFile()
{
    QFETCH(QString, kind);
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(bool, sparse);
    // Root is needed only to mount; rows on the test's own folder run unprivileged.
    if (!kind.isEmpty())
        KR_REQUIRE_ROOT("needs root to mount a file system");
    const QString folder = folderOn(kind, "fs");
    if (folder.isEmpty())
        QSKIP(qPrintable(m_mounts.back()->error()));
    const QString target = layOut(folder + "/target.png", oldSize, sparse);
    const quint64 inode = inodeOf(target);
    const QByteArray bytes = noise(newSize, 2);
    KRWorkingFile source = krtest::workingFile(folder, bytes);
    QVERIFY(overwriteAt(target, source, folder));
    QCOMPARE(krtest::readFile(target), bytes);
    // The inode must not change, so the file must be written in place and not replaced by another
    // one.
    QCOMPARE(inodeOf(target), inode);
}

void TestKRFileBytes::fullDiskKeepsEveryByte_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<bool>("sourceBeside");
    QTest::addColumn<bool>("written");
    // Columns: kind, oldSize, newSize, sparse, sourceBeside, written. Only the btrfs row whose
    // source sits on the same file system expects the write to succeed.
    QTest::newRow("no fallocate, a hole to fill") << "ext2" << 600000 << 600000 << true << false
                                                  << false;
    QTest::newRow("no fallocate, a file to lengthen")
        << "ext2" << 300000 << 600000 << false << false << false;
    QTest::newRow("copy on write, the bytes on another disk")
        << "btrfs" << 600000 << 300000 << false << false << false;
    QTest::newRow("copy on write, the bytes beside")
        << "btrfs" << 600000 << 300000 << false << true << true;
    QTest::newRow("tmpfs, a file to lengthen")
        << "tmpfs:size=4m" << 300000 << 600000 << false << false << false;
}

// On a disk with less room than the new bytes take, a file either takes them all without needing
// the room (its file system shares the blocks) or keeps every byte of its own.
void TestKRFileBytes::fullDiskKeepsEveryByte()
{
    QFETCH(QString, kind);
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(bool, sparse);
    QFETCH(bool, sourceBeside);
    QFETCH(bool, written);
    KR_REQUIRE_ROOT("needs root to mount a small file system");
    const QString folder = folderOn(kind, "fs");
    if (folder.isEmpty())
        QSKIP(qPrintable(m_mounts.back()->error()));
    const QString target = layOut(folder + "/target.png", oldSize, sparse);
    // Read before the disk is filled, so it records what must survive a refused write.
    const QByteArray old = krtest::readFile(target);
    const QByteArray bytes = noise(newSize, 2);
    // Outside the mount, the source lies on the test's own file system instead.
    KRWorkingFile source = krtest::workingFile(sourceBeside ? folder : m_dir->path(), bytes);
    // 64 << 10 is 65536 bytes, less than every row's new size of 300000 or 600000.
    QVERIFY(krtest::fillFileSystem(folder, 64 << 10));
    QCOMPARE(overwriteAt(target, source, folder), written);
    QCOMPARE(krtest::readFile(target), written ? bytes : old);
}

KR_TEST_MAIN(TestKRFileBytes)
#include "tst_krfilebytes.moc"
