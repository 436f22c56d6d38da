#pragma once

#include <QImageIOPlugin>

// Reads every file named *.krnomemory as a 16 x 16 image whose decoding runs out of memory: its
// read throws std::bad_alloc, as operator new does when the system has no more to give. A test
// that links krtestoutofmemory imports it with Q_IMPORT_PLUGIN(OutOfMemoryPlugin).
class OutOfMemoryPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "outofmemoryplugin.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override;
};
