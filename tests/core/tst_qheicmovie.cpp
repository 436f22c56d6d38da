/*
 * Exercises QHEICMovie against a three-frame HEIC file that initTestCase writes once into m_dir
 * and that every other test reads through m_threeImages. The frames differ in size, so a frame's
 * rectangle and image size show which frame is current. The tests check that stepping wraps from
 * the last frame to the first, and that jumps outside 0..2 fail and keep the current frame. They
 * check that delay and loop count stay 100 and -1 before and after loading, and that unreadable
 * inputs leave an empty, invalid movie. Copies, whether made by constructor or through QMetaType,
 * come out unloaded while the original keeps its frames.
 */
#include "krtestmain.h"

#include "heifwriter.h"
#include "krtestfiles.h"
#include "qheicmovie.h"

#include <QTemporaryDir>

namespace {

// Three distinct sizes, so a frame is identified by its size alone; entry i is the expected size
// of frame i.
const QVector<QSize> threeSizes = { { 64, 48 }, { 32, 32 }, { 48, 64 } };

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestQHEICMovie : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesWalkAndWrap();
    void jumpsOutsideAreRefused();
    void delayAndLoopAreFixed();
    void unreadableFilesGiveInvalidSource_data();
    void unreadableFilesGiveInvalidSource();
    void copyIsUnloaded();

private:
    QTemporaryDir m_dir;
    QString m_threeImages;
};

void TestQHEICMovie::initTestCase()
{
    const QByteArray bytes
        = HeifWriter::heicFile({ filled(threeSizes[0], Qt::red), filled(threeSizes[1], Qt::green),
                                 filled(threeSizes[2], Qt::blue) },
                               1);
    QVERIFY(!bytes.isEmpty());
    m_threeImages = krtest::writeFile(m_dir.filePath("three.heic"), bytes);
}

void TestQHEICMovie::framesWalkAndWrap()
{
    QHEICMovie movie;
    QVERIFY(movie.load(m_threeImages));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), 3);
    QVERIFY(movie.jumpToFrame(0));
    // Four steps over three frames: after frame 2 the next jump must land on frame 0, and the jump
    // out of that last frame 0 must succeed too.
    for (int frame : { 0, 1, 2, 0 }) {
        QCOMPARE(movie.currentFrameNumber(), frame);
        QCOMPARE(movie.frameRect(), QRect(QPoint(0, 0), threeSizes[frame]));
        QCOMPARE(movie.currentImage().size(), threeSizes[frame]);
        QCOMPARE(movie.currentPixmap().size(), threeSizes[frame]);
        QVERIFY(movie.jumpToNextFrame());
    }
}

void TestQHEICMovie::jumpsOutsideAreRefused()
{
    QHEICMovie movie;
    QVERIFY(movie.load(m_threeImages));
    QVERIFY(movie.jumpToFrame(2));
    // Index 3 is one past the last frame; neither it nor -1 may move the movie off frame 2.
    QVERIFY(!movie.jumpToFrame(3));
    QVERIFY(!movie.jumpToFrame(-1));
    QCOMPARE(movie.currentFrameNumber(), 2);
    QCOMPARE(movie.currentImage().size(), threeSizes[2]);
}

void TestQHEICMovie::delayAndLoopAreFixed()
{
    QHEICMovie movie;
    QCOMPARE(movie.nextFrameDelay(), 100);
    QCOMPARE(movie.loopCount(), -1);
    QVERIFY(movie.load(m_threeImages));
    QCOMPARE(movie.nextFrameDelay(), 100);
    QCOMPARE(movie.loopCount(), -1);
}

void TestQHEICMovie::unreadableFilesGiveInvalidSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QFile three(m_threeImages);
    QVERIFY(three.open(QIODevice::ReadOnly));
    const QByteArray whole = three.readAll();
    QTest::newRow("text") << "words.heic" << QByteArray("no picture here");
    QTest::newRow("header only") << "cut.heic" << whole.left(40);
    // An empty name writes nothing, so the test loads a path in m_dir that was never created.
    QTest::newRow("missing") << "" << QByteArray();
    // libheif 1.15 reads it, then ends the process when the image is decoded.
    QTest::newRow("derived image naming a missing item")
        << "derived.heic"
        << krtest::readFile(QFINDTESTDATA("heif/derived-image-missing-reference.heic"));
    // A WebP file under a .webp name, handed to the HEIC movie anyway.
    QTest::newRow("canvas beyond the pixel limit")
        << "canvas.webp" << krtest::readFile(QFINDTESTDATA("webp-canvas-beyond-pixel-limit.webp"));
}

void TestQHEICMovie::unreadableFilesGiveInvalidSource()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = name.isEmpty() ? m_dir.filePath("gone.heic")
                                        : krtest::writeFile(m_dir.filePath(name), bytes);
    QHEICMovie movie;
    QVERIFY(!movie.load(path));
    QVERIFY(!movie.isValid());
    QCOMPARE(movie.frameCount(), 0);
    // Even with nothing loaded, the current frame number reads 0 rather than an error value.
    QCOMPARE(movie.currentFrameNumber(), 0);
    QVERIFY(movie.frameRect().isNull());
    QVERIFY(movie.currentImage().isNull());
    QVERIFY(movie.currentPixmap().isNull());
    QVERIFY(!movie.jumpToFrame(0));
    QVERIFY(!movie.jumpToNextFrame());
}

void TestQHEICMovie::copyIsUnloaded()
{
    QHEICMovie loaded;
    QCOMPARE(loaded.lastErrorString(), QString());
    QVERIFY(loaded.load(m_threeImages));
    const QHEICMovie copy(loaded);
    QVERIFY(!copy.isValid());

    const int type = qRegisterMetaType<QHEICMovie>("QHEICMovie");
    QCOMPARE(QMetaType::type("QHEICMovie"), type);
    // QMetaType::create with a source goes through the copy constructor, so the created movie must
    // be unloaded too; afterwards the original still holds its three frames.
    void *created = QMetaType::create(type, &loaded);
    QVERIFY(!static_cast<QHEICMovie *>(created)->isValid());
    QMetaType::destroy(type, created);
    QCOMPARE(loaded.frameCount(), 3);
}

KR_TEST_MAIN(TestQHEICMovie)
#include "tst_qheicmovie.moc"
