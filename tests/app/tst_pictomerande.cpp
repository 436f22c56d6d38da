// The real program on a virtual X server, driven like a user with xdotool: it starts with its
// window, checks the update feed (here a loopback server), opens files through File > Open,
// converts them with the batch dialog, turns away a second instance and ends with exit code 0,
// after Ctrl+Q as after SIGTERM, also when SIGTERM comes during a batch.
// It runs a copy of the program with a temporary folder of its own: another path gives another
// instance key, and the guard's shared block and socket live in that folder, so a program the
// user has open never makes this one a second instance.
#include "krtestmain.h"

#include "imagebytes.h"
#include "krtestfiles.h"
#include "krtestimages.h"
#include "krversion.h"
#include "localhttpserver.h"
#include "scaleddeadline.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/types.h>

namespace {

// The waits on a quiet machine; each wait stretches its own with the load (ScaledDeadline).
const int processTimeout = 20000;
const int windowTimeout = 20000;
const int pollInterval = 100;
const QString feedPath = QStringLiteral("/update/update.json");
const QStringList pictureNames = { "red.png", "blue.png" };
// The batch of the signal test: a small file, placed at once, then one that takes a while.
const QStringList batchNames = { "quick.jpg", "slow.jpg" };
const QSize slowPictureSize(8000, 6000);

struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// True once done() holds, false when the deadline came first. Events are handled between looks:
// the loopback server answers, and a QProcess notices its output and its end.
bool waitUntil(const std::function<bool()> &done, int timeout = windowTimeout)
{
    ScaledDeadline deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(pollInterval);
    }
    return true;
}

// True once the process has run and ended; false when it did not start or the deadline came
// first. Blocking in slices returns the moment it ends.
bool finished(QProcess &process)
{
    ScaledDeadline deadline(processTimeout);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        process.waitForFinished(pollInterval);
    return process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart;
}

// SIGTERM first: Xvfb removes its socket and lock file in /tmp only when it ends that way.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (finished(process))
        return;
    process.kill();
    finished(process);
}

} // namespace

class TestPictomerande : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void batchThroughTheWindow();
    void signalEndsABatchRun();
    void signalQuitsAnIdleProgram();

private:
    void prepareAccount();
    bool prepareBatchPictures();
    QString startProgram();
    bool openFiles(const QString &window, const QStringList &names) const;
    bool convertAll(const Geometry &main) const;
    bool windowGone(const QString &titlePattern) const;
    QStringList shownWindows() const;
    QProcessEnvironment programEnvironment() const;
    QString xdotool(const QStringList &arguments) const;
    QString waitForWindow(const QString &titlePattern) const;
    Geometry geometry(const QString &window) const;
    void click(int x, int y) const;
    void focus(const QString &window) const;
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
    // Without -noreset it would reset whenever its last set-up client leaves: an xdotool run
    // ending while the program's connection is still being set up would close that connection
    // and end the program.
    m_xserver.start(
        xvfb,
        { "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset" });
    waitUntil(
        [this] { return m_xserver.canReadLine() || m_xserver.state() == QProcess::NotRunning; },
        processTimeout);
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

void TestPictomerande::cleanup()
{
    stop(m_program);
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

// A smooth picture: what takes time is decoding and encoding it, not the disk.
bool TestPictomerande::prepareBatchPictures()
{
    QImage slow(slowPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < slow.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(slow.scanLine(y));
        for (int x = 0; x < slow.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return slow.save(m_dir.filePath("in/" + batchNames.at(1)), "JPEG", 90)
        && krtest::filled({ 64, 48 }, Qt::darkCyan)
               .save(m_dir.filePath("in/" + batchNames.at(0)), "JPEG", 90);
}

QProcessEnvironment TestPictomerande::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.filePath("home");
    environment.insert("DISPLAY", m_display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // The program draws nothing through OpenGL. Without Qt's GLX integration Mesa's GLX driver is
    // never loaded, whose block left at exit, from a library already unloaded, LeakSanitizer would
    // lay at the program's door.
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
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
    if (!finished(tool))
        stop(tool);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The id of the first shown window whose title matches; empty when none came in time.
QString TestPictomerande::waitForWindow(const QString &titlePattern) const
{
    QString found;
    waitUntil([&] {
        found = xdotool({ "search", "--onlyvisible", "--name", titlePattern });
        return !found.isEmpty();
    });
    return found.section('\n', 0, 0);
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

// True once no shown window's title matches.
bool TestPictomerande::windowGone(const QString &titlePattern) const
{
    return waitUntil([&] {
        return xdotool({ "search", "--onlyvisible", "--name", titlePattern }).isEmpty();
    });
}

// The program's shown windows, the progress dialog among them (its title is the main window's).
QStringList TestPictomerande::shownWindows() const
{
    return xdotool({ "search", "--onlyvisible", "--pid", QString::number(m_program.processId()) })
        .split('\n', Qt::SkipEmptyParts);
}

// Answers the id of the program's main window; empty when it did not show.
QString TestPictomerande::startProgram()
{
    m_program.setProcessEnvironment(programEnvironment());
    m_program.setWorkingDirectory(m_dir.filePath("work"));
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(m_programPath, {});
    waitUntil([this] { return m_program.state() != QProcess::Starting; }, processTimeout);
    if (m_program.state() != QProcess::Running)
        return {};
    return waitForWindow("^Vantrel Pictomerande$");
}

// File > Open starts in the remembered folder; answers whether the dialog came and went.
bool TestPictomerande::openFiles(const QString &window, const QStringList &names) const
{
    focus(window);
    xdotool({ "key", "ctrl+o" });
    const QString dialog = waitForWindow("^Open File");
    if (dialog.isEmpty())
        return false;
    // Nothing else gives the new dialog the keyboard without a window manager.
    focus(dialog);
    xdotool({ "type", "--delay", "20", '"' + names.join("\" \"") + '"' });
    xdotool({ "key", "Return" });
    return windowGone("^Open File");
}

// Start convert sits at the bottom right of the tile list; nothing is selected, so a click
// converts every file. Answers whether the batch dialog came to be confirmed.
bool TestPictomerande::convertAll(const Geometry &main) const
{
    click(main.x + main.width - 100, main.y + main.height - 26);
    const QString batch = waitForWindow("^Batch");
    if (batch.isEmpty())
        return false;
    const Geometry box = geometry(batch);
    click(box.x + box.width - 60, box.y + box.height - 37);
    return true;
}

// A click also makes the window under it the active one: there is no window manager.
void TestPictomerande::click(int x, int y) const
{
    xdotool({ "mousemove", "--sync", QString::number(x), QString::number(y), "click", "1" });
}

// Before keys for a window: keys the program reads before it activates the window are lost. It
// would activate a clicked window only once it has handled the click, which on a busy machine
// can come after keys sent behind it; focus given by the server reaches it before them.
void TestPictomerande::focus(const QString &window) const
{
    xdotool({ "windowfocus", "--sync", window });
}

QStringList TestPictomerande::outputs() const
{
    return QDir(m_dir.filePath("out")).entryList(QDir::Files, QDir::Name);
}

void TestPictomerande::batchThroughTheWindow()
{
    const QString window = startProgram();
    QVERIFY2(!window.isEmpty(), "the main window did not show");
    QVERIFY(waitUntil([this] { return m_server.requestedPaths().contains(feedPath); }));
    QCOMPARE(m_server.lastHeader("User-Agent"), QByteArray("pictomerande/" PICTOMERANDE_VERSION));
    const Geometry main = geometry(window);
    QCOMPARE(QPoint(main.x, main.y), QPoint((1600 - main.width) / 2, (1000 - main.height) / 2));

    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.setWorkingDirectory(m_dir.filePath("work"));
    second.start(m_programPath, {});
    QVERIFY(finished(second));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_program.state(), QProcess::Running);

    QVERIFY2(openFiles(window, pictureNames), "the open dialog did not come and go");
    QVERIFY2(convertAll(main), "the batch dialog did not show");
    const QStringList converted = { "blue.jpg", "red.jpg" };
    waitUntil([this, &converted] { return outputs() == converted; });
    QCOMPARE(outputs(), converted);
    for (const QString &name : outputs())
        QVERIFY2(!QImage(m_dir.filePath("out/" + name)).isNull(), qPrintable(name));

    QVERIFY(windowGone("^Batch"));
    // The progress dialog closes a moment after the last file is in place; it would take the keys.
    QVERIFY(waitUntil([&] { return shownWindows() == QStringList { window }; }));
    focus(window);
    xdotool({ "key", "ctrl+q" });
    QVERIFY(finished(m_program));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

// The batch stops as its stop does: no working file stays and what is in place is whole; the
// program then ends as after Ctrl+Q. A second signal while it quits changes nothing.
void TestPictomerande::signalEndsABatchRun()
{
    QVERIFY(QDir(m_dir.filePath("out")).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir.filePath("out")));
    QVERIFY(prepareBatchPictures());
    const QString window = startProgram();
    QVERIFY2(!window.isEmpty(), "the main window did not show");
    const Geometry main = geometry(window);
    QVERIFY2(openFiles(window, batchNames), "the open dialog did not come and go");
    QVERIFY2(convertAll(main), "the batch dialog did not show");
    QVERIFY(waitUntil([this] { return !outputs().isEmpty(); }));

    const auto program = pid_t(m_program.processId());
    QCOMPARE(::kill(program, SIGTERM), 0);
    QCOMPARE(::kill(program, SIGTERM), 0);
    QVERIFY(finished(m_program));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    const QDir out(m_dir.filePath("out"));
    QCOMPARE(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name),
             outputs());
    for (const QString &name : outputs())
        QVERIFY2(!QImage(out.filePath(name)).isNull(), qPrintable(name));
}

void TestPictomerande::signalQuitsAnIdleProgram()
{
    QVERIFY2(!startProgram().isEmpty(), "the main window did not show");
    QCOMPARE(::kill(pid_t(m_program.processId()), SIGTERM), 0);
    QVERIFY(finished(m_program));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

KR_TEST_MAIN(TestPictomerande)
#include "tst_pictomerande.moc"
