/*
 * Forwards each call to either the GIF or the WebP saving helper, chosen once in the constructor,
 * so that one frame loop serves both formats. The static size queries take the helper's figures by
 * format alone, without a writer.
 */
#include "kranimationwriter.h"

#include "krconvertsettings.h"

#include <QFile>
#include <QSize>

namespace {

// The GIF's own delay value only decides that the file loops; every frame carries its delay.
constexpr int loopingGifDelay = 10;

} // namespace

KRAnimationWriter::KRAnimationWriter(int format, int duration, int webpQuality)
    : m_gif(format == KRConvertSettings::Gif)
    , m_duration(duration)
    , m_webpQuality(webpQuality)
{ }

qint64 KRAnimationWriter::heldBytes(int format, const QSize &canvas, int framePixelBytes)
{
    return format == KRConvertSettings::Gif
        ? KRGifSavingHelper::heldBytes(canvas, framePixelBytes)
        : KRWebpSavingHelper::heldBytes(canvas, framePixelBytes);
}

qint64 KRAnimationWriter::keptBytes(int format, const QSize &canvas)
{
    return format == KRConvertSettings::Gif ? KRGifSavingHelper::keptBytes(canvas)
                                            : KRWebpSavingHelper::keptBytes(canvas);
}

bool KRAnimationWriter::begin(const QSize &canvas, std::unique_ptr<QFile> file)
{
    if (m_gif)
        return m_gifHelper.begin(canvas.width(), canvas.height(), *file, loopingGifDelay);
    return m_webpHelper.begin(canvas.width(), canvas.height(), std::move(file));
}

bool KRAnimationWriter::addFrame(QImage &frame)
{
    // GIF delays count hundredths of a second, so a duration of 250 ms is passed as 25, and 259 ms
    // is truncated to 25 as well.
    if (m_gif)
        return m_gifHelper.addFrame(frame, m_duration / 10);
    // The WebP helper takes the duration in milliseconds unchanged, and the same quality for every
    // frame.
    return m_webpHelper.addFrame(frame, m_duration, false, m_webpQuality);
}

bool KRAnimationWriter::end()
{
    return m_gif ? m_gifHelper.end() : m_webpHelper.end();
}
