/*
 * Builds the transposed slide images that the cover-flow renderer reads. The picture is fitted and
 * centred on the background, then written column by column into surface rows. A mirrored
 * reflection that fades from half strength may follow it. That area may also be blurred by
 * smoothing runs in four directions, after which the picture is written again. The placeholder
 * takes the same path, starting from a painted gradient.
 */
#include "flowsurface.h"

#include <QLinearGradient>
#include <QPainter>

namespace FlowSurface {

namespace {

int blendChannel(int a, int b, int t)
{
    // Each term is truncated on its own: a = 200, b = 100 and t = 64 give 50 + 75 = 125.
    return (t * a) / 256 + (b * (256 - t)) / 256;
}

// The image fitted into w x h, centred on the background.
QImage centredPicture(const QImage &image, int w, int h, QRgb background)
{
    const QImage fitted = image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    // A 300 × 200 image fitted into 150 × 200 becomes 150 × 100 and is drawn at (0, 50).
    painter.drawImage((w - fitted.width()) / 2, (h - fitted.height()) / 2, fitted);
    return picture;
}

QRgb *surfaceRow(QImage &surface, int x)
{
    return reinterpret_cast<QRgb *>(surface.scanLine(x));
}

const QRgb *pictureRow(const QImage &picture, int y)
{
    return reinterpret_cast<const QRgb *>(picture.constScanLine(y));
}

void writePicture(QImage &surface, const QImage &picture, int offset)
{
    for (int x = 0; x < picture.width(); ++x) {
        // Surface row x is slide column x, and slide row y lands at surface column offset + y.
        QRgb *target = surfaceRow(surface, x) + offset;
        for (int y = 0; y < picture.height(); ++y)
            target[y] = pictureRow(picture, y)[x];
    }
}

// The picture upside down below it, from half strength fading to the background.
void writeReflection(QImage &surface, const QImage &picture, int start, QRgb background)
{
    const int h = picture.height();
    const int length = surface.width() - start;
    for (int x = 0; x < picture.width(); ++x) {
        QRgb *target = surfaceRow(surface, x) + start;
        for (int y = 0; y < length; ++y) {
            // Falls linearly from 128. For h = 200, start is 266 and length is 134, so y = 67
            // gives a strength of 64.
            const int strength = (128 * length - 128 * y) / length;
            // Row h - 1 - y mirrors the picture from its bottom row. y stays below length, which
            // is at most h, so the row index never goes negative.
            target[y] = blendPixel(pictureRow(picture, h - 1 - y)[x], background, strength);
        }
    }
}

// One smoothing run over count pixels, step apart: each colour byte moves halfway towards the
// next pixel's, in 4 fractional bits.
void smoothRun(uchar *first, int count, qsizetype step)
{
    for (int channel = 0; channel < 3; ++channel) {
        uchar *byte = first + channel;
        // value holds a running average times 16, and each byte is replaced by it: bytes 0 and 160
        // become 0 and 80. Only the first three bytes of each pixel change.
        int value = *byte * 16;
        for (int i = 1; i < count; ++i) {
            byte += step;
            value += (*byte * 16 - value) >> 1;
            *byte = uchar(value >> 4);
        }
    }
}

// Down the columns, right along the rows, up the columns and left along the rows, twice.
void blurRegion(QImage &surface, const QRect &region)
{
    // Clipped to the surface. Runs with a negative step start at the bottom or right edge and walk
    // back.
    const QRect area = region & surface.rect();
    if (area.isEmpty())
        return;
    const qsizetype line = surface.bytesPerLine();
    const auto at = [&surface](int x, int y) {
        return surface.scanLine(y) + x * 4;
    };
    for (int round = 0; round < 2; ++round) {
        for (int x = area.left(); x <= area.right(); ++x)
            smoothRun(at(x, area.top()), area.height(), line);
        for (int y = area.top(); y <= area.bottom(); ++y)
            smoothRun(at(area.left(), y), area.width(), 4);
        for (int x = area.left(); x <= area.right(); ++x)
            smoothRun(at(x, area.bottom()), area.height(), -line);
        for (int y = area.top(); y <= area.bottom(); ++y)
            smoothRun(at(area.right(), y), area.width(), -4);
    }
}

} // namespace

QRgb blendPixel(QRgb a, QRgb b, int t)
{
    return qRgb(blendChannel(qRed(a), qRed(b), t), blendChannel(qGreen(a), qGreen(b), t),
                blendChannel(qBlue(a), qBlue(b), t));
}

QImage makeSurface(const QImage &image, int w, int h, QRgb background, int mode)
{
    const QImage picture = centredPicture(image, w, h, background);
    const int offset = h / 3;
    QImage surface(2 * h, w, QImage::Format_RGB32);
    surface.fill(background);
    writePicture(surface, picture, offset);
    if (mode != 0)
        writeReflection(surface, picture, h + offset, background);
    if (mode == 2) {
        // The blur reaches into the picture's lower part; the picture is written again after.
        blurRegion(surface, QRect(QPoint(h, 0), QPoint(2 * h - 1, w - 1)));
        writePicture(surface, picture, offset);
    }
    return surface;
}

QImage makePlaceholder(int w, int h, QRgb background, int mode)
{
    QImage placeholder(w, h, QImage::Format_RGB32);
    QPainter painter(&placeholder);
    // The gradient axis runs from 40% of the width at the top to 60% at the bottom.
    QLinearGradient gradient(w * 4 / 10, 0, w * 6 / 10, h);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(0, 0, w, h, gradient);
    painter.setPen(QPen(QColor(64, 64, 64), 4, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(2, 2), QPoint(w - 2, h - 2)));
    // Painting ends before the image is handed on to be scaled.
    painter.end();
    return makeSurface(placeholder, w, h, background, mode);
}

} // namespace FlowSurface
