/*
 * Tells Qt's image I/O when the camera-RAW reader applies and makes a RawIOHandler on the device.
 * A named format is matched by its name alone, and an unnamed one by whether LibRaw opens the
 * contents.
 */
#include "qrawplugin.h"

#include "rawiohandler.h"

QImageIOPlugin::Capabilities QRawPlugin::capabilities(QIODevice *device,
                                                      const QByteArray &format) const
{
    const QStringList rawSuffixes
        = { "crw", "cr2", "cr3", "arw", "sr2", "srf", "nef", "orf", "dng" };
    // The name ends at the first NUL, like a C string.
    const QString name = QString::fromLatin1(format.constData());
    if (rawSuffixes.contains(name) || name == QLatin1String("tif") || name == QLatin1String("tiff"))
        return CanRead;
    // Sequential devices are refused, and when LibRaw refuses the file the device's position is
    // put back.
    if (format.isEmpty() && device && device->isReadable() && RawIOHandler::probe(device))
        return CanRead;
    return {};
}

QImageIOHandler *QRawPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new RawIOHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}
