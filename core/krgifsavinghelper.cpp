/*
 * Writes GIF files through GifEncoder. begin() opens the file at a fixed canvas size, addFrame()
 * fits each image to that canvas and encodes it as RGBA, and end() closes the file, deleting it if
 * closing fails. addFrame() and end() return false before begin() or after end(). saveImage() runs
 * this sequence for a single image.
 */
#include "krgifsavinghelper.h"

#include "gifencoder.h"

#include <QFile>

namespace {

constexpr int minimumSide = 16;
constexpr int colourDepth = 8;

} // namespace

KRGifSavingHelper::KRGifSavingHelper() = default;

KRGifSavingHelper::~KRGifSavingHelper() = default;

bool KRGifSavingHelper::begin(int width, int height, const QString &path, int delay)
{
    // Sides under 16 are refused before any encoder exists, so later addFrame() and end() calls
    // return false.
    if (width < minimumSide || height < minimumSide)
        return false;
    m_encoder = std::make_unique<GifEncoder>();
    m_width = width;
    m_height = height;
    m_path = path;
    m_created = m_encoder->open(QFile::encodeName(path).constData(), width, height, delay);
    return m_created;
}

bool KRGifSavingHelper::addFrame(QImage &image, int delay)
{
    if (!m_encoder)
        return false;
    // The caller's image is replaced by its fitted version.
    image = fitToCanvas(m_width, m_height, image);
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return m_encoder->writeFrame(rgba.constBits(), m_width, m_height, delay, colourDepth);
}

bool KRGifSavingHelper::end()
{
    if (!m_encoder)
        return false;
    const bool closed = m_encoder->close();
    m_encoder.reset();
    // The file is removed only if open() had created it.
    if (!closed && m_created)
        removePartialFile(m_path);
    return closed;
}

bool KRGifSavingHelper::saveImage(const QImage &image, const QString &path, int delay)
{
    if (image.isNull() || image.width() < minimumSide || image.height() < minimumSide)
        return false;
    KRGifSavingHelper helper;
    helper.begin(image.width(), image.height(), path, delay);
    QImage frame = image.convertToFormat(QImage::Format_RGBA8888);
    helper.addFrame(frame, delay);
    return helper.end();
}
