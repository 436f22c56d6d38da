#pragma once

#include <QColor>
#include <QImage>

namespace krtest {

// A picture of one colour.
inline QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Close enough for a colour that went through a lossy format or a palette.
inline bool similar(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
        && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace krtest
