/*
 * Provides an image plugin whose handler reads any device and reports a 16 x 16 size, yet throws
 * std::bad_alloc from read.
 */
#include "outofmemoryplugin.h"

#include <QSize>
#include <QVariant>

#include <new>

namespace {

class OutOfMemoryHandler : public QImageIOHandler
{
public:
    bool canRead() const override { return true; }
    bool read(QImage *) override { throw std::bad_alloc(); }
    // Answering Size lets a reader learn the dimensions before decoding, so the failure comes only
    // at read.
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override
    {
        return option == Size ? QVariant(QSize(16, 16)) : QVariant();
    }
};

} // namespace

QImageIOPlugin::Capabilities OutOfMemoryPlugin::capabilities(QIODevice *,
                                                             const QByteArray &format) const
{
    // Reading is offered for the format "krnomemory" alone.
    return format == "krnomemory" ? CanRead : Capabilities();
}

QImageIOHandler *OutOfMemoryPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new OutOfMemoryHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}
