#include "krimagescene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QScrollBar>

namespace {

// Every move event shifts the view by this much per axis, however far the pointer went.
const int panStep = 10;

// The scroll value that follows a pointer moving from last to now on one axis.
int followPointer(int value, double last, int now)
{
    if (last < now)
        return value - panStep;
    if (last > now)
        return value + panStep;
    return value;
}

} // namespace

// The controller that creates the scene is named for its callers; the scene itself needs only
// the view.
KRImageScene::KRImageScene(QObject *parent, QGraphicsView *view, KRImageDisplayController *)
    : QGraphicsScene(parent)
    , view(view)
{
    view->setScene(this);
    const auto reportScroll = [this] {
        emit scrollValueChanged(this, this->view->horizontalScrollBar()->value(),
                                this->view->verticalScrollBar()->value());
    };
    verticalScroll
        = connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, reportScroll);
    horizontalScroll
        = connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, reportScroll);
}

// The base destructor detaches the scene from the view, which moves the scroll bars: their
// reports must not reach a scene that is no longer a KRImageScene. The view may be gone already;
// the connection handles stay safe to disconnect.
KRImageScene::~KRImageScene()
{
    disconnect(verticalScroll);
    disconnect(horizontalScroll);
}

QPoint KRImageScene::viewportPos(const QGraphicsSceneMouseEvent *event) const
{
    return view->mapFromScene(event->scenePos());
}

void KRImageScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton)
        return;
    dragging = true;
    const QPoint pointer = viewportPos(event);
    lastX = pointer.x();
    lastY = pointer.y();
    event->accept();
}

void KRImageScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (dragging)
        panTowards(viewportPos(event));
    QGraphicsScene::mouseMoveEvent(event);
}

void KRImageScene::panTowards(QPoint pointer)
{
    QScrollBar *horizontal = view->horizontalScrollBar();
    QScrollBar *vertical = view->verticalScrollBar();
    const int x = followPointer(horizontal->value(), lastX, pointer.x());
    const int y = followPointer(vertical->value(), lastY, pointer.y());
    lastX = pointer.x();
    lastY = pointer.y();
    vertical->setValue(y);
    horizontal->setValue(x);
}

void KRImageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QGraphicsScene::mouseReleaseEvent(event);
}
