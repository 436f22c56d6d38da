#include "krimagereadthread.h"

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krfileutils.h"
#include "krimagefile.h"
#include "krimagelimits.h"
#include "krimageutils.h"
#include "qheicmovie.h"
#include "qstdmovie.h"

#include <QDebug>
#include <QImageReader>

#include <memory>

namespace {

// 32-bit ARGB with the width rounded up to a multiple of 4 by stretching, the height kept.
QImage withAlignedWidth(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = (argb.width() + 3) / 4 * 4;
    if (width == argb.width())
        return argb;
    // Smooth scaling works premultiplied.
    return argb.scaled(width, argb.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

KRImageReadThread::KRImageReadThread(KRImageFile *imageFile, bool apply)
    : m_imageFile(imageFile)
    , m_apply(apply)
{
    KRImageUtils::createImagePlugins();
}

bool KRImageReadThread::isAnimated(KRImageFile *imageFile)
{
    if (imageFile->type() == DocumentInfo::Animated)
        return true;
    const QString path = imageFile->absoluteFilePath();
    return KRFileUtils::isHeic(path) && QImageReader(path).imageCount() > 1;
}

void KRImageReadThread::run()
{
    const QString path = m_imageFile->absoluteFilePath();
    try {
        read(path);
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Out of memory:" << path;
        emit readStaticFinished(m_imageFile, QImage(), QImage(), m_update);
    }
}

void KRImageReadThread::read(const QString &path)
{
    if (!isAnimated(m_imageFile)) {
        readStaticImage(path);
    } else if (KRFileUtils::isHeic(path)) {
        if (!readHeifAnimation(path))
            readStaticImage(path);
    } else {
        // Handed over as it is: a one-frame GIF is an animation too.
        auto movie = std::make_unique<QStdMovie>();
        movie->load(path, m_imageFile->format().toUtf8());
        emit readAnimationFinished(m_imageFile, movie.release());
    }
}

bool KRImageReadThread::readHeifAnimation(const QString &path)
{
    auto movie = std::make_unique<QHEICMovie>();
    if (!movie->load(path) || movie->frameCount() <= 1)
        return false;
    m_imageFile->setType(DocumentInfo::Animated);
    movie->jumpToFrame(0);
    emit readAnimationFinished(m_imageFile, movie.release());
    return true;
}

void KRImageReadThread::readStaticImage(const QString &path)
{
    QImageReader reader(path);
    KRImageLimits::passOverRefusingGifReader(reader);
    reader.setAutoTransform(true);
    const QImage read = KRImageLimits::readWithinLimit(reader);
    if (read.isNull()) {
        emit readStaticFinished(m_imageFile, QImage(), QImage(), m_update);
        return;
    }
    const QImage image = KRImageUtils::allocated(withAlignedWidth(read));
    const QImage converted
        = m_apply ? KRConvertEngine(KRConvertSettings::instance()).convert(image) : QImage();
    emit readStaticFinished(m_imageFile, image, converted, m_update);
}
