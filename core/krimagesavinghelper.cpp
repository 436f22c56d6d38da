#include "krimagesavinghelper.h"

#include <QImageWriter>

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
    if (writer.write(image))
        return true;
    writer.setFileName(QString()); // closes the file before it is removed
    removePartialFile(path);
    return false;
}
