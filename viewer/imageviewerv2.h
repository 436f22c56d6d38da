/*
 * Declares a QGraphicsView that shows a still pixmap or a QMovieProxy animation and lets the user
 * zoom, pan, scroll and step through frames. Callers drive it through slots for fit modes, zoom
 * steps, scrolling and playback. It reports back through signals carrying the scale, scale range,
 * source size, visible image area, position and playback state. The scene, movie and per-axis
 * scroll timelines are held through unique_ptr, while the current pixmap is held through a
 * shared_ptr that currentPixmap hands out.
 */
#pragma once

#include <QGraphicsView>
#include <QPixmap>
#include <QPointF>

#include <memory>

class QGraphicsPixmapItem;
class QMovieProxy;
class QScrollBar;
class QTimeLine;
class QTimer;

// Each value is numbered explicitly, so code that stores or compares these as plain integers sees
// fixed numbers.
enum ImageFitMode { FIT_WINDOW = 0, FIT_WIDTH = 1, FIT_ORIGINAL = 2, FIT_FREE = 3 };
enum ScalingFilter { FILTER_NEAREST = 0, FILTER_BILINEAR = 1 };
// The wheel always zooms; there is no wheel scrolling mode.
enum ImageScrolling { SCROLL_WHEEL_ZOOMS = 2 };
// Registers both enums with Qt's meta-type system so they can be held in a QVariant; it has to
// stay at global scope, after the enum definitions.
Q_DECLARE_METATYPE(ImageFitMode)
Q_DECLARE_METATYPE(ScalingFilter)

// Shows one still image or one animation, zoomed and panned over a dark canvas. Zooming scales
// the single pixmap item; panning moves the view over a scene much larger than any image.
class ImageViewerV2 : public QGraphicsView
{
    Q_OBJECT

public:
    // May change the frame in place; runs on every animation frame before it is shown.
    using FrameFilter = bool (*)(QPixmap *frame, void *context);

    explicit ImageViewerV2(QWidget *parent = nullptr);
    ~ImageViewerV2() override;

    virtual ImageFitMode fitMode() const;
    virtual QRect imageRect() const;
    virtual float currentScale() const;
    virtual QSize sourceSize() const;
    // Takes ownership through the unique_ptr parameter, so the caller's pointer is empty once the
    // call is made.
    virtual void showImage(std::unique_ptr<QPixmap> newPixmap);
    // Keeps position, scale and fit mode: the new pixmap is drawn where the old one was.
    virtual void replacePixmap(std::unique_ptr<QPixmap> newPixmap);
    // False for a null or invalid source, which is then deleted unshown; the viewer keeps what
    // it showed.
    virtual bool showAnimation(std::unique_ptr<QMovieProxy> source);
    virtual bool hasImage() const;
    virtual bool imageFits() const;
    virtual ScalingFilter scalingFilter() const;
    virtual QWidget *viewer();

    // Keeps the function pointer and the untyped context side by side and hands the context back
    // unchanged to the filter; being a raw pointer it is not owned here, so it must stay valid as
    // long as the filter can run.
    void setFrameFilter(FrameFilter filter, void *context);
    float minScale() const;
    float maxScale() const;
    bool hasAnimation() const;
    // Gives the caller shared ownership, so the returned pixmap stays alive even after the viewer
    // drops its own pointer to it.
    std::shared_ptr<QPixmap> currentPixmap() const;
    void scrollTo(int x, int y);
    void scrollByPixels(int dx, int dy);
    void pauseResume();

signals:
    void scalingRequested(QSize size, ScalingFilter filter);
    void scaleChanged(double scale);
    void scaleRangeChanged(double min, double max);
    void sourceSizeChanged(QSize size);
    void imageAreaChanged(QRect area);
    void draggedOut();
    void playbackFinished();
    void animationPaused(bool paused);
    void frameChanged(int frame, QImage image);
    void durationChanged(int duration, int frames);
    void positionChanged(int x, int y);

public slots:
    virtual void setFitMode(ImageFitMode mode);
    virtual void setFitOriginal();
    virtual void setFitWidth();
    virtual void setFitWindow();
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void zoomInCursor();
    virtual void zoomOutCursor();
    virtual void zoom(float scale);
    virtual void readSettings();
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void scrollLeft();
    virtual void scrollRight();
    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void closeImage();
    virtual void setExpandImage(bool mode);
    virtual void show();
    virtual void hide();
    virtual void setFilterNearest();
    virtual void setFilterBilinear();
    virtual void setScalingFilter(ScalingFilter filter);
    void setLoopPlayback(bool mode);
    void nextFrame();
    void prevFrame();
    bool showAnimationFrame(int frame);
    void onFullscreenModeChanged(bool mode);
    void toggleLockZoom();
    bool lockZoomEnabled() const;
    void toggleLockView();
    bool lockViewEnabled() const;
    ImageScrolling imageScrolling() const;

protected slots:
    void onAnimationTimer();

private slots:
    void requestScaling();
    void scrollToX(int x);
    void scrollToY(int y);
    void onScrollTimelineFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // These three enums are kept in the int fields mouseInteraction, lockMode and zoomAnchorMode
    // rather than in enum-typed fields, so those fields accept any int and are compared against
    // these constants.
    enum MouseInteraction {
        MOUSE_NONE = 0,
        MOUSE_DRAG_CANDIDATE = 1,
        MOUSE_PAN = 3,
        MOUSE_ZOOM = 4,
        MOUSE_WHEEL = 5
    };
    enum LockMode { LOCK_NONE = 0, LOCK_ZOOM = 1, LOCK_VIEW = 2 };
    enum ZoomAnchorMode { ANCHOR_NONE = 0, ANCHOR_VIEWPORT_CENTER = 1, ANCHOR_CURSOR = 2 };

    // Takes a pointer to a member slot with one int argument, a signature that scrollToX and
    // scrollToY both fit, and returns an owning pointer like the two per-axis timelines kept
    // below.
    std::unique_ptr<QTimeLine> createScrollTimeLine(void (ImageViewerV2::*scrollSlot)(int));
    void reset();
    void placePixmap();
    void setPixmapWithLayout(const QPixmap &newPixmap);
    void swapPixmap(const QPixmap &frame);
    void applyNewImageLayout();
    void chooseTransformationMode();
    void updateFitWindowScale();
    void updateMinScale();
    void setScale(float scale);
    void saveZoomAnchor(QPoint viewportPos);
    void doZoom(float scale);
    void endZoomCommand();
    void zoomAbout(QPoint anchor, float scale);
    void zoomAtCursor(double factor);
    void fitWindow();
    void fitWidth();
    void fitNormal(float scale);
    void applyFitMode();
    void centerOnImage();
    void centerIfSmaller();
    void clampView();
    void takeLock(LockMode mode);
    void saveViewportPos();
    void applySavedViewportPos();
    void scrollBy(int dx, int dy);
    void scrollAxisBy(QScrollBar *bar, QTimeLine *timeLine, int direction);
    void paintScrollStep();
    void stopScrollTimeLines();
    void panTo(QPoint pos);
    void zoomByDrag(QPoint pos);
    QPixmap takeFrame();
    void showFrame(const QPixmap &frame);
    void logMovieError() const;
    QSize scaledSize() const;
    bool scaledImageFits() const;
    QPointF visibleSceneCenter() const;
    QPoint viewportCenter() const;
    QPoint cursorPos() const;

    // Because the scene is owned here, it is destroyed with the viewer, and every item it holds,
    // pixmapItem included, goes with it.
    std::unique_ptr<QGraphicsScene> graphicsScene;
    std::shared_ptr<QPixmap> pixmap;
    std::unique_ptr<QMovieProxy> movie;
    QGraphicsPixmapItem *pixmapItem; // owned by the scene
    QTimer *animationTimer;
    QTimer *scaleTimer;
    QPoint lastMousePos;
    QPoint mousePressPos;
    bool expandImage = true;
    bool smoothAnimatedImages = true;
    bool smoothUpscaling = true;
    bool forceFastScale = false;
    bool keepFitMode = false;
    bool loopPlayback = true;
    bool fullscreenMode = false;
    int mouseInteraction = MOUSE_NONE;
    int timeLineUpdateInterval = 7;
    int scrollDistance = 220;
    double scrollAcceleration = 1.3;
    int scrollDuration = 150;
    int largeViewportThreshold = 2073600;
    int zoomThreshold;
    int dragThreshold = 10;
    double zoomStep = 0.2;
    double dpr;
    float minScaleLimit = 0.01f;
    float maxScaleLimit = 10.0f;
    float fitWindowScale = 0.125f;
    float expandLimit = 4.0f;
    float lockedScale = 1.0f;
    double savedViewportX = 0;
    double savedViewportY = 0;
    int lockMode = LOCK_NONE;
    // Stays null until setFrameFilter supplies a filter; it is kept next to its context so the two
    // change together.
    FrameFilter frameFilter = nullptr;
    void *frameFilterContext = nullptr;
    // The zoom anchor pairs a fractional image position (QPointF) with a whole-pixel viewport
    // position (QPoint); saveZoomAnchor receives its point in viewport coordinates.
    QPointF zoomAnchorImagePos;
    QPoint zoomAnchorViewPos;
    // The active and default fit modes are separate fields that both start as FIT_WINDOW, so the
    // active mode can change while the default stays.
    ImageFitMode imageFitMode = FIT_WINDOW;
    ImageFitMode defaultFitMode = FIT_WINDOW;
    int zoomAnchorMode = ANCHOR_VIEWPORT_CENTER;
    ScalingFilter filter = FILTER_BILINEAR;
    // One timeline per scroll axis, each owned here and destroyed with the viewer.
    std::unique_ptr<QTimeLine> horizontalTimeLine;
    std::unique_ptr<QTimeLine> verticalTimeLine;
};
