#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

// An animation the viewer steps through frame by frame on its own timer, whatever reads it.
// Created and loaded on a worker thread, then owned and used only by the GUI thread.
class QMovieProxy
{
public:
    virtual ~QMovieProxy() = default;

    virtual QRect frameRect() const = 0;
    virtual QImage currentImage() const = 0;
    virtual QPixmap currentPixmap() const = 0;
    virtual bool jumpToFrame(int frameNumber) = 0;
    virtual int currentFrameNumber() const = 0;
    virtual int nextFrameDelay() const = 0;
    // -1 loops forever, 0 none.
    virtual int loopCount() const = 0;
    virtual int frameCount() const = 0;
    virtual bool isValid() const = 0;
    // Wraps from the last frame to frame 0.
    virtual bool jumpToNextFrame() = 0;
    virtual QString lastErrorString() const = 0;
};
