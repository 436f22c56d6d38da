// Test programs started by hand, outside ctest, with the environment of a person's session: the
// home holds pictures, settings and test-mode folders, and none of it may change.
#include "krtestmain.h"

#include "krtestfiles.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

const int patience = 120000;

// The folders a person's home has that tests would like to touch: the Pictures location, the
// program's remembered settings, and the test-mode folders Qt would use with this home.
void furnishHome(const QString &home)
{
    for (const char *folder :
         { "Pictures/2023", ".config", ".local/share/pictomerande", ".qttest/share/tst_krsettings",
           ".qttest/share/tst_krguidedialog", ".qttest/config", "Downloads" })
        QVERIFY(QDir(home).mkpath(folder));
    krtest::writeFile(home + "/Pictures/2023/holiday.png", "a holiday picture");
    krtest::writeFile(
        home + "/.config/user-dirs.dirs",
        "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    krtest::writeFile(home + "/.local/share/pictomerande/KRSettings.ini", "[batch]\nquality=42\n");
    krtest::writeFile(home + "/.qttest/share/tst_krsettings/KRSettings.ini",
                      "[app]\nshowGuide=0\n");
    krtest::writeFile(home + "/.qttest/share/tst_krguidedialog/KRSettings.ini",
                      "[app]\nshowGuide=0\n");
}

// A session's environment: no variable of ctest's or of this test run, the given home, and the
// XDG folders either unset or inside that home.
QProcessEnvironment sessionEnvironment(const QString &home, bool xdgFolders)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         { "QT_QPA_PLATFORM", "KR_CORPUS_TESTS", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
           "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" })
        environment.remove(name);
    environment.insert("HOME", home);
    if (xdgFolders) {
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
    }
    return environment;
}

} // namespace

class TestKRTestMain : public QObject
{
    Q_OBJECT

private slots:
    void startedByHandLeavesTheHomeAlone_data();
    void startedByHandLeavesTheHomeAlone();
    void probeWritesOnlyIntoItsOwnHome();
};

void TestKRTestMain::startedByHandLeavesTheHomeAlone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("xdgFolders");
    QTest::newRow("probe, no XDG variables") << QString(KR_PROBE) << false;
    QTest::newRow("probe, XDG variables") << QString(KR_PROBE) << true;
    QTest::newRow("settings test, XDG variables") << QString(KR_SETTINGS_TEST) << true;
    QTest::newRow("guide dialog test, no XDG variables") << QString(KR_GUIDE_TEST) << false;
}

void TestKRTestMain::startedByHandLeavesTheHomeAlone()
{
    QFETCH(QString, program);
    QFETCH(bool, xdgFolders);
    QTemporaryDir realHome;
    QVERIFY(realHome.isValid());
    furnishHome(realHome.path());
    const QMap<QString, QByteArray> before = krtest::treeSnapshot(realHome.path());

    QProcess test;
    test.setProcessEnvironment(sessionEnvironment(realHome.path(), xdgFolders));
    test.setWorkingDirectory(realHome.path());
    test.start(program, {});
    QVERIFY(test.waitForFinished(patience));
    QVERIFY2(test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0,
             test.readAllStandardOutput().constData());
    QCOMPARE(krtest::treeSnapshot(realHome.path()), before);
}

// Every location lies in a home of the run's own, which is gone once the program ends.
void TestKRTestMain::probeWritesOnlyIntoItsOwnHome()
{
    QTemporaryDir realHome;
    QVERIFY(realHome.isValid());
    QProcess probe;
    probe.setProcessEnvironment(sessionEnvironment(realHome.path(), false));
    probe.start(KR_PROBE, {});
    QVERIFY(probe.waitForFinished(patience));
    QCOMPARE(probe.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    const QStringList homes = lines.filter(QRegularExpression("^home "));
    QCOMPARE(homes.size(), 1);
    const QString home = homes.first().mid(5);
    QVERIFY(!home.startsWith(realHome.path()));
    QVERIFY2(!QFileInfo::exists(home), qPrintable(home));
    const QStringList locations = lines.filter(QRegularExpression("^location "));
    QCOMPARE(locations.size(), 6);
    for (const QString &line : locations) {
        const QString location = line.mid(9);
        QVERIFY2(location.startsWith(QFileInfo(home).path() + '/'), qPrintable(location));
    }
}

KR_TEST_MAIN(TestKRTestMain)
#include "tst_krtestmain.moc"
