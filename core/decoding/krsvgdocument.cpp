#include "krsvgdocument.h"

#include "krimagelimits.h"

#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <mutex>
#include <optional>

#include <zlib.h>

namespace KRSvgDocument {

namespace {

constexpr int chunkBytes = 1 << 16;
// Qt's reader holds the document whole, and its longest piece of text again in UTF-16 and as
// the stream reader copies it: five times a document that is one long comment (a 300 MB
// document peaks at 1.5 GB).
constexpr int parsedBytesPerByte = 5;

bool isCompressed(QIODevice &device)
{
    return device.peek(2) == QByteArray("\x1f\x8b", 2);
}

// The document a part at a time, inflated when it is compressed, so that a document that inflates
// past the budget is never held whole.
class DocumentParts
{
public:
    explicit DocumentParts(QIODevice &device)
        : m_device(device)
        , m_compressed(isCompressed(device))
    {
        // 32: a gzip or zlib header, whichever the data has.
        m_initialised = m_compressed && inflateInit2(&m_stream, MAX_WBITS + 32) == Z_OK;
        m_inflating = m_initialised;
    }
    ~DocumentParts()
    {
        if (m_initialised)
            inflateEnd(&m_stream);
    }
    DocumentParts(const DocumentParts &) = delete;
    DocumentParts &operator=(const DocumentParts &) = delete;

    // The next part; empty at the end, or where the data cannot be inflated.
    QByteArray next()
    {
        if (!m_compressed)
            return m_device.read(chunkBytes);
        return m_inflating ? inflateNext() : QByteArray();
    }

private:
    // Reads on until some of the document comes out, the data ends or cannot be inflated. Like
    // Qt's reader, a gzip member that ends is followed by the next one the file holds.
    QByteArray inflateNext()
    {
        QByteArray part(chunkBytes, Qt::Uninitialized);
        m_stream.next_out = reinterpret_cast<Bytef *>(part.data());
        m_stream.avail_out = chunkBytes;
        while (m_inflating && m_stream.avail_out == uInt(chunkBytes)) {
            if (m_stream.avail_in == 0 && !readInput())
                break;
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                m_inflating = inflateReset(&m_stream) == Z_OK;
            else
                m_inflating = status == Z_OK || status == Z_BUF_ERROR;
        }
        part.resize(chunkBytes - int(m_stream.avail_out));
        return part;
    }

    bool readInput()
    {
        m_input = m_device.read(chunkBytes);
        m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
        m_stream.avail_in = uInt(m_input.size());
        m_inflating = !m_input.isEmpty();
        return m_inflating;
    }

    QIODevice &m_device;
    bool m_compressed;
    bool m_initialised = false;
    bool m_inflating = false;
    z_stream m_stream {};
    QByteArray m_input;
};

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

// The pictures of the document's <image> elements. Qt's reader parses without namespaces: a
// prefix never declared is no error to it, and its attributes are known by their written names.
void addPictures(QXmlStreamReader &xml, Contents &contents)
{
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name() != QLatin1String("image"))
            continue;
        const QStringRef reference = xml.attributes().value(QLatin1String("xlink:href"));
        if (!reference.isNull())
            addPicture(reference.toString(), contents);
    }
}

// Qt's stream reader expands an entity the document declares wherever it is named, up to this
// many characters each time: a few bytes naming one thousands of times make megabytes of text.
constexpr qint64 charactersAnEntityExpandsTo = 4096;

// Counts what naming the general entities a document declares expands to, read a part at a
// time: each name its entity's value, or the most Qt's reader expands where the value names
// another entity or stands in another file. Character references (&#xE9;) and the predefined
// entities (&amp;) never expand. A declaration or a reference that a part cuts is read whole with
// the next part.
class EntityReferences
{
public:
    void take(const QByteArray &part)
    {
        const QByteArray text = m_carried + part;
        // A name or value this long is cut by no real part; past it, the rest is read as it
        // stands.
        constexpr int longestCarried = 4096;
        const int carryFrom
            = std::max({ firstUnfinished(text), int(text.size()) - longestCarried, 0 });
        takeUpTo(text, carryFrom);
        m_carried = text.mid(carryFrom);
    }

    // In characters.
    qint64 finish()
    {
        takeUpTo(m_carried, m_carried.size());
        m_carried.clear();
        return m_expanded;
    }

private:
    struct Declaration
    {
        // Empty for a parameter entity ("%").
        QByteArray name;
        qint64 characters = 0;
        // Its value runs to the end of the text: counted at the most until it is read whole.
        bool cut = false;
    };

    static bool isNameEnd(char byte)
    {
        return byte == ';' || byte == '&' || byte == '<' || byte == '>' || byte == '"'
            || byte == '\'' || QChar::isSpace(uchar(byte));
    }

    // Where the name at starts ends; the text's size when it runs to the end.
    static int nameEnd(const QByteArray &text, int at)
    {
        while (at < text.size() && !isNameEnd(text.at(at)))
            ++at;
        return at;
    }

    static int pastSpaces(const QByteArray &text, int at)
    {
        while (at < text.size() && QChar::isSpace(uchar(text.at(at))))
            ++at;
        return at;
    }

    // What naming an entity of the value expands to, in characters: a character reference
    // counted as written, at least the one character it makes.
    static qint64 expandedCharacters(const QByteArray &value)
    {
        for (int at = value.indexOf('&'); at >= 0; at = value.indexOf('&', at + 1)) {
            if (at + 1 >= value.size() || value.at(at + 1) != '#')
                return charactersAnEntityExpandsTo;
        }
        return std::min<qint64>(value.size(), charactersAnEntityExpandsTo);
    }

    // The entity a declaration at declares; none where its name runs to the end of the text. A
    // value out of quotes stands in another file.
    static std::optional<Declaration> declaration(const QByteArray &text, int at)
    {
        at = pastSpaces(text, at + int(entityDeclaration.size()));
        if (at < text.size() && text.at(at) == '%')
            return Declaration();
        const int end = nameEnd(text, at);
        const int valueAt = pastSpaces(text, end);
        if (valueAt >= text.size())
            return std::nullopt;
        const char quote = text.at(valueAt);
        if (quote != '"' && quote != '\'')
            return Declaration { text.mid(at, end - at), charactersAnEntityExpandsTo };
        const int close = text.indexOf(quote, valueAt + 1);
        if (close < 0)
            return Declaration { text.mid(at, end - at), charactersAnEntityExpandsTo, true };
        return Declaration { text.mid(at, end - at),
                             expandedCharacters(text.mid(valueAt + 1, close - valueAt - 1)) };
    }

    // Where the last declaration or reference that the text cuts starts, or a cut beginning of
    // a declaration keyword; the text's size without one.
    static int firstUnfinished(const QByteArray &text)
    {
        int first = int(text.size()) - int(entityDeclaration.size()) + 1;
        const int reference = text.lastIndexOf('&');
        if (reference >= 0 && nameEnd(text, reference + 1) == text.size())
            first = std::min(first, reference);
        const int declared = text.lastIndexOf(entityDeclaration);
        const std::optional<Declaration> last
            = declared >= 0 ? declaration(text, declared) : std::nullopt;
        if (declared >= 0 && (!last || last->cut))
            first = std::min(first, declared);
        return first;
    }

    // The declarations and references that start before end. Declared twice, an entity counts
    // at the larger of its values.
    void takeUpTo(const QByteArray &text, int end)
    {
        for (int at = text.indexOf(entityDeclaration); at >= 0 && at < end;
             at = text.indexOf(entityDeclaration, at + 1)) {
            const std::optional<Declaration> declared = declaration(text, at);
            if (declared && !declared->name.isEmpty())
                m_declared.insert(declared->name,
                                  std::max(declared->characters, m_declared.value(declared->name)));
        }
        if (m_declared.isEmpty())
            return;
        for (int at = text.indexOf('&'); at >= 0 && at < end; at = text.indexOf('&', at + 1)) {
            const int nameStop = nameEnd(text, at + 1);
            if (nameStop < text.size() && text.at(nameStop) == ';')
                m_expanded += m_declared.value(text.mid(at + 1, nameStop - at - 1));
        }
    }

    static inline const QByteArray entityDeclaration { "<!ENTITY" };
    QHash<QByteArray, qint64> m_declared;
    QByteArray m_carried;
    qint64 m_expanded = 0;
};

// The document measured, read a part at a time from the device's start: its bytes, and what
// naming the entities it declares may expand to in UTF-16; -1 bytes when it cannot be read.
Contents measured(QIODevice &device)
{
    const Contents unreadable { -1, 0, {}, false };
    if (!device.seek(0))
        return unreadable;
    Contents document;
    EntityReferences references;
    DocumentParts parts(device);
    for (QByteArray part = parts.next();
         !part.isEmpty() && document.documentBytes <= KRImageLimits::maxDecodeBytes;
         part = parts.next()) {
        document.documentBytes += part.size();
        references.take(part);
    }
    document.expandedBytes = references.finish() * 2;
    return device.seek(0) ? document : unreadable;
}

} // namespace

// The document is measured before it is parsed, holding nothing: a small compressed file can
// inflate to gigabytes. It is parsed whole, as Qt's reader parses it (a stream reader given its
// data in parts reads a long piece of text again with every part), one document at a time, so
// that workers whose files wait for their reservations hold no more than one between them.
Contents contents(QIODevice &device)
{
    Contents contents = measured(device);
    if (contents.documentBytes < 0 || contents.parsedBytes() > KRImageLimits::maxDecodeBytes)
        return contents;
    static std::mutex parsing;
    const std::lock_guard lock(parsing);
    QByteArray document;
    DocumentParts parts(device);
    for (QByteArray part = parts.next(); !part.isEmpty(); part = parts.next())
        document += part;
    QXmlStreamReader xml(document);
    addPictures(xml, contents);
    return contents;
}

qint64 Contents::parsedBytes() const
{
    return documentBytes < 0 ? -1 : (documentBytes + expandedBytes) * parsedBytesPerByte;
}

} // namespace KRSvgDocument
