/*
 * Exercises QStdMovie, which loads a file by path and format name and steps through its frames.
 * Generated GIF and WebP files check defaults, wrapping, and the reported frame rectangle and
 * delay. A truncated GIF loads as valid but gives no image and sets an error string, while a WebP
 * whose canvas passes the pixel limit is refused outright. Copies come out unloaded. Each file of
 * the test corpus is then compared frame by frame, after premultiplication, with what QImageReader
 * decodes from the same file.
 */
#include "krtestmain.h"

#include "imagebytes.h"
#include "krtestcorpus.h"
#include "krtestfiles.h"
#include "qstdmovie.h"
#include "webpwriter.h"

#include <QImageReader>
#include <QTemporaryDir>

namespace {

// 20 x 10, the frame rectangle that webpFramesStepAndWrap expects back from the movie.
QImage filled(const QColor &colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A movie hands its frames out through a pixmap: compare in the pixmap's own format.
QImage premultiplied(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    void canvasBeyondThePixelLimitIsNotLoaded_data();
    void canvasBeyondThePixelLimitIsNotLoaded();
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
    // Before any load the loop count is 0; a loaded GIF below reports -1.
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
    // The generated GIF frames are 1 x 1; the first is red and the second blue, as checked below.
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
    // Four expected colours for three frames: the fourth step checks the wrap back to frame 0, red
    // again.
    const QVector<QRgb> colours = { 0xff0000, 0x00ff00, 0x0000ff, 0xff0000 };
    for (int step = 0; step < colours.size(); ++step) {
        QCOMPARE(movie.currentFrameNumber(), step % 3);
        // Masking with 0xffffff drops the alpha byte so only the colour is compared.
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

void TestQStdMovie::canvasBeyondThePixelLimitIsNotLoaded_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("whole file") << 162;
    // The header alone declares the canvas. Qt's reader cannot lay this one out and tells no size,
    // so only the header itself shows it.
    QTest::newRow("header alone") << 30;
}

// QMovie would decode the declared 6815760 x 119 canvas of these 162 bytes; the viewer refuses an
// invalid source, so nothing is shown.
void TestQStdMovie::canvasBeyondThePixelLimitIsNotLoaded()
{
    QFETCH(int, bytes);
    const QByteArray file
        = krtest::readFile(QFINDTESTDATA("webp-canvas-beyond-pixel-limit.webp")).left(bytes);
    QStdMovie movie;
    // load itself returns false here, and the movie keeps no frames.
    QVERIFY(!movie.load(krtest::writeFile(m_dir.filePath("canvas.webp"), file), "webp"));
    QVERIFY(!movie.isValid());
    QCOMPARE(movie.frameCount(), 0);
    QVERIFY(movie.currentImage().isNull());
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
    // create with a source goes through the copy constructor, so the created movie must be
    // unloaded as well; the original's two frames survive its destruction.
    void *created = QMetaType::create(type, &loaded);
    QVERIFY(!static_cast<QStdMovie *>(created)->isValid());
    QMetaType::destroy(type, created);
    QCOMPARE(loaded.frameCount(), 2);
}

void TestQStdMovie::corpusAnimationsStep_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("intact");
    KR_CORPUS_FOLDER(corpus, "");
    // Files from the corrupt folder are marked not intact and are only checked for frame size.
    for (const QString folder : { "gif", "webp", "corrupt" }) {
        const QFileInfoList files
            = QDir(corpus.filePath(folder)).entryInfoList({ "*.gif", "*.webp" }, QDir::Files);
        for (const QFileInfo &info : files) {
            QTest::newRow(qPrintable(folder + "/" + info.fileName()))
                << info.filePath() << info.suffix().toLatin1() << (folder != "corrupt");
        }
    }
}

// Stepping gives the frames a reader of the file reads, in order, each of the movie's frame
// size, up to the last; a jump back to the first frame shows it again. Damaged files may end
// early or hold nothing, but every frame they do give has the movie's frame size.
void TestQStdMovie::corpusAnimationsStep()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(bool, intact);
    QStdMovie movie;
    QVERIFY(movie.load(path, format));
    QVERIFY(movie.isValid());
    QImageReader reader(path, format);
    const int frames = reader.imageCount();
    QCOMPARE(movie.frameCount(), frames);
    if (!intact) {
        // Bounds the walk at 50 steps even when frameCount reports more.
        for (int step = 0; step < qMin(frames, 50); ++step) {
            const QImage image = movie.currentImage();
            // A damaged file may give a null image, but any image it does give must match the
            // frame rectangle.
            QVERIFY(image.isNull() || image.size() == movie.frameRect().size());
            if (!movie.jumpToNextFrame())
                break;
        }
        return;
    }
    QVERIFY(frames > 0);
    QImage first;
    for (int frame = 0; frame < frames; ++frame) {
        // Frame 0 is current right after load, so the first jump comes only before frame 1.
        if (frame > 0)
            QVERIFY(movie.jumpToNextFrame());
        const QImage expected = reader.read();
        QVERIFY(!expected.isNull());
        QCOMPARE(movie.currentFrameNumber(), frame);
        // Reader and movie images are brought to the same premultiplied format before comparing.
        const QImage image = premultiplied(movie.currentImage());
        QCOMPARE(image.size(), movie.frameRect().size());
        // On a mismatch the failing frame number is printed.
        QVERIFY2(image == premultiplied(expected), qPrintable(QString::number(frame)));
        if (frame == 0)
            first = image;
    }
    // After the last frame, a jump back to 0 must show the same pixels as the first pass.
    QVERIFY(movie.jumpToFrame(0));
    QCOMPARE(movie.currentFrameNumber(), 0);
    QCOMPARE(premultiplied(movie.currentImage()), first);
}

KR_TEST_MAIN(TestQStdMovie)
#include "tst_qstdmovie.moc"
