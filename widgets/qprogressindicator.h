/*
 * Declares the spinner's state: the turning angle, the running timer's id, the tick delay in
 * milliseconds, whether it shows while stopped, and the capsule colour.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A busy spinner: twelve rounded capsules in a circle, fading from opaque to transparent, turned
// one capsule further on every tick.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit QProgressIndicator(QWidget *parent = nullptr);

    int animationDelay() const { return delay; }
    bool isAnimated() const;
    bool isDisplayedWhenStopped() const;
    const QColor &color() const { return capsuleColor; }
    QSize sizeHint() const override;
    // Square: the height always equals the width.
    int heightForWidth(int width) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor &color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Degrees, a multiple of 30 in 0..330.
    int angle = 0;
    // -1 while stopped.
    int timerId = -1;
    // Milliseconds between ticks.
    int delay = 40;
    bool displayedWhenStopped = false;
    // Its alpha is replaced for each capsule when painting.
    QColor capsuleColor = Qt::black;
};
