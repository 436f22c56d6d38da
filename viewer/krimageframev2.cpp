/*
 * Connects a viewer wrapper and a zoom slider so that each follows the other, and keeps the main
 * window's zoom actions enabled to match the viewer's fit mode and scale. setViewerLayout creates
 * the viewer once, and from then on its scale and range signals move the slider while the user's
 * slider moves zoom the viewer. The frame keeps its own copy of the shown image. While that copy
 * is empty, slider syncing and zooming from the slider do nothing and every zoom action is
 * disabled.
 */
#include "krimageframev2.h"

#include "qdoubleslider.h"
#include "qmovieproxy.h"
#include "viewerwidget.h"

#include <QAction>
#include <QLayout>
#include <QSignalBlocker>

namespace {

// Scales are compared within 1e-6, so a scale that only rounding keeps apart from the viewer's
// limit still counts as being at that limit.
bool nearlyEqual(double a, double b)
{
    return qAbs(a - b) < 1e-6;
}

// Any of the four actions may still be null if the main window has not set it.
void enableIfSet(QAction *action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

} // namespace

KRImageFrameV2::KRImageFrameV2(QWidget *parent)
    : QFrame(parent)
{ }

KRImageFrameV2::~KRImageFrameV2()
{
    // The viewer is held in a QPointer, so if its parent has already destroyed it this deletes a
    // null pointer and does nothing.
    delete viewer;
}

void KRImageFrameV2::setViewerLayout(QLayout *layout)
{
    // Only the first call with a layout creates the viewer; later calls and a null layout change
    // nothing.
    if (viewer || !layout)
        return;
    viewer = new ViewerWidget;
    viewerLayout = layout;
    layout->addWidget(viewer);
    connect(viewer, &ViewerWidget::scaleChanged, this, &KRImageFrameV2::syncSliderValue);
    connect(viewer, &ViewerWidget::scaleRangeChanged, this, &KRImageFrameV2::syncSliderRange);
}

// Only the user's moves of the slider zoom the viewer; the frame moves it with signals blocked.
void KRImageFrameV2::setZoomSlider(QDoubleSlider *slider)
{
    zoomSlider = slider;
    connect(slider, &QDoubleSlider::valueChanged, this, &KRImageFrameV2::zoomFromSlider);
}

void KRImageFrameV2::zoomFromSlider(double scale)
{
    if (viewer && !shownImage.isNull())
        viewer->slotZoom(scale);
}

void KRImageFrameV2::syncSliderValue(double scale)
{
    if (shownImage.isNull())
        return;
    if (zoomSlider)
        zoomSlider->setValue(scale, true);
    updateZoomActionsLater();
}

void KRImageFrameV2::syncSliderRange(double min, double max)
{
    if (shownImage.isNull())
        return;
    if (zoomSlider) {
        // The blocker keeps both the range change and the re-set value from reaching
        // zoomFromSlider, so the viewer is not zoomed again by its own report.
        const QSignalBlocker blocker(zoomSlider.data());
        zoomSlider->setRange(min, max);
        zoomSlider->setValue(viewer->currentScale(), true);
    }
    updateZoomActionsLater();
}

// The viewer reports a zoom before it has settled its fit mode, so the actions are recomputed
// once the command that is running (a wheel notch, a slider move, a drag) has ended. A page that
// has left the screen by then leaves the actions to the main window.
void KRImageFrameV2::updateZoomActionsLater()
{
    // Several reports that arrive before the queued call runs give one update.
    if (zoomActionsPending)
        return;
    zoomActionsPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            zoomActionsPending = false;
            if (isVisible())
                updateZoomActions();
        },
        Qt::QueuedConnection);
}

void KRImageFrameV2::setImage(const QImage &img)
{
    shownImage = img;
    if (viewer)
        viewer->showImage(std::make_unique<QPixmap>(QPixmap::fromImage(img)));
    updateZoomActions();
}

void KRImageFrameV2::updateImage(const QImage &img)
{
    // Unlike setImage, this does not recompute the zoom actions.
    shownImage = img;
    if (viewer)
        viewer->replacePixmap(std::make_unique<QPixmap>(QPixmap::fromImage(img)));
}

// The frame stores no image here: the editing page stores each frame from frameChanged.
void KRImageFrameV2::showAnimation(std::unique_ptr<QMovieProxy> movie)
{
    if (viewer)
        viewer->showAnimation(std::move(movie));
    updateZoomActions();
}

void KRImageFrameV2::closeImage()
{
    if (viewer)
        viewer->closeImage();
    // The zoom actions are not recomputed here; they keep their last state until the next update.
    shownImage = QImage();
}

QImage *KRImageFrameV2::image()
{
    // The pointer is to the frame's own copy, so writing through it changes what the action checks
    // see but not the viewer's picture.
    return &shownImage;
}

ViewerWidget *KRImageFrameV2::viewerWidget() const
{
    return viewer;
}

void KRImageFrameV2::zoomIn()
{
    if (viewer)
        viewer->slotZoomIn();
}

void KRImageFrameV2::zoomOut()
{
    if (viewer)
        viewer->slotZoomOut();
}

void KRImageFrameV2::zoomFit()
{
    if (viewer)
        viewer->setFitMode(FIT_WINDOW);
}

void KRImageFrameV2::zoomActual()
{
    if (viewer)
        viewer->setFitMode(FIT_ORIGINAL);
}

double KRImageFrameV2::currentScale() const
{
    return viewer ? viewer->currentScale() : 1.0;
}

KRImageFrameV2::ZoomState KRImageFrameV2::zoomState() const
{
    // Without a viewer the frame reports fit-to-window, which disables fit and zoom out.
    if (!viewer)
        return ZOOM_FIT_WINDOW;
    switch (viewer->fitMode()) {
    case FIT_WINDOW:
        return ZOOM_FIT_WINDOW;
    case FIT_ORIGINAL:
        return ZOOM_ORIGINAL;
    // Fit to width counts as between the limits, so all four actions stay enabled while an image
    // is shown.
    case FIT_WIDTH:
        return ZOOM_BETWEEN;
    case FIT_FREE:
        break;
    }
    // In free mode the maximum is checked first: with minScale and maxScale both 1.0 the state is
    // ZOOM_AT_MAXIMUM, so zoom in is disabled and zoom out stays enabled.
    const double scale = viewer->currentScale();
    if (nearlyEqual(scale, viewer->maxScale()))
        return ZOOM_AT_MAXIMUM;
    if (nearlyEqual(scale, viewer->minScale()))
        return ZOOM_AT_MINIMUM;
    return ZOOM_BETWEEN;
}

void KRImageFrameV2::updateZoomActions()
{
    const bool hasImage = !shownImage.isNull();
    const ZoomState state = zoomState();
    enableIfSet(fitAction, hasImage && state != ZOOM_FIT_WINDOW);
    enableIfSet(actualSizeAction, hasImage && state != ZOOM_ORIGINAL);
    enableIfSet(zoomInAction, hasImage && state != ZOOM_AT_MAXIMUM);
    // Zoom out is disabled in fit-to-window as well as at the minimum.
    enableIfSet(zoomOutAction, hasImage && state != ZOOM_FIT_WINDOW && state != ZOOM_AT_MINIMUM);
}
