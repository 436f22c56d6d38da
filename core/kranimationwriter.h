#pragma once

#include "krgifsavinghelper.h"
#include "krwebpsavinghelper.h"

#include <memory>

class QFile;
class QSize;

// One animated GIF or WebP file whose frames all last the same time, behind one set of calls so
// that a frame loop serves both formats. GIF files loop endlessly; WebP frames are lossy.
class KRAnimationWriter
{
public:
    // format is KRConvertSettings::Gif or KRConvertSettings::Webp; duration in milliseconds
    // (GIF keeps hundredths of a second).
    KRAnimationWriter(int format, int duration, int webpQuality);

    // The bytes the writer of the format holds while it adds a frame of framePixelBytes a pixel
    // to a canvas of that size, the frame included, and the bytes it keeps from frame to frame.
    static qint64 heldBytes(int format, const QSize &canvas, int framePixelBytes);
    static qint64 keptBytes(int format, const QSize &canvas);

    // Writes into file, opened here unless it is open already.
    bool begin(const QSize &canvas, std::unique_ptr<QFile> file);
    // frame is replaced by its form fitted to the canvas.
    bool addFrame(QImage &frame);
    bool end();

private:
    bool m_gif;
    int m_duration;
    int m_webpQuality;
    KRGifSavingHelper m_gifHelper;
    KRWebpSavingHelper m_webpHelper;
};
