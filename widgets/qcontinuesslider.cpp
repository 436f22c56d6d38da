#include "qcontinuesslider.h"

#include <QWheelEvent>

QContinuesSlider::QContinuesSlider(QWidget *parent)
    : QSlider(parent)
{
    setSingleStep(1);
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::NoFocus);
}

// From press to release the slider's own signals stay blocked, so valueChanged comes once, on
// release; valueChanging passes through the block on every move.
void QContinuesSlider::mousePressEvent(QMouseEvent *event)
{
    blockSignals(true);
    QSlider::mousePressEvent(event);
}

void QContinuesSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    const bool wasBlocked = blockSignals(false);
    emit valueChanging(value());
    blockSignals(wasBlocked);
}

void QContinuesSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    blockSignals(false);
    emit valueChanged(value());
}

void QContinuesSlider::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void QContinuesSlider::setValue(int Value, bool BlockSignals)
{
    if (BlockSignals)
        blockSignals(true);
    QSlider::setValue(Value);
    if (!BlockSignals)
        emit valueChanged(Value);
    blockSignals(false);
}
