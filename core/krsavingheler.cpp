/*
 * Shared size checks and frame fitting for the saving helpers. holds decides from the size alone,
 * before any decoding, whether an output can be written: first the pixel limit, then the GIF
 * canvas rule or the image helper's rule for the format's suffix. warnsUnwritable wraps holds with
 * a warning. fitToCanvas scales a frame and hands it to letterbox to centre it.
 */
#include "krsavingheler.h"

#include "krconvertsettings.h"
#include "krgifsavinghelper.h"
#include "krimagelimits.h"
#include "krimagesavinghelper.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

QImage KRSavingHeler::letterbox(int width, int height, const QImage &image) const
{
    QImage canvas(width, height, QImage::Format_RGBA8888);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Integer halves centre the image, and a taller image gets a negative offset, so equal parts
    // are cut from top and bottom: a 100 x 80 frame on a 100 x 60 canvas is drawn at y = -10.
    painter.drawImage((width - image.width()) / 2, (height - image.height()) / 2, image);
    return canvas;
}

// The GIF encoder writes stills and animations alike; libwebp holds the same sides in both.
bool KRSavingHeler::holds(int format, const QSize &size)
{
    if (KRImageLimits::exceedsPixelLimit(size))
        return false;
    if (format == KRConvertSettings::Gif)
        return KRGifSavingHelper::holdsCanvas(size);
    return KRImageSavingHelper::holds(size, KRConvertSettings::suffixOfFormat(format));
}

bool KRSavingHeler::warnsUnwritable(int format, const QSize &size, const QString &path)
{
    if (holds(format, size))
        return false;
    qWarning().noquote() << "Cannot write as" << KRConvertSettings::suffixOfFormat(format) + ':'
                         << path << size;
    return true;
}

QImage KRSavingHeler::fitToCanvas(int width, int height, const QImage &image) const
{
    if (image.size() == QSize(width, height))
        return image;
    return letterbox(width, height, image.scaledToWidth(width, Qt::SmoothTransformation));
}

void KRSavingHeler::removePartialFile(const QString &path)
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}
