#pragma once

#include "imageviewerv2.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>

// What every viewer wrapper offers around still images: the command signals that reach its
// viewers while interaction is enabled, the queries its primary viewer answers, and the pointer
// inactivity timer. A wrapper holds its viewers in a margin-less row.
class ViewerWrapperBase : public QWidget
{
    Q_OBJECT

public:
    ~ViewerWrapperBase() override;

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

private slots:
    void onScaleRangeChanged(double min, double max);

public slots:
    void setFitMode(ImageFitMode mode);
    void closeImage();
    void hideCursor();
    void showCursor();
    void hideCursorTimed(bool restartTimer);
    void slotZoomIn();
    void slotZoomOut();
    // There is no context menu; these keep the interface for other hosts.
    void showContextMenu();
    void hideContextMenu();
    void showContextMenu(QPoint pos);
    void onFullscreenModeChanged(bool mode);

protected:
    explicit ViewerWrapperBase(QWidget *parent);

    // A hidden viewer child whose scaling requests and scale ranges come out of this wrapper and
    // which follows the filter commands.
    ImageViewerV2 *createViewer();
    // Connects the command signals to the viewer's slots and its drag-out back to this wrapper.
    virtual QVector<QMetaObject::Connection> connectCommands(ImageViewerV2 *viewer);
    static void disconnectAll(QVector<QMetaObject::Connection> &connections);
    void startCursorTimer();
    // Whether a viewer's reports count: only while this wrapper and that viewer are on screen.
    bool reportsFrom(QObject *viewer) const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    QHBoxLayout boxLayout;
    bool closed = true;
    QTimer cursorTimer;

private:
    // Every viewer of the wrapper, the primary one (which answers the queries) first.
    virtual QVector<ImageViewerV2 *> viewers() const = 0;
    const ImageViewerV2 *primaryViewer() const;

    bool interactionEnabled = false;
    int cursorTimerInterval = 1000;
    bool fullscreenMode = false;
    QVector<QMetaObject::Connection> interactionConnections;
};
