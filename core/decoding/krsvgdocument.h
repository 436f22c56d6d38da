#pragma once

#include <QByteArray>
#include <QList>

class QIODevice;

// What Qt's SVG reader takes in when it parses a document, before it draws anything: the
// document itself (inflated, for a compressed one) and every picture an <image> element gives,
// which it decodes while it parses. A picture given by name would be read from that file, one
// of the user's own perhaps: such a document is refused, never drawn.
namespace KRSvgDocument {

struct Contents
{
    // The bytes of the document as parsed; past the decode budget once it inflates beyond it.
    qint64 documentBytes = 0;
    // The bytes of each picture given inline ("data:...;base64,...").
    QList<QByteArray> embeddedImages;
    // An <image> names a file.
    bool namesFile = false;
};

// The contents of the SVG or compressed SVG on the device, read from its start.
Contents contents(QIODevice &device);

} // namespace KRSvgDocument
