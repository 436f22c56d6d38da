#pragma once

#include "qmovieproxy.h"

#include <QByteArray>
#include <QMetaType>

#include <memory>

class QMovie;

// Whatever QMovie plays (GIF, animated WebP, APNG), stepped by the viewer: the movie's own
// timer is never started.
class QStdMovie : public QMovieProxy
{
public:
    QStdMovie();
    // The by-value meta-type registration needs a copy constructor; a copy is a new source that
    // has not been loaded, so the owned movie is never shared.
    QStdMovie(const QStdMovie &other);
    QStdMovie &operator=(const QStdMovie &) = delete;
    ~QStdMovie() override;

    // Valid from here on, whatever the file holds (problems show through the movie), unless the
    // file declares a size over the pixel budget.
    bool load(const QString &path, const QByteArray &format);

    QRect frameRect() const override;
    QImage currentImage() const override;
    QPixmap currentPixmap() const override;
    bool jumpToFrame(int frameNumber) override;
    int currentFrameNumber() const override;
    int nextFrameDelay() const override;
    // Forever once loaded: the file's own loop count is not consulted.
    int loopCount() const override;
    int frameCount() const override;
    bool isValid() const override;
    bool jumpToNextFrame() override;
    QString lastErrorString() const override;

private:
    std::unique_ptr<QMovie> m_movie;
};

Q_DECLARE_METATYPE(QStdMovie)
