/*
 * Turns an input QImage into the converted output: convert() mirrors and quarter-turns the pixels,
 * scales once to the size outputSize() plans, paints border, text and picture watermarks, then
 * sets the resolution. outputSize() and heldBytes() are static, so a caller can plan the output
 * size and memory before decoding anything. Settings are read through the shared pointer at each
 * call; only the watermark picture is cached, on first use, for the engine's lifetime.
 */
#include "krconvertengine.h"

#include "krconvertsettings.h"
#include "krimagelimits.h"
#include "krimageutils.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

namespace {

// Passed as the bound of the free side when resizing by width or by height alone.
constexpr int unlimitedSide = 65535;
constexpr int boldWeight = 75;

// QPainter cannot draw on palette, monochrome or single-channel images.
bool isPaintable(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return false;
    default:
        return true;
    }
}

// An image QPainter can already draw on is returned shared, not converted; any other becomes
// 32-bit, premultiplied ARGB when it has alpha.
QImage paintable(const QImage &image)
{
    if (isPaintable(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// Rotates the painter by angle degrees about the integer centre of box.
void rotateAbout(QPainter &painter, const QRect &box, int angle)
{
    // Integer division: for a box from x 0 to 9 (right() is 9 at width 10) the centre is 4, not
    // 4.5.
    const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    painter.translate(centre);
    painter.rotate(angle);
    painter.translate(-centre);
}

// Truncated toward zero; a factor no int can hold stays past the pixel budget, not undefined.
int scaledSide(int side, double factor)
{
    // The product is taken in double and capped before the cast: 40000 pixels at 1000 % gives
    // 40,000,000, while anything past INT_MAX becomes INT_MAX.
    return int(std::min(side * factor, double(INT_MAX)));
}

int textWidth(const QPainter &painter, const QRect &rect, const QString &text)
{
    // Measured with word wrap inside rect, as drawTextStamp lays the text out, so the width
    // matches what is drawn.
    return painter.fontMetrics().boundingRect(rect, Qt::TextWordWrap, text).width();
}

bool drawsBorder(const KRConvertSettings &settings)
{
    return settings.borderEnabled && settings.borderWidth > 0;
}

bool drawsText(const KRConvertSettings &settings)
{
    // A text of only whitespace draws nothing.
    return settings.textEnabled && !settings.text.trimmed().isEmpty();
}

bool drawsStamp(const KRConvertSettings &settings)
{
    return settings.stampEnabled && !settings.stampImage.isNull();
}

bool drawsAnything(const KRConvertSettings &settings)
{
    return drawsBorder(settings) || drawsText(settings) || drawsStamp(settings);
}

// Mirrors and quarter turns each make a new image.
bool turns(const KRConvertSettings &settings)
{
    return settings.rotateEnabled
        && (settings.flipHorizontal || settings.flipVertical || settings.rotateAngle() != 0.0);
}

qint64 bytesOf(const QSize &size, int pixelBytes)
{
    return qint64(size.width()) * size.height() * pixelBytes;
}

} // namespace

KRConvertEngine::KRConvertEngine(KRConvertSettings *settings)
    : m_settings(settings)
{ }

KRConvertEngine::~KRConvertEngine() = default;

QImage KRConvertEngine::convert(QImage image)
{
    // A null input gives a null result before any size is planned.
    if (image.isNull())
        return {};
    // The limit is checked on the planned size before any pixel work, so an oversized target costs
    // no allocation.
    const QSize target = outputSize(image.width(), image.height(), *m_settings);
    if (KRImageLimits::exceedsPixelLimit(target)) {
        qWarning().noquote() << "Output too large:" << target;
        return {};
    }
    // target is already in turned orientation, since outputSize() swaps the sides for a quarter
    // turn, so turning comes first and scaling compares against it.
    QImage result = turned(KRImageUtils::inPixels(std::move(image)));
    // Scaling is skipped when turning alone reaches the target: a 4000x3000 image turned 90
    // degrees with resizing off gives 3000x4000, which is the target.
    if (result.size() != target)
        result = result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    drawStamps(result);
    applyResolution(result);
    // Every step makes its image from the one before: a null one is memory that was refused.
    return KRImageUtils::allocated(std::move(result));
}

// Quarter turns and mirrors are exact pixel moves; scaling happens once, afterwards.
QImage KRConvertEngine::turned(QImage image) const
{
    if (!m_settings->rotateEnabled)
        return image;
    if (m_settings->flipHorizontal || m_settings->flipVertical)
        image = image.mirrored(m_settings->flipHorizontal, m_settings->flipVertical);
    const double angle = m_settings->rotateAngle();
    if (angle != 0.0)
        image = image.transformed(QTransform().rotate(angle), Qt::FastTransformation);
    return image;
}

qint64 KRConvertEngine::heldBytes(const QSize &input, int pixelBytes,
                                  const KRConvertSettings &settings)
{
    const double angle = settings.rotateAngle();
    const bool quarterTurn = settings.rotateEnabled && (angle == 90.0 || angle == 270.0);
    const QSize output = outputSize(input.width(), input.height(), settings);
    // A quarter turn alone swaps the sides, so only a change beyond that swap counts as scaling.
    const bool scales = output != (quarterTurn ? input.transposed() : input);
    // Only the larger step counts, since each frees the one before: 4000x3000 at 4 bytes, turned
    // 90 and halved, gives max(48,000,000, 1500x2000x4 = 12,000,000) = 48,000,000.
    return std::max(turns(settings) ? bytesOf(input, pixelBytes) : 0,
                    scales || drawsAnything(settings) ? bytesOf(output, pixelBytes) : 0);
}

QSize KRConvertEngine::resizedSize(int width, int height, const KRConvertSettings &settings)
{
    if (!settings.resizeEnabled)
        return { width, height };
    int w = width;
    int h = height;
    switch (settings.resizeMode) {
    case KRConvertSettings::ByWidth:
        if (settings.resizeWidth <= 0)
            return { width, height };
        KRImageUtils::scaleToFit(w, h, settings.resizeWidth, unlimitedSide);
        break;
    case KRConvertSettings::ByHeight:
        if (settings.resizeHeight <= 0)
            return { width, height };
        KRImageUtils::scaleToFit(w, h, unlimitedSide, settings.resizeHeight);
        break;
    case KRConvertSettings::ByPercentage: {
        if (settings.resizePercentage <= 0)
            return { width, height };
        // Each side is truncated: at 50 % a 999-pixel side becomes 499.
        const double factor = settings.resizePercentage / 100.0;
        w = scaledSide(width, factor);
        h = scaledSide(height, factor);
        break;
    }
    case KRConvertSettings::Free:
        if (settings.resizeWidth <= 0 || settings.resizeHeight <= 0)
            return { width, height };
        // Free ignores the aspect ratio: both sides are taken as given.
        w = settings.resizeWidth;
        h = settings.resizeHeight;
        break;
    default:
        return { width, height };
    }
    // A very thin image must not shrink to nothing.
    return { std::max(w, 1), std::max(h, 1) };
}

QSize KRConvertEngine::outputSize(int width, int height, const KRConvertSettings &settings)
{
    int w = width;
    int h = height;
    // Quarter turns swap the sides first, so the resize limits apply to the orientation the output
    // will have.
    if (settings.rotateEnabled) {
        const double angle = settings.rotateAngle();
        if (angle == 90.0 || angle == 270.0)
            std::swap(w, h);
    }
    if (!settings.resizeEnabled)
        return { w, h };
    const QSize target = resizedSize(w, h, settings);
    // Without enlargeSmall the target is used only when it shrinks a side: 800x600 resized to
    // width 1024 gives a 1024x768 target, and the image stays 800x600.
    if (settings.enlargeSmall || w > target.width() || h > target.height())
        return target;
    return { w, h };
}

void KRConvertEngine::drawStamps(QImage &image)
{
    if (!drawsAnything(*m_settings))
        return;
    // The image is replaced before the painter is built, so the painter draws on the converted
    // copy.
    image = paintable(image);
    QPainter painter(&image);
    // The border goes first, so text and picture watermarks land on top of it.
    if (drawsBorder(*m_settings))
        drawBorder(painter, image);
    if (drawsText(*m_settings))
        drawTextStamp(painter, image);
    if (drawsStamp(*m_settings))
        drawImageStamp(painter, image);
}

void KRConvertEngine::applyResolution(QImage &image) const
{
    if (!m_settings->resizeEnabled || m_settings->resolution <= 0)
        return;
    // The resolution is in dots per inch: 300 / 0.0254 gives 11811.02, truncated to 11811 dots per
    // metre.
    const int dotsPerMetre = int(float(m_settings->resolution) / 0.0254f);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
}

void KRConvertEngine::drawBorder(QPainter &painter, const QImage &image)
{
    const qreal b = m_settings->borderWidth;
    const QRectF outer(0, 0, image.width(), image.height());
    // A 100x80 image with a 10-pixel border leaves an 80x60 hole at (10, 10).
    const QRectF inner(b, b, image.width() - 2 * b, image.height() - 2 * b);
    QPainterPath frame;
    frame.addRect(outer);
    // A border at least half the image wide covers all of it, with no hole in the middle.
    if (inner.width() > 0 && inner.height() > 0) {
        QPainterPath hole;
        hole.addRect(inner);
        frame = frame.subtracted(hole);
    }
    painter.save();
    painter.fillPath(frame, QBrush(m_settings->borderColor));
    painter.restore();
}

void KRConvertEngine::drawTextStamp(QPainter &painter, const QImage &image)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QFont font = m_settings->textFont;
    // Bold and italic exclude each other; any other style keeps the font as given.
    if (m_settings->textStyle == KRConvertSettings::Bold)
        font.setWeight(boldWeight);
    else if (m_settings->textStyle == KRConvertSettings::Italic)
        font.setItalic(true);

    const QRect imageRect = image.rect();
    // Mode 1 uses a fixed pixel size; otherwise the text grows toward textRatio of the image
    // width, so 0.5 on a 1200-pixel image aims at 600 pixels.
    if (m_settings->textSizeMode == 1) {
        font.setPixelSize(m_settings->textSize);
        painter.setFont(font);
    } else {
        painter.setFont(font);
        fitTextSize(painter, imageRect, int(image.width() * m_settings->textRatio),
                    m_settings->text, font);
    }
    painter.setPen(m_settings->textColor);

    // Measured after the final font is set, so the box matches the wrapped layout drawText
    // produces.
    const QRect measured
        = painter.fontMetrics().boundingRect(imageRect, Qt::TextWordWrap, m_settings->text);
    const QPoint topLeft
        = KRConvertSettings::placeBox(m_settings->textPosition, image.size(), measured.size(),
                                      { m_settings->textX, m_settings->textY });
    const QRect box(topLeft, measured.size());
    // The box is placed unrotated, then the painter turns about its centre, so the angle does not
    // shift the chosen position.
    rotateAbout(painter, box, m_settings->textAngle);
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_settings->text);
    painter.resetTransform();
    painter.restore();
}

void KRConvertEngine::fitTextSize(QPainter &painter, const QRect &rect, int target,
                                  const QString &text, QFont font)
{
    // The painter keeps the last size tried, which drawTextStamp reads back through
    // painter.fontMetrics(); growth stops after at most 100 steps of 4 pixels even if the target
    // is never reached.
    constexpr int maxSteps = 100;
    constexpr int step = 4;
    painter.setFont(font);
    // A text already as wide as the target keeps its size; the font never shrinks.
    if (textWidth(painter, rect, text) >= target)
        return;
    for (int i = 0; i < maxSteps; ++i) {
        font.setPixelSize(font.pixelSize() + step);
        painter.setFont(font);
        if (textWidth(painter, rect, text) >= target)
            return;
    }
}

const QImage &KRConvertEngine::stampCache()
{
    // Built once: an empty image cached after a failed build keeps later calls from drawing a
    // stamp, and stamp settings changed after first use do not reach the cache.
    if (m_stampCache)
        return *m_stampCache;
    const QImage picture = KRImageUtils::inPixels(m_settings->stampImage);
    // stampScale is a percentage: a 400x200 picture at 50 becomes 200x100.
    const int width = int((picture.width() * m_settings->stampScale) / 100.0f);
    const int height = int((picture.height() * m_settings->stampScale) / 100.0f);
    m_stampCache = std::make_unique<QImage>();
    if (width <= 0 || height <= 0 || KRImageLimits::exceedsPixelLimit({ width, height }))
        return *m_stampCache;

    const QImage scaled
        = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage cache(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    cache.fill(Qt::transparent);
    QPainter painter(&cache);
    // Source mode copies the picture's pixels, alpha included, onto the transparent canvas instead
    // of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, scaled);
    // DestinationIn scales every pixel's alpha by stampOpacity / 255, so 128 roughly halves it.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(cache.rect(), QColor(0, 0, 0, m_settings->stampOpacity));
    painter.end();
    *m_stampCache = cache;
    return *m_stampCache;
}

void KRConvertEngine::drawImageStamp(QPainter &painter, const QImage &image)
{
    const QImage &cache = stampCache();
    // A picture scaled to nothing or past the pixel limit is skipped without a warning.
    if (cache.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPoint topLeft
        = KRConvertSettings::placeBox(m_settings->stampPosition, image.size(), cache.size(),
                                      { m_settings->stampX, m_settings->stampY });
    const QRect box(topLeft, cache.size());
    // As with the text, the stamp is placed unrotated and then turned about the box centre.
    rotateAbout(painter, box, m_settings->stampAngle);
    painter.drawImage(box, cache);
    painter.resetTransform();
    painter.restore();
}
