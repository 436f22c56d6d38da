/*
 * Checks QRawPlugin the same way: each row names a format, a device mode and its bytes, and
 * expects CanRead or nothing, never CanWrite. The DNG content comes from DngWriter, so recognition
 * by content is tried on a real file. The other tests look at the handler that create returns and
 * at the formats and MIME types that Qt's reader lists.
 */
#include "krtestmain.h"

#include "dngwriter.h"
#include "qrawplugin.h"

#include <QBuffer>
#include <QImageReader>

class TestQRawPlugin : public QObject
{
    Q_OBJECT

private slots:
    void capabilities_data();
    void capabilities();
    void createdHandlerHasDeviceAndFormat();
    void registeredWithQt();
};

void TestQRawPlugin::capabilities_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("canRead");
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // A 32 x 24 grey picture, orientation 1, with no preview.
    const QByteArray dng = DngWriter::dngFile({ picture, 1, DngWriter::Preview::None, {} });
    const QByteArray text("just some words, no picture");
    // With no device, the format name alone decides.
    for (const char *suffix : { "crw", "cr2", "cr3", "arw", "sr2", "srf", "nef", "orf", "dng" })
        QTest::newRow(suffix) << QByteArray(suffix) << "none" << QByteArray() << true;
    QTest::newRow("tif") << QByteArray("tif") << "none" << QByteArray() << true;
    QTest::newRow("tiff") << QByteArray("tiff") << "none" << QByteArray() << true;
    QTest::newRow("CR2 in upper case") << QByteArray("CR2") << "none" << QByteArray() << false;
    // Built with an explicit length so the NUL and what follows stay in the name; the row still
    // expects CanRead.
    QTest::newRow("text after a NUL")
        << QByteArray("cr2\0xyz", 7) << "none" << QByteArray() << true;
    // A named raw format is accepted without looking at the bytes.
    QTest::newRow("cr2 whatever the content") << QByteArray("cr2") << "read" << text << true;
    QTest::newRow("png") << QByteArray("png") << "read" << dng << false;
    QTest::newRow("no format, DNG content") << QByteArray() << "read" << dng << true;
    QTest::newRow("no format, text") << QByteArray() << "read" << text << false;
    QTest::newRow("no format, no device") << QByteArray() << "none" << QByteArray() << false;
    // A write-only device holding a DNG still gives nothing.
    QTest::newRow("no format, unreadable") << QByteArray() << "write" << dng << false;
}

void TestQRawPlugin::capabilities()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, device);
    QFETCH(QByteArray, content);
    QFETCH(bool, canRead);
    QBuffer buffer(&content);
    // Any mode other than "read" opens the buffer write-only.
    if (device != "none")
        buffer.open(device == "read" ? QIODevice::ReadOnly : QIODevice::WriteOnly);
    QRawPlugin plugin;
    const auto capabilities = plugin.capabilities(device == "none" ? nullptr : &buffer, format);
    // An empty Capabilities() stands for refusal.
    QCOMPARE(capabilities, canRead ? QImageIOPlugin::CanRead : QImageIOPlugin::Capabilities());
}

void TestQRawPlugin::createdHandlerHasDeviceAndFormat()
{
    QBuffer buffer;
    QRawPlugin plugin;
    const std::unique_ptr<QImageIOHandler> handler(plugin.create(&buffer, "nef"));
    QCOMPARE(handler->device(), &buffer);
    QCOMPARE(handler->format(), QByteArray("nef"));
}

void TestQRawPlugin::registeredWithQt()
{
    for (const QByteArray format :
         { "crw", "cr2", "cr3", "arw", "sr2", "srf", "orf", "nef", "dng" })
        QVERIFY2(QImageReader::supportedImageFormats().contains(format), format);
    QVERIFY(QImageReader::supportedMimeTypes().contains("image/x-adobe-dng"));
    QVERIFY(QImageReader::supportedMimeTypes().contains("image/x-canon-cr2"));
}

KR_TEST_MAIN(TestQRawPlugin)
#include "tst_qrawplugin.moc"
