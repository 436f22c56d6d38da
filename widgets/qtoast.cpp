#include "qtoast.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int fadeInMs = 200;
const int fadeOutMs = 1000;

void detachAndDeleteLater(QWidget *widget)
{
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

QToast::QToast(QWidget *parent)
    : QDialog(parent)
    , opacityEffect(new QGraphicsOpacityEffect(this))
{
    // With a parent the toast is a child widget drawn over it; without one a tool window.
    setWindowFlags(parent ? Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAttribute(Qt::WA_TranslucentBackground);

    // Invisible until the fade-in has run.
    opacityEffect->setOpacity(0);
    setGraphicsEffect(opacityEffect);

    hideAnimation = createOpacityAnimation(fadeOutMs, 0.0);
    connect(hideAnimation, &QPropertyAnimation::finished, this, &QToast::hide);
    showAnimation = createOpacityAnimation(fadeInMs, 1.0);
}

QToast::~QToast()
{
    if (content)
        detachAndDeleteLater(content);
}

// Without a start value the animation starts from the opacity it finds.
QPropertyAnimation *QToast::createOpacityAnimation(int ms, double endValue)
{
    auto *animation = new QPropertyAnimation(opacityEffect, "opacity", this);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setDuration(ms);
    animation->setEndValue(endValue);
    return animation;
}

void QToast::setContent(QWidget *newContent)
{
    if (!newContent || newContent == content)
        return;
    if (content)
        detachAndDeleteLater(content);
    content = newContent;
    delete layout();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(content);
}

void QToast::setDuration(int ms)
{
    duration = ms;
}

void QToast::setHideAnimated(bool animated)
{
    fadeOut = animated;
}

void QToast::setDeleteOnHide(bool enabled)
{
    deleteOnHide = enabled;
}

void QToast::moveToCenter()
{
    setRelativePosition(0.5, 0.5);
}

double QToast::clampedRelative(double value)
{
    if (value < 0)
        return notPositioned;
    return qMin(value, 1.0);
}

void QToast::setRelativePosition(double x, double y)
{
    relativeX = clampedRelative(x);
    relativeY = clampedRelative(y);
}

// Every call schedules one more hiding; none is ever cancelled.
void QToast::hideAfter(int ms)
{
    if (ms <= 0)
        return;
    QTimer::singleShot(ms, this, [this] {
        if (fadeOut)
            StartHideAnimation();
        else
            hide();
    });
}

void QToast::StartShowAnimation()
{
    setVisible(true);
    showAnimation->start();
}

void QToast::StartHideAnimation()
{
    hideAnimation->start();
}

// Centres the toast on the relative point of its parent, or of the primary screen measured
// from the screen's origin.
void QToast::placeAtRelativePosition()
{
    if (relativeX == notPositioned || relativeY == notPositioned)
        return;
    const QSize reference
        = parentWidget() ? parentWidget()->size() : QGuiApplication::primaryScreen()->size();
    move(int(reference.width() * relativeX - width() * 0.5),
         int(reference.height() * relativeY - height() * 0.5));
}

void QToast::showEvent(QShowEvent *event)
{
    placeAtRelativePosition();
    QDialog::showEvent(event);
    hideAfter(duration);
}

void QToast::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (deleteOnHide)
        deleteLater();
}
