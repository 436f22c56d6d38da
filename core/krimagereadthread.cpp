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

QSize alignedSize(const QSize &size)
{
    return { (size.width() + 3) / 4 * 4, size.height() };
}

// 32-bit ARGB with the width rounded up to a multiple of 4 by stretching, the height kept. Each
// conversion is made in place where the formats allow it (from RGB32, the format of a photograph),
// so that no more than the image and its stretched form are held at once. Deeper images come to
// 8 bits first, as the stretch has always seen them.
QImage withAlignedWidth(QImage image)
{
    const QSize aligned = alignedSize(image.size());
    image.convertTo(QImage::Format_ARGB32);
    if (aligned == image.size())
        return image;
    // Smooth scaling works premultiplied.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage stretched = KRImageUtils::allocated(
        image.scaled(aligned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    image = QImage();
    stretched.convertTo(QImage::Format_ARGB32);
    return stretched;
}

// What showing a still of that size holds besides its decoding: the image and its stretched
// form, and, when the page asks for it converted, the engine's copies and the result, beside a
// copy the engine makes of the image the page keeps.
qint64 heldToShow(const QSize &declared, bool converted)
{
    using KRImageLimits::decodedBytes;
    const QSize aligned = alignedSize(declared);
    const qint64 image = decodedBytes(aligned, 4);
    const qint64 stretching = aligned == declared ? 0 : decodedBytes(declared, 4);
    if (!converted)
        return image + stretching;
    const KRConvertSettings &settings = *KRConvertSettings::instance();
    const QSize output = KRConvertEngine::outputSize(aligned.width(), aligned.height(), settings);
    return std::max(image + stretching,
                    image + KRConvertEngine::heldBytes(aligned, 4, settings)
                        + 2 * decodedBytes(output, 4));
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

// Held to the batch's rule: what the read holds stays within twice the budget.
bool KRImageReadThread::refusesToShow(QImageReader &reader) const
{
    const QSize declared = KRImageLimits::declaredSize(reader);
    if (declared.isEmpty() || KRImageLimits::exceedsPixelLimit(declared))
        return false;
    const qint64 held = heldToShow(declared, m_apply);
    if (held <= 2 * KRImageLimits::maxDecodeBytes)
        return false;
    qWarning().noquote() << "Image too large:" << reader.fileName() << held
                         << "bytes held while showing";
    return true;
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
    QImage read = refusesToShow(reader) ? QImage() : KRImageLimits::readWithinLimit(reader);
    if (read.isNull()) {
        emit readStaticFinished(m_imageFile, QImage(), QImage(), m_update);
        return;
    }
    const QImage image = KRImageUtils::allocated(withAlignedWidth(std::move(read)));
    const QImage converted
        = m_apply ? KRConvertEngine(KRConvertSettings::instance()).convert(image) : QImage();
    emit readStaticFinished(m_imageFile, image, converted, m_update);
}
