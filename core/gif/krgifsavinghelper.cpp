/*
 * Writes a GIF through GifEncoder in the order begin, any number of addFrame calls, then end.
 * begin checks the canvas, opens the file and hands the encoder a stream of its own on a
 * duplicated descriptor. addFrame fits each image to the canvas and sends RGBA8888 bytes at 8-bit
 * colour. end closes the encoder and deletes the file if anything failed.
 */
#include "krgifsavinghelper.h"

#include "gifencoder.h"
#include "krimageutils.h"

#include <QFile>
#include <QSize>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int minimumSide = 16;
constexpr int colourDepth = 8;

// A stream of its own on the file's descriptor, so that the encoder may outlive the QFile.
FILE *streamOf(const QFile &file)
{
    // The duplicate stays open when the QFile is closed or destroyed, as the local one in the path
    // overload of begin is when it returns.
    const int handle = ::dup(file.handle());
    if (handle < 0)
        return nullptr;
    FILE *stream = fdopen(handle, "wb");
    // A null stream makes the encoder's open return false.
    if (!stream)
        ::close(handle);
    return stream;
}

} // namespace

KRGifSavingHelper::KRGifSavingHelper() = default;

KRGifSavingHelper::~KRGifSavingHelper() = default;

bool KRGifSavingHelper::begin(int width, int height, const QString &path, int delay)
{
    QFile file(path);
    return begin(width, height, file, delay);
}

// Sizes are checked before the file is opened, so that a refused canvas leaves any file as it was.
bool KRGifSavingHelper::begin(int width, int height, QFile &file, int delay)
{
    if (!holdsCanvas({ width, height }))
        return false;
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly))
        return false;
    // The encoder exists even if its open then fails; the next end then gets false from close and
    // removes the file.
    m_encoder = std::make_unique<GifEncoder>();
    m_width = width;
    m_height = height;
    m_path = file.fileName();
    return m_encoder->open(streamOf(file), width, height, delay);
}

bool KRGifSavingHelper::addFrame(QImage &image, int delay)
{
    if (!m_encoder)
        return false;
    image = fitToCanvas(m_width, m_height, image);
    const QImage rgba = KRImageUtils::allocated(image.convertToFormat(QImage::Format_RGBA8888));
    return m_encoder->writeFrame(rgba.constBits(), m_width, m_height, delay, colourDepth);
}

bool KRGifSavingHelper::end()
{
    if (!m_encoder)
        return false;
    const bool closed = m_encoder->close();
    m_encoder.reset();
    if (!closed)
        removePartialFile(m_path);
    return closed;
}

bool KRGifSavingHelper::holdsCanvas(const QSize &canvas)
{
    return canvas.width() >= minimumSide && canvas.height() >= minimumSide
        && GifEncoder::fitsFormat(canvas.width(), canvas.height());
}

qint64 KRGifSavingHelper::heldBytes(const QSize &canvas, int framePixelBytes)
{
    const qint64 pixels = qint64(canvas.width()) * canvas.height();
    // Each pixel costs its source bytes plus 4 for the RGBA copy: a 100 x 100 canvas at 4 bytes a
    // pixel adds 80000 to the encoder's share.
    return pixels * (framePixelBytes + 4)
        + qint64(GifEncoder::heldBytes(canvas.width(), canvas.height()));
}

qint64 KRGifSavingHelper::keptBytes(const QSize &canvas)
{
    return qint64(GifEncoder::keptBytes(canvas.width(), canvas.height()));
}

bool KRGifSavingHelper::saveImage(const QImage &image, const QString &path, int delay)
{
    QFile file(path);
    return saveImage(image, file, delay);
}

bool KRGifSavingHelper::saveImage(const QImage &image, QFile &file, int delay)
{
    // A null or too small image is refused before any file is opened.
    if (image.isNull() || image.width() < minimumSide || image.height() < minimumSide)
        return false;
    KRGifSavingHelper helper;
    helper.begin(image.width(), image.height(), file, delay);
    QImage frame = image.convertToFormat(QImage::Format_RGBA8888);
    helper.addFrame(frame, delay);
    return helper.end();
}
