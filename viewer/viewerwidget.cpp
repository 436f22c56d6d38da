#include "viewerwidget.h"

#include "qmovieproxy.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

ViewerWidget::ViewerWidget(QWidget *parent)
    : QWidget(parent)
    , viewer(new ImageViewerV2(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    boxLayout.setContentsMargins(0, 0, 0, 0);
    boxLayout.setSpacing(0);
    setLayout(&boxLayout);

    boxLayout.addWidget(viewer);
    viewer->hide();

    connect(viewer, &ImageViewerV2::scalingRequested, this, &ViewerWidget::scalingRequested);
    connect(viewer, &ImageViewerV2::scaleChanged, this, &ViewerWidget::onScaleChanged);
    connect(viewer, &ImageViewerV2::scaleRangeChanged, this, &ViewerWidget::onScaleRangeChanged);
    connect(viewer, &ImageViewerV2::playbackFinished, this,
            &ViewerWidget::onAnimationPlaybackFinished);
    connect(this, &ViewerWidget::setFilterNearest, viewer, &ImageViewerV2::setFilterNearest);
    connect(this, &ViewerWidget::setFilterBilinear, viewer, &ImageViewerV2::setFilterBilinear);

    reopen();
    enableInteraction();

    cursorTimer.setInterval(cursorTimerInterval);
    connect(&cursorTimer, &QTimer::timeout, this, &ViewerWidget::hideCursor);

    // The read worker hands animation sources over in a queued signal.
    qRegisterMetaType<QMovieProxy *>("QMovieProxy*");
}

ViewerWidget::~ViewerWidget()
{
    cursorTimer.stop();
    // Before the layout and this wrapper's slots go; takes the animation source with it.
    delete viewer;
}

// ---- content

bool ViewerWidget::showImage(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap)
        return false;
    stopPlayback();
    reopen();
    viewer->showImage(std::move(pixmap));
    startCursorTimer();
    return true;
}

void ViewerWidget::replacePixmap(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap)
        return;
    stopPlayback();
    reopen();
    viewer->replacePixmap(std::move(pixmap));
    startCursorTimer();
}

bool ViewerWidget::showAnimation(std::unique_ptr<QMovieProxy> movie)
{
    if (!movie)
        return false;
    stopPlayback();
    reopen();
    const bool shown = viewer->showAnimation(std::move(movie));
    startCursorTimer();
    return shown;
}

void ViewerWidget::setFrameFilter(ImageViewerV2::FrameFilter filter, void *context)
{
    viewer->setFrameFilter(filter, context);
}

void ViewerWidget::startCursorTimer()
{
    if (!cursorTimer.isActive())
        cursorTimer.start();
}

// ---- queries

float ViewerWidget::currentScale() const
{
    return closed ? 1.0f : viewer->currentScale();
}

float ViewerWidget::minScale() const
{
    return viewer->minScale();
}

float ViewerWidget::maxScale() const
{
    return viewer->maxScale();
}

ImageFitMode ViewerWidget::fitMode() const
{
    return viewer->fitMode();
}

QRect ViewerWidget::imageRect() const
{
    return closed ? QRect() : viewer->imageRect();
}

QSize ViewerWidget::sourceSize() const
{
    return closed ? QSize(0, 0) : viewer->sourceSize();
}

bool ViewerWidget::hasImage() const
{
    return !closed && viewer->hasImage();
}

std::shared_ptr<QPixmap> ViewerWidget::currentPixmap() const
{
    return viewer->currentPixmap();
}

bool ViewerWidget::lockZoomEnabled() const
{
    return viewer->lockZoomEnabled();
}

bool ViewerWidget::lockViewEnabled() const
{
    return viewer->lockViewEnabled();
}

ScalingFilter ViewerWidget::scalingFilter() const
{
    return viewer->scalingFilter();
}

bool ViewerWidget::isInteractionEnabled() const
{
    return interactionEnabled;
}

// ---- open, close and interaction

void ViewerWidget::disconnectAll(QVector<QMetaObject::Connection> &connections)
{
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
}

void ViewerWidget::reopen()
{
    if (!closed)
        return;
    playbackConnections = {
        connect(viewer, &ImageViewerV2::durationChanged, this, &ViewerWidget::durationChanged),
        connect(viewer, &ImageViewerV2::frameChanged, this, &ViewerWidget::frameChanged),
        connect(viewer, &ImageViewerV2::animationPaused, this, &ViewerWidget::animationPaused),
    };
    viewer->show();
    closed = false;
}

void ViewerWidget::closeAndHide()
{
    if (closed)
        return;
    closed = true;
    viewer->closeImage();
    viewer->hide();
    disconnectAll(playbackConnections);
}

void ViewerWidget::enableInteraction()
{
    if (interactionEnabled)
        return;
    interactionConnections = {
        connect(this, &ViewerWidget::toggleLockZoom, viewer, &ImageViewerV2::toggleLockZoom),
        connect(this, &ViewerWidget::toggleLockView, viewer, &ImageViewerV2::toggleLockView),
        connect(this, &ViewerWidget::zoomIn, viewer, &ImageViewerV2::zoomIn),
        connect(this, &ViewerWidget::zoomOut, viewer, &ImageViewerV2::zoomOut),
        connect(this, &ViewerWidget::zoomInCursor, viewer, &ImageViewerV2::zoomInCursor),
        connect(this, &ViewerWidget::zoomOutCursor, viewer, &ImageViewerV2::zoomOutCursor),
        connect(this, &ViewerWidget::scrollUp, viewer, &ImageViewerV2::scrollUp),
        connect(this, &ViewerWidget::scrollDown, viewer, &ImageViewerV2::scrollDown),
        connect(this, &ViewerWidget::scrollLeft, viewer, &ImageViewerV2::scrollLeft),
        connect(this, &ViewerWidget::scrollRight, viewer, &ImageViewerV2::scrollRight),
        connect(this, &ViewerWidget::fitWindow, viewer, &ImageViewerV2::setFitWindow),
        connect(this, &ViewerWidget::fitWidth, viewer, &ImageViewerV2::setFitWidth),
        connect(this, &ViewerWidget::fitOriginal, viewer, &ImageViewerV2::setFitOriginal),
        connect(viewer, &ImageViewerV2::draggedOut, this, &ViewerWidget::draggedOut),
    };
    viewer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    interactionEnabled = true;
}

void ViewerWidget::disableInteraction()
{
    if (!interactionEnabled)
        return;
    disconnectAll(interactionConnections);
    viewer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    interactionEnabled = false;
}

// ---- forwarding

// A hidden wrapper does not report scale changes.
void ViewerWidget::onScaleChanged(double scale)
{
    if (isVisible())
        emit scaleChanged(scale);
}

void ViewerWidget::onScaleRangeChanged(double min, double max)
{
    if (isVisible())
        emit scaleRangeChanged(min, max);
}

void ViewerWidget::onAnimationPlaybackFinished()
{
    if (!closed)
        emit playbackFinished();
}

// ---- commands

void ViewerWidget::setFitMode(ImageFitMode mode)
{
    switch (mode) {
    case FIT_WINDOW:
        emit fitWindow();
        break;
    case FIT_WIDTH:
        emit fitWidth();
        break;
    case FIT_ORIGINAL:
        emit fitOriginal();
        break;
    case FIT_FREE:
        break;
    }
}

void ViewerWidget::slotZoomIn()
{
    emit zoomIn();
}

void ViewerWidget::slotZoomOut()
{
    emit zoomOut();
}

void ViewerWidget::slotZoom(double scale)
{
    viewer->zoom(float(scale));
}

void ViewerWidget::closeImage()
{
    viewer->closeImage();
    showCursor();
}

bool ViewerWidget::hasOpenAnimation() const
{
    return !closed && viewer->hasAnimation();
}

void ViewerWidget::stopPlayback()
{
    if (hasOpenAnimation())
        viewer->stopAnimation();
}

void ViewerWidget::startPlayback()
{
    if (hasOpenAnimation())
        viewer->startAnimation();
}

void ViewerWidget::pauseResumePlayback()
{
    if (viewer->hasAnimation())
        viewer->pauseResume();
}

// Seeking and stepping always leave playback paused.
void ViewerWidget::seek(int pos)
{
    if (!viewer->hasAnimation())
        return;
    viewer->stopAnimation();
    viewer->showAnimationFrame(pos);
}

void ViewerWidget::frameStep()
{
    if (!viewer->hasAnimation())
        return;
    viewer->stopAnimation();
    viewer->nextFrame();
}

void ViewerWidget::frameStepBack()
{
    if (!viewer->hasAnimation())
        return;
    viewer->stopAnimation();
    viewer->prevFrame();
}

void ViewerWidget::setLoopPlayback(bool mode)
{
    viewer->setLoopPlayback(mode);
}

void ViewerWidget::onFullscreenModeChanged(bool mode)
{
    viewer->onFullscreenModeChanged(mode);
    fullscreenMode = mode;
}

void ViewerWidget::readSettings() { }

void ViewerWidget::showContextMenu() { }

void ViewerWidget::hideContextMenu() { }

void ViewerWidget::showContextMenu(QPoint) { }

// ---- pointer

void ViewerWidget::showCursor()
{
    cursorTimer.stop();
    if (cursor().shape() == Qt::BlankCursor)
        setCursor(Qt::ArrowCursor);
}

// The pointer stays visible on the editing page; the timer only marks inactivity.
void ViewerWidget::hideCursor()
{
    cursorTimer.stop();
}

void ViewerWidget::hideCursorTimed(bool restartTimer)
{
    if (restartTimer || !cursorTimer.isActive())
        cursorTimer.start();
}

void ViewerWidget::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void ViewerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    showCursor();
    cursorTimer.start();
    event->ignore();
}

void ViewerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        showCursor();
        cursorTimer.start();
    }
    event->ignore();
}

void ViewerWidget::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

bool ViewerWidget::focusNextPrevChild(bool)
{
    return false;
}
