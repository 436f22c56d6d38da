/*
 * Identifies a file once, from its content rather than its name, when the record is built. detect
 * asks the MIME database to match on content and maps the result to a format string and a Still or
 * Animated type. PNG and WebP files are also checked for animation by reading their bytes.
 * readTransformation then reads the orientation through QImageReader, using that format. The
 * accessors forward to the QFileInfo, and a path that is not a file leaves type Unknown, format
 * empty and transformation 0.
 */
#include "documentinfo.h"

#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTextStream>

DocumentInfo::DocumentInfo(const QString &path)
    : m_fileInfo(path)
{
    // Directories and missing paths skip detection entirely, so m_type keeps its Unknown default.
    if (m_fileInfo.isFile())
        detect();
    else
        qDebug() << "FileInfo: cannot open: " << path;
}

QString DocumentInfo::absolutePath() const
{
    return m_fileInfo.absolutePath();
}

QString DocumentInfo::absoluteFilePath() const
{
    return m_fileInfo.absoluteFilePath();
}

QString DocumentInfo::fileName() const
{
    return m_fileInfo.fileName();
}

QString DocumentInfo::baseName() const
{
    return m_fileInfo.baseName();
}

qint64 DocumentInfo::size() const
{
    return m_fileInfo.size();
}

QDateTime DocumentInfo::lastModified() const
{
    return m_fileInfo.lastModified();
}

void DocumentInfo::refresh()
{
    // Updates only the cached file metadata such as size and lastModified; type, format, MIME type
    // and transformation keep the values found in the constructor.
    m_fileInfo.refresh();
}

int DocumentInfo::type() const
{
    return m_type;
}

void DocumentInfo::setType(int type)
{
    m_type = type;
}

QString DocumentInfo::format() const
{
    return m_format;
}

QMimeType DocumentInfo::mimeType() const
{
    return m_mime;
}

int DocumentInfo::transformation() const
{
    return m_transformation;
}

void DocumentInfo::detect()
{
    m_mime = QMimeDatabase().mimeTypeForFile(m_fileInfo.absoluteFilePath(),
                                             QMimeDatabase::MatchContent);
    const QByteArray name = m_mime.name().toUtf8();
    const QByteArray suffix = m_fileInfo.suffix().toLower().toUtf8();
    if (name == "image/jpeg") {
        m_format = "jpg";
        m_type = Still;
    } else if (name == "image/png") {
        detectPng();
    } else if (name == "image/gif") {
        m_format = "gif";
        m_type = Animated;
    } else if (name == "image/webp" || (name == "audio/x-riff" && suffix == "webp")) {
        m_format = "webp";
        m_type = isAnimatedWebp(m_fileInfo.absoluteFilePath()) ? Animated : Still;
    } else if (name == "image/bmp") {
        m_format = "bmp";
        m_type = Still;
    } else {
        // Any other type falls back to the lower-cased suffix, with jfif treated as jpg, and is
        // always taken as Still.
        m_format = QString::fromUtf8(suffix);
        if (m_format.compare(QLatin1String("jfif"), Qt::CaseInsensitive) == 0)
            m_format = "jpg";
        m_type = Still;
    }
    // Runs last because the reader is given m_format as its format.
    readTransformation();
}

void DocumentInfo::detectPng()
{
    // Animated PNG only counts when a Qt reader can play it.
    const bool apng = QImageReader::supportedImageFormats().contains("apng")
        && hasAnimationControl(m_fileInfo.absoluteFilePath());
    m_format = apng ? "apng" : "png";
    m_type = apng ? Animated : Still;
}

// The acTL chunk sits right after the header of an animated PNG.
bool DocumentInfo::hasAnimationControl(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    return stream.read(120).contains(QLatin1String("acTL"));
}

bool DocumentInfo::isAnimatedWebp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // RIFF tag, size and form type come first; then the first chunk's tag.
    if (!file.seek(12) || file.read(4) != "VP8X")
        return false;
    // The flags byte follows the chunk's size; 0x02 marks an animation.
    char flags = 0;
    // Offset 20 is the 12 header bytes plus the chunk's 4-byte tag and 4-byte size.
    return file.seek(20) && file.getChar(&flags) && (flags & 0x02);
}

void DocumentInfo::readTransformation()
{
    QImageReader reader(m_fileInfo.absoluteFilePath(), m_format.toUtf8());
    // A file the reader cannot decode keeps transformation 0.
    if (reader.canRead())
        m_transformation = int(reader.transformation());
}
