/*
 * Turns pointer positions into proportional slider values and reports each resulting value through
 * sliderMovedX, whether it was set by the mouse or silently.
 */
#include "videoslider.h"

#include <QMouseEvent>

VideoSlider::VideoSlider(QWidget *parent)
    : QSlider(parent)
{ }

void VideoSlider::setValueSilently(int value)
{
    // Suppresses valueChanged during the set; sliderMovedX still reports the value after range
    // clamping.
    blockSignals(true);
    setValue(value);
    blockSignals(false);
    emit sliderMovedX(this->value());
}

// The slider's own press handling is not used: a click never pages and never grabs the handle.
void VideoSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        jumpToEvent(event);
}

void VideoSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        jumpToEvent(event);
}

void VideoSlider::jumpToEvent(QMouseEvent *event)
{
    event->accept();
    jumpToPosition(event->localPos().toPoint());
}

void VideoSlider::jumpToPosition(QPoint pos)
{
    const int range = maximum() - minimum();
    int target;
    if (orientation() == Qt::Vertical) {
        if (height() <= 0)
            return;
        // Measured from the bottom: range 100, height 200 and y 50 give minimum plus 75.
        target = minimum() + range * (height() - pos.y()) / height();
    } else {
        if (width() <= 0)
            return;
        target = minimum() + range * pos.x() / width();
    }
    // Drags beyond either end give targets outside the range, which setValue clamps.
    setValue(target);
    emit sliderMovedX(value());
}
