#pragma once

#include <QSize>

class QByteArray;
class QIODevice;

// Image sizes that a file's headers declare where Qt's reader tells none before decoding: its
// MNG and ICNS readers lay out whatever the file asks for, and only then can it be refused.
namespace KRImageHeaders {

// The frame an MNG's header chunk (MHDR) declares, from the file's first bytes; Qt's reader
// decodes onto a canvas of that size. Unknown for any other file.
QSize mngFrame(const QByteArray &head);

// What one entry of an ICNS file may decode to, from its type and its first bytes: the size a
// PNG's header declares, else the fixed size of an icon type; empty for an entry that holds no
// image; unknown for a JPEG 2000 payload or a type not listed here.
QSize icnsEntryImage(const QByteArray &type, const QByteArray &payloadHead);

// The largest image of the ICNS file on the device, read from its start: Qt's reader may decode
// any entry of it. An entry over the pixel budget whatever else the file holds; otherwise unknown
// when one entry is, or when the entries do not fill the file as their lengths and its table of
// contents say.
QSize icnsLargestImage(QIODevice &device);

} // namespace KRImageHeaders
