/*
 * Tests KRImageFile: what a new object knows about a PNG before any frame is read, that canRead()
 * keeps its first answer even after the file on disk changes, and that concurrent canRead() calls
 * on one object all agree. Every test writes its own file name into the one temporary folder, so
 * the tests do not disturb each other.
 */
#include "krtestmain.h"

#include "imagebytes.h"
#include "krimagefile.h"
#include "krtestfiles.h"

#include <QTemporaryDir>

#include <future>

namespace {

// A small valid PNG, so that only the format, not the picture, matters to these tests.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    return ImageBytes::encoded(image, "PNG");
}

} // namespace

class TestKRImageFile : public QObject
{
    Q_OBJECT

private slots:
    void startsIdentifiedWithDefaults();
    void firstAnswerOfCanReadIsKept_data();
    void firstAnswerOfCanReadIsKept();
    void canReadFromSeveralThreads();

private:
    QTemporaryDir m_dir;
};

void TestKRImageFile::startsIdentifiedWithDefaults()
{
    const QString path = m_dir.filePath("green.png");
    krtest::writeFile(path, pngBytes());
    const KRImageFile file(path);
    QCOMPARE(file.format(), QString("png"));
    QCOMPARE(file.type(), int(DocumentInfo::Still));
    QCOMPARE(file.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    // No frames have been counted yet, and the duration starts at 100.
    QCOMPARE(file.frameCount, 0);
    QCOMPARE(file.duration, 100);
}

void TestKRImageFile::firstAnswerOfCanReadIsKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("readable");
    QTest::newRow("readable, then garbage") << pngBytes() << QByteArray("garbage") << true;
    QTest::newRow("garbage, then readable") << QByteArray("garbage") << pngBytes() << false;
}

void TestKRImageFile::firstAnswerOfCanReadIsKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, readable);
    // The fixture is written, read, then overwritten under the same path without a new
    // KRImageFile.
    const QString path = m_dir.filePath("changing.png");
    krtest::writeFile(path, before);
    KRImageFile file(path);
    QCOMPARE(file.canRead(), readable);
    // The second answer must match the first, so the first one is held and the file is not probed
    // again.
    krtest::writeFile(path, after);
    QCOMPARE(file.canRead(), readable);
}

void TestKRImageFile::canReadFromSeveralThreads()
{
    const QString path = m_dir.filePath("shared.png");
    krtest::writeFile(path, pngBytes());
    KRImageFile file(path);
    std::vector<std::future<bool>> answers;
    // Four threads ask the same object at once, and each must get true however their calls
    // interleave.
    for (int i = 0; i < 4; ++i)
        answers.push_back(std::async(std::launch::async, [&file] { return file.canRead(); }));
    for (auto &answer : answers)
        QVERIFY(answer.get());
}

KR_TEST_MAIN(TestKRImageFile)
#include "tst_krimagefile.moc"
