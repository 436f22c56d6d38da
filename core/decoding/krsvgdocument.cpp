#include "krsvgdocument.h"

#include "krimagelimits.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <zlib.h>

namespace KRSvgDocument {

namespace {

constexpr int inflateChunkBytes = 1 << 16;

bool isCompressed(QIODevice &device)
{
    return device.peek(2) == QByteArray("\x1f\x8b", 2);
}

// The document inflated, up to a byte past the decode budget: Qt's reader inflates it whole.
QByteArray inflated(const QByteArray &compressed)
{
    z_stream stream {};
    // 32: a gzip or zlib header, whichever the data has.
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray document;
    int status = Z_OK;
    while (status == Z_OK && document.size() <= KRImageLimits::maxDecodeBytes) {
        const int at = document.size();
        document.resize(at + inflateChunkBytes);
        stream.next_out = reinterpret_cast<Bytef *>(document.data() + at);
        stream.avail_out = inflateChunkBytes;
        status = inflate(&stream, Z_NO_FLUSH);
        document.resize(at + inflateChunkBytes - int(stream.avail_out));
    }
    inflateEnd(&stream);
    return document;
}

// Qt's reader takes an xlink:href that starts with "data" as inline data, the base64 after its
// last "base64," as the picture; anything else as a file name.
void addPicture(const QString &reference, Contents &contents)
{
    const QString trimmed = reference.trimmed();
    if (!trimmed.startsWith(QLatin1String("data"))) {
        contents.namesFile = true;
        return;
    }
    const QLatin1String marker("base64,");
    const int at = trimmed.lastIndexOf(marker);
    if (at >= 0)
        contents.embeddedImages.append(
            QByteArray::fromBase64(trimmed.mid(at + marker.size()).toLatin1()));
}

} // namespace

Contents contents(QIODevice &device)
{
    Contents contents;
    if (!device.seek(0))
        return contents;
    const bool compressed = isCompressed(device);
    const QByteArray read = device.readAll();
    const QByteArray document = compressed ? inflated(read) : read;
    contents.documentBytes = document.size();
    if (contents.documentBytes > KRImageLimits::maxDecodeBytes)
        return contents;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name() != QLatin1String("image"))
            continue;
        const QStringRef reference = xml.attributes().value(QLatin1String("xlink:href"));
        if (!reference.isNull())
            addPicture(reference.toString(), contents);
    }
    return contents;
}

} // namespace KRSvgDocument
