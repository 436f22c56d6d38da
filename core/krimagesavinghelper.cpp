#include "krimagesavinghelper.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// QImageWriter flushes without looking at the result, so bytes the disk refused only show in
// the file's error state once it is closed.
bool closeWritten(QFileDevice &file)
{
    file.close();
    return file.error() == QFileDevice::NoError;
}

// PNG is lossless: Qt's PNG writer reads a quality as the inverse of its compression level, so
// the JPEG quality of 90 would write the pixels uncompressed. The writer's default compresses.
bool takesQuality(const QImageWriter &writer, const QString &path)
{
    return writer.supportsOption(QImageIOHandler::Quality)
        && QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0;
}

} // namespace

KRImageSavingHelper::KRImageSavingHelper(const QString &author, int quality)
    : m_author(author)
    , m_quality(quality)
{ }

bool KRImageSavingHelper::save(const QImage &image, const QString &path) const
{
    QImageWriter writer(path);
    if (takesQuality(writer, path))
        writer.setQuality(m_quality);
    if (writer.supportsOption(QImageIOHandler::Description))
        writer.setText(QStringLiteral("Author"), m_author);
    const bool written = writer.write(image);
    auto *file = qobject_cast<QFileDevice *>(writer.device());
    // A file the writer never opened (refused image, path that cannot be opened) is not ours.
    if (!file || !file->isOpen())
        return false;
    if (closeWritten(*file) && written)
        return true;
    removePartialFile(path);
    return false;
}
