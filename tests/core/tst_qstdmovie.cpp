#include "krtestmain.h"

#include "imagebytes.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "qstdmovie.h"
#include "webpwriter.h"

#include <QTemporaryDir>

namespace {

QImage filled(const QColor &colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestQStdMovie : public QObject
{
    Q_OBJECT

private slots:
    void defaultsBeforeLoad();
    void gifLoopingOnceStillLoopsForever();
    void webpFramesStepAndWrap();
    void damagedFileIsValidButEmpty();
    void copyIsUnloaded();
    void corpusAnimationsStep_data();
    void corpusAnimationsStep();

private:
    QTemporaryDir m_dir;
};

void TestQStdMovie::defaultsBeforeLoad()
{
    QStdMovie movie;
    QVERIFY(!movie.isValid());
    QCOMPARE(movie.nextFrameDelay(), 100);
    QCOMPARE(movie.loopCount(), 0);
    QCOMPARE(movie.frameCount(), 0);
    QCOMPARE(movie.currentFrameNumber(), 0);
    QVERIFY(movie.frameRect().isNull());
    QVERIFY(movie.currentImage().isNull());
    QVERIFY(movie.currentPixmap().isNull());
    QVERIFY(!movie.jumpToFrame(0));
    QVERIFY(!movie.jumpToNextFrame());
    QCOMPARE(movie.lastErrorString(), QString());
}

void TestQStdMovie::gifLoopingOnceStillLoopsForever()
{
    QStdMovie movie;
    QVERIFY(
        movie.load(krtest::writeFile(m_dir.filePath("once.gif"), ImageBytes::gif(3, 1)), "gif"));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.loopCount(), -1);
    QCOMPARE(movie.frameCount(), 3);
    QCOMPARE(movie.currentFrameNumber(), 0);
    QCOMPARE(movie.frameRect(), QRect(0, 0, 1, 1));
    // QMovie takes the time spent decoding off the file's 100 ms.
    QVERIFY(movie.nextFrameDelay() <= 100);
    QCOMPARE(movie.currentImage().pixel(0, 0), qRgb(255, 0, 0));
    QVERIFY(movie.jumpToNextFrame());
    QCOMPARE(movie.currentFrameNumber(), 1);
    QCOMPARE(movie.currentPixmap().toImage().pixel(0, 0), qRgb(0, 0, 255));
}

void TestQStdMovie::webpFramesStepAndWrap()
{
    const QByteArray webp
        = WebpWriter::animatedWebp({ filled(Qt::red), filled(Qt::green), filled(Qt::blue) }, 80);
    QStdMovie movie;
    QVERIFY(movie.load(krtest::writeFile(m_dir.filePath("three.webp"), webp), "webp"));
    QCOMPARE(movie.frameCount(), 3);
    QCOMPARE(movie.frameRect(), QRect(0, 0, 20, 10));
    QVERIFY(movie.nextFrameDelay() <= 80);
    const QVector<QRgb> colours = { 0xff0000, 0x00ff00, 0x0000ff, 0xff0000 };
    for (int step = 0; step < colours.size(); ++step) {
        QCOMPARE(movie.currentFrameNumber(), step % 3);
        QCOMPARE(movie.currentImage().pixel(5, 5) & 0xffffff, colours[step]);
        QVERIFY(movie.jumpToNextFrame());
    }
}

void TestQStdMovie::damagedFileIsValidButEmpty()
{
    QStdMovie movie;
    QVERIFY(movie.load(
        krtest::writeFile(m_dir.filePath("broken.gif"), ImageBytes::gif(2, 0).left(20)), "gif"));
    QVERIFY(movie.isValid());
    QVERIFY(movie.currentImage().isNull());
    QVERIFY(!movie.lastErrorString().isEmpty());
}

void TestQStdMovie::copyIsUnloaded()
{
    QStdMovie loaded;
    QVERIFY(
        loaded.load(krtest::writeFile(m_dir.filePath("copied.gif"), ImageBytes::gif(2, 0)), "gif"));
    const QStdMovie copy(loaded);
    QVERIFY(!copy.isValid());
    QVERIFY(loaded.isValid());

    const int type = qRegisterMetaType<QStdMovie>("QStdMovie");
    QCOMPARE(QMetaType::type("QStdMovie"), type);
    void *created = QMetaType::create(type, &loaded);
    QVERIFY(!static_cast<QStdMovie *>(created)->isValid());
    QMetaType::destroy(type, created);
    QCOMPARE(loaded.frameCount(), 2);
}

void TestQStdMovie::corpusAnimationsStep_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    KR_CORPUS_FOLDER(corpus, "");
    for (const QString folder : { "gif", "webp", "corrupt" }) {
        const QFileInfoList files
            = QDir(corpus.filePath(folder)).entryInfoList({ "*.gif", "*.webp" }, QDir::Files);
        for (const QFileInfo &info : files) {
            QTest::newRow(qPrintable(folder + "/" + info.fileName()))
                << info.filePath() << info.suffix().toLatin1();
        }
    }
}

void TestQStdMovie::corpusAnimationsStep()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QStdMovie movie;
    QVERIFY(movie.load(path, format));
    const int frames = qMin(movie.frameCount(), 50);
    for (int frame = 0; frame < frames; ++frame) {
        movie.currentImage();
        movie.jumpToNextFrame();
    }
}

KR_TEST_MAIN(TestQStdMovie)
#include "tst_qstdmovie.moc"
