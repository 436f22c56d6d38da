#include "krimagesavinghelper.h"

#include "krdefinedimage.h"
#include "krwebpsavinghelper.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSize>

#include <algorithm>
#include <climits>

namespace {

// libjpeg's JPEG_MAX_DIMENSION.
constexpr int maxJpegSide = 65500;

// Bytes the disk refused may sit in the file's buffer: they only show in its error state once it
// is closed.
bool closeWritten(QFileDevice &file)
{
    file.close();
    return file.error() == QFileDevice::NoError;
}

// PNG is lossless: Qt's PNG writer reads a quality as the inverse of its compression level, so
// the JPEG quality of 90 would write the pixels uncompressed. The writer's default compresses.
bool takesQuality(const QImageWriter &writer, const QString &suffix)
{
    return writer.supportsOption(QImageIOHandler::Quality)
        && suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) != 0;
}

} // namespace

KRImageSavingHelper::KRImageSavingHelper(const QString &author, int quality)
    : m_author(author)
    , m_quality(quality)
{ }

bool KRImageSavingHelper::holds(const QSize &size, const QString &suffix)
{
    const QString format = suffix.toLower();
    if (format == QLatin1String("webp"))
        return KRWebpSavingHelper::holdsCanvas(size);
    if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
        return size.width() <= maxJpegSide && size.height() <= maxJpegSide;
    return true;
}

qint64 KRImageSavingHelper::heldBytes(const QSize &size, const QString &suffix, int pixelBytes)
{
    const QString format = suffix.toLower();
    const qint64 image = qint64(size.width()) * size.height() * pixelBytes;
    if (format == QLatin1String("bmp"))
        return image + bmpFileBytes(size)
            + (pixelBytes > 4 ? qint64(size.width()) * size.height() * 4 : 0);
    // A photograph's PNG is under 1 byte a pixel for each 4 of the image, its JPEG under half
    // a byte; the buffer grows in place or by copying.
    const double encodedPerImageByte = format == QLatin1String("png") ? 1.5 / 4 : 1.0 / 4;
    return image + qint64(double(image) * encodedPerImageByte);
}

// Qt writes a 32-bit image in 24-bit rows, each padded to 4 bytes, after a colour table of at
// most 256 entries for an image of 8 bits or less, and its headers.
qint64 KRImageSavingHelper::bmpFileBytes(const QSize &size)
{
    constexpr qint64 headersAndColourTable = 14 + 40 + 256 * 4;
    return (qint64(size.width()) * 3 + 3) / 4 * 4 * size.height() + headersAndColourTable;
}

bool KRImageSavingHelper::save(const QImage &image, const QString &path) const
{
    QFile file(path);
    return save(image, file, QFileInfo(path).suffix());
}

// Encoded in memory first, so that an image the writer refuses never touches the file, and a
// write the disk refuses part-way does not fail inside Qt's PNG writer, which then leaks.
bool KRImageSavingHelper::save(const QImage &image, QFile &file, const QString &suffix) const
{
    QByteArray bytes;
    // A BMP's size is known: its buffer, made whole at once, is never copied as it grows.
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        bytes.reserve(int(std::min<qint64>(bmpFileBytes(image.size()), INT_MAX)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLower().toLatin1());
    if (takesQuality(writer, suffix))
        writer.setQuality(m_quality);
    if (writer.supportsOption(QImageIOHandler::Description))
        writer.setText(QStringLiteral("Author"), m_author);
    // Qt's writers copy the padding of 1- and 8-bit rows into the file and look indices up in
    // the colour table unchecked.
    if (!writer.write(KRDefinedImage::defined(image)))
        return false;
    const bool openedHere = !file.isOpen();
    if (openedHere && !file.open(QIODevice::WriteOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    if (closeWritten(file) && written)
        return true;
    if (openedHere)
        removePartialFile(file.fileName());
    return false;
}
