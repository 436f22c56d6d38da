/*
 * Wraps one image viewer, forwards its scale, playback and frame signals, and tracks whether the
 * viewer is open. Each show call first stops any open animation, then reopens the viewer, hands it
 * the content and starts the cursor timer. closeAndHide hides the viewer and cuts its playback
 * signals until the next show call. Meanwhile the playback commands that check the open state do
 * nothing.
 */
#include "viewerwidget.h"

#include "qmovieproxy.h"

ViewerWidget::ViewerWidget(QWidget *parent)
    : ViewerWrapperBase(parent)
    , viewer(createViewer())
{
    boxLayout.addWidget(viewer);
    connect(viewer, &ImageViewerV2::scaleChanged, this, &ViewerWidget::onScaleChanged);
    connect(viewer, &ImageViewerV2::playbackFinished, this,
            &ViewerWidget::onAnimationPlaybackFinished);

    // reopen acts only while the wrapper counts as closed; it then connects the playback signals
    // and shows the viewer.
    reopen();
    enableInteraction();

    // The read worker hands animation sources over in a queued signal.
    qRegisterMetaType<QMovieProxy *>("QMovieProxy*");
}

ViewerWidget::~ViewerWidget()
{
    cursorTimer.stop();
    // Before the layout and this wrapper's slots go; takes the animation source with it.
    delete viewer;
}

QVector<ImageViewerV2 *> ViewerWidget::viewers() const
{
    return { viewer };
}

// ---- content

bool ViewerWidget::showImage(std::unique_ptr<QPixmap> pixmap)
{
    // Null content is refused before anything changes, so playback and the open state stay as they
    // were.
    if (!pixmap)
        return false;
    // Playback is stopped before reopening because stopPlayback acts only on an open wrapper, so
    // on a closed one there is nothing to stop.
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
    // The cursor timer starts even when the viewer refused the animation.
    startCursorTimer();
    return shown;
}

void ViewerWidget::setFrameFilter(ImageViewerV2::FrameFilter filter, void *context)
{
    viewer->setFrameFilter(filter, context);
}

// ---- open and close

void ViewerWidget::reopen()
{
    if (!closed)
        return;
    // The handles are kept so that closeAndHide can cut exactly these three forwards.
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
    // The wrapper is marked closed before closeImage, so any playbackFinished the viewer emits
    // while closing is not forwarded.
    closed = true;
    viewer->closeImage();
    viewer->hide();
    disconnectAll(playbackConnections);
}

// ---- forwarding

// A hidden wrapper does not report scale changes.
void ViewerWidget::onScaleChanged(double scale)
{
    if (isVisible())
        emit scaleChanged(scale);
}

void ViewerWidget::onAnimationPlaybackFinished()
{
    if (!closed)
        emit playbackFinished();
}

// ---- commands

void ViewerWidget::slotZoom(double scale)
{
    // The scale is narrowed to float for the viewer.
    viewer->zoom(float(scale));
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
    // Unlike stop and start, this checks only the viewer, so it also acts while the wrapper is
    // closed.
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

void ViewerWidget::readSettings() { }
