#pragma once

#include <QGraphicsScene>

class KRImageDisplayController;
class QGraphicsView;

// The scene of a display controller: sets itself on the view, pans it with the left mouse button
// and reports the view's scroll position.
class KRImageScene : public QGraphicsScene
{
    Q_OBJECT

public:
    KRImageScene(QObject *parent, QGraphicsView *view, KRImageDisplayController *controller);
    ~KRImageScene() override;

signals:
    void scrollValueChanged(KRImageScene *imageScene, int x, int y);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPoint viewportPos(const QGraphicsSceneMouseEvent *event) const;
    void panTowards(QPoint pointer);

    QGraphicsView *view; // borrowed
    QMetaObject::Connection verticalScroll;
    QMetaObject::Connection horizontalScroll;
    bool dragging = false;
    double lastX = 0;
    double lastY = 0;
};
