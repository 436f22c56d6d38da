#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace krtest {

// Hand-built input, delivered like the window system's (with propagation to the parents):
// QTest's mouse moves carry no buttons for widgets.
inline void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void sendWheel(QWidget *target, QPoint pos, int deltaY,
                      Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace krtest
