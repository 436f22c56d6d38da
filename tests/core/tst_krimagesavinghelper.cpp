#include "krtestmain.h"

#include "filesizelimit.h"
#include "krimagesavinghelper.h"
#include "krtestfiles.h"
#include "krtestmemory.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// More than 16 colours: Qt's BMP writer keeps them 8-bit.
QVector<QRgb> greys(int count)
{
    QVector<QRgb> table;
    for (int i = 0; i < count; ++i)
        table.append(qRgb(i * 10, i * 10, i * 10));
    return table;
}

// A 61 x 16 picture made while new memory holds the pattern: the bytes that pad its rows to a
// multiple of four, and the unused bits of a 1-bit row, are left as that memory held them.
QImage madeWhileMemoryHolds(QImage::Format format, char pattern)
{
    const QSize size(61, 16);
    const qsizetype bytes = QImage(size, format).sizeInBytes();
    const krtest::MemoryHoldingPattern holding(size_t(bytes), pattern);
    QImage image(size, format);
    if (format == QImage::Format_Indexed8)
        image.setColorTable(greys(20));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (image.colorCount())
                image.setPixel(x, y, uint((x + y) % image.colorCount()));
            else
                image.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
        }
    return image;
}

} // namespace

class TestKRImageSavingHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formatFollowsSuffix_data();
    void formatFollowsSuffix();
    void authorIsWritten();
    void pngIsCompressedWhateverTheQuality_data();
    void pngIsCompressedWhateverTheQuality();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void holdsWhatItsWriterTakes_data();
    void holdsWhatItsWriterTakes();
    void refusedImageKeepsExistingFile();
    void failedWriteRemovesPartialFile_data();
    void failedWriteRemovesPartialFile();
    void paddingNeverReachesTheFile_data();
    void paddingNeverReachesTheFile();
    void indicesPastTheColourTableAreBlack_data();
    void indicesPastTheColourTableAreBlack();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKRImageSavingHelper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestKRImageSavingHelper::formatFollowsSuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << "a.png" << QByteArray("png");
    QTest::newRow("bmp ignores the quality") << "a.bmp" << QByteArray("bmp");
    QTest::newRow("webp still") << "a.webp" << QByteArray("webp");
}

void TestKRImageSavingHelper::formatFollowsSuffix()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir->filePath(fileName);
    QVERIFY(KRImageSavingHelper(QString(), 90).save(image, path));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(40, 30));
}

void TestKRImageSavingHelper::authorIsWritten()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = m_dir->filePath("author.png");
    QVERIFY(KRImageSavingHelper(QStringLiteral("Ana Ölund"), 90).save(image, path));
    QCOMPARE(QImageReader(path).text(QStringLiteral("Author")), QStringLiteral("Ana Ölund"));
}

void TestKRImageSavingHelper::pngIsCompressedWhateverTheQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::newRow("default JPEG quality") << 90;
    QTest::newRow("best JPEG quality") << 100;
    QTest::newRow("lowest JPEG quality") << 0;
}

// The quality belongs to JPEG and WebP; PNG is lossless, so it must neither store its pixels
// uncompressed nor change them.
void TestKRImageSavingHelper::pngIsCompressedWhateverTheQuality()
{
    QFETCH(int, quality);
    QImage photo(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 199, (x + y) % 256));
    const QString path = m_dir->filePath("photo.png");
    QVERIFY(KRImageSavingHelper(QString(), quality).save(photo, path));
    const qint64 rawSize = qint64(photo.width()) * photo.height() * 3;
    QVERIFY2(QFileInfo(path).size() < rawSize / 4,
             qPrintable(QString::number(QFileInfo(path).size())));
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), photo);
}

void TestKRImageSavingHelper::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("nullImage");
    QTest::newRow("missing folder") << "missing/a.png" << false;
    QTest::newRow("null image") << "null.png" << true;
}

void TestKRImageSavingHelper::failuresLeaveNoFile()
{
    QFETCH(QString, fileName);
    QFETCH(bool, nullImage);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = m_dir->filePath(fileName);
    QVERIFY(!KRImageSavingHelper().save(nullImage ? QImage() : image, path));
    QVERIFY(!QFileInfo::exists(path));
}

void TestKRImageSavingHelper::holdsWhatItsWriterTakes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("held");
    QTest::newRow("JPEG 65500 wide") << QSize(65500, 16) << "jpg" << true;
    QTest::newRow("JPEG 65501 wide") << QSize(65501, 16) << "jpg" << false;
    QTest::newRow("JPEG 65501 high") << QSize(16, 65501) << "JPEG" << false;
    QTest::newRow("WebP 16383 wide") << QSize(16383, 16) << "webp" << true;
    QTest::newRow("WebP 16384 wide") << QSize(16384, 16) << "webp" << false;
    QTest::newRow("WebP 16384 high") << QSize(16, 16384) << "webp" << false;
    QTest::newRow("PNG 65535 wide") << QSize(65535, 16) << "png" << true;
    QTest::newRow("BMP 65535 high") << QSize(16, 65535) << "bmp" << true;
}

// What the batch and the export know before decoding is what the writer does.
void TestKRImageSavingHelper::holdsWhatItsWriterTakes()
{
    QFETCH(QSize, size);
    QFETCH(QString, suffix);
    QFETCH(bool, held);
    QCOMPARE(KRImageSavingHelper::holds(size, suffix), held);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QCOMPARE(KRImageSavingHelper().save(image, m_dir->filePath("a." + suffix)), held);
}

// With overwrite on, an output that could not be made must not take the old file with it.
void TestKRImageSavingHelper::refusedImageKeepsExistingFile()
{
    const QString path = m_dir->filePath("kept.png");
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::blue);
    QVERIFY(old.save(path));
    QVERIFY(!KRImageSavingHelper().save(QImage(), path));
    QCOMPARE(QImage(path).pixel(4, 4), qRgb(0, 0, 255));
}

void TestKRImageSavingHelper::failedWriteRemovesPartialFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("limit");
    QTest::newRow("png beyond the write buffer") << "full.png" << 200 << 4096;
    // Small enough to sit in the file's buffer until it is flushed on close.
    QTest::newRow("png within the write buffer") << "small.png" << 40 << 1024;
    QTest::newRow("bmp within the write buffer") << "small.bmp" << 40 << 1024;
}

void TestKRImageSavingHelper::failedWriteRemovesPartialFile()
{
    QFETCH(QString, fileName);
    QFETCH(int, side);
    QFETCH(int, limit);
    QImage noise(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    const QString path = m_dir->filePath(fileName);
    {
        const FileSizeLimit sizeLimit { rlim_t(limit) };
        QVERIFY(!KRImageSavingHelper().save(noise, path));
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestKRImageSavingHelper::paddingNeverReachesTheFile_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QString>("fileName");
    // Qt's BMP writer copies 1- and 8-bit rows whole, padding included, and turns a grey image into
    // a palette image with its padding; its PNG writer copies 1-bit rows to their last byte.
    QTest::newRow("8-bit to BMP") << QImage::Format_Indexed8 << "a.bmp";
    QTest::newRow("grey to BMP") << QImage::Format_Grayscale8 << "a.bmp";
    QTest::newRow("1-bit to BMP") << QImage::Format_Mono << "a.bmp";
    QTest::newRow("1-bit to PNG") << QImage::Format_Mono << "a.png";
    QTest::newRow("1-bit, least significant bit first, to BMP")
        << QImage::Format_MonoLSB << "a.bmp";
    QTest::newRow("1-bit, least significant bit first, to PNG")
        << QImage::Format_MonoLSB << "a.png";
}

// The bytes of a file depend on the picture alone, not on what its memory held before.
void TestKRImageSavingHelper::paddingNeverReachesTheFile()
{
    QFETCH(QImage::Format, format);
    QFETCH(QString, fileName);
    QByteArray written[2];
    const char patterns[] = { '\x5a', '\xa5' };
    for (int i = 0; i < 2; ++i) {
        const QString path = m_dir->filePath(QString::number(i) + fileName);
        QVERIFY(KRImageSavingHelper().save(madeWhileMemoryHolds(format, patterns[i]), path));
        written[i] = krtest::readFile(path);
    }
    QCOMPARE(written[0], written[1]);
}

void TestKRImageSavingHelper::indicesPastTheColourTableAreBlack_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("jpg") << "a.jpg";
    QTest::newRow("png") << "a.png";
    QTest::newRow("bmp") << "a.bmp";
}

// Index 1 of a one-colour table, as a broken file may hold: opaque black, never what lies past
// the table's end in memory.
void TestKRImageSavingHelper::indicesPastTheColourTableAreBlack()
{
    QFETCH(QString, fileName);
    QImage image(32, 32, QImage::Format_Indexed8);
    image.setColorTable({ qRgb(255, 0, 0) });
    image.fill(1u);
    const QString path = m_dir->filePath(fileName);
    QVERIFY(KRImageSavingHelper().save(image, path));
    const QColor written = QImage(path).convertToFormat(QImage::Format_ARGB32).pixelColor(16, 16);
    QCOMPARE(written.alpha(), 255);
    QVERIFY2(written.red() < 8 && written.green() < 8 && written.blue() < 8,
             qPrintable(written.name()));
}

KR_TEST_MAIN(TestKRImageSavingHelper)
#include "tst_krimagesavinghelper.moc"
