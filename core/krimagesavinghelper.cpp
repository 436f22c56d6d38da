#include "krimagesavinghelper.h"

#include <QFileDevice>
#include <QImageWriter>

namespace {

// QImageWriter flushes without looking at the result, so bytes the disk refused only show in
// the file's error state once it is closed.
bool closeWritten(QFileDevice &file)
{
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace

KRImageSavingHelper::KRImageSavingHelper(const QString &author, int quality)
    : m_author(author)
    , m_quality(quality)
{ }

bool KRImageSavingHelper::save(const QImage &image, const QString &path) const
{
    QImageWriter writer(path);
    if (writer.supportsOption(QImageIOHandler::Quality))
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
