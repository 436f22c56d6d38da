/*
 * Implements a frame that behaves as a push button. Pressing the mouse or Space, Return or Enter
 * sinks the frame, and releasing raises it, repaints at once and emits clicked. Arrow keys are
 * handed to the parent, so the popup moves the focus between cells. The face is three centred
 * dots, drawn one pixel lower and to the right while sunken.
 */
#include "colorpickerbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

bool isActivation(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ColorPickerButton::ColorPickerButton(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel);
}

void ColorPickerButton::press()
{
    setFrameShadow(QFrame::Sunken);
    update();
}

void ColorPickerButton::release()
{
    setFrameShadow(QFrame::Raised);
    // repaint draws the raised frame immediately, before the clicked handlers run. In the popup
    // those handlers open a modal colour dialog.
    repaint();
    emit clicked();
}

// The popup moves the focus between cells.
bool ColorPickerButton::forwardArrow(QKeyEvent *event)
{
    // Without a parent, an arrow key falls through to the normal key handling. A true result tells
    // the caller the event has already been delivered.
    if (!isArrow(event->key()) || !parentWidget())
        return false;
    QApplication::sendEvent(parentWidget(), event);
    return true;
}

void ColorPickerButton::mousePressEvent(QMouseEvent *)
{
    press();
}

void ColorPickerButton::mouseReleaseEvent(QMouseEvent *)
{
    release();
}

void ColorPickerButton::mouseMoveEvent(QMouseEvent *)
{
    // Taking focus here makes the focus rectangle appear once the pointer moves over the button.
    setFocus();
    update();
}

void ColorPickerButton::keyPressEvent(QKeyEvent *event)
{
    if (forwardArrow(event))
        return;
    if (isActivation(event->key()))
        press();
    else
        QFrame::keyPressEvent(event);
}

void ColorPickerButton::keyReleaseEvent(QKeyEvent *event)
{
    if (forwardArrow(event))
        return;
    if (isActivation(event->key()))
        release();
    else
        QFrame::keyReleaseEvent(event);
}

void ColorPickerButton::focusInEvent(QFocusEvent *event)
{
    // Gaining or losing focus raises the frame, so a press cut short by a focus change does not
    // leave it sunken.
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusInEvent(event);
}

void ColorPickerButton::focusOutEvent(QFocusEvent *event)
{
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusOutEvent(event);
}

void ColorPickerButton::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), palette().button());
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    // Example: at 24 by 21, w1 is 23 and h1 is 20, so the centre is (11, 10), or (12, 11) when
    // sunken. The dots then sit at x 7, 11 and 15.
    const int shift = frameShadow() == QFrame::Sunken ? 1 : 0;
    const int cx = w1 / 2 + shift;
    const int cy = h1 / 2 + shift;
    painter.setPen(QPen(palette().buttonText(), 1));
    for (int dx : { -4, 0, 4 })
        painter.drawRect(cx + dx, cy, 1, 1);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 0));
        // The focus rectangle runs from (0,0) to (w1-1, h1-1), which is one pixel inside the right
        // and bottom edges.
        painter.drawRect(QRect(QPoint(0, 0), QPoint(w1 - 1, h1 - 1)));
    }
}
