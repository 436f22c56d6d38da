// krbatch ended by a signal while it converts: the outputs already in place stay whole, every
// temporary file goes, and the exit status tells the run was stopped.
#include "krtestmain.h"
#include "krtestpipe.h"
#include "krtestsignals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

// Files slow enough to write as PNG (noise). The one at pipeIndex is a named pipe, which holds
// the run until the test lets it go: the signal surely comes while the run is going.
const int inputCount = 64;
const QSize inputSize(800, 600);
const int timeout = 120000;
const int pipeIndex = 8;

QImage noise(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), size.width());
    return image;
}

QStringList visibleFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList everything(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Until a line starting with start comes on the process's standard error; false if it ends first.
bool waitForErrorLine(QProcess &process, const QByteArray &start, const QDeadlineTimer &deadline)
{
    process.setReadChannel(QProcess::StandardError);
    QByteArray lines;
    while (!lines.startsWith(start) && !lines.contains('\n' + start)) {
        if (process.state() != QProcess::Running || deadline.hasExpired())
            return false;
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
        lines += process.readAllStandardError();
    }
    return true;
}

} // namespace

class TestKRBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void signalStopsTheRun_data();
    void signalStopsTheRun();

private:
    QTemporaryDir m_dir;
    QStringList m_inputs;
    QImage m_picture;
};

void TestKRBatch::initTestCase()
{
    krtest::takeDefaultQuitSignals();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("in")));
    const QString first = m_dir.filePath("in/p001.jpg");
    QVERIFY(noise(inputSize).save(first, "JPEG", 95));
    m_picture = QImage(first).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!m_picture.isNull());
    m_inputs << first;
    for (int file = 2; file <= inputCount; ++file) {
        m_inputs << m_dir.filePath(QString::asprintf("in/p%03d.jpg", file));
        QVERIFY(QFile::copy(first, m_inputs.last()));
    }
}

void TestKRBatch::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QProcess::ProcessChannel>("channel");
    QTest::addColumn<QByteArray>("text");
    const QByteArray usage = "usage: krbatch ";
    QTest::newRow("--help") << QStringList { "--help" } << 0 << QProcess::StandardOutput << usage;
    QTest::newRow("-h among other options") << QStringList { "--threads", "2", "-h", "--bogus" }
                                            << 0 << QProcess::StandardOutput << usage;
    QTest::newRow("bad option") << QStringList { "--bogus" } << 2 << QProcess::StandardError
                                << QByteArray("krbatch: bad option: --bogus\n" + usage);
}

// The usage, with the numbers that "--set format=" takes, goes to one stream only.
void TestKRBatch::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QProcess::ProcessChannel, channel);
    QFETCH(QByteArray, text);
    QProcess batch;
    batch.start(QStringLiteral(KR_KRBATCH), arguments);
    QVERIFY(batch.waitForFinished(timeout));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), exitCode);
    // Qt may warn on stderr too, so the texts are looked for rather than compared whole.
    const QByteArray printed = batch.readAllStandardOutput();
    const QByteArray told = batch.readAllStandardError();
    const bool onOutput = channel == QProcess::StandardOutput;
    const QByteArray &answer = onOutput ? printed : told;
    QVERIFY2(answer.contains(text), answer);
    QVERIFY2(answer.contains("0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 WebP"), answer);
    QVERIFY(!(onOutput ? told : printed).contains("usage"));
}

void TestKRBatch::signalStopsTheRun_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The signal comes while the run is held by a pipe; the pipe lets it go once krbatch has read it.
void TestKRBatch::signalStopsTheRun()
{
    QFETCH(int, signalNumber);
    const QString out = m_dir.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(out + "-pipe"));
    QVERIFY(QDir().mkpath(out));
    QStringList inputs = m_inputs;
    inputs[pipeIndex] = out + "-pipe/" + QFileInfo(m_inputs.at(pipeIndex)).fileName();
    QVERIFY(krtest::makePipe(inputs.at(pipeIndex)));
    const QString replacement = out + "-pipe/replacement.jpg";
    QVERIFY(QFile::copy(m_inputs.at(pipeIndex), replacement));
    krtest::PipeWriter writer(inputs.at(pipeIndex));
    QProcess batch;
    batch.start(QStringLiteral(KR_KRBATCH),
                QStringList { "--threads", "4", "--set", "format=1", "--out", out } + inputs);
    QVERIFY(batch.waitForStarted(timeout));
    const QDeadlineTimer deadline(timeout);
    while (batch.state() == QProcess::Running && (visibleFiles(out).isEmpty() || !writer.open())
           && !deadline.hasExpired())
        batch.waitForFinished(5);
    QVERIFY(writer.open());
    QVERIFY(batch.state() == QProcess::Running);
    QCOMPARE(::kill(pid_t(batch.processId()), signalNumber), 0);
    QVERIFY(waitForErrorLine(batch, "krbatch: stopping on signal", deadline));
    QVERIFY(writer.replaceAndClose(replacement));
    QVERIFY(batch.waitForFinished(timeout));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), 128 + signalNumber);

    const QStringList outputs = visibleFiles(out);
    QCOMPARE(everything(out), outputs);
    QVERIFY(outputs.size() <= pipeIndex);
    // Placed in file order: the first files of the list, each whole.
    for (int file = 0; file < outputs.size(); ++file) {
        QCOMPARE(outputs.at(file), QFileInfo(m_inputs.at(file)).completeBaseName() + ".png");
        QImageReader reader(out + '/' + outputs.at(file));
        const QImage written = reader.read();
        QVERIFY2(!written.isNull(), qPrintable(outputs.at(file) + ": " + reader.errorString()));
        QVERIFY(written.convertToFormat(QImage::Format_RGB32) == m_picture);
    }
}

KR_TEST_MAIN(TestKRBatch)
#include "tst_krbatch.moc"
