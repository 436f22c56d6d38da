/*
 * Checks the application's fixed identity strings, that appSettings() hands back one shared INI
 * settings object bound to Settings.ini in the working directory, and how updateFeedUrl() reads
 * the feed address from that file. initTestCase must run first: it moves the working directory
 * into a temporary folder before any call creates the settings object. Each feedAddress row writes
 * or removes the file, syncs the shared object, then checks the address and that reading left the
 * file as it was.
 */
#include "krtestmain.h"

#include "appconstants.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {
// Address expected whenever the file holds no url key under the checkupdate group.
const QString defaultFeed
    = QStringLiteral("https://update.pictomerande.example/update/update.json");
} // namespace

class TestAppConstants : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void settingsFileIsTheOneInTheWorkingDirectory();
    void feedAddress_data();
    void feedAddress();

private:
    QTemporaryDir m_workDir;
};

void TestAppConstants::initTestCase()
{
    // The settings file is found in the working directory of the first call.
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void TestAppConstants::identity()
{
    QCOMPARE(appDisplayName(), QString("Vantrel Pictomerande"));
    QCOMPARE(appDisplayName().size(), 20);
    QCOMPARE(updateChannel(), 1);
    QVERIFY(appCopyright().contains("Vantrel"));
    QVERIFY(!appCopyright().contains('\n'));
}

void TestAppConstants::settingsFileIsTheOneInTheWorkingDirectory()
{
    QSettings *settings = appSettings();
    // A second call gives the same pointer, so every caller shares one settings object and what it
    // has cached.
    QCOMPARE(appSettings(), settings);
    QCOMPARE(settings->format(), QSettings::IniFormat);
    QCOMPARE(settings->fileName(), m_workDir.filePath("Settings.ini"));
}

void TestAppConstants::feedAddress_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("feed");

    // The whole file is removed or rewritten by each row, since rows share the working directory
    // and the settings object.
    QTest::newRow("no file") << false << QByteArray() << defaultFeed;
    QTest::newRow("address set") << true
                                 << QByteArray("[checkupdate]\nurl=https://feeds.test/u.json\n")
                                 << "https://feeds.test/u.json";
    // The scheme is not checked: whatever the key holds comes back.
    QTest::newRow("taken unchecked")
        << true << QByteArray("[checkupdate]\nurl=ftp://anything/at/all\n")
        << "ftp://anything/at/all";
    // The INI format reads a comma-separated value as a list; the address must still come back
    // whole.
    QTest::newRow("address with commas")
        << true << QByteArray("[checkupdate]\nurl=https://feeds.test/u.json?v=1,2,3\n")
        << "https://feeds.test/u.json?v=1,2,3";
    // A url key in another group, or another key in checkupdate, leaves the default.
    QTest::newRow("other keys only")
        << true << QByteArray("[checkupdate]\nchannel=2\n[url]\nurl=x\n") << defaultFeed;
    QTest::newRow("empty file") << true << QByteArray() << defaultFeed;
    // Binary bytes that are not INI text also give the default.
    QTest::newRow("not an INI file")
        << true << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << defaultFeed;
}

void TestAppConstants::feedAddress()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, fileText);
    QFETCH(QString, feed);
    const QString path = m_workDir.filePath("Settings.ini");
    QFile::remove(path);
    if (present) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText);
    }
    // Without sync the shared object keeps what it read before this row wrote or removed the file.
    appSettings()->sync();

    QCOMPARE(updateFeedUrl(), feed);
    // Only read: a missing file is not created, a present one is left as it was.
    QCOMPARE(QFile::exists(path), present);
    if (present) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fileText);
    }
}

KR_TEST_MAIN(TestAppConstants)
#include "tst_appconstants.moc"
