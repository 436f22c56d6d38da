#pragma once

#include "qmovieproxy.h"

#include <QMetaType>

#include <memory>

class QImageReader;

// A file with several still images (HEIF/HEIC top-level images) played as an animation at
// 100 ms a frame, looping forever.
class QHEICMovie : public QMovieProxy
{
public:
    QHEICMovie();
    // The by-value meta-type registration needs a copy constructor; a copy is a new source that
    // has not been loaded, so the owned reader is never shared.
    QHEICMovie(const QHEICMovie &other);
    QHEICMovie &operator=(const QHEICMovie &) = delete;
    ~QHEICMovie() override;

    // Valid when Qt can read the file and it holds at least one image.
    bool load(const QString &path);

    QRect frameRect() const override;
    // Decodes the current image again on every call.
    QImage currentImage() const override;
    QPixmap currentPixmap() const override;
    bool jumpToFrame(int frameNumber) override;
    int currentFrameNumber() const override;
    int nextFrameDelay() const override;
    int loopCount() const override;
    int frameCount() const override;
    bool isValid() const override;
    bool jumpToNextFrame() override;
    QString lastErrorString() const override;

private:
    std::unique_ptr<QImageReader> m_reader;
    int m_current = 0;
    bool m_valid = false;
};

Q_DECLARE_METATYPE(QHEICMovie)
