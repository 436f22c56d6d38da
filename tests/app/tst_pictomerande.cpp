// The real program on a virtual X server, driven like a user with xdotool: it starts with its
// window, checks the update feed (here a loopback server), opens files through File > Open,
// converts them with the batch dialog, turns away a second instance and ends with exit code 0.
// It runs a copy of the program with a temporary folder of its own: another path gives another
// instance key, and the guard's shared block and socket live in that folder, so a program the
// user has open never makes this one a second instance.
#include "krtestmain.h"

#include "imagebytes.h"
#include "krtestfiles.h"
#include "krtestimages.h"
#include "krversion.h"
#include "localhttpserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const int processTimeout = 20000;
const int windowTimeout = 20000;
const QString feedPath = QStringLiteral("/update/update.json");
const QStringList pictureNames = { "red.png", "blue.png" };

struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// SIGTERM first: Xvfb removes its socket and lock file in /tmp only when it ends that way.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (process.waitForFinished(processTimeout))
        return;
    process.kill();
    process.waitForFinished(processTimeout);
}

} // namespace

class TestPictomerande : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void batchThroughTheWindow();

private:
    void prepareAccount();
    QProcessEnvironment programEnvironment() const;
    QString xdotool(const QStringList &arguments) const;
    QString waitForWindow(const QString &titlePattern) const;
    Geometry geometry(const QString &window) const;
    void click(int x, int y) const;
    QStringList outputs() const;

    QString m_xdotool;
    QProcess m_xserver;
    QString m_display;
    QString m_programPath;
    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    QProcess m_program;
};

void TestPictomerande::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    m_xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || m_xdotool.isEmpty())
        QSKIP("needs Xvfb and xdotool (packages xvfb and xdotool)");
    // Xvfb picks a free display and writes its number to standard output once it is ready.
    m_xserver.start(xvfb,
                    { "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp" });
    QVERIFY(m_xserver.waitForStarted(processTimeout));
    QDeadlineTimer deadline(processTimeout);
    while (!m_xserver.canReadLine() && !deadline.hasExpired())
        m_xserver.waitForReadyRead(100);
    const QByteArray display = m_xserver.readLine().trimmed();
    QVERIFY2(!display.isEmpty(), "Xvfb did not report its display");
    m_display = ':' + QString::fromLatin1(display);
    QVERIFY(m_dir.isValid());
    prepareAccount();
}

void TestPictomerande::cleanupTestCase()
{
    stop(m_program);
    stop(m_xserver);
}

// A private home with remembered folders, a working directory whose Settings.ini points the
// update feed at the loopback server, and two pictures to convert.
void TestPictomerande::prepareAccount()
{
    for (const char *folder : { "home/.config", "home/.cache", "work", "in", "out", "bin", "tmp" })
        QVERIFY(QDir().mkpath(m_dir.filePath(folder)));
    m_programPath = m_dir.filePath("bin/pictomerande");
    QVERIFY(QFile::copy(QStringLiteral(KR_PICTOMERANDE), m_programPath));
    QVERIFY(QFileInfo(m_programPath).isExecutable());
    QVERIFY(QDir().mkdir(m_dir.filePath("runtime")));
    QFile::setPermissions(m_dir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QSettings remembered(m_dir.filePath("home/.local/share/pictomerande/KRSettings.ini"),
                         QSettings::IniFormat);
    remembered.setValue("/app/lastOpenDir", m_dir.filePath("in"));
    remembered.setValue("/batch/lastBatchDir", m_dir.filePath("out"));
    remembered.sync();

    QSettings appSettings(m_dir.filePath("work/Settings.ini"), QSettings::IniFormat);
    appSettings.setValue("checkupdate/url", m_server.url(feedPath).toString());
    appSettings.sync();
    // The same version as the program's: nothing to offer.
    m_server.setResponse(
        feedPath,
        { 200,
          QByteArray(R"({"linux":[{"module-name":"Vantrel Pictomerande","channel":1,)"
                     R"("latest-version":")" PICTOMERANDE_VERSION R"(","changelog":"None"}]})"),
          {},
          true,
          -1 });

    int shade = 0;
    for (const QString &name : pictureNames) {
        const QImage picture = krtest::filled({ 64, 48 }, QColor(200, 60 * ++shade, 40));
        krtest::writeFile(m_dir.filePath("in/" + name), ImageBytes::encoded(picture, "png"));
    }
}

QProcessEnvironment TestPictomerande::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.filePath("home");
    environment.insert("DISPLAY", m_display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("XDG_RUNTIME_DIR", m_dir.filePath("runtime"));
    environment.insert("TMPDIR", m_dir.filePath("tmp"));
    environment.insert("LANG", "C.UTF-8");
    environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

QString TestPictomerande::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(programEnvironment());
    tool.start(m_xdotool, arguments);
    if (!tool.waitForFinished(processTimeout)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The id of the first shown window whose title matches; empty when none came in time.
QString TestPictomerande::waitForWindow(const QString &titlePattern) const
{
    QDeadlineTimer deadline(windowTimeout);
    while (!deadline.hasExpired()) {
        const QString found = xdotool({ "search", "--onlyvisible", "--name", titlePattern });
        if (!found.isEmpty())
            return found.section('\n', 0, 0);
        QTest::qWait(100);
    }
    return {};
}

Geometry TestPictomerande::geometry(const QString &window) const
{
    Geometry result;
    const QStringList lines = xdotool({ "getwindowgeometry", "--shell", window }).split('\n');
    for (const QString &line : lines) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            result.x = value.toInt();
        else if (line.startsWith("Y="))
            result.y = value.toInt();
        else if (line.startsWith("WIDTH="))
            result.width = value.toInt();
        else if (line.startsWith("HEIGHT="))
            result.height = value.toInt();
    }
    return result;
}

// A click also makes the window under it the active one: there is no window manager.
void TestPictomerande::click(int x, int y) const
{
    xdotool({ "mousemove", "--sync", QString::number(x), QString::number(y), "click", "1" });
}

QStringList TestPictomerande::outputs() const
{
    return QDir(m_dir.filePath("out")).entryList(QDir::Files, QDir::Name);
}

void TestPictomerande::batchThroughTheWindow()
{
    m_program.setProcessEnvironment(programEnvironment());
    m_program.setWorkingDirectory(m_dir.filePath("work"));
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(m_programPath, {});
    QVERIFY(m_program.waitForStarted(processTimeout));

    const QString window = waitForWindow("^Vantrel Pictomerande$");
    QVERIFY2(!window.isEmpty(), "the main window did not show");
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requestedPaths().contains(feedPath), windowTimeout);
    QCOMPARE(m_server.lastHeader("User-Agent"), QByteArray("pictomerande/" PICTOMERANDE_VERSION));
    const Geometry main = geometry(window);
    QCOMPARE(QPoint(main.x, main.y), QPoint((1600 - main.width) / 2, (1000 - main.height) / 2));

    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.setWorkingDirectory(m_dir.filePath("work"));
    second.start(m_programPath, {});
    QVERIFY(second.waitForFinished(processTimeout));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_program.state(), QProcess::Running);

    // File > Open starts in the remembered folder.
    click(main.x + main.width / 2, main.y + main.height - 20);
    xdotool({ "key", "ctrl+o" });
    const QString dialog = waitForWindow("^Open File");
    QVERIFY2(!dialog.isEmpty(), "the open dialog did not show");
    xdotool({ "type", "--delay", "20", '"' + pictureNames.join("\" \"") + '"' });
    xdotool({ "key", "Return" });
    QTRY_VERIFY_WITH_TIMEOUT(
        xdotool({ "search", "--onlyvisible", "--name", "^Open File" }).isEmpty(), windowTimeout);

    // Start convert sits at the bottom right of the tile list; nothing is selected, so a
    // click converts every file.
    click(main.x + main.width - 100, main.y + main.height - 26);
    const QString batch = waitForWindow("^Batch");
    QVERIFY2(!batch.isEmpty(), "the batch dialog did not show");
    const Geometry box = geometry(batch);
    click(box.x + box.width - 60, box.y + box.height - 37);
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), (QStringList { "blue.jpg", "red.jpg" }), windowTimeout);
    for (const QString &name : outputs())
        QVERIFY2(!QImage(m_dir.filePath("out/" + name)).isNull(), qPrintable(name));

    QTRY_VERIFY_WITH_TIMEOUT(xdotool({ "search", "--onlyvisible", "--name", "^Batch" }).isEmpty(),
                             windowTimeout);
    click(main.x + main.width / 4, main.y + main.height / 2);
    xdotool({ "key", "ctrl+q" });
    QVERIFY(m_program.waitForFinished(processTimeout));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

KR_TEST_MAIN(TestPictomerande)
#include "tst_pictomerande.moc"
