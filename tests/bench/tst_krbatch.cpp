// krbatch ended by a signal while it converts: the outputs already in place stay whole, every
// temporary file goes, and the exit status tells the run was stopped.
#include "krtestmain.h"
#include "krtestsignals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace {

// Enough files, each slow enough to write as PNG (noise), that the run is still going when
// the first output appears.
const int inputCount = 64;
const QSize inputSize(800, 600);
const int timeout = 120000;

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

} // namespace

class TestKRBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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

void TestKRBatch::signalStopsTheRun_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestKRBatch::signalStopsTheRun()
{
    QFETCH(int, signalNumber);
    const QString out = m_dir.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(out));
    QProcess batch;
    batch.start(QStringLiteral(KR_KRBATCH),
                QStringList { "--threads", "4", "--set", "format=1", "--out", out } + m_inputs);
    QVERIFY(batch.waitForStarted(timeout));
    const QDeadlineTimer deadline(timeout);
    while (batch.state() == QProcess::Running && visibleFiles(out).isEmpty()
           && !deadline.hasExpired())
        batch.waitForFinished(5);
    const bool signalled
        = batch.state() == QProcess::Running && ::kill(pid_t(batch.processId()), signalNumber) == 0;
    QVERIFY(batch.waitForFinished(timeout));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);

    const QStringList outputs = visibleFiles(out);
    QCOMPARE(everything(out), outputs);
    // Placed in file order: the first files of the list, each whole.
    for (int file = 0; file < outputs.size(); ++file) {
        QCOMPARE(outputs.at(file), QFileInfo(m_inputs.at(file)).completeBaseName() + ".png");
        QImageReader reader(out + '/' + outputs.at(file));
        const QImage written = reader.read();
        QVERIFY2(!written.isNull(), qPrintable(outputs.at(file) + ": " + reader.errorString()));
        QVERIFY(written.convertToFormat(QImage::Format_RGB32) == m_picture);
    }
    if (batch.exitCode() == 0) {
        // The run had ended before the signal was read: it is a whole run.
        QCOMPARE(outputs.size(), inputCount);
    } else {
        QVERIFY(signalled);
        QCOMPARE(batch.exitCode(), 128 + signalNumber);
    }
}

KR_TEST_MAIN(TestKRBatch)
#include "tst_krbatch.moc"
