/*
 * Keeps the slide images and the centre position in a shared state, with an animator that moves
 * the centre during a glide and a software renderer that draws from that state. Changes to slides
 * or to the look go through triggerRender, whose zero-interval single-shot timer calls render.
 * render marks the renderer dirty and schedules a paint, and the paint event has the renderer
 * redraw and copy its picture. Navigation calls aim the animator at a slide, and each tick of its
 * timer advances the state, renders at once and reports a new centre index.
 */
#include "qpictureflow.h"

#include "flowanimator.h"
#include "flowstate.h"
#include "qpictureflowsoftwarerenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

const int ctrlSlideJump = 10;

std::unique_ptr<QImage> imageOrNone(const QImage &image)
{
    // A null image is stored as an empty slot, which the renderer draws as a placeholder.
    return image.isNull() ? nullptr : std::make_unique<QImage>(image);
}

} // namespace

struct QPictureFlowPrivate
{
    explicit QPictureFlowPrivate(QWidget *widget)
        : animator(&state)
        , renderer(widget, &state)
    { }

    // Declared first, so it is built before the animator and renderer that take its address, and
    // destroyed after them.
    FlowState state;
    FlowAnimator animator;
    QPictureFlowSoftwareRenderer renderer;
    QTimer triggerTimer;
};

QPictureFlow::QPictureFlow(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<QPictureFlowPrivate>(this))
{
    d->state.computeGeometry();
    d->state.layoutSlides();
    // prepare sizes the renderer's buffer and ray table to the widget's current size; paint
    // prepares again whenever that size has changed.
    d->renderer.prepare();
    d->triggerTimer.setSingleShot(true);
    d->triggerTimer.setInterval(0);
    connect(&d->animator.animateTimer, &QTimer::timeout, this, &QPictureFlow::updateAnimation);
    connect(&d->triggerTimer, &QTimer::timeout, this, &QPictureFlow::render);
    setAttribute(Qt::WA_StaticContents, true);
    // The renderer copies a full buffer over the widget, so no background needs to be painted
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

QPictureFlow::~QPictureFlow() = default;

// ---- slides

QImage QPictureFlow::slide(int index) const
{
    if (index < 0 || index >= slideCount())
        return QImage();
    const QImage *image = d->state.slideImages[size_t(index)].get();
    return image ? *image : QImage();
}

int QPictureFlow::slideCount() const
{
    return d->state.slideCount();
}

void QPictureFlow::addSlide(const QImage &image)
{
    d->state.slideImages.push_back(imageOrNone(image));
    triggerRender();
}

void QPictureFlow::addSlide(const QPixmap &pixmap)
{
    addSlide(pixmap.toImage());
}

void QPictureFlow::setSlide(int index, const QImage &image)
{
    if (index < 0 || index >= slideCount())
        return;
    d->state.slideImages[size_t(index)] = imageOrNone(image);
    triggerRender();
}

void QPictureFlow::setSlide(int index, const QPixmap &pixmap)
{
    setSlide(index, pixmap.toImage());
}

void QPictureFlow::removeSlide(int index)
{
    if (index < 0 || index >= slideCount())
        return;
    d->state.slideImages.erase(d->state.slideImages.begin() + index);
    triggerRender();
}

void QPictureFlow::clear()
{
    d->state.slideImages.clear();
    // Unlike removeSlide, clearing lays the slides out again.
    d->state.layoutSlides();
    triggerRender();
}

// ---- look

QColor QPictureFlow::backgroundColor() const
{
    return QColor(d->state.backgroundColor);
}

void QPictureFlow::setBackgroundColor(const QColor &color)
{
    // The alpha bits are cleared, so the renderer compares and fills with the RGB value only.
    d->state.backgroundColor = color.rgb() & RGB_MASK;
    triggerRender();
}

QSize QPictureFlow::slideSize() const
{
    return QSize(d->state.slideWidth, d->state.slideHeight);
}

void QPictureFlow::setSlideSize(QSize size)
{
    d->state.slideWidth = size.width();
    d->state.slideHeight = size.height();
    d->state.computeGeometry();
    triggerRender();
}

int QPictureFlow::reflectionMode() const
{
    return d->state.reflectionMode;
}

void QPictureFlow::setReflectionMode(int mode)
{
    d->state.reflectionMode = mode;
    triggerRender();
}

// ---- navigation

int QPictureFlow::centerIndex() const
{
    return d->state.centerIndex;
}

void QPictureFlow::setCenterIndex(int index)
{
    // Clamped to the list: with five slides, 9 becomes 4 and -3 becomes 0, and an empty list gives
    // 0.
    index = qMax(qMin(index, slideCount() - 1), 0);
    d->state.centerIndex = index;
    d->state.layoutSlides();
    d->animator.stopAt(index);
    triggerRender();
}

// A running glide only changes its target.
void QPictureFlow::aimAt(int index)
{
    // The target is written even while a glide runs; only a stopped animator is started toward it.
    d->animator.target = index;
    if (!d->animator.animateTimer.isActive())
        d->animator.start(index);
}

void QPictureFlow::showPrevious()
{
    const int step = d->animator.step;
    const int center = d->state.centerIndex;
    // With step above 0 the glide is sent back to the current centre; at rest it goes one slide
    // lower if there is one; with step below 0 only the target moves, to two below the centre but
    // not under 0, and the running glide carries on.
    if (step > 0)
        aimAt(center);
    else if (step == 0 && center > 0)
        aimAt(center - 1);
    else if (step < 0)
        d->animator.target = qMax(center - 2, 0);
}

void QPictureFlow::showNext()
{
    const int step = d->animator.step;
    const int center = d->state.centerIndex;
    // This mirrors showPrevious: step below 0 turns back to the centre, at rest it goes one slide
    // higher if there is one, and step above 0 moves the target to two above the centre but not
    // past the last slide.
    if (step < 0)
        aimAt(center);
    else if (step == 0 && center < slideCount() - 1)
        aimAt(center + 1);
    else if (step > 0)
        d->animator.target = qMin(center + 2, slideCount() - 1);
}

// An empty list has nowhere to glide to.
void QPictureFlow::showSlide(int index)
{
    if (slideCount() == 0)
        return;
    index = qMin(qMax(index, 0), slideCount() - 1);
    // Compares with the slide in the centre rather than centerIndex, so asking for the slide
    // already shown starts no glide.
    if (index == d->state.centerSlide.slideIndex)
        return;
    aimAt(index);
}

void QPictureFlow::updateAnimation()
{
    const int oldCenter = d->state.centerIndex;
    // tick may move the centre index; render is called directly rather than through triggerRender,
    // so each tick marks the picture dirty at once.
    d->animator.tick();
    render();
    if (d->state.centerIndex != oldCenter)
        emit centerIndexChanged(d->state.centerIndex);
}

// ---- rendering

void QPictureFlow::render()
{
    d->renderer.markDirty();
    update();
}

void QPictureFlow::triggerRender()
{
    d->triggerTimer.start();
}

// ---- events

void QPictureFlow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl on its own jumps; with Ctrl+Shift the modifiers differ from ControlModifier, so
    // the key steps one slide.
    const bool jump = event->modifiers() == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        if (jump)
            showSlide(centerIndex() - ctrlSlideJump);
        else
            showPrevious();
        event->accept();
        break;
    case Qt::Key_Right:
        if (jump)
            showSlide(centerIndex() + ctrlSlideJump);
        else
            showNext();
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

void QPictureFlow::mousePressEvent(QMouseEvent *event)
{
    // A click exactly at the middle goes back: with width 801 the middle is 400, so x 400 shows
    // the previous slide and x 401 the next.
    if (event->pos().x() > width() / 2)
        showNext();
    else
        showPrevious();
}

void QPictureFlow::paintEvent(QPaintEvent *)
{
    d->renderer.paint();
}

void QPictureFlow::resizeEvent(QResizeEvent *event)
{
    // The new size reaches the renderer in its paint, which prepares a new buffer when the
    // widget's size differs.
    triggerRender();
    QWidget::resizeEvent(event);
}
