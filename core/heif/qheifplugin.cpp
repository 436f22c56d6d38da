/*
 * Tells Qt's image I/O which four HEIF format names it serves and what it can do on a given
 * device, then creates one QHeifHandler per request, bound to that device and format.
 */
#include "qheifplugin.h"

#include "qheifhandler.h"

namespace {

// Reading needs a readable device whose brand checkBrand() recognises; writing needs only a
// writable device, whatever it already holds.
QImageIOPlugin::Capabilities deviceCapabilities(QIODevice *device)
{
    QImageIOPlugin::Capabilities capabilities;
    if (device->isReadable() && !QHeifHandler::checkBrand(device).isEmpty())
        capabilities |= QImageIOPlugin::CanRead;
    if (device->isWritable())
        capabilities |= QImageIOPlugin::CanWrite;
    return capabilities;
}

} // namespace

QImageIOPlugin::Capabilities QHeifPlugin::capabilities(QIODevice *device,
                                                       const QByteArray &format) const
{
    static const QList<QByteArray> keys = { "heic", "heics", "heif", "heifs" };
    if (keys.contains(format))
        return device ? deviceCapabilities(device) : (CanRead | CanWrite);
    if (format.isEmpty() && device)
        return deviceCapabilities(device);
    return {};
}

QImageIOHandler *QHeifPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new QHeifHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}
