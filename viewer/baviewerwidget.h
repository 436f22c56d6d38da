#pragma once

#include "viewerwrapperbase.h"

// Compares an image before and after processing: two viewers side by side, the original on the
// left and the processed picture on the right, whose zoom and scroll position mirror each other.
// The right-hand viewer is the primary one; the left one shows only on request.
class BAViewerWidget : public ViewerWrapperBase
{
    Q_OBJECT

public:
    explicit BAViewerWidget(QWidget *parent = nullptr);
    ~BAViewerWidget() override;

    // Both halves start with the same picture.
    bool showImage(std::unique_ptr<QPixmap> pixmap);
    // Replaces the right-hand picture only; the left keeps the original.
    void replacePixmap(std::unique_ptr<QPixmap> pixmap);
    void setBeforeVisible(bool visible);
    bool isBeforeVisible() const;
    void open(bool withBefore);
    void close();

signals:
    void zoom(double scale);

private slots:
    void onScaleChanged(double scale);
    void onPositionChanged(int x, int y);

public slots:
    void slotZoom(double scale);

private:
    QVector<ImageViewerV2 *> viewers() const override;
    QVector<QMetaObject::Connection> connectCommands(ImageViewerV2 *viewer) override;
    ImageViewerV2 *createMirroredViewer();
    ImageViewerV2 *otherViewer(QObject *viewer) const;
    bool leadsZoom(QObject *viewer) const;
    void followPrimary();

    ImageViewerV2 *afterViewer; // child widgets, deleted first by the destructor
    ImageViewerV2 *beforeViewer;
    bool beforeVisible = false;
    bool mirroringPosition = false;
};
