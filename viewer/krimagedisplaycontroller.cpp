/*
 * Keeps a source QImage and draws a pixmap derived from it into a KRImageScene shown by a
 * QGraphicsView. Three pictures are held: image is the full-size source, basePixmap is that source
 * turned to the committed rotation, and pixmap is what the scene shows. The zoom methods rebuild
 * pixmap from basePixmap at the current scale, and rotate can also draw it as a preview. Each
 * change to the shown pixmap goes through placePixmap, which swaps the scene item and resets the
 * scene rect. Pixel updates write into image and then rebuild both pixmaps, and scroll changes
 * from the scene are re-emitted with this controller as sender.
 */
#include "krimagedisplaycontroller.h"

#include "krimagescene.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QScrollBar>

#include <cstring>

namespace {

// A turn about the picture's own centre.
QPixmap rotatedAboutCentre(const QPixmap &picture, double degrees)
{
    // Integer halves round an odd size down, so a 101-pixel width turns about x 50, not 50.5.
    const int halfWidth = picture.width() / 2;
    const int halfHeight = picture.height() / 2;
    QTransform transform;
    transform.translate(halfWidth, halfHeight);
    transform.rotate(degrees, Qt::ZAxis);
    transform.translate(-halfWidth, -halfHeight);
    return picture.transformed(transform, Qt::FastTransformation);
}

QPixmap scaledBy(const QPixmap &picture, double factor)
{
    // Each side is rounded and KeepAspectRatio then fits the result inside that box: 640x480 by
    // 0.5 gives 320x240, and 3x3 by 1.5 asks for 5x5.
    return picture.scaled(qRound(picture.width() * factor), qRound(picture.height() * factor),
                          Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The first three bytes of each pixel (blue, green, red of 32-bit ARGB) are the colour.
void copyColourBytes(uchar *target, int targetPixelBytes, const uchar *source, int sourcePixelBytes,
                     int pixels)
{
    // Only three bytes are written per pixel, so a 4-byte target keeps its own fourth byte, the
    // ARGB32 alpha, whatever the source holds there; the separate strides let 3-byte and 4-byte
    // layouts be mixed.
    for (int x = 0; x < pixels; ++x)
        std::memcpy(target + x * targetPixelBytes, source + x * sourcePixelBytes, 3);
}

int pixelBytes(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32:
        return 4;
    case QImage::Format_RGB888:
        return 3;
    default:
        // Zero marks a format the pixel updates do not handle, and callers treat it as a refusal.
        return 0;
    }
}

} // namespace

KRImageDisplayController::KRImageDisplayController(QGraphicsView *view, QObject *parent)
    : QObject(parent)
    , view(view)
    , scene(std::make_unique<KRImageScene>(nullptr, view, this))
{
    // Starts from an empty scene with an item for the still-null pixmap, so pixmapItem is valid
    // for placePixmap to delete from the start.
    scene->clear();
    pixmapItem = scene->addPixmap(pixmap);
    connect(
        scene.get(), &KRImageScene::scrollValueChanged, this,
        [this](KRImageScene *, int x, int y) { emit controllerScrollValueChanged(this, x, y); });
}

KRImageDisplayController::~KRImageDisplayController() = default;

void KRImageDisplayController::placePixmap(qreal zValue)
{
    delete pixmapItem;
    pixmapItem = scene->addPixmap(pixmap);
    pixmapItem->setZValue(zValue);
    // The scene spans exactly the picture now shown.
    scene->setSceneRect(QRectF(QPointF(0, 0), pixmap.size()));
}

void KRImageDisplayController::setImage(const QImage &img)
{
    image = img;
    basePixmap = pixmap = QPixmap::fromImage(img);
    placePixmap();
    rotation = 0;
    scale = 1.0;
}

// ---- zoom

// Keeps the point in the middle of the view in place when the picture grows or shrinks.
void KRImageDisplayController::adjustScroll(QScrollBar *bar, double factor)
{
    // The new value is old value × factor + (factor − 1) × half a page. With value 100, page 400
    // and factor 2, the middle point was at 300 and moves to 600; the new value 400 plus half a
    // page puts it back at 600. int() truncates fractions.
    bar->setValue(int((factor - 1) * bar->pageStep() * 0.5 + bar->value() * factor));
}

void KRImageDisplayController::showScaled(double factor)
{
    // The shown picture is rendered from basePixmap at the total scale, not from the current
    // pixmap, so repeated zooms do not pile up resampling loss; factor only steers the scroll
    // adjustment.
    pixmap = scaledBy(basePixmap, scale);
    placePixmap(-1.0);
    adjustScroll(view->horizontalScrollBar(), factor);
    adjustScroll(view->verticalScrollBar(), factor);
}

void KRImageDisplayController::setScale(double newScale)
{
    if (image.isNull())
        return;
    scale = newScale;
    showScaled(newScale);
}

// Without an image there is nothing to scale (and fitting would divide by its zero size).
void KRImageDisplayController::zoomBy(double factor)
{
    if (image.isNull())
        return;
    scale *= factor;
    showScaled(factor);
}

void KRImageDisplayController::fitToView()
{
    if (image.isNull())
        return;
    scale = 1.0;
    // Renders at scale 1 first, so the fit ratio is measured against the base size.
    zoomBy(1.0);
    // The width ratio is tried first, and the height ratio is used if the picture would then be
    // too tall: 1000x1000 in an 800x600 view gives 0.8, then 0.6.
    double factor = double(view->width()) / pixmap.width();
    if (pixmap.height() * factor > view->height())
        factor = double(view->height()) / pixmap.height();
    zoomBy(factor);
}

void KRImageDisplayController::zoomToRect(QRect rect)
{
    const int left = qMin(rect.left(), rect.right());
    const int right = qMax(rect.left(), rect.right());
    const int top = qMin(rect.top(), rect.bottom());
    const int bottom = qMax(rect.top(), rect.bottom());
    // The ratio multiplies the current scale, and rect is taken in the shown pixmap's pixels. A
    // 200x200 rect in an 800x600 view gives 4, then 3 for the height, before the cap.
    double factor = double(view->width()) / (right - left);
    if ((bottom - top) * factor > view->height())
        factor = double(view->height()) / (bottom - top);
    factor = qMin(factor, maxRectScale);
    zoomBy(factor);
    // These values replace the ones adjustScroll chose inside zoomBy, which puts the rect's
    // top-left corner at the view's top-left.
    view->horizontalScrollBar()->setValue(int(left * factor));
    view->verticalScrollBar()->setValue(int(top * factor));
}

// ---- rotation and crop

QPixmap KRImageDisplayController::rotatedBase() const
{
    return rotatedAboutCentre(QPixmap::fromImage(image), rotation);
}

void KRImageDisplayController::rotate(double degrees, bool previewOnly)
{
    double turned = rotation + degrees;
    // Only one wrap is applied above 360: 300 + 90 gives 30, while a sum of exactly 360 or a
    // negative sum stays as it is.
    if (turned > 360)
        turned -= 360;
    // The preview leaves rotation and basePixmap alone, so a later zoom shows the committed
    // rotation again.
    pixmap = rotatedAboutCentre(scaledBy(QPixmap::fromImage(image), scale), turned);
    placePixmap();
    if (previewOnly)
        return;
    rotation = turned;
    basePixmap = rotatedBase();
}

void KRImageDisplayController::crop(QRect rect)
{
    // The corners are normalised, and a QRect built from two points includes both, so (10,10) and
    // (19,19) give 10x10.
    const QRect area(QPoint(qMin(rect.left(), rect.right()), qMin(rect.top(), rect.bottom())),
                     QPoint(qMax(rect.left(), rect.right()), qMax(rect.top(), rect.bottom())));
    // The rect is cut from the shown, scaled and rotated pixmap, and the piece becomes the new
    // source with scale 1 and no rotation.
    setImage(pixmap.copy(area).toImage());
}

// ---- pixel updates

// The shown picture keeps the current scale and the committed rotation.
void KRImageDisplayController::refreshFromImage()
{
    basePixmap = rotatedBase();
    // A factor of 1 re-renders at the current scale and leaves both scroll bars where they were.
    zoomBy(1.0);
    scene->update();
}

void KRImageDisplayController::updatePixels(const QImage &src)
{
    // Both images must be 32 bits per pixel and the same size; otherwise nothing changes and
    // nothing is refreshed.
    if (image.depth() != 32 || src.depth() != 32 || src.size() != image.size())
        return;
    for (int y = 0; y < image.height(); ++y)
        copyColourBytes(image.scanLine(y), 4, src.constScanLine(y), 4, image.width());
    refreshFromImage();
}

// The buffer must hold the image's size: its rows are never read beyond what it describes.
void KRImageDisplayController::updatePixelsFromBuffer(const uchar *data, int width, int height,
                                                      int bytesPerLine, QImage::Format format)
{
    const int targetPixelBytes = pixelBytes(image.format());
    // Only ARGB32 and RGB888 targets are updated; any other format returns before the refresh.
    if (targetPixelBytes == 0)
        return;
    const int sourcePixelBytes = pixelBytes(format);
    // ARGB32 rows are taken as tightly packed at width × 4 and bytesPerLine is ignored, while
    // other formats use bytesPerLine. The sizes are qsizetype, so wide rows do not overflow int.
    const qsizetype sourceLineBytes
        = format == QImage::Format_ARGB32 ? qsizetype(width) * 4 : bytesPerLine;
    // A null buffer, a size mismatch or rows too short for their pixels skip the copy: RGB888 at
    // width 100 needs at least 300 bytes per line.
    const bool fits = data && width == image.width() && height == image.height()
        && sourceLineBytes >= qsizetype(width) * sourcePixelBytes;
    if (sourcePixelBytes != 0 && fits) {
        for (int y = 0; y < image.height(); ++y)
            copyColourBytes(image.scanLine(y), targetPixelBytes, data + y * sourceLineBytes,
                            sourcePixelBytes, image.width());
    }
    // The refresh runs even when nothing was copied, which re-renders the unchanged source.
    refreshFromImage();
}

// ---- view

void KRImageDisplayController::setScrollValue(int x, int y)
{
    view->verticalScrollBar()->setValue(y);
    view->horizontalScrollBar()->setValue(x);
}

void KRImageDisplayController::refresh()
{
    // repaint draws at once instead of queueing an update.
    view->viewport()->repaint();
}
