/*
 * Declares the button-like frame that emits clicked when a mouse or activation-key press is
 * released.
 */
#pragma once

#include <QFrame>

// The last cell of the colour picker's popup: opens the colour dialog.
class ColorPickerButton : public QFrame
{
    Q_OBJECT

public:
    explicit ColorPickerButton(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void press();
    void release();
    // Returns true when the key was an arrow and went to the parent, so the caller stops there.
    bool forwardArrow(QKeyEvent *event);
};
