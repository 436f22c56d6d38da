/*
 * Implements a small colour swatch with a 24 by 24 size hint. It fills itself with the current
 * colour, antialiased and without an outline, and each setter stores its value and schedules a
 * repaint.
 */
#include "qcolorpreview.h"

#include <QPainter>

QColorPreview::QColorPreview(QWidget *parent)
    : QWidget(parent)
{ }

void QColorPreview::setBackground(const QBrush &background)
{
    m_background = background;
    update();
}

void QColorPreview::setAlphaMode(Alpha_Mode mode)
{
    m_alphaMode = mode;
    update();
}

QSize QColorPreview::sizeHint() const
{
    return QSize(24, 24);
}

void QColorPreview::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void QColorPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRect(QRect(1, 1, width(), height()));
}
