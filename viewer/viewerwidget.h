#pragma once

#include "viewerwrapperbase.h"

#include <QImage>

// Where the application shows an image: holds one viewer, takes images and animation sources with
// ownership, forwards the viewer's signals and turns command signals into viewer slots.
class ViewerWidget : public ViewerWrapperBase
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

    void reopen();
    void closeAndHide();

signals:
    void animationPaused(bool paused);
    void frameChanged(int frame, QImage image);
    void durationChanged(int duration, int frames);

private slots:
    void onScaleChanged(double scale);
    void onAnimationPlaybackFinished();

public slots:
    void stopPlayback();
    void slotZoom(double scale);
    void pauseResumePlayback();
    void frameStep();
    void frameStepBack();
    void seek(int pos);
    void startPlayback();
    // There is no settings file; this keeps the interface for other hosts.
    void readSettings();
    void setLoopPlayback(bool mode);

private:
    QVector<ImageViewerV2 *> viewers() const override;
    bool hasOpenAnimation() const;

    ImageViewerV2 *viewer; // child widget, deleted first by the destructor
    QVector<QMetaObject::Connection> playbackConnections;
};
