/*
 * Wraps QMovie behind the viewer's movie interface. load refuses a file whose declared size
 * exceeds the pixel limit, and otherwise creates the QMovie for the path and format. While no
 * movie exists, every other method answers a neutral value (an empty rect, frame 0, 100 ms, no
 * loops). Once a movie exists, the methods forward to QMovie.
 */
#include "qstdmovie.h"

#include "krimagelimits.h"

#include <QImageReader>
#include <QMovie>

QStdMovie::QStdMovie() = default;

QStdMovie::QStdMovie(const QStdMovie &)
    : QMovieProxy()
{ }

QStdMovie::~QStdMovie() = default;

// QMovie has no size check of its own: a canvas over the pixel budget leaves the source invalid
// before QMovie decodes anything.
bool QStdMovie::load(const QString &path, const QByteArray &format)
{
    QImageReader reader(path, format);
    if (KRImageLimits::declaresOversizedImage(reader))
        return false;
    m_movie = std::make_unique<QMovie>();
    m_movie->setFileName(path);
    m_movie->setFormat(format);
    // Jumping to frame 0 decodes the first frame, so frameRect and currentImage have something to
    // show before any step.
    m_movie->jumpToFrame(0);
    return true;
}

QRect QStdMovie::frameRect() const
{
    return m_movie ? m_movie->frameRect() : QRect();
}

QImage QStdMovie::currentImage() const
{
    return m_movie ? m_movie->currentImage() : QImage();
}

QPixmap QStdMovie::currentPixmap() const
{
    return m_movie ? m_movie->currentPixmap() : QPixmap();
}

bool QStdMovie::jumpToFrame(int frameNumber)
{
    return m_movie && m_movie->jumpToFrame(frameNumber);
}

int QStdMovie::currentFrameNumber() const
{
    return m_movie ? m_movie->currentFrameNumber() : 0;
}

int QStdMovie::nextFrameDelay() const
{
    return m_movie ? m_movie->nextFrameDelay() : 100;
}

int QStdMovie::loopCount() const
{
    // Looping forever is reported whatever the file declares.
    return m_movie ? -1 : 0;
}

int QStdMovie::frameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

bool QStdMovie::isValid() const
{
    return m_movie != nullptr;
}

bool QStdMovie::jumpToNextFrame()
{
    return m_movie && m_movie->jumpToNextFrame();
}

QString QStdMovie::lastErrorString() const
{
    return m_movie ? m_movie->lastErrorString() : QString();
}
