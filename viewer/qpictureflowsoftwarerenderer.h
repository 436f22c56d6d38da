#pragma once

#include "qpictureflowabstractrenderer.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QVector>

#include <memory>

struct FlowSlide;

// Draws the cover flow into an off-screen image of the widget's size, one ray per column against
// each slide's plane, and copies it onto the widget when it paints. Slides hide each other by
// column ranges: the centre first, then the side slides outwards into the columns left free.
class QPictureFlowSoftwareRenderer : public QPictureFlowAbstractRenderer
{
public:
    QPictureFlowSoftwareRenderer(QWidget *widget, FlowState *state);
    ~QPictureFlowSoftwareRenderer() override;

    void prepare() override;
    void paint() override;

private:
    void dropSurfaces();
    void renderAll();
    void drawSlides();
    QRect drawSlide(const FlowSlide &slide, int col1, int col2);
    void drawColumn(int x, const QRgb *source, int sourceLength, int dist, int blend);
    const QImage *slideSurface(int index);
    const QImage *placeholder();

    QSize size = QSize(0, 0);
    QRgb backgroundColor = 0;
    int reflectionMode = -1;
    QImage buffer;
    QVector<int> rayTable;
    std::unique_ptr<QImage> placeholderSurface;
    QCache<int, QImage> surfaceCache;
    // The content key of the slide image each cached surface was made from; a key is never
    // reused for other content, so a later image at the same index always gets a new surface.
    QHash<int, qint64> sourceImages;
};
