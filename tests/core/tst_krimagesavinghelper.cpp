#include "krtestmain.h"

#include "filesizelimit.h"
#include "krimagesavinghelper.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

class TestKRImageSavingHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formatFollowsSuffix_data();
    void formatFollowsSuffix();
    void authorIsWritten();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void failedWriteRemovesPartialFile();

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

void TestKRImageSavingHelper::failedWriteRemovesPartialFile()
{
    QImage noise(200, 200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    const QString path = m_dir->filePath("full.png");
    {
        const FileSizeLimit limit(4096);
        QVERIFY(!KRImageSavingHelper().save(noise, path));
    }
    QVERIFY(!QFileInfo::exists(path));
}

KR_TEST_MAIN(TestKRImageSavingHelper)
#include "tst_krimagesavinghelper.moc"
