/*
 * Renders the cover flow by ray casting in 10-bit fixed point into an RGB32 buffer of the widget's
 * size; the buffer is redrawn only when marked dirty and is copied to the widget on each paint.
 * Each buffer column has a precomputed ray slope. drawSlide intersects those rays with one slide's
 * plane to find a distance and the slide column that is hit, and drawColumn scales that slide
 * column to the distance. Slide surfaces are made from the state's images with the background
 * colour and reflection mode baked in, and are cached per slide index and keyed by the source
 * image's cache key. A size, colour or reflection change drops them.
 */
#include "qpictureflowsoftwarerenderer.h"

#include "flowfixedpoint.h"
#include "flowstate.h"
#include "flowsurface.h"

#include <QPainter>
#include <QWidget>

namespace {

// Each surface is inserted at cost 1, so at most 100 slide surfaces are kept; an evicted one is
// rebuilt when next asked for.
const int surfaceCacheSize = 100;
// This rectangle has zero width, so isEmpty() is true and the callers keep their column bounds.
const QRect noColumns(QPoint(0, 0), QPoint(-1, -1));

// Fixed-point quotient and product, 10 fractional bits, formed in 64 bits.
int fixedDiv(qint64 a, qint64 b)
{
    // Shifting a left by 20 bits and the quotient back by 10 leaves a * 1024 / b; for example,
    // fixedDiv(3, 2) gives 1536, which is 1.5 in this format.
    return int((a * (qint64(1) << 20) / b) >> 10);
}

qint64 fixedMul(qint64 a, qint64 b)
{
    // For example, fixedMul(1536, 2048) gives 3072, that is 1.5 times 2.0 makes 3.0.
    return (a * b) >> 10;
}

} // namespace

QPictureFlowSoftwareRenderer::QPictureFlowSoftwareRenderer(QWidget *widget, FlowState *state)
    : QPictureFlowAbstractRenderer(widget, state)
    , surfaceCache(surfaceCacheSize)
{ }

QPictureFlowSoftwareRenderer::~QPictureFlowSoftwareRenderer() = default;

void QPictureFlowSoftwareRenderer::dropSurfaces()
{
    surfaceCache.clear();
    sourceImages.clear();
}

// One ray slope per buffer column, symmetric about the middle; none for a buffer without height.
void QPictureFlowSoftwareRenderer::prepare()
{
    if (!widget)
        return;
    dropSurfaces();
    placeholderSurface.reset();
    size = widget->size();
    buffer = QImage(size, QImage::Format_RGB32);
    buffer.fill(backgroundColor);
    rayTable.clear();
    // Width 4 and height 4 give halfWidth 2 and halfHeight 2, so the table is -384, -128, 128,
    // 384: the inner columns get (0 * 1024 + 512) / 4 and the outer ones (1024 + 512) / 4.
    const int halfWidth = (size.width() + 1) / 2;
    const int halfHeight = (size.height() + 1) / 2;
    if (halfHeight > 0) {
        rayTable.resize(2 * halfWidth);
        for (int i = 0; i < halfWidth; ++i) {
            const int slope = (i * 1024 + 512) / (2 * halfHeight);
            rayTable[halfWidth - 1 - i] = -slope;
            rayTable[halfWidth + i] = slope;
        }
    }
    // The new buffer holds only the background, so the next paint renders everything.
    dirty = true;
}

void QPictureFlowSoftwareRenderer::paint()
{
    if (!widget)
        return;
    // A resize is caught here too, so the buffer matches the widget before it is copied.
    if (widget->size() != size)
        prepare();
    // Surfaces carry the background colour and reflection mode baked in, so a change to either of
    // them rebuilds every surface.
    if (state->backgroundColor != backgroundColor) {
        backgroundColor = state->backgroundColor;
        dropSurfaces();
    }
    if (state->reflectionMode != reflectionMode) {
        reflectionMode = state->reflectionMode;
        dropSurfaces();
    }
    if (dirty)
        renderAll();
    QPainter painter(widget);
    painter.drawImage(0, 0, buffer);
}

void QPictureFlowSoftwareRenderer::renderAll()
{
    buffer.fill(state->backgroundColor);
    // Without a ray table, as for a widget of zero height, only the background is drawn.
    if (!rayTable.isEmpty())
        drawSlides();
    dirty = false;
}

// Each side slide may only use the columns that the nearer slides left free. Without a centre
// slide the two sides meet in the middle.
void QPictureFlowSoftwareRenderer::drawSlides()
{
    // The centre slide gets -1 for both limits, which drawSlide turns into the whole buffer width.
    const QRect center = drawSlide(state->centerSlide, -1, -1);
    int c1 = center.left();
    int c2 = center.right();
    if (center.isEmpty()) {
        // For example, width 800 gives c1 400 and c2 399, so left slides may use columns 0 to 399
        // and right slides columns 400 onward.
        c1 = buffer.width() / 2;
        c2 = c1 - 1;
    }
    for (const FlowSlide &slide : qAsConst(state->leftSlides)) {
        const QRect covered = drawSlide(slide, 0, c1 - 1);
        // Only a slide that drew something narrows the free columns; a blank one leaves the room
        // for the next slide.
        if (!covered.isEmpty())
            c1 = covered.left();
    }
    for (const FlowSlide &slide : qAsConst(state->rightSlides)) {
        const QRect covered = drawSlide(slide, c2 + 1, buffer.width());
        if (!covered.isEmpty())
            c2 = covered.right();
    }
}

// Casts one ray per buffer column between col1 and col2 against the slide's plane; returns the
// columns it drew.
QRect QPictureFlowSoftwareRenderer::drawSlide(const FlowSlide &slide, int col1, int col2)
{
    // A slide with no blend is fully hidden and draws nothing.
    if (slide.blend <= 0)
        return noColumns;
    const QImage *surface = slideSurface(slide.slideIndex);
    if (!surface)
        return noColumns;
    // Scan line number column of the surface serves as one slide column, so the surface's height
    // counts the slide's columns and its width counts the pixels down each of them.
    const int sw = surface->height();
    const int sh = surface->width();
    const int width = buffer.width();
    const int height = buffer.height();
    // A negative upper limit means no limit; both ends are clamped into the buffer, so the right
    // slides' limit of buffer.width() becomes the last column.
    const int lastColumn = qMin(qMax(col1, col2) >= 0 ? qMax(col1, col2) : width - 1, width - 1);
    const int firstColumn = qMin(qMax(qMin(col1, col2), 0), width - 1);

    const int sdx = fixedCos(slide.angle);
    const int sdy = fixedSin(slide.angle);
    // xs and ys mark the slide's starting edge, half its width back along the angle from its
    // centre.
    const int xs = slide.cx - (sw * sdx) / 2;
    const int ys = slide.cy - (sw * sdy) / 2;
    const int depth = height * 1024;
    // This guards the division that projects the edge below.
    if (depth + ys == 0)
        return noColumns;
    // This is the buffer column onto which the edge projects, clamped at 0; rays left of it are
    // not cast, and an edge at or past the right end draws nothing.
    const int xi = qMax((width * 512 + fixedDiv(qint64(xs) * height, depth + ys)) >> 10, 0);
    if (xi >= width)
        return noColumns;

    int left = xi;
    int right = -1;
    bool found = false;
    for (int x = qMax(firstColumn, xi); x <= lastColumn; ++x) {
        const int ray = rayTable.at(x);
        int dist = depth;
        if (sdy != 0) {
            const int fk = ray - fixedDiv(sdx, sdy);
            // A zero fk would divide by zero below, so that column is skipped.
            if (fk == 0)
                continue;
            dist = depth
                - fixedDiv(qint64(height) * ray - slide.cx + (qint64(sdx) * slide.cy) / sdy, fk);
        }
        // A negative distance, or an sdx of 0 that the column formula divides by, draws nothing
        // for this ray.
        if (dist < 0 || sdx == 0)
            continue;
        const qint64 hitX = fixedMul(ray, dist);
        const int column = sw / 2 + (fixedDiv(hitX - slide.cx, sdx) >> 10);
        // Once a ray lands past the slide's last column the scan stops; rays that land before its
        // first column are skipped and later ones are still tried.
        if (column >= sw)
            break;
        if (column < 0)
            continue;
        right = x;
        if (!found) {
            left = x;
            found = true;
        }
        drawColumn(x, reinterpret_cast<const QRgb *>(surface->constScanLine(column)), sh, dist,
                   slide.blend);
    }
    // If no column was drawn, right stays -1 and the rectangle has no width, so callers see it as
    // empty.
    return QRect(QPoint(left, 0), QPoint(right, height - 1));
}

// From the middle row outwards, one surface pixel every dist / height in 10-bit fixed point.
void QPictureFlowSoftwareRenderer::drawColumn(int x, const QRgb *source, int sourceLength, int dist,
                                              int blend)
{
    const int height = buffer.height();
    int y1 = height / 2;
    int y2 = y1 + 1;
    // With height 400, a distance of 409600 (the base depth height * 1024) gives dy 1024, one
    // surface pixel per row; twice that distance gives dy 2048, so every second pixel is used and
    // the picture is half as tall.
    const int dy = dist / height;
    const int center = sourceLength / 2;
    int p1 = center * 1024 - dy / 2;
    int p2 = center * 1024 + dy / 2;
    const auto shade = [this, blend](QRgb pixel) {
        // Below 256 the pixel is mixed with the renderer's background colour by blend.
        return blend < 256 ? FlowSurface::blendPixel(pixel, backgroundColor, blend) : pixel;
    };
    // Rows are written in pairs above and below the middle, and writing stops as soon as either
    // end of the buffer or of the surface column is reached.
    while (y1 >= 0 && y2 < height && p1 >= 0 && (p2 >> 10) < sourceLength) {
        reinterpret_cast<QRgb *>(buffer.scanLine(y1))[x] = shade(source[p1 >> 10]);
        reinterpret_cast<QRgb *>(buffer.scanLine(y2))[x] = shade(source[p2 >> 10]);
        p1 -= dy;
        p2 += dy;
        --y1;
        ++y2;
    }
}

const QImage *QPictureFlowSoftwareRenderer::slideSurface(int index)
{
    if (!state || index < 0 || index >= state->slideCount())
        return nullptr;
    const QImage *image = state->slideImages[size_t(index)].get();
    if (!image || image->isNull()) {
        // Dropping the entries means a later image at this index is always built anew.
        surfaceCache.remove(index);
        sourceImages.remove(index);
        return placeholder();
    }
    const auto source = sourceImages.constFind(index);
    // A cached surface is reused only while the slide image keeps the same cache key and the cache
    // has not evicted it.
    if (source != sourceImages.constEnd() && *source == image->cacheKey()
        && surfaceCache.contains(index))
        return surfaceCache.object(index);
    auto *surface = new QImage(FlowSurface::makeSurface(
        *image, state->slideWidth, state->slideHeight, backgroundColor, state->reflectionMode));
    // The cache takes ownership of the surface.
    surfaceCache.insert(index, surface, 1);
    sourceImages.insert(index, image->cacheKey());
    return surface;
}

const QImage *QPictureFlowSoftwareRenderer::placeholder()
{
    // The placeholder is built once and discarded only by prepare, so a resize gives a new one.
    if (!placeholderSurface)
        placeholderSurface = std::make_unique<QImage>(FlowSurface::makePlaceholder(
            state->slideWidth, state->slideHeight, backgroundColor, state->reflectionMode));
    return placeholderSurface.get();
}
