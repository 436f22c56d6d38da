/*
 * Checks QHeifPlugin's answers to Qt: the capabilities it reports for a format name and a device,
 * the handler it creates, and whether Qt's reader and writer list its formats. Each row of
 * capabilities_data names a format, a device mode, the bytes behind the device and the expected
 * flags. capabilities opens a QBuffer over those bytes in that mode, or passes no device for
 * "none", and requires the buffer's position to stay at zero.
 */
#include "krtestmain.h"

#include "qheifplugin.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

// A 24-byte ftyp box: its big-endian size field, 0x18, counts 4 bytes of size, the 8 of "ftypheic"
// and 12 zero bytes.
const QByteArray heicHeader = QByteArray("\0\0\0\x18", 4) + "ftypheic" + QByteArray(12, '\0');

} // namespace

class TestQHeifPlugin : public QObject
{
    Q_OBJECT

private slots:
    void capabilities_data();
    void capabilities();
    void createdHandlerHasDeviceAndFormat();
    void registeredWithQt();
};

void TestQHeifPlugin::capabilities_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    // Kept as ints so that rows can combine them with | and match the int column.
    const int read = QImageIOPlugin::CanRead;
    const int write = QImageIOPlugin::CanWrite;
    // The explicit length keeps the embedded NULs: 8 signature bytes, then a 4-byte chunk length
    // and a 4-byte chunk type.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    QTest::newRow("heic, no device")
        << QByteArray("heic") << "none" << QByteArray() << (read | write);
    QTest::newRow("heifs, no device")
        << QByteArray("heifs") << "none" << QByteArray() << (read | write);
    QTest::newRow("HEIC in upper case") << QByteArray("HEIC") << "none" << QByteArray() << 0;
    // A format name other than its own gets nothing, even over HEIF bytes.
    QTest::newRow("png") << QByteArray("png") << "read" << heicHeader << 0;
    QTest::newRow("no format, no device") << QByteArray() << "none" << QByteArray() << 0;
    QTest::newRow("heic, HEIF content") << QByteArray("heic") << "read" << heicHeader << read;
    QTest::newRow("heic, PNG content") << QByteArray("heic") << "read" << png << 0;
    QTest::newRow("no format, HEIF content") << QByteArray() << "read" << heicHeader << read;
    QTest::newRow("no format, PNG content") << QByteArray() << "read" << png << 0;
    // A write-only device yields write alone, with nothing to read.
    QTest::newRow("heic, writing") << QByteArray("heic") << "write" << QByteArray() << write;
    QTest::newRow("heif, read and write")
        << QByteArray("heif") << "readwrite" << heicHeader << (read | write);
}

void TestQHeifPlugin::capabilities()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, device);
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QBuffer buffer(&content);
    const QHash<QString, QIODevice::OpenMode> modes = { { "read", QIODevice::ReadOnly },
                                                        { "write", QIODevice::WriteOnly },
                                                        { "readwrite", QIODevice::ReadWrite } };
    // The "none" row is not in the map, so its buffer stays closed and no device is passed.
    if (modes.contains(device))
        buffer.open(modes.value(device));
    QHeifPlugin plugin;
    const auto capabilities = plugin.capabilities(device == "none" ? nullptr : &buffer, format);
    QCOMPARE(int(capabilities), expected);
    // Probing must not consume the bytes a reader will decode next.
    QCOMPARE(buffer.pos(), qint64(0));
}

void TestQHeifPlugin::createdHandlerHasDeviceAndFormat()
{
    QBuffer buffer;
    QHeifPlugin plugin;
    const std::unique_ptr<QImageIOHandler> handler(plugin.create(&buffer, "heif"));
    QCOMPARE(handler->device(), &buffer);
    QCOMPARE(handler->format(), QByteArray("heif"));
}

void TestQHeifPlugin::registeredWithQt()
{
    for (const QByteArray format : { "heic", "heif", "heics", "heifs" }) {
        QVERIFY2(QImageReader::supportedImageFormats().contains(format), format);
        QVERIFY2(QImageWriter::supportedImageFormats().contains(format), format);
    }
    for (const QByteArray type :
         { "image/heic", "image/heif", "image/heic-sequence", "image/heif-sequence" })
        QVERIFY2(QImageReader::supportedMimeTypes().contains(type), type);
}

KR_TEST_MAIN(TestQHeifPlugin)
#include "tst_qheifplugin.moc"
