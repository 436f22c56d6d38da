/*
 * Implements a fixed-size colour cell. It paints its colour inside a black border, adds a grey
 * ring when selected and a black rectangle when focused. A mouse release marks the cell selected
 * and emits selected, which the popup uses to deselect the other cells.
 */
#include "colorpickeritem.h"

#include <QPainter>

ColorPickerItem::ColorPickerItem(const QColor &color, const QString &text, QWidget *parent)
    : QFrame(parent)
    , m_color(color)
    , m_text(text)
{
    setToolTip(text);
    // The size matches the popup's dialog button, so every grid cell has the same size.
    setFixedSize(24, 21);
}

void ColorPickerItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ColorPickerItem::setColor(const QColor &color, const QString &text)
{
    m_color = color;
    m_text = text;
    setToolTip(text);
    update();
}

void ColorPickerItem::mousePressEvent(QMouseEvent *)
{
    setFocus();
    update();
}

void ColorPickerItem::mouseReleaseEvent(QMouseEvent *)
{
    setSelected(true);
    emit selected();
}

void ColorPickerItem::mouseMoveEvent(QMouseEvent *)
{
    setFocus();
    update();
}

void ColorPickerItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    painter.setPen(QPen(Qt::gray, 0));
    if (m_selected)
        painter.drawRect(QRect(QPoint(1, 1), QPoint(w1 - 2, h1 - 2)));
    painter.setPen(QPen(Qt::black, 0));
    // With 24 by 21, w1 is 23 and h1 is 20, so the border spans (3,3) to (19,16). The fill spans
    // (4,4) to (19,16) and overlaps the border's right and bottom lines.
    painter.drawRect(QRect(QPoint(3, 3), QPoint(w1 - 4, h1 - 4)));
    painter.fillRect(QRect(QPoint(4, 4), QPoint(w1 - 4, h1 - 4)), m_color);
    if (hasFocus())
        painter.drawRect(QRect(QPoint(0, 0), QPoint(w1 - 1, h1 - 1)));
}
