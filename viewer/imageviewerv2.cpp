/*
 * Shows one pixmap as a graphics item centred in a large fixed scene. It handles fit modes, zoom
 * about an anchor point, zoom and view locks, eased key scrolling, mouse panning, drag zoom, wheel
 * zoom, and frame playback from a QMovieProxy. A new image goes through reset, placePixmap,
 * updateMinScale and applyNewImageLayout, which applies a fit mode or the locked scale; animation
 * frames of the same size only swap the pixmap. Every zoom saves an anchor in image coordinates,
 * scales with doZoom, and finishes by centring, clamping and settling the fit mode. The hidden
 * scroll bars hold the view position: their changes are reported as positionChanged, and setScale
 * reports scaleChanged.
 */
#include "imageviewerv2.h"

#include "qmovieproxy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimeLine>
#include <QTimer>
#include <QWheelEvent>

namespace {

const QColor canvasColor(34, 34, 34);
// The pixmap is placed at the centre of this square, and centerIfSmaller returns to that centre on
// each axis where the image fits.
const QRectF sceneArea(0, 0, 200000, 200000);
// Each resize restarts the single-shot scale timer, so requestScaling runs this long after the
// last resize.
const int scaleTimerInterval = 80;
// Applied per device pixel of vertical drag: 100 pixels up at ratio 1 multiply the scale by 1.3.
const float dragZoomSpeed = 0.003f;

// How far the view must move on one axis so that an image larger than the viewport leaves no
// gap at its edges: first and last are the image's viewport extent, inclusive of its far edge.
int edgeShift(int first, int last, int viewportExtent)
{
    // With a viewport of 800, an image from 100 to 1100 leaves a gap on the left, so the view
    // moves 100 and the edge lands at 0. One from -400 to 600 moves the view by -200. An image no
    // wider than the viewport is not shifted.
    if (last - first <= viewportExtent - 1)
        return 0;
    if (first > 0)
        return first;
    if (last < viewportExtent)
        return last - viewportExtent;
    return 0;
}

Qt::TransformationMode smoothIf(bool smooth)
{
    return smooth ? Qt::SmoothTransformation : Qt::FastTransformation;
}

} // namespace

ImageViewerV2::ImageViewerV2(QWidget *parent)
    : QGraphicsView(parent)
    , graphicsScene(std::make_unique<QGraphicsScene>())
    , pixmapItem(new QGraphicsPixmapItem)
    , animationTimer(new QTimer(this))
    , scaleTimer(new QTimer(this))
    , dpr(devicePixelRatioF())
{
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // The scene background paints the whole viewport, so Qt need not erase it before painting.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    // Though hidden, the scroll bars still hold the view position: scrollTo and the time lines set
    // their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);

    // dpr is read once, at construction. placePixmap and requestScaling use this stored value,
    // while imageFits and the fit scales read the current ratio. At ratio 2 the threshold is 8,
    // which zoomByDrag divides back to 4.
    zoomThreshold = int(dpr * 4);

    horizontalTimeLine = createScrollTimeLine(&ImageViewerV2::scrollToX);
    verticalTimeLine = createScrollTimeLine(&ImageViewerV2::scrollToY);
    animationTimer->setSingleShot(true);
    connect(animationTimer, &QTimer::timeout, this, &ImageViewerV2::onAnimationTimer);
    scaleTimer->setSingleShot(true);
    scaleTimer->setInterval(scaleTimerInterval);
    connect(scaleTimer, &QTimer::timeout, this, &ImageViewerV2::requestScaling);
    // Both bars report the full pair, so a move that changes both axes emits twice, the first time
    // with the new x and the old y.
    const auto reportPosition = [this] {
        emit positionChanged(horizontalScrollBar()->value(), verticalScrollBar()->value());
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, reportPosition);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, reportPosition);

    pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    pixmapItem->setScale(1.0);
    graphicsScene->setSceneRect(sceneArea);
    graphicsScene->setBackgroundBrush(canvasColor);
    // The scene takes ownership of the item.
    graphicsScene->addItem(pixmapItem);
    setScene(graphicsScene.get());

    // Runs last because it uses the timers, time lines and scene set up above.
    readSettings();
}

ImageViewerV2::~ImageViewerV2()
{
    // The scroll bars move while the scene goes; a dying viewer reports nothing.
    horizontalScrollBar()->disconnect(this);
    verticalScrollBar()->disconnect(this);
}

std::unique_ptr<QTimeLine>
ImageViewerV2::createScrollTimeLine(void (ImageViewerV2::*scrollSlot)(int))
{
    // The duration given here is replaced at once by scrollDuration.
    auto timeLine = std::make_unique<QTimeLine>(1000);
    timeLine->setDuration(scrollDuration);
    timeLine->setUpdateInterval(timeLineUpdateInterval);
    timeLine->setEasingCurve(QEasingCurve::OutSine);
    connect(timeLine.get(), &QTimeLine::frameChanged, this, scrollSlot);
    // Each finished scroll saves the view position while the view is locked.
    connect(timeLine.get(), &QTimeLine::finished, this, &ImageViewerV2::onScrollTimelineFinished);
    return timeLine;
}

// ---- queries

ImageFitMode ImageViewerV2::fitMode() const
{
    return imageFitMode;
}

QRect ImageViewerV2::imageRect() const
{
    const QRectF area = pixmapItem->sceneBoundingRect();
    // Gives the scaled item's extent in viewport coordinates, which clampView checks against the
    // viewport edges.
    return QRect(mapFromScene(area.topLeft()), mapFromScene(area.bottomRight()));
}

float ImageViewerV2::currentScale() const
{
    return float(pixmapItem->scale());
}

QSize ImageViewerV2::sourceSize() const
{
    // The pixmap's size in pixels, independent of the device ratio and the scale.
    return hasImage() ? pixmap->size() : QSize(0, 0);
}

// A null pixmap (also a null animation frame) is no image: nothing may divide by its size.
bool ImageViewerV2::hasImage() const
{
    return pixmap && !pixmap->isNull();
}

bool ImageViewerV2::imageFits() const
{
    if (!hasImage())
        return true;
    const qreal ratio = devicePixelRatioF();
    // Compares device pixels with device pixels: a 1600 × 1200 pixmap in a 1000 × 700 viewport
    // fits at ratio 2 (2000 × 1400) but not at ratio 1.
    return pixmap->width() <= viewport()->width() * ratio
        && pixmap->height() <= viewport()->height() * ratio;
}

ScalingFilter ImageViewerV2::scalingFilter() const
{
    return filter;
}

QWidget *ImageViewerV2::viewer()
{
    return this;
}

float ImageViewerV2::minScale() const
{
    return minScaleLimit;
}

float ImageViewerV2::maxScale() const
{
    return maxScaleLimit;
}

bool ImageViewerV2::hasAnimation() const
{
    return movie != nullptr;
}

std::shared_ptr<QPixmap> ImageViewerV2::currentPixmap() const
{
    return pixmap;
}

void ImageViewerV2::setFrameFilter(FrameFilter newFilter, void *context)
{
    frameFilter = newFilter;
    frameFilterContext = context;
}

QSize ImageViewerV2::scaledSize() const
{
    if (!hasImage())
        return QSize(0, 0);
    const QRectF area = pixmapItem->sceneBoundingRect();
    // In scene units: the pixmap's pixels divided by its device ratio, times the item's scale.
    return QSize(qRound(area.width()), qRound(area.height()));
}

bool ImageViewerV2::scaledImageFits() const
{
    if (!hasImage())
        return true;
    const QSize shown = scaledSize();
    // Unlike imageFits, this tests the size on screen after zooming.
    return shown.width() <= viewport()->width() && shown.height() <= viewport()->height();
}

QPointF ImageViewerV2::visibleSceneCenter() const
{
    return mapToScene(viewport()->rect()).boundingRect().center();
}

QPoint ImageViewerV2::viewportCenter() const
{
    // The upper-left of the middle pixels: a width of 800 gives 399.
    return QPoint((viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2);
}

QPoint ImageViewerV2::cursorPos() const
{
    return mapFromGlobal(QCursor::pos());
}

// ---- showing and closing

void ImageViewerV2::showImage(std::unique_ptr<QPixmap> newPixmap)
{
    // Reset comes first, so a null or empty pixmap leaves the viewer empty.
    reset();
    if (newPixmap && !newPixmap->isNull())
        setPixmapWithLayout(*newPixmap);
}

void ImageViewerV2::replacePixmap(std::unique_ptr<QPixmap> newPixmap)
{
    if (!newPixmap || newPixmap->isNull())
        return;
    // Only the drawn pixmap changes; the offset, transform origin, scale and fit mode stay as they
    // were.
    pixmap = std::move(newPixmap);
    pixmap->setDevicePixelRatio(dpr);
    pixmapItem->setPixmap(*pixmap);
    pixmapItem->update();
}

void ImageViewerV2::closeImage()
{
    reset();
}

void ImageViewerV2::reset()
{
    // Stopped first, so no running scroll frame moves the view after it is reset.
    stopScrollTimeLines();
    pixmapItem->setPixmap(QPixmap());
    pixmapItem->setScale(1.0);
    pixmap.reset();
    stopAnimation();
    movie.reset();
    // Without an image, the view returns to the scene's centre, where the next pixmap is placed.
    centerOn(sceneArea.center());
    viewport()->update();
}

// Puts the pixmap's centre on the scene's centre; scaling about the item's centre keeps it there.
void ImageViewerV2::placePixmap()
{
    pixmap->setDevicePixelRatio(dpr);
    pixmapItem->setPixmap(*pixmap);
    // Offsets are in scene units, the pixel size divided by dpr. A 1000 × 800 pixmap gets offset
    // (99500, 99600) at ratio 1 and (99750, 99800) at ratio 2.
    pixmapItem->setOffset(sceneArea.width() / 2 - pixmap->width() / (2 * dpr),
                          sceneArea.height() / 2 - pixmap->height() / (2 * dpr));
    pixmapItem->setTransformOriginPoint(pixmapItem->boundingRect().center());
}

void ImageViewerV2::setPixmapWithLayout(const QPixmap &newPixmap)
{
    pixmap = std::make_shared<QPixmap>(newPixmap);
    // placePixmap comes before updateMinScale, which divides by the pixmap's size. The minimum is
    // set before the layout because the layout's setScale clamps to it.
    placePixmap();
    pixmapItem->setTransformationMode(smoothIf(filter == FILTER_BILINEAR));
    updateMinScale();
    applyNewImageLayout();
    requestScaling();
    update();
}

void ImageViewerV2::swapPixmap(const QPixmap &frame)
{
    pixmap = std::make_shared<QPixmap>(frame);
    // Scale, minimum scale and fit mode stay unchanged, which suits frames of the same size.
    placePixmap();
}

// A new image returns to the default fit mode, unless a lock keeps the scale (and position).
void ImageViewerV2::applyNewImageLayout()
{
    // With keepFitMode off, as readSettings sets it, every new image takes the default fit mode; a
    // free zoom is never carried over.
    if (!keepFitMode || imageFitMode == FIT_FREE)
        imageFitMode = defaultFitMode;
    if (lockMode == LOCK_NONE) {
        applyFitMode();
        return;
    }
    // A lock applies its scale through fitNormal as a free zoom. LOCK_VIEW then returns the saved
    // relative point to the viewport centre.
    imageFitMode = FIT_FREE;
    fitNormal(lockedScale);
    if (lockMode == LOCK_VIEW)
        applySavedViewportPos();
}

// ---- scale

void ImageViewerV2::chooseTransformationMode()
{
    const float scale = currentScale();
    bool smooth;
    // The first matching case wins: a fast drag zoom, then the animation settings, then upscaling,
    // then the filter. A still image at scale 2 with smoothUpscaling off is drawn fast whatever
    // the filter.
    if (forceFastScale)
        smooth = false;
    else if (movie)
        smooth = smoothAnimatedImages && (scale <= 1.0f || smoothUpscaling);
    else if (scale > 1.0f && !smoothUpscaling)
        smooth = false;
    else
        smooth = filter == FILTER_BILINEAR;
    pixmapItem->setTransformationMode(smoothIf(smooth));
}

void ImageViewerV2::updateFitWindowScale()
{
    const qreal ratio = devicePixelRatioF();
    // Needs a non-null pixmap, since it divides by its size. A 4000 × 3000 pixmap in a 1000 × 800
    // viewport at ratio 1 gives min(0.25, 0.267) = 0.25. A 100 × 100 one gives 8, which
    // expandImage caps at expandLimit.
    fitWindowScale = float(qMin(ratio * viewport()->width() / pixmap->width(),
                                ratio * viewport()->height() / pixmap->height()));
    if (expandImage)
        fitWindowScale = qMin(fitWindowScale, expandLimit);
}

void ImageViewerV2::updateMinScale()
{
    if (!hasImage())
        return;
    updateFitWindowScale();
    // An image that fits cannot be zoomed out below its original size, and a larger one cannot go
    // below the fit window scale.
    minScaleLimit = imageFits() ? 1.0f : fitWindowScale;
    // Lowered to the locked scale, so a lock smaller than the fit is not clamped away.
    if (lockMode != LOCK_NONE && minScaleLimit > lockedScale)
        minScaleLimit = lockedScale;
    emit scaleRangeChanged(minScaleLimit, maxScaleLimit);
}

void ImageViewerV2::setScale(float scale)
{
    if (!hasImage())
        return;
    // The signal carries the clamped value, so listeners see the scale actually applied.
    scale = qBound(minScaleLimit, scale, maxScaleLimit);
    pixmapItem->setScale(scale);
    chooseTransformationMode();
    emit scaleChanged(scale);
}

void ImageViewerV2::saveZoomAnchor(QPoint viewportPos)
{
    zoomAnchorViewPos = viewportPos;
    // Stores the image-item point under viewportPos, so doZoom can find it again after scaling.
    zoomAnchorImagePos = pixmapItem->mapFromScene(mapToScene(viewportPos));
}

// Scales so that the anchored image point stays where it was in the viewport.
void ImageViewerV2::doZoom(float scale)
{
    if (currentScale() == scale)
        return;
    // Taken before scaling, while the anchor still sits at zoomAnchorViewPos.
    const QPointF center = visibleSceneCenter();
    setScale(scale);
    const QPoint anchorNow = mapFromScene(pixmapItem->mapToScene(zoomAnchorImagePos));
    // The scale is on the item, not the view, so one viewport pixel is one scene unit. An anchor
    // that moved from (400, 300) to (440, 330) moves the centre by (40, 30), putting the anchor
    // back.
    centerOn(center.x() - (zoomAnchorViewPos.x() - anchorNow.x()),
             center.y() - (zoomAnchorViewPos.y() - anchorNow.y()));
    requestScaling();
}

// After a zoom: keep the image placed, and call it fit window when it landed exactly there.
void ImageViewerV2::endZoomCommand()
{
    centerIfSmaller();
    clampView();
    // Uses exact float equality. A zoom out of an image larger than the viewport clamps to a
    // minimum equal to fitWindowScale, so it counts as FIT_WINDOW again.
    imageFitMode = currentScale() == fitWindowScale ? FIT_WINDOW : FIT_FREE;
}

// A zoom reports its scale as a free zoom; it may still land back on the fit window scale.
void ImageViewerV2::zoomAbout(QPoint anchor, float scale)
{
    imageFitMode = FIT_FREE;
    if (!hasImage())
        return;
    saveZoomAnchor(anchor);
    doZoom(scale);
    endZoomCommand();
}

void ImageViewerV2::zoom(float scale)
{
    zoomAbout(viewportCenter(), scale);
}

void ImageViewerV2::zoomIn()
{
    // With zoomStep 0.2, zoomIn takes 1.0 to 1.2, and zoomOut takes 1.2 to 0.96, not back to 1.0.
    zoom(float(double(currentScale()) * (1 + zoomStep)));
}

void ImageViewerV2::zoomOut()
{
    zoom(float(double(currentScale()) * (1 - zoomStep)));
}

void ImageViewerV2::zoomAtCursor(double factor)
{
    // The cursor anchors the zoom only while it is over the widget.
    const QPoint anchor = testAttribute(Qt::WA_UnderMouse) ? cursorPos() : viewportCenter();
    zoomAbout(anchor, float(double(currentScale()) * factor));
}

void ImageViewerV2::zoomInCursor()
{
    zoomAtCursor(1 + zoomStep);
}

void ImageViewerV2::zoomOutCursor()
{
    zoomAtCursor(1 - zoomStep);
}

// ---- placement

void ImageViewerV2::centerOnImage()
{
    centerOn(pixmapItem->sceneBoundingRect().center());
}

void ImageViewerV2::centerIfSmaller()
{
    if (!hasImage())
        return;
    QPointF center = visibleSceneCenter();
    const QSize shown = scaledSize();
    // Works per axis: an axis where the image fits is centred on the scene centre, where the
    // pixmap was placed, and the other axis keeps the current centre.
    if (shown.width() <= viewport()->width())
        center.setX(sceneArea.center().x());
    if (shown.height() <= viewport()->height())
        center.setY(sceneArea.center().y());
    centerOn(center);
}

void ImageViewerV2::clampView()
{
    if (!hasImage())
        return;
    const QRect area = imageRect();
    const QPointF shift(edgeShift(area.left(), area.right(), viewport()->width()),
                        edgeShift(area.top(), area.bottom(), viewport()->height()));
    centerOn(visibleSceneCenter() + shift);
}

// ---- fit modes

void ImageViewerV2::fitWindow()
{
    if (!hasImage())
        return;
    // A fitting image without expansion is shown at its original size instead.
    if (imageFits() && !expandImage) {
        fitNormal(1.0f);
        return;
    }
    // Uses the fitWindowScale from the last updateMinScale, which must have run since the last
    // resize or image change.
    if (currentScale() != fitWindowScale)
        setScale(fitWindowScale);
    centerOnImage();
}

void ImageViewerV2::fitWidth()
{
    if (!hasImage())
        return;
    // A 2000-wide pixmap in a 1000-wide viewport at ratio 1 gives 0.5. A 500-wide one gives 2,
    // which is kept only with expandImage on and never exceeds expandLimit.
    float scale = float(devicePixelRatioF() * viewport()->width() / pixmap->width());
    if (!expandImage)
        scale = qMin(scale, 1.0f);
    scale = qMin(scale, expandLimit);
    if (currentScale() != scale)
        setScale(scale);
    centerIfSmaller();
    if (scaledSize().height() > viewport()->height())
        centerOn(visibleSceneCenter().x(), 0);
    clampView();
}

void ImageViewerV2::fitNormal(float scale)
{
    if (!hasImage())
        return;
    // ANCHOR_NONE scales about the item's centre and shows a tall image from its top. The other
    // modes keep the point under the viewport centre, or for any other mode the point under the
    // cursor, in place.
    switch (zoomAnchorMode) {
    case ANCHOR_NONE:
        setScale(scale);
        centerIfSmaller();
        if (scaledSize().height() > viewport()->height())
            centerOn(sceneArea.center().x(), 0);
        break;
    case ANCHOR_VIEWPORT_CENTER:
        saveZoomAnchor(viewportCenter());
        doZoom(scale);
        centerIfSmaller();
        break;
    default:
        saveZoomAnchor(cursorPos());
        doZoom(scale);
        centerIfSmaller();
        break;
    }
    clampView();
}

void ImageViewerV2::applyFitMode()
{
    switch (imageFitMode) {
    case FIT_WINDOW:
        fitWindow();
        break;
    case FIT_WIDTH:
        fitWidth();
        break;
    case FIT_ORIGINAL:
        fitNormal(1.0f);
        break;
    case FIT_FREE:
        // A free zoom keeps its scale and position.
        break;
    }
}

void ImageViewerV2::setFitMode(ImageFitMode mode)
{
    // A pending rescale and any running scrolls are dropped before the new mode lays out.
    scaleTimer->stop();
    stopScrollTimeLines();
    imageFitMode = mode;
    applyFitMode();
    requestScaling();
}

void ImageViewerV2::setFitOriginal()
{
    setFitMode(FIT_ORIGINAL);
}

void ImageViewerV2::setFitWidth()
{
    setFitMode(FIT_WIDTH);
}

void ImageViewerV2::setFitWindow()
{
    setFitMode(FIT_WINDOW);
}

// ---- settings and filters

// Restores the fixed settings; there is no settings file behind them.
void ImageViewerV2::readSettings()
{
    expandImage = true;
    smoothAnimatedImages = true;
    smoothUpscaling = true;
    expandLimit = 4.0f;
    keepFitMode = false;
    zoomStep = 0.2;
    defaultFitMode = FIT_WINDOW;
    zoomAnchorMode = ANCHOR_VIEWPORT_CENTER;
    // At construction there is no image, so updateMinScale does nothing, and setScalingFilter
    // returns at once if the filter already is bilinear.
    onFullscreenModeChanged(fullscreenMode);
    updateMinScale();
    setScalingFilter(FILTER_BILINEAR);
    setFitMode(defaultFitMode);
}

void ImageViewerV2::onFullscreenModeChanged(bool mode)
{
    fullscreenMode = mode;
    graphicsScene->setBackgroundBrush(canvasColor);
}

void ImageViewerV2::setExpandImage(bool mode)
{
    expandImage = mode;
    updateMinScale();
    applyFitMode();
    requestScaling();
}

void ImageViewerV2::setScalingFilter(ScalingFilter newFilter)
{
    if (newFilter == filter)
        return;
    filter = newFilter;
    chooseTransformationMode();
    requestScaling();
}

void ImageViewerV2::setFilterNearest()
{
    setScalingFilter(FILTER_NEAREST);
}

void ImageViewerV2::setFilterBilinear()
{
    setScalingFilter(FILTER_BILINEAR);
}

// Nothing answers this request; the item keeps scaling the full pixmap itself.
void ImageViewerV2::requestScaling()
{
    // Only still images shown below their original size are requested, in device pixels: scale 0.5
    // of a 2000 × 1000 pixmap at dpr 1 asks for 1000 × 500.
    if (!hasImage() || movie || currentScale() >= 1.0f)
        return;
    const QSize shown = scaledSize();
    emit scalingRequested(QSize(qRound(shown.width() * dpr), qRound(shown.height() * dpr)), filter);
}

// ---- locks

void ImageViewerV2::toggleLockZoom()
{
    takeLock(LOCK_ZOOM);
}

void ImageViewerV2::toggleLockView()
{
    takeLock(LOCK_VIEW);
}

void ImageViewerV2::takeLock(LockMode mode)
{
    if (!hasImage())
        return;
    // Taking the same lock again releases it. Taking the other lock replaces it, with the scale
    // captured now.
    if (lockMode == mode) {
        lockMode = LOCK_NONE;
        return;
    }
    lockMode = mode;
    lockedScale = currentScale();
    // A lock counts as a free zoom, so a resize keeps its scale instead of refitting.
    imageFitMode = FIT_FREE;
    if (mode == LOCK_VIEW)
        saveViewportPos();
}

bool ImageViewerV2::lockZoomEnabled() const
{
    return lockMode == LOCK_ZOOM;
}

bool ImageViewerV2::lockViewEnabled() const
{
    return lockMode == LOCK_VIEW;
}

void ImageViewerV2::saveViewportPos()
{
    const QPointF center = mapToScene(viewportCenter());
    if (!hasImage())
        return;
    const QRectF area = pixmapItem->sceneBoundingRect();
    // The viewport centre's relative position in the image, 0 to 1 on each axis, clamped when the
    // centre lies outside the image.
    savedViewportX = qBound(0.0, (center.x() + 1 - area.x()) / area.width(), 1.0);
    savedViewportY = qBound(0.0, (center.y() + 1 - area.y()) / area.height(), 1.0);
}

void ImageViewerV2::applySavedViewportPos()
{
    const QRectF area = pixmapItem->sceneBoundingRect();
    // Inverts saveViewportPos for the current scale and size, then centres and clamps like any
    // other move.
    centerOn(area.x() + savedViewportX * area.width(), area.y() + savedViewportY * area.height());
    centerIfSmaller();
    clampView();
}

// ---- widget events

void ImageViewerV2::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    mousePressPos = cursorPos();
    if (!parentWidget() || !parentWidget()->isVisible())
        return;
    stopScrollTimeLines();
    updateMinScale();
    // Original size and free zoom keep their scale and are only recentred and clamped; the other
    // modes are fitted again to the new size.
    if (imageFitMode == FIT_ORIGINAL || imageFitMode == FIT_FREE) {
        centerIfSmaller();
        clampView();
    } else {
        applyFitMode();
    }
    update();
    // Restarted on every resize, so scaling is requested once resizing pauses.
    scaleTimer->start();
    if (lockMode == LOCK_VIEW)
        saveViewportPos();
}

void ImageViewerV2::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // Pending events, resizes among them, are handled before the original-size fit is laid out.
    QCoreApplication::processEvents();
    if (imageFitMode == FIT_ORIGINAL)
        applyFitMode();
}

void ImageViewerV2::show()
{
    // These hide QWidget's non-virtual show and hide, so they take effect only when called through
    // an ImageViewerV2. Mouse tracking is off while the widget appears and comes back on
    // afterwards.
    setMouseTracking(false);
    QGraphicsView::show();
    setMouseTracking(true);
}

void ImageViewerV2::hide()
{
    setMouseTracking(false);
    QGraphicsView::hide();
}

// The graphics view's own key scrolling is not used.
void ImageViewerV2::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

ImageScrolling ImageViewerV2::imageScrolling() const
{
    // A fixed answer: wheelEvent zooms and never scrolls.
    return SCROLL_WHEEL_ZOOMS;
}

// ---- scrolling

void ImageViewerV2::scrollUp()
{
    scrollBy(0, -1);
}

void ImageViewerV2::scrollDown()
{
    scrollBy(0, 1);
}

void ImageViewerV2::scrollLeft()
{
    scrollBy(-1, 0);
}

void ImageViewerV2::scrollRight()
{
    scrollBy(1, 0);
}

// Only the signs count: every step is scrollDistance long, and a step repeated while the last one
// still runs the same way goes on from that one's target, further.
void ImageViewerV2::scrollBy(int dx, int dy)
{
    if (dx != 0)
        scrollAxisBy(horizontalScrollBar(), horizontalTimeLine.get(), dx > 0 ? 1 : -1);
    if (dy != 0)
        scrollAxisBy(verticalScrollBar(), verticalTimeLine.get(), dy > 0 ? 1 : -1);
    if (lockMode == LOCK_VIEW)
        saveViewportPos();
}

void ImageViewerV2::scrollAxisBy(QScrollBar *bar, QTimeLine *timeLine, int direction)
{
    const int current = bar->value();
    // Same way means a running time line whose end lies ahead of the bar in this direction.
    const bool sameWay = timeLine->state() == QTimeLine::Running
        && (timeLine->endFrame() - current) * direction >= 0;
    // A repeated step extends the old end by scrollDistance × scrollAcceleration; otherwise the
    // step starts from the bar's current value.
    const int target = sameWay
        ? timeLine->endFrame() + direction * int(scrollDistance * scrollAcceleration)
        : current + direction * scrollDistance;
    timeLine->stop();
    // The range starts at the bar's value, so a reversed scroll begins where the view is now.
    timeLine->setFrameRange(current, target);
    timeLine->start();
}

// Each time-line frame is painted at once; the clamp stops the scroll at the image's edge.
void ImageViewerV2::scrollToX(int x)
{
    horizontalScrollBar()->setValue(x);
    paintScrollStep();
}

void ImageViewerV2::scrollToY(int y)
{
    verticalScrollBar()->setValue(y);
    paintScrollStep();
}

void ImageViewerV2::paintScrollStep()
{
    centerIfSmaller();
    clampView();
    update();
    // Processing events after each frame lets every move paint while the time line runs.
    QCoreApplication::processEvents();
}

void ImageViewerV2::onScrollTimelineFinished()
{
    if (lockMode == LOCK_VIEW)
        saveViewportPos();
}

void ImageViewerV2::stopScrollTimeLines()
{
    for (QTimeLine *timeLine : { horizontalTimeLine.get(), verticalTimeLine.get() })
        if (timeLine->state() == QTimeLine::Running)
            timeLine->stop();
}

void ImageViewerV2::scrollTo(int x, int y)
{
    stopScrollTimeLines();
    // Each setValue reports its own positionChanged. centerIfSmaller and clampView may then move
    // the bars again and report the corrected position.
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    centerIfSmaller();
    clampView();
    if (lockMode == LOCK_VIEW)
        saveViewportPos();
}

void ImageViewerV2::scrollByPixels(int dx, int dy)
{
    scrollTo(horizontalScrollBar()->value() + dx, verticalScrollBar()->value() + dy);
}

// ---- mouse

void ImageViewerV2::mousePressEvent(QMouseEvent *event)
{
    // Without an image, QWidget's handler runs and the graphics view's handler is skipped.
    if (!hasImage()) {
        QWidget::mousePressEvent(event);
        return;
    }
    lastMousePos = mousePressPos = event->pos();
    if (event->button() == Qt::RightButton) {
        // A right press only sets the zoom anchor at the pressed point; the graphics view never
        // sees it.
        saveZoomAnchor(event->pos());
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void ImageViewerV2::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Moves are ignored during a wheel zoom.
    if (!hasImage() || mouseInteraction == MOUSE_WHEEL)
        return;
    if (event->buttons() & Qt::LeftButton) {
        event->accept();
        panTo(event->pos());
    } else if (event->buttons() & Qt::RightButton) {
        event->accept();
        zoomByDrag(event->pos());
    }
}

// A left drag pans an image larger than the viewport; on one that fits it asks to drag the
// image out, once the pointer has left the press point by more than dragThreshold.
void ImageViewerV2::panTo(QPoint pos)
{
    // The first move with the left button chooses between dragging out and panning, by whether the
    // image fits on screen.
    if (mouseInteraction == MOUSE_NONE) {
        if (scaledImageFits()) {
            mouseInteraction = MOUSE_DRAG_CANDIDATE;
        } else {
            mouseInteraction = MOUSE_PAN;
            if (cursor().shape() != Qt::ClosedHandCursor)
                setCursor(Qt::ClosedHandCursor);
        }
    }
    if (mouseInteraction == MOUSE_DRAG_CANDIDATE) {
        const QPoint moved = pos - mousePressPos;
        if (qAbs(moved.x()) > dragThreshold || qAbs(moved.y()) > dragThreshold) {
            mouseInteraction = MOUSE_NONE;
            emit draggedOut();
        }
    } else if (mouseInteraction == MOUSE_PAN && !scaledImageFits()) {
        // The image follows the pointer: moving it 10 pixels right scrolls the view 10 pixels
        // left.
        const QPoint delta = lastMousePos - pos;
        scrollByPixels(delta.x(), delta.y());
        lastMousePos = pos;
        if (lockMode == LOCK_VIEW)
            saveViewportPos();
    }
}

// Dragging up with the right button zooms in, down zooms out, about the pressed point.
void ImageViewerV2::zoomByDrag(QPoint pos)
{
    // A right drag starts zooming only after moving more than zoomThreshold / dpr pixels
    // vertically, which is 4 at any ratio. Once zooming, every move counts.
    if (mouseInteraction != MOUSE_ZOOM && qAbs(pos.y() - mousePressPos.y()) <= zoomThreshold / dpr)
        return;
    if (cursor().shape() != Qt::SizeVerCursor)
        setCursor(Qt::SizeVerCursor);
    mouseInteraction = MOUSE_ZOOM;
    // On a viewport of more than largeViewportThreshold pixels, the drag draws fast until release.
    if (viewport()->width() * viewport()->height() > largeViewportThreshold)
        forceFastScale = true;
    const float scale
        = float((1 + (lastMousePos.y() - pos.y()) * dragZoomSpeed * dpr) * currentScale());
    lastMousePos = pos;
    imageFitMode = FIT_FREE;
    doZoom(scale);
    endZoomCommand();
}

void ImageViewerV2::mouseReleaseEvent(QMouseEvent *event)
{
    unsetCursor();
    // A forced fast draw ends with the release, and the mode is chosen again for the final scale.
    if (forceFastScale) {
        forceFastScale = false;
        chooseTransformationMode();
    }
    // After a pan, drag-out or zoom, the graphics view does not get the release.
    if (!hasImage() || mouseInteraction == MOUSE_NONE) {
        QGraphicsView::mouseReleaseEvent(event);
        event->ignore();
    }
    mouseInteraction = MOUSE_NONE;
}

// One wheel event is one zoom step, whatever its size; touchpad begin and end carry no step.
void ImageViewerV2::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd)
        return;
    // While this flag is set, mouseMoveEvent ignores moves.
    mouseInteraction = MOUSE_WHEEL;
    const int delta = event->angleDelta().y();
    if (delta > 0)
        zoomInCursor();
    else if (delta < 0)
        zoomOutCursor();
    mouseInteraction = MOUSE_NONE;
}

// ---- playback

bool ImageViewerV2::showAnimation(std::unique_ptr<QMovieProxy> source)
{
    // An invalid source is refused before reset, so the current image stays.
    if (!source || !source->isValid())
        return false;
    reset();
    movie = std::move(source);
    // Playback starts from frame 0, whose delay is sent with durationChanged.
    movie->jumpToFrame(0);
    pixmapItem->setTransformationMode(smoothIf(smoothAnimatedImages));
    swapPixmap(takeFrame());
    emit durationChanged(movie->nextFrameDelay(), movie->frameCount());
    updateMinScale();
    applyNewImageLayout();
    startAnimation();
    return true;
}

// The current frame after the filter, announced before anyone sees it.
QPixmap ImageViewerV2::takeFrame()
{
    QPixmap frame = movie->currentPixmap();
    if (frameFilter)
        frameFilter(&frame, frameFilterContext);
    emit frameChanged(movie->currentFrameNumber(), frame.toImage());
    return frame;
}

void ImageViewerV2::showFrame(const QPixmap &frame)
{
    // At the same size only the pixmap is swapped and the layout stays; a frame of another size is
    // laid out like a new image.
    if (pixmap && frame.size() == pixmap->size())
        swapPixmap(frame);
    else
        setPixmapWithLayout(frame);
}

void ImageViewerV2::logMovieError() const
{
    qDebug().noquote() << "[Error] QMovie:" << movie->lastErrorString();
}

void ImageViewerV2::startAnimation()
{
    // A single frame is shown, but no timer runs.
    if (!movie || movie->frameCount() <= 1)
        return;
    // Listeners see paused and then unpaused on each start.
    stopAnimation();
    emit animationPaused(false);
    animationTimer->start(movie->nextFrameDelay());
}

void ImageViewerV2::stopAnimation()
{
    if (!movie)
        return;
    emit animationPaused(true);
    animationTimer->stop();
}

void ImageViewerV2::pauseResume()
{
    if (!movie)
        return;
    if (animationTimer->isActive())
        stopAnimation();
    else
        startAnimation();
}

void ImageViewerV2::setLoopPlayback(bool mode)
{
    // Turning looping on restarts the timer. After a run that ended on the last frame, the next
    // tick wraps to frame 0.
    if (movie && mode && !loopPlayback)
        startAnimation();
    loopPlayback = mode;
}

void ImageViewerV2::onAnimationTimer()
{
    if (!movie)
        return;
    // At the last frame without looping, the single-shot timer is not started again, so playback
    // stops there.
    if (movie->currentFrameNumber() == movie->frameCount() - 1) {
        if (!loopPlayback) {
            emit animationPaused(true);
            emit playbackFinished();
            return;
        }
        movie->jumpToFrame(0);
    } else if (!movie->jumpToNextFrame()) {
        logMovieError();
        stopAnimation();
        return;
    }
    showFrame(takeFrame());
    // The single-shot timer is re-armed with the delay of the frame now shown.
    animationTimer->start(movie->nextFrameDelay());
}

// Steps forwards from the current frame (or from frame 0 to go back). Sources wrap around, so
// the stepping is bounded by the frame count.
bool ImageViewerV2::showAnimationFrame(int frame)
{
    if (frame < 0 || !movie || frame >= movie->frameCount())
        return false;
    if (frame == movie->currentFrameNumber())
        return true;
    // Going back restarts at frame 0: moving from frame 5 to frame 2 takes a jump and two steps.
    if (frame < movie->currentFrameNumber())
        movie->jumpToFrame(0);
    // Stepping stops after frameCount steps or on a failed step, and the frame reached is shown
    // either way.
    for (int steps = 0; movie->currentFrameNumber() != frame && steps < movie->frameCount();
         ++steps) {
        if (!movie->jumpToNextFrame()) {
            logMovieError();
            break;
        }
    }
    showFrame(takeFrame());
    return true;
}

void ImageViewerV2::nextFrame()
{
    if (!movie)
        return;
    const int current = movie->currentFrameNumber();
    // Wraps around: with 10 frames, nextFrame goes from 9 to 0, and prevFrame goes from 0 to 9.
    showAnimationFrame(current == movie->frameCount() - 1 ? 0 : current + 1);
}

void ImageViewerV2::prevFrame()
{
    if (!movie)
        return;
    const int current = movie->currentFrameNumber();
    showAnimationFrame(current == 0 ? movie->frameCount() - 1 : current - 1);
}
