#pragma once

#include "qmovieproxy.h"

#include <QColor>
#include <QVector>

// An animation source of plain coloured frames, stepped exactly like a real one (wrapping at the
// end). A frame with an empty size is a null frame.
class FakeMovie : public QMovieProxy
{
public:
    struct Frame
    {
        QColor color;
        QSize size;
    };

    explicit FakeMovie(QVector<Frame> movieFrames, int delay = 10)
        : frames(std::move(movieFrames))
        , delay(delay)
    { }

    static QVector<Frame> colouredFrames(int count, QSize size = QSize(40, 30))
    {
        QVector<Frame> result;
        for (int i = 0; i < count; ++i)
            result.append({ QColor::fromHsv(i * 360 / count, 255, 255), size });
        return result;
    }

    ~FakeMovie() override
    {
        if (deletions)
            ++*deletions;
    }

    QRect frameRect() const override { return QRect(QPoint(), frames.at(current).size); }
    QImage currentImage() const override
    {
        const Frame &frame = frames.at(current);
        if (frame.size.isEmpty())
            return QImage();
        QImage image(frame.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(frame.color);
        return image;
    }
    QPixmap currentPixmap() const override { return QPixmap::fromImage(currentImage()); }
    bool jumpToFrame(int frameNumber) override
    {
        if (frameNumber < 0 || frameNumber >= frames.size())
            return false;
        current = frameNumber;
        return true;
    }
    int currentFrameNumber() const override { return current; }
    int nextFrameDelay() const override { return delay; }
    int loopCount() const override { return -1; }
    int frameCount() const override { return frames.size(); }
    bool isValid() const override { return valid; }
    bool jumpToNextFrame() override
    {
        const int next = (current + stride) % frames.size();
        if (next == failingFrame) {
            error = QStringLiteral("frame %1 is broken").arg(next);
            return false;
        }
        current = next;
        return true;
    }
    QString lastErrorString() const override { return error; }

    QVector<Frame> frames;
    int delay;
    int current = 0;
    bool valid = true;
    // A source that skips frames when stepping (stride 2 never reaches odd frames of an even
    // count); a seek towards an unreachable frame must still end.
    int stride = 1;
    int failingFrame = -1;
    int *deletions = nullptr;
    QString error;
};
