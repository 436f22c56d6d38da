/*
 * Implements the wrapper that sits between the application and one or more viewer widgets.
 * createViewer makes hidden viewer children that are always wired to the filter commands and to
 * scaling and scale-range reports. Queries are answered by the primary viewer, the first one that
 * viewers() returns. While interaction is enabled, the command signals reach every viewer through
 * connections that are stored so they can be cut again. Mouse events restart the cursor inactivity
 * timer and are then passed on, while key presses are swallowed.
 */
#include "viewerwrapperbase.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

ViewerWrapperBase::ViewerWrapperBase(QWidget *parent)
    : QWidget(parent)
{
    // The translucent background lets what lies behind the wrapper show through. Mouse tracking
    // makes mouseMoveEvent fire with no button held, and that is what restarts the inactivity
    // timer.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Zero margins and spacing let the viewers fill the wrapper edge to edge and sit side by side
    // without gaps.
    boxLayout.setContentsMargins(0, 0, 0, 0);
    boxLayout.setSpacing(0);
    setLayout(&boxLayout);

    // The timer repeats every 1000 ms until it is stopped. hideCursor stops it at the first
    // timeout, so each start gives a single timeout after one second of inactivity.
    cursorTimer.setInterval(cursorTimerInterval);
    connect(&cursorTimer, &QTimer::timeout, this, &ViewerWrapperBase::hideCursor);
}

ViewerWrapperBase::~ViewerWrapperBase() = default;

ImageViewerV2 *ViewerWrapperBase::createViewer()
{
    auto *viewer = new ImageViewerV2(this);
    // Scaling requests pass straight through. Scale-range changes go through onScaleRangeChanged,
    // which drops those that come from hidden viewers.
    connect(viewer, &ImageViewerV2::scalingRequested, this, &ViewerWrapperBase::scalingRequested);
    connect(viewer, &ImageViewerV2::scaleRangeChanged, this,
            &ViewerWrapperBase::onScaleRangeChanged);
    // The filter commands are connected here rather than in connectCommands, so they reach the
    // viewer even while interaction is disabled.
    connect(this, &ViewerWrapperBase::setFilterNearest, viewer, &ImageViewerV2::setFilterNearest);
    connect(this, &ViewerWrapperBase::setFilterBilinear, viewer, &ImageViewerV2::setFilterBilinear);
    viewer->hide();
    return viewer;
}

void ViewerWrapperBase::startCursorTimer()
{
    // The isActive check lets a running countdown continue. hideCursorTimed(true) and the mouse
    // handlers restart it instead.
    if (!cursorTimer.isActive())
        cursorTimer.start();
}

// ---- queries

const ImageViewerV2 *ViewerWrapperBase::primaryViewer() const
{
    // viewers() must return at least one viewer, because constFirst on an empty vector is
    // undefined.
    return viewers().constFirst();
}

float ViewerWrapperBase::currentScale() const
{
    // While closed, scale, rect, size and hasImage return neutral values (1, an empty rect, 0x0,
    // false) without asking the viewer. The range, fit, lock and filter queries ask the viewer
    // even then.
    return closed ? 1.0f : primaryViewer()->currentScale();
}

float ViewerWrapperBase::minScale() const
{
    return primaryViewer()->minScale();
}

float ViewerWrapperBase::maxScale() const
{
    return primaryViewer()->maxScale();
}

ImageFitMode ViewerWrapperBase::fitMode() const
{
    return primaryViewer()->fitMode();
}

QRect ViewerWrapperBase::imageRect() const
{
    return closed ? QRect() : primaryViewer()->imageRect();
}

QSize ViewerWrapperBase::sourceSize() const
{
    return closed ? QSize(0, 0) : primaryViewer()->sourceSize();
}

bool ViewerWrapperBase::hasImage() const
{
    return !closed && primaryViewer()->hasImage();
}

std::shared_ptr<QPixmap> ViewerWrapperBase::currentPixmap() const
{
    return primaryViewer()->currentPixmap();
}

bool ViewerWrapperBase::lockZoomEnabled() const
{
    return primaryViewer()->lockZoomEnabled();
}

bool ViewerWrapperBase::lockViewEnabled() const
{
    return primaryViewer()->lockViewEnabled();
}

ScalingFilter ViewerWrapperBase::scalingFilter() const
{
    return primaryViewer()->scalingFilter();
}

bool ViewerWrapperBase::isInteractionEnabled() const
{
    return interactionEnabled;
}

// ---- interaction

QVector<QMetaObject::Connection> ViewerWrapperBase::connectCommands(ImageViewerV2 *viewer)
{
    using Base = ViewerWrapperBase;
    // The handles are returned so that disableInteraction can cut exactly these links and leave
    // the createViewer ones in place. draggedOut runs the other way, so it also stops while
    // interaction is disabled.
    return {
        connect(this, &Base::toggleLockZoom, viewer, &ImageViewerV2::toggleLockZoom),
        connect(this, &Base::toggleLockView, viewer, &ImageViewerV2::toggleLockView),
        connect(this, &Base::zoomIn, viewer, &ImageViewerV2::zoomIn),
        connect(this, &Base::zoomOut, viewer, &ImageViewerV2::zoomOut),
        connect(this, &Base::zoomInCursor, viewer, &ImageViewerV2::zoomInCursor),
        connect(this, &Base::zoomOutCursor, viewer, &ImageViewerV2::zoomOutCursor),
        connect(this, &Base::scrollUp, viewer, &ImageViewerV2::scrollUp),
        connect(this, &Base::scrollDown, viewer, &ImageViewerV2::scrollDown),
        connect(this, &Base::scrollLeft, viewer, &ImageViewerV2::scrollLeft),
        connect(this, &Base::scrollRight, viewer, &ImageViewerV2::scrollRight),
        connect(this, &Base::fitWindow, viewer, &ImageViewerV2::setFitWindow),
        connect(this, &Base::fitWidth, viewer, &ImageViewerV2::setFitWidth),
        connect(this, &Base::fitOriginal, viewer, &ImageViewerV2::setFitOriginal),
        connect(viewer, &ImageViewerV2::draggedOut, this, &Base::draggedOut),
    };
}

void ViewerWrapperBase::disconnectAll(QVector<QMetaObject::Connection> &connections)
{
    // qAsConst avoids detaching the shared vector during the loop. Clearing it afterwards lets the
    // next enable start from an empty list.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
}

void ViewerWrapperBase::enableInteraction()
{
    // The guard makes repeated calls harmless. Without it, each call would add another set of
    // connections, and every command would reach a viewer once per duplicate.
    if (interactionEnabled)
        return;
    for (ImageViewerV2 *viewer : viewers()) {
        interactionConnections += connectCommands(viewer);
        // The viewers take mouse input again. disableInteraction makes them transparent to it, so
        // clicks reach the wrapper beneath them.
        viewer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    interactionEnabled = true;
}

void ViewerWrapperBase::disableInteraction()
{
    if (!interactionEnabled)
        return;
    disconnectAll(interactionConnections);
    for (ImageViewerV2 *viewer : viewers())
        viewer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    interactionEnabled = false;
}

// A hidden viewer has no real viewport: its fit and scale range mean nothing on screen.
bool ViewerWrapperBase::reportsFrom(QObject *viewer) const
{
    return isVisible() && static_cast<QWidget *>(viewer)->isVisible();
}

void ViewerWrapperBase::onScaleRangeChanged(double min, double max)
{
    // sender() names the viewer whose signal triggered this slot. Its range is passed on only if
    // reportsFrom accepts it.
    if (reportsFrom(sender()))
        emit scaleRangeChanged(min, max);
}

// ---- commands

void ViewerWrapperBase::setFitMode(ImageFitMode mode)
{
    // Each mode becomes the matching signal, which reaches the viewers only while interaction is
    // enabled. FIT_FREE sends nothing.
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

void ViewerWrapperBase::slotZoomIn()
{
    emit zoomIn();
}

void ViewerWrapperBase::slotZoomOut()
{
    emit zoomOut();
}

// Keeps the wrapper open: a following image needs no reopening.
void ViewerWrapperBase::closeImage()
{
    for (ImageViewerV2 *viewer : viewers())
        viewer->closeImage();
    // showCursor also stops the inactivity timer, so no timeout fires for an image that is no
    // longer shown.
    showCursor();
}

void ViewerWrapperBase::onFullscreenModeChanged(bool mode)
{
    for (ImageViewerV2 *viewer : viewers())
        viewer->onFullscreenModeChanged(mode);
    fullscreenMode = mode;
}

void ViewerWrapperBase::showContextMenu() { }

void ViewerWrapperBase::hideContextMenu() { }

void ViewerWrapperBase::showContextMenu(QPoint) { }

// ---- pointer

void ViewerWrapperBase::showCursor()
{
    cursorTimer.stop();
    // Only a blank cursor is replaced, so any other shape set on the wrapper is kept.
    if (cursor().shape() == Qt::BlankCursor)
        setCursor(Qt::ArrowCursor);
}

// The pointer stays visible over an image; the timer only marks inactivity.
void ViewerWrapperBase::hideCursor()
{
    cursorTimer.stop();
}

void ViewerWrapperBase::hideCursorTimed(bool restartTimer)
{
    // With restartTimer false, a running countdown continues, so repeated calls do not postpone
    // the timeout. With true, the full second starts again.
    if (restartTimer || !cursorTimer.isActive())
        cursorTimer.start();
}

void ViewerWrapperBase::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the event passes the press on to the parent widget.
    event->ignore();
}

void ViewerWrapperBase::mouseReleaseEvent(QMouseEvent *event)
{
    showCursor();
    // A release counts as activity: the pointer is shown, the one-second countdown starts over,
    // and the event is passed on.
    cursorTimer.start();
    event->ignore();
}

void ViewerWrapperBase::mouseMoveEvent(QMouseEvent *event)
{
    // Only moves made without the left or right button held count as activity, so the countdown
    // keeps running during a drag.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        showCursor();
        cursorTimer.start();
    }
    event->ignore();
}

// Keys stop here, and Tab does not move the focus out of the wrapper.
void ViewerWrapperBase::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

bool ViewerWrapperBase::focusNextPrevChild(bool)
{
    return false;
}
