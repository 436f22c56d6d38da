#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <memory>

class QAction;
class QDoubleSlider;
class QLayout;
class QMovieProxy;
class ViewerWidget;

// Base of the editing page: owns the viewer, keeps a copy of the image on show, keeps the zoom
// slider in step with the viewer and enables the main window's four zoom actions.
class KRImageFrameV2 : public QFrame
{
    Q_OBJECT

public:
    explicit KRImageFrameV2(QWidget *parent = nullptr);
    ~KRImageFrameV2() override;

    void setViewerLayout(QLayout *layout);
    void setZoomSlider(QDoubleSlider *slider);
    void setImage(const QImage &img);
    // Swaps the displayed pixmap; scale, position and fit mode stay.
    void updateImage(const QImage &img);
    void showAnimation(std::unique_ptr<QMovieProxy> movie);
    void closeImage();
    QImage *image();

    void zoomIn();
    void zoomOut();
    void zoomFit();
    void zoomActual();
    void updateZoomActions();
    double currentScale() const;

    // Set by the main window; not owned.
    QAction *actualSizeAction = nullptr;
    QAction *fitAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;

protected:
    // The viewer wrapper, for the editing page's playback controls; null before setViewerLayout.
    ViewerWidget *viewerWidget() const;

    // The editing page writes it on every animation frame.
    QImage shownImage;

private:
    enum ZoomState {
        ZOOM_FIT_WINDOW = 0,
        ZOOM_ORIGINAL = 1,
        ZOOM_BETWEEN = 2,
        ZOOM_AT_MAXIMUM = 3,
        ZOOM_AT_MINIMUM = 4
    };

    ZoomState zoomState() const;
    void syncSliderValue(double scale);
    void syncSliderRange(double min, double max);
    void updateZoomActionsLater();
    void zoomFromSlider(double scale);

    // Parented by the layout's widget, so it may be gone before this frame.
    QPointer<ViewerWidget> viewer;
    QLayout *viewerLayout = nullptr;
    QPointer<QDoubleSlider> zoomSlider;
    bool zoomActionsPending = false;
};
