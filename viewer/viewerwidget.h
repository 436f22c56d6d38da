#pragma once

#include "imageviewerv2.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>

// Where the application shows an image: holds one viewer, takes images and animation sources with
// ownership, forwards the viewer's signals and turns command signals into viewer slots.
class ViewerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ViewerWidget(QWidget *parent = nullptr);
    ~ViewerWidget() override;

    bool showImage(std::unique_ptr<QPixmap> pixmap);
    void replacePixmap(std::unique_ptr<QPixmap> pixmap);
    // False for a null source and for one the viewer refuses (deleted unshown).
    bool showAnimation(std::unique_ptr<QMovieProxy> movie);
    void setFrameFilter(ImageViewerV2::FrameFilter filter, void *context);

    float currentScale() const;
    float minScale() const;
    float maxScale() const;
    ImageFitMode fitMode() const;
    QRect imageRect() const;
    QSize sourceSize() const;
    bool hasImage() const;
    std::shared_ptr<QPixmap> currentPixmap() const;
    bool lockZoomEnabled() const;
    bool lockViewEnabled() const;
    ScalingFilter scalingFilter() const;
    bool isInteractionEnabled() const;

    void reopen();
    void closeAndHide();
    void enableInteraction();
    void disableInteraction();

signals:
    void scalingRequested(QSize size, ScalingFilter filter);
    void zoomIn();
    void zoomOut();
    void zoomInCursor();
    void zoomOutCursor();
    void scrollUp();
    void scrollDown();
    void scrollLeft();
    void scrollRight();
    void fitWindow();
    void fitWidth();
    void fitOriginal();
    void toggleTransparencyGrid();
    void draggedOut();
    void setFilterNearest();
    void setFilterBilinear();
    void playbackFinished();
    void toggleLockZoom();
    void toggleLockView();
    void scaleChanged(double scale);
    void scaleRangeChanged(double min, double max);
    void animationPaused(bool paused);
    void frameChanged(int frame, QImage image);
    void durationChanged(int duration, int frames);

private slots:
    void onScaleChanged(double scale);
    void onScaleRangeChanged(double min, double max);
    void onAnimationPlaybackFinished();

public slots:
    void stopPlayback();
    void setFitMode(ImageFitMode mode);
    void closeImage();
    void hideCursor();
    void showCursor();
    void hideCursorTimed(bool restartTimer);
    void slotZoomIn();
    void slotZoomOut();
    void slotZoom(double scale);
    void pauseResumePlayback();
    void frameStep();
    void frameStepBack();
    void seek(int pos);
    void startPlayback();
    // There is no context menu and no settings file; these keep the interface for other hosts.
    void showContextMenu();
    void hideContextMenu();
    void showContextMenu(QPoint pos);
    void onFullscreenModeChanged(bool mode);
    void readSettings();
    void setLoopPlayback(bool mode);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool hasOpenAnimation() const;
    void startCursorTimer();
    static void disconnectAll(QVector<QMetaObject::Connection> &connections);

    QHBoxLayout boxLayout;
    ImageViewerV2 *viewer; // child widget, deleted first by the destructor
    bool closed = true;
    bool interactionEnabled = false;
    QTimer cursorTimer;
    int cursorTimerInterval = 1000;
    bool fullscreenMode = false;
    QVector<QMetaObject::Connection> playbackConnections;
    QVector<QMetaObject::Connection> interactionConnections;
};
