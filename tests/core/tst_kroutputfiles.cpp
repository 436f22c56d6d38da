/*
 * Tests KROutputFiles, which gives the path an output should be written to for a given input and
 * then settles it with finish. An output path other than the input comes back unchanged. An output
 * aimed at the input itself gets a temporary file beside it, which finish either moves over the
 * input or deletes. Each test starts from a new folder holding only in.gif with the text "input",
 * so folderEntries can show that no temporary file is left behind.
 */
#include "krtestmain.h"

#include "kroutputfiles.h"
#include "krtestfiles.h"

#include <QTemporaryDir>

class TestKROutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void otherOutputIsWrittenInPlace();
    void outputOverTheInput_data();
    void outputOverTheInput();
    void inputThatCannotBeReplacedLeavesNoTemporaryFile();

private:
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_input;
};

void TestKROutputFiles::init()
{
    // init runs before each test function, so every test gets its own folder, and replacing the
    // unique_ptr deletes the previous folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_input = krtest::writeFile(m_dir->filePath("in.gif"), "input");
}

QStringList TestKROutputFiles::folderEntries() const
{
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would still
    // show up.
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestKROutputFiles::otherOutputIsWrittenInPlace()
{
    KROutputFiles files(m_input);
    const QString output = m_dir->filePath("out.gif");
    // A path other than the input is written directly, so writePath gives it back as it is and
    // there is nothing for finish to move.
    QCOMPARE(files.writePath(output), output);
    QVERIFY(files.finish(true));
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
    // Owner read and write plus group read gives the input a known mode, so the last check shows
    // that the file left in the input's place still has it, even after the output replaced it.
    QVERIFY(
        QFile::setPermissions(m_input, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(m_input);
    KROutputFiles files(m_input);
    const QString temporary = files.writePath(m_input);
    QVERIFY(!temporary.isEmpty());
    QCOMPARE(QFileInfo(temporary).absolutePath(), m_dir->path());
    QCOMPARE(QFileInfo(temporary).suffix(), QString("gif"));
    krtest::writeFile(temporary, "output");
    // Writing the temporary file leaves the input untouched until finish.
    QCOMPARE(krtest::readFile(m_input), QByteArray("input"));

    // finish returns the written flag here. With true it moves the output over the input. With
    // false it only discards the temporary file. In both cases only in.gif remains.
    QCOMPARE(files.finish(written), written);
    QCOMPARE(folderEntries(), QStringList { "in.gif" });
    QCOMPARE(krtest::readFile(m_input), expected);
    QCOMPARE(QFile::permissions(m_input), permissions);
}

// Something has taken the input's place meanwhile: the output is not put there, and its
// temporary file goes.
void TestKROutputFiles::inputThatCannotBeReplacedLeavesNoTemporaryFile()
{
    KROutputFiles files(m_input);
    const QString temporary = files.writePath(m_input);
    krtest::writeFile(temporary, "output");
    QVERIFY(QFile::remove(m_input));
    // The input's name is now a folder that is not empty, and a file cannot be renamed over it.
    QVERIFY(QDir(m_dir->path()).mkpath("in.gif/kept"));

    QVERIFY(!files.finish(true));
    QCOMPARE(folderEntries(), QStringList { "in.gif" });
    QVERIFY(QFileInfo(m_input).isDir());
}

KR_TEST_MAIN(TestKROutputFiles)
#include "tst_kroutputfiles.moc"
