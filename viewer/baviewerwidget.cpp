#include "baviewerwidget.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>

BAViewerWidget::BAViewerWidget(QWidget *parent)
    : ViewerWrapperBase(parent)
    , afterViewer(createMirroredViewer())
    , beforeViewer(createMirroredViewer())
{
    boxLayout.addWidget(beforeViewer, 1);
    boxLayout.addWidget(afterViewer, 1);
    open(beforeVisible);
    enableInteraction();
}

BAViewerWidget::~BAViewerWidget()
{
    cursorTimer.stop();
    // Before the layout and this widget's slots go.
    delete beforeViewer;
    delete afterViewer;
}

ImageViewerV2 *BAViewerWidget::createMirroredViewer()
{
    ImageViewerV2 *viewer = createViewer();
    connect(viewer, &ImageViewerV2::scaleChanged, this, &BAViewerWidget::onScaleChanged);
    connect(viewer, &ImageViewerV2::positionChanged, this, &BAViewerWidget::onPositionChanged);
    return viewer;
}

QVector<ImageViewerV2 *> BAViewerWidget::viewers() const
{
    return { afterViewer, beforeViewer };
}

ImageViewerV2 *BAViewerWidget::otherViewer(QObject *viewer) const
{
    return viewer == afterViewer ? beforeViewer : afterViewer;
}

QVector<QMetaObject::Connection> BAViewerWidget::connectCommands(ImageViewerV2 *viewer)
{
    QVector<QMetaObject::Connection> connections = ViewerWrapperBase::connectCommands(viewer);
    connections << connect(this, &BAViewerWidget::zoom, viewer, &ImageViewerV2::zoom);
    return connections;
}

// ---- content

bool BAViewerWidget::showImage(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap)
        return false;
    open(beforeVisible);
    // The primary is laid out last: its fit and position lead, whichever half is on screen.
    beforeViewer->showImage(std::make_unique<QPixmap>(pixmap->copy()));
    afterViewer->showImage(std::move(pixmap));
    startCursorTimer();
    return true;
}

void BAViewerWidget::replacePixmap(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap)
        return;
    afterViewer->replacePixmap(std::move(pixmap));
    startCursorTimer();
}

// ---- open, close and the comparison half

void BAViewerWidget::open(bool withBefore)
{
    if (!closed)
        return;
    afterViewer->show();
    if (withBefore)
        beforeViewer->show();
    beforeVisible = withBefore;
    closed = false;
}

void BAViewerWidget::close()
{
    if (closed)
        return;
    closed = true;
    for (ImageViewerV2 *viewer : viewers()) {
        viewer->closeImage();
        viewer->hide();
    }
}

void BAViewerWidget::setBeforeVisible(bool visible)
{
    if (closed)
        return;
    afterViewer->show();
    if (visible && beforeViewer->isHidden()) {
        beforeViewer->show();
        followPrimary();
    } else if (!visible) {
        beforeViewer->hide();
    }
    beforeVisible = visible;
}

// While hidden, the comparison half zoomed and scrolled within a viewport of its own size and
// bounds; once on screen it starts from exactly what the primary shows.
void BAViewerWidget::followPrimary()
{
    const QSignalBlocker blocker(beforeViewer);
    beforeViewer->zoom(afterViewer->currentScale());
    beforeViewer->scrollTo(afterViewer->horizontalScrollBar()->value(),
                           afterViewer->verticalScrollBar()->value());
}

bool BAViewerWidget::isBeforeVisible() const
{
    return beforeVisible;
}

// ---- mirroring

// A hidden half has no real viewport: its fits and scroll positions mean nothing on screen, but
// its zoom steps follow the commands like those of the half on screen, so they lead too.
bool BAViewerWidget::leadsZoom(QObject *viewer) const
{
    const auto *half = static_cast<ImageViewerV2 *>(viewer);
    return reportsFrom(viewer) || (isVisible() && half->fitMode() == FIT_FREE);
}

// The follower's signals are blocked while it follows, so its own reports do not come back.
void BAViewerWidget::onScaleChanged(double scale)
{
    if (!leadsZoom(sender()))
        return;
    ImageViewerV2 *follower = otherViewer(sender());
    {
        const QSignalBlocker afterBlocker(afterViewer);
        const QSignalBlocker beforeBlocker(beforeViewer);
        qDebug() << (follower == beforeViewer ? "after" : "before");
        follower->zoom(float(scale));
        follower->viewport()->repaint();
    }
    emit scaleChanged(scale);
}

// Scrolling the follower moves its scroll bars, whose reports must not be mirrored back.
void BAViewerWidget::onPositionChanged(int x, int y)
{
    if (!reportsFrom(sender()) || mirroringPosition)
        return;
    const QScopedValueRollback<bool> mirroring(mirroringPosition, true);
    otherViewer(sender())->scrollTo(x, y);
}

// ---- commands

void BAViewerWidget::slotZoom(double scale)
{
    emit zoom(scale);
}
