#include "qdoubleslider.h"

QDoubleSlider::QDoubleSlider(QWidget *parent)
    : QSlider(parent)
{
    // Every change of the integer position, by the user or by code, is reported as a double.
    connect(this, &QAbstractSlider::valueChanged, this, qOverload<int>(&QDoubleSlider::setValue));
    setSingleStep(1);
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::NoFocus);
}

void QDoubleSlider::setValue(int value)
{
    emit valueChanged(value / factor);
}

// An unblocked call reports the exact value, after the position's own report when it moved.
void QDoubleSlider::setValue(double Value, bool BlockSignals)
{
    if (BlockSignals)
        blockSignals(true);
    QAbstractSlider::setValue(int(Value * factor));
    if (!BlockSignals)
        emit valueChanged(Value);
    blockSignals(false);
}

void QDoubleSlider::setRange(double min, double max)
{
    QAbstractSlider::setRange(int(min * factor), int(max * factor));
    emit rangeChanged(min, max);
}

void QDoubleSlider::setMinimum(double min)
{
    QAbstractSlider::setMinimum(int(min * factor));
    announceRange();
}

void QDoubleSlider::setMaximum(double max)
{
    QAbstractSlider::setMaximum(int(max * factor));
    announceRange();
}

void QDoubleSlider::announceRange()
{
    emit rangeChanged(minimum(), maximum());
}

double QDoubleSlider::minimum() const
{
    return QAbstractSlider::minimum() / factor;
}

double QDoubleSlider::maximum() const
{
    return QAbstractSlider::maximum() / factor;
}

double QDoubleSlider::value() const
{
    return QAbstractSlider::value() / factor;
}
