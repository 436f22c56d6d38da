#pragma once

#include <QSlider>

// The frame slider: a left click or drag jumps straight to the position under the pointer.
class VideoSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VideoSlider(QWidget *parent = nullptr);

    void setValueSilently(int value);

signals:
    void sliderMovedX(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void jumpToEvent(QMouseEvent *event);
    void jumpToPosition(QPoint pos);
};
