/*
 * Paints the slider by hand: a bar filled with the background brush with the gradient over it, and
 * a white handle placed by the value's fraction of the range. The colours are spread evenly and
 * stretched over the whole widget, not just the bar. The colour list alone backs the gradient,
 * firstColor and lastColor.
 */
#include "qgradientslider.h"

#include <QPainter>
#include <QPolygon>

namespace {

QPen outlinePen()
{
    return QPen(Qt::black, 0.5);
}

} // namespace

QGradientSlider::QGradientSlider(QWidget *parent)
    : QSlider(parent)
{
    setOrientation(Qt::Horizontal);
}

void QGradientSlider::setBackground(const QBrush &background)
{
    m_background = background;
    update();
}

void QGradientSlider::setColors(const QVector<QColor> &colors)
{
    m_colors = colors;
    update();
}

QLinearGradient QGradientSlider::gradient() const
{
    const QPointF end = orientation() == Qt::Horizontal ? QPointF(1, 0) : QPointF(0, 1);
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setCoordinateMode(QGradient::StretchToDeviceMode);
    // A single colour sits at 0 rather than at 0 / 0.
    const int last = qMax(1, m_colors.size() - 1);
    for (int i = 0; i < m_colors.size(); ++i)
        gradient.setColorAt(double(i) / last, m_colors.at(i));
    return gradient;
}

void QGradientSlider::setGradient(const QGradient &gradient)
{
    // Stop positions are dropped and the colours are spread evenly again: stops at 0, 0.9 and 1
    // become 0, 0.5 and 1.
    m_colors.clear();
    const QGradientStops stops = gradient.stops();
    for (const QGradientStop &stop : stops)
        m_colors.append(stop.second);
    update();
}

QColor QGradientSlider::firstColor() const
{
    return m_colors.isEmpty() ? QColor() : m_colors.first();
}

void QGradientSlider::setFirstColor(const QColor &color)
{
    // Replaces the whole list, so it must come before setLastColor, which appends, to build a
    // two-colour bar.
    m_colors = { color };
    update();
}

QColor QGradientSlider::lastColor() const
{
    return m_colors.isEmpty() ? QColor() : m_colors.last();
}

void QGradientSlider::setLastColor(const QColor &color)
{
    m_colors.append(color);
    update();
}

void QGradientSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (orientation() == Qt::Vertical)
        paintVertical(painter);
    else
        paintHorizontal(painter);
}

double QGradientSlider::handleFraction() const
{
    const int span = maximum() - minimum();
    // A zero span puts the handle at the start; a range of 0..359 at 180 gives about 0.5.
    return span == 0 ? 0.0 : double(value() - minimum()) / span;
}

void QGradientSlider::paintBar(QPainter &painter, const QRect &bar)
{
    painter.setPen(outlinePen());
    painter.setBrush(m_background);
    painter.drawRect(bar);
    painter.setBrush(gradient());
    painter.drawRect(bar);
}

void QGradientSlider::paintVertical(QPainter &painter)
{
    setFixedWidth(24);
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    paintBar(painter, QRect(QPoint(5, 5), QPoint(w1 - 6, h1 - 6)));
    // Inverted so the maximum sits at the top: k is 0 there and h1 - 9 at the minimum.
    const int k = int((1.0 - handleFraction()) * (h1 - 9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(QPoint(4, k + 3), QPoint(w1 - 5, k + 7)));
}

void QGradientSlider::paintHorizontal(QPainter &painter)
{
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    // The bar takes the upper half and the handle sits below it: height 30 gives h1 29 and a bar
    // bottom of 29 - 5 - 12 = 12.
    const int barBottom = h1 - 5 - (h1 - 4) / 2;
    paintBar(painter, QRect(QPoint(5, 0), QPoint(w1 - 5, barBottom)));
    // The triangle's apex runs from x 5 at the minimum to w1 - 4 at the maximum.
    const int k = int(handleFraction() * (w1 - 9));
    const QPolygon handle(
        { QPoint(k + 5, barBottom + 1), QPoint(k, h1 - 6), QPoint(k + 10, h1 - 6) });
    painter.setBrush(Qt::white);
    painter.drawPolygon(handle);
}
