/*
 * Runs a spinner off a widget timer. startAnimation starts the timer, each tick turns the pattern
 * one capsule (30 degrees) and repaints, and paintEvent draws twelve capsules about the centre
 * with alpha falling from the first to the last. A timer id of -1 marks the stopped state; while
 * stopped nothing is drawn unless displayedWhenStopped is set.
 */
#include "qprogressindicator.h"

#include <QPainter>

namespace {

const int capsuleCount = 12;
const int degreesPerCapsule = 360 / capsuleCount;

} // namespace

QProgressIndicator::QProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

bool QProgressIndicator::isAnimated() const
{
    return timerId != -1;
}

bool QProgressIndicator::isDisplayedWhenStopped() const
{
    return displayedWhenStopped;
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int width) const
{
    return width;
}

void QProgressIndicator::startAnimation()
{
    angle = 0;
    // A second start resets the angle but keeps the one timer.
    if (timerId == -1)
        timerId = startTimer(delay);
}

void QProgressIndicator::stopAnimation()
{
    if (timerId != -1)
        killTimer(timerId);
    timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int newDelay)
{
    delay = newDelay;
    // While stopped, the new delay waits for the next start.
    if (timerId == -1)
        return;
    killTimer(timerId);
    timerId = startTimer(delay);
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor &color)
{
    capsuleColor = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent *)
{
    angle = (angle + degreesPerCapsule) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!displayedWhenStopped && !isAnimated())
        return;

    const int side = qMin(width(), height());
    // At the 20-pixel hint: outer radius 9.5, inner radius 3, capsules 6 long and 2 wide, drawn
    // from y -9 to -3.
    const double outerRadius = (side - 1) * 0.5;
    const int innerRadius = int(outerRadius * 0.38);
    const int capsuleHeight = int(outerRadius) - innerRadius;
    const int capsuleWidth = int(capsuleHeight * (side > 32 ? 0.23 : 0.35));
    const int capsuleRadius = capsuleWidth / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < capsuleCount; ++i) {
        QColor color = capsuleColor;
        // Capsule 0 is opaque and capsule 11 is about 0.08, trailing behind the turning angle.
        color.setAlphaF(1.0f - float(i) / capsuleCount);
        painter.setBrush(color);
        painter.save();
        painter.translate((width() - 1) / 2, (height() - 1) / 2);
        painter.rotate(angle - degreesPerCapsule * i);
        painter.drawRoundedRect(int(-capsuleWidth * 0.5), -int(outerRadius), capsuleWidth,
                                capsuleHeight, capsuleRadius, capsuleRadius);
        painter.restore();
    }
}
