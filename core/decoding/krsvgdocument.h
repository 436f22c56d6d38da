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
    // The bytes of the document as parsed (inflated), counted up to a part past the decode
    // budget; -1 when it cannot be read.
    qint64 documentBytes = 0;
    // What the general entities it declares may expand to where it names them, in UTF-16.
    qint64 expandedBytes = 0;
    // What Qt's reader holds for the document while it parses it; -1 when it cannot be read.
    qint64 parsedBytes() const;
    // The bytes of each picture given inline ("data:...;base64,...").
    QList<QByteArray> embeddedImages;
    // An <image> names a file.
    bool namesFile = false;
};

// The contents of the SVG or compressed SVG on the device, read from its start. A document
// Qt's reader could not parse within the decode budget is measured, not parsed: it has no
// pictures then.
Contents contents(QIODevice &device);

} // namespace KRSvgDocument
