/*
 * Plays the images of a multi-image file through QImageReader as frames at a fixed 100 ms, looping
 * forever. load creates the reader and sets the validity flag that every other method checks
 * first. Jumps move the reader and remember the frame number, and currentImage decodes the
 * reader's current image within the pixel limit.
 */
#include "qheicmovie.h"

#include "krimagelimits.h"

#include <QImageReader>

QHEICMovie::QHEICMovie() = default;

QHEICMovie::QHEICMovie(const QHEICMovie &)
    : QMovieProxy()
{ }

QHEICMovie::~QHEICMovie() = default;

bool QHEICMovie::load(const QString &path)
{
    m_valid = false;
    m_reader = std::make_unique<QImageReader>(path);
    // The declared size is checked first, so an oversized file is invalid even when Qt can read
    // it.
    m_valid = !KRImageLimits::declaresOversizedImage(*m_reader) && m_reader->canRead()
        && m_reader->imageCount() > 0;
    return m_valid;
}

QRect QHEICMovie::frameRect() const
{
    return m_valid ? QRect(QPoint(0, 0), m_reader->size()) : QRect();
}

QImage QHEICMovie::currentImage() const
{
    return m_valid ? KRImageLimits::readWithinLimit(*m_reader) : QImage();
}

QPixmap QHEICMovie::currentPixmap() const
{
    return QPixmap::fromImage(currentImage());
}

bool QHEICMovie::jumpToFrame(int frameNumber)
{
    if (!m_valid || frameNumber < 0 || frameNumber >= m_reader->imageCount())
        return false;
    m_reader->jumpToImage(frameNumber);
    m_current = frameNumber;
    return true;
}

int QHEICMovie::currentFrameNumber() const
{
    return m_valid ? m_current : 0;
}

int QHEICMovie::nextFrameDelay() const
{
    return 100;
}

int QHEICMovie::loopCount() const
{
    return -1;
}

int QHEICMovie::frameCount() const
{
    return m_valid ? m_reader->imageCount() : 0;
}

bool QHEICMovie::isValid() const
{
    return m_valid;
}

bool QHEICMovie::jumpToNextFrame()
{
    if (!m_valid)
        return false;
    // From the last frame the next one is 0: with 3 frames, frame 2 steps to 0.
    const int next = m_current + 1 == frameCount() ? 0 : m_current + 1;
    return jumpToFrame(next);
}

QString QHEICMovie::lastErrorString() const
{
    return m_reader ? m_reader->errorString() : QString();
}
