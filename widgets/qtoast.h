#pragma once

#include <QDialog>
#include <QPointer>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// A frameless notice holding one content widget: it fades in, stays for a set time and fades
// out. Placed at a relative point over its parent, or over the primary screen without one.
class QToast : public QDialog
{
    Q_OBJECT

public:
    explicit QToast(QWidget *parent = nullptr);
    ~QToast() override;

    // The toast takes the content; a previous one is detached and deleted later.
    void setContent(QWidget *newContent);
    // Milliseconds from showing to the start of hiding; 0 or less keeps it until hidden.
    void setDuration(int ms);
    void setHideAnimated(bool animated);
    void setDeleteOnHide(bool deleteOnHide);
    void moveToCenter();
    // Where the toast's centre goes, as fractions of the reference size; a coordinate below 0
    // leaves the toast where it is.
    void setRelativePosition(double x, double y);
    void hideAfter(int ms);

public slots:
    void StartShowAnimation();
    void StartHideAnimation();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static double clampedRelative(double value);
    void placeAtRelativePosition();
    QPropertyAnimation *createOpacityAnimation(int duration, double endValue);

    QPointer<QWidget> content;
    double relativeX = notPositioned;
    double relativeY = notPositioned;
    int duration = -1;
    bool fadeOut = true;
    bool deleteOnHide = false;
    QGraphicsOpacityEffect *opacityEffect; // child of the toast
    QPropertyAnimation *hideAnimation; // child of the toast
    QPropertyAnimation *showAnimation; // child of the toast

    static constexpr double notPositioned = -1.0;
};
