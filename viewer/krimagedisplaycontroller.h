#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>

#include <memory>

class KRImageScene;
class QGraphicsPixmapItem;
class QGraphicsView;
class QScrollBar;

// Shows one image in a plain graphics view given to it: zoom (absolute, relative, fit, to a
// rectangle), rotation with preview, crop and in-place pixel updates. Unlike the image viewer it
// scales the pixmap itself, smoothly, into a new pixmap.
class KRImageDisplayController : public QObject
{
    Q_OBJECT

public:
    KRImageDisplayController(QGraphicsView *view, QObject *parent = nullptr);
    ~KRImageDisplayController() override;

    // A new image at scale 1.0 and rotation 0.
    virtual void setImage(const QImage &img);
    virtual void zoomBy(double factor);
    virtual void setScale(double newScale);
    // Fits the whole picture into the view, enlarging a small one.
    void fitToView();
    // Brings the rectangle (two corners in the shown picture) to the view's top-left corner,
    // enlarged by at most maxRectScale.
    void zoomToRect(QRect rect);
    // A preview shows the rotation without committing it.
    void rotate(double degrees, bool previewOnly);
    // The rectangle (two corners in the shown picture, both included) becomes the new image.
    void crop(QRect rect);
    // Copies blue, green and red of every pixel from src, which must be a 32-bit image of the
    // image's size; alpha stays.
    void updatePixels(const QImage &src);
    // The same from a raw buffer of 32-bit ARGB or 24-bit pixels of the image's size.
    void updatePixelsFromBuffer(const uchar *data, int width, int height, int bytesPerLine,
                                QImage::Format format);
    void setScrollValue(int x, int y);
    void refresh();

signals:
    void controllerScrollValueChanged(KRImageDisplayController *displayController, int x, int y);

private:
    void placePixmap(qreal zValue = 0);
    void showScaled(double factor);
    static void adjustScroll(QScrollBar *bar, double factor);
    QPixmap rotatedBase() const;
    void refreshFromImage();

    QGraphicsView *view; // borrowed
    QImage image;
    std::unique_ptr<KRImageScene> scene;
    QPixmap pixmap;
    double scale = 1.0;
    double maxRectScale = 2.0;
    double rotation = 0;
    QGraphicsPixmapItem *pixmapItem; // owned by the scene
    QPixmap basePixmap;
};
