/*
 * Keeps one opaque colour as hue, saturation and value in 0..1 and draws a field whose axes are
 * the two components the held channel leaves free. Mouse moves and releases turn the pointer into
 * fractions, setComponents stores them, and both colour signals follow. Each paint rebuilds the
 * field through colorAt, then draws the selector ring.
 */
#include "qcolorsquare.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

double fraction(int position, int size)
{
    // Clamped, so drags past an edge stay on it: position 50 of width 200 gives (50 - 100) / 200 +
    // 0.5 = 0.25.
    return qBound(0.0, double(position - size / 2) / size + 0.5, 1.0);
}

} // namespace

QColorSquare::QColorSquare(QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet("border:1px; border-style:solid;border-color:black;");
}

QColor QColorSquare::color() const
{
    return QColor::fromHsvF(m_hue, m_saturation, m_value, 1.0);
}

QColor QColorSquare::colorAt(double x, double y) const
{
    const QColor current = color();
    // With 'H', the default, x is saturation and y value; 'S' and 'V' put hue on x; R, G and B
    // keep that component of the current colour.
    switch (m_heldChannel) {
    case 'S':
        return QColor::fromHsvF(x, m_saturation, y);
    case 'V':
        return QColor::fromHsvF(x, y, m_value);
    case 'R':
        return QColor::fromRgbF(current.redF(), x, y);
    case 'G':
        return QColor::fromRgbF(x, current.greenF(), y);
    case 'B':
        return QColor::fromRgbF(x, y, current.blueF());
    default:
        return QColor::fromHsvF(m_hue, x, y);
    }
}

void QColorSquare::setColor(const QColor &color)
{
    // hueF is -1 for a grey; it is stored as 0.
    m_hue = qMax(0.0, color.hueF());
    m_saturation = color.saturationF();
    m_value = color.valueF();
    m_selectorX = m_saturation;
    m_selectorY = m_value;
    update();
    emit colorChanged(color);
}

void QColorSquare::setHue(double hue)
{
    changeComponent(m_hue, hue);
}

void QColorSquare::setSaturation(double saturation)
{
    changeComponent(m_saturation, saturation);
}

void QColorSquare::setValue(double value)
{
    changeComponent(m_value, value);
}

void QColorSquare::changeComponent(double &component, double value)
{
    // Clamped to 0..1; the selector stays where it was.
    component = qBound(0.0, value, 1.0);
    update();
    emit colorChanged(color());
}

void QColorSquare::setCheckedColor(char channel)
{
    m_heldChannel = channel;
    update();
}

void QColorSquare::mousePressEvent(QMouseEvent *event)
{
    // The pick waits for moves and the release.
    event->accept();
}

void QColorSquare::mouseReleaseEvent(QMouseEvent *event)
{
    pickAt(event->pos());
}

void QColorSquare::mouseMoveEvent(QMouseEvent *event)
{
    pickAt(event->pos());
}

void QColorSquare::pickAt(const QPoint &position)
{
    m_selectorX = fraction(position.x(), width());
    m_selectorY = fraction(position.y(), height());
    setComponents(m_selectorX, m_selectorY);
    const QColor picked = color();
    emit colorSelected(picked);
    emit colorChanged(picked);
    update();
}

void QColorSquare::setComponents(double x, double y)
{
    switch (m_heldChannel) {
    case 'H':
        m_saturation = x;
        m_value = y;
        return;
    case 'S':
        m_hue = x;
        m_value = y;
        return;
    case 'V':
        m_hue = x;
        m_saturation = y;
        return;
    // R, G, B and any other channel: the picked colour is read back as hue, saturation and value.
    default: {
        // A grey has no hue: hueF gives -1 here, which fromHsvF takes as achromatic.
        const QColor picked = colorAt(x, y);
        m_hue = picked.hueF();
        m_saturation = picked.saturationF();
        m_value = picked.valueF();
    }
    }
}

void QColorSquare::rebuildImage()
{
    const int w = width();
    const int h = height();
    m_squareImage = QImage(w, h, QImage::Format_RGB32);
    for (int j = 0; j < h; ++j) {
        auto *line = reinterpret_cast<QRgb *>(m_squareImage.scanLine(j));
        for (int i = 0; i < w; ++i)
            line[i] = colorAt(double(i) / w, double(j) / h).rgb();
    }
}

void QColorSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    rebuildImage();
    painter.drawImage(QRect(1, 1, width(), height()), m_squareImage);
    // Black ring when value is above 0.5, white otherwise.
    painter.setPen(QPen(m_value > 0.5 ? Qt::black : Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // A 12-pixel ring centred on the selector: fraction 0.25 on a 200-wide widget centres it at x
    // 50.
    painter.drawEllipse(QRectF(width() * m_selectorX - 6, height() * m_selectorY - 6, 12, 12));
}
