#include "krtestmain.h"

#include "krframereader.h"
#include "krimageutils.h"
#include "krtestfiles.h"

#include <QImageWriter>
#include <QTemporaryDir>

class TestKRFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void everyWritableFormatReads_data();
    void everyWritableFormatReads();
    void refusedCanvasIsNeverLaidOut();
    void headerCanvas_data();
    void headerCanvas();
    void keptMemoryOfALargeImageIsGivenBack_data();
    void keptMemoryOfALargeImageIsGivenBack();
};

void TestKRFrameReader::everyWritableFormatReads_data()
{
    QTest::addColumn<QByteArray>("format");
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        QTest::newRow(format.constData()) << format;
}

// Whatever Qt writes, the batch and the export read as Qt's own reader does: a reader that loses
// its place while counting (ICO) must not turn a sound file away.
void TestKRFrameReader::everyWritableFormatReads()
{
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture." + QString::fromLatin1(format));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(QImageWriter(path, format).write(picture));
    const QImage expected(path);
    QVERIFY(!expected.isNull());
    KRFrameReader reader(path);
    QVERIFY(reader.canRead());
    KRFrameReader::Memory memory;
    QCOMPARE(reader.readFirstFrame(memory).convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

// Refused on the canvas its header declares (6815760 x 119). Asking Qt's WebP reader anything
// more would lay that canvas out, 3 GB, before the read fails: a refused file tells no size.
void TestKRFrameReader::refusedCanvasIsNeverLaidOut()
{
    KRFrameReader reader(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY(reader.storedSize().isEmpty());
    KRFrameReader::Memory memory;
    QVERIFY(reader.readFirstFrame(memory).isNull());
    QVERIFY(reader.readFrame(2).isNull());
}

void TestKRFrameReader::headerCanvas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("canvas");
    // Qt's reader lays out 8192 x 29798 pixels for this file, whose frame says 8192 x 769.
    const QByteArray bigScreen = QByteArray::fromBase64("AAD///8JACBmdHkA/yz+/wEDAYMAAAAANGY=");
    const QByteArray gif("GIF89a\x80\x00\x40\x00\x00\x00\x00", 13);
    const QByteArray webp
        = krtest::readFile(QFINDTESTDATA("../webp-canvas-beyond-pixel-limit.webp"));
    QTest::newRow("named .gif, no signature") << "a.gif" << bigScreen << QSize(8192, 29798);
    QTest::newRow("named .GIF") << "a.GIF" << bigScreen << QSize(8192, 29798);
    QTest::newRow("a GIF by its signature") << "a.png" << gif << QSize(128, 64);
    QTest::newRow("a WebP") << "a.webp" << webp << QSize(6815760, 119);
    QTest::newRow("another file") << "a.png" << bigScreen << QSize();
    QTest::newRow("short") << "a.gif" << QByteArray("GIF89a\x80") << QSize();
}

// The canvas a GIF's or WebP's header declares, read without asking Qt's reader anything.
void TestKRFrameReader::headerCanvas()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, canvas);
    QTemporaryDir dir;
    QCOMPARE(KRImageUtils::headerCanvas(krtest::writeFile(dir.filePath(name), bytes)), canvas);
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<bool>("kept");
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << true;
    QTest::newRow("a 16000 x 16000 scan") << QSize(16000, 16000) << false;
}

void TestKRFrameReader::keptMemoryOfALargeImageIsGivenBack()
{
    QFETCH(QSize, photo);
    QFETCH(bool, kept);
    KRFrameReader::Memory memory;
    memory.size = qsizetype(photo.width()) * photo.height() * 4;
    memory.bytes.reset(static_cast<uchar *>(std::malloc(memory.size)));
    QVERIFY(memory.bytes);
    memory.trim();
    QCOMPARE(bool(memory.bytes), kept);
    QCOMPARE(memory.size, kept ? qsizetype(photo.width()) * photo.height() * 4 : 0);
}

KR_TEST_MAIN(TestKRFrameReader)
#include "tst_krframereader.moc"
