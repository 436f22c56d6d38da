/*
 * Tests the graphics scene used for image viewing: it installs itself on the view it is given,
 * reports scroll bar changes, and lets a left-button drag on empty space scroll the view. Each
 * test uses a 400 x 300 view over a 2000 x 2000 scene, scrolled to (500, 500), so there is room to
 * scroll either way on both axes. Drags are built from raw press and move events sent to the
 * view's viewport. The last test destroys the scene and the view in either order.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "krimagescene.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QScrollBar>

using krtest::sendMouse;

class TestKRImageScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setsItselfOnTheViewAndReportsScrolling();
    void leftDragScrollsTenPixelsPerMove_data();
    void leftDragScrollsTenPixelsPerMove();
    void dragEndsOnLeftRelease();
    void otherButtonsAndAcceptingItemsDoNotDrag();
    void destroyingTheSceneReportsNoScrolling();

private:
    QPoint scrollValues() const;
    void drag(QPoint from, const QVector<QPoint> &moves, Qt::MouseButton button);

    std::unique_ptr<QGraphicsView> view;
    std::unique_ptr<KRImageScene> scene;
};

void TestKRImageScene::init()
{
    view = std::make_unique<QGraphicsView>();
    view->resize(400, 300);
    // The scene is made without calling setScene. The first test shows that it installs itself on
    // the view given to it.
    scene = std::make_unique<KRImageScene>(nullptr, view.get(), nullptr);
    scene->setSceneRect(0, 0, 2000, 2000);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Sets the start to the middle of the scroll range, so that a drag in any direction can change
    // the values.
    view->horizontalScrollBar()->setValue(500);
    view->verticalScrollBar()->setValue(500);
}

void TestKRImageScene::cleanup()
{
    scene.reset();
    view.reset();
}

QPoint TestKRImageScene::scrollValues() const
{
    return QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
}

// Sends a press and then one move per point, with the button still held, and no release. The
// scroll each move causes can then be read before the drag ends.
void TestKRImageScene::drag(QPoint from, const QVector<QPoint> &moves, Qt::MouseButton button)
{
    QWidget *target = view->viewport();
    sendMouse(target, QEvent::MouseButtonPress, from, button, button);
    for (const QPoint &pos : moves)
        sendMouse(target, QEvent::MouseMove, pos, Qt::NoButton, button);
}

void TestKRImageScene::setsItselfOnTheViewAndReportsScrolling()
{
    QCOMPARE(view->scene(), scene.get());
    QSignalSpy scrollSpy(scene.get(), &KRImageScene::scrollValueChanged);
    // Each bar change is reported on its own. The signal carries the scene and both current
    // values, so the second report has the new vertical value and still the horizontal 120.
    view->horizontalScrollBar()->setValue(120);
    view->verticalScrollBar()->setValue(80);
    QCOMPARE(scrollSpy.count(), 2);
    QCOMPARE(scrollSpy.at(0).at(0).value<KRImageScene *>(), scene.get());
    QCOMPARE(scrollSpy.at(0).at(1).toInt(), 120);
    QCOMPARE(scrollSpy.at(1).at(1).toInt(), 120);
    QCOMPARE(scrollSpy.at(1).at(2).toInt(), 80);
}

void TestKRImageScene::leftDragScrollsTenPixelsPerMove_data()
{
    QTest::addColumn<QVector<QPoint>>("moves");
    QTest::addColumn<QPoint>("scrolled");
    // Each move scrolls 10 pixels per axis against the direction of the mouse, however far it
    // went. One pixel right and a hundred pixels right both give -10.
    QTest::newRow("one pixel right") << QVector<QPoint> { { 201, 150 } } << QPoint(-10, 0);
    QTest::newRow("a hundred pixels right") << QVector<QPoint> { { 300, 150 } } << QPoint(-10, 0);
    QTest::newRow("up and left") << QVector<QPoint> { { 150, 50 } } << QPoint(10, 10);
    // Three moves down scroll three times, 3 x -10 = -30, though the first two are one pixel each.
    QTest::newRow("three moves down")
        << QVector<QPoint> { { 200, 151 }, { 200, 152 }, { 200, 250 } } << QPoint(0, -30);
    // The first move scrolls (-10, -10) and the move back scrolls (+10, +10), leaving no net
    // change.
    QTest::newRow("there and back")
        << QVector<QPoint> { { 210, 160 }, { 200, 150 } } << QPoint(0, 0);
    // A move to the press point itself scrolls nothing on either axis.
    QTest::newRow("no movement") << QVector<QPoint> { { 200, 150 } } << QPoint(0, 0);
}

void TestKRImageScene::leftDragScrollsTenPixelsPerMove()
{
    QFETCH(QVector<QPoint>, moves);
    QFETCH(QPoint, scrolled);
    const QPoint start = scrollValues();
    drag(QPoint(200, 150), moves, Qt::LeftButton);
    QCOMPARE(scrollValues(), start + scrolled);
}

void TestKRImageScene::dragEndsOnLeftRelease()
{
    drag(QPoint(200, 150), { { 220, 150 } }, Qt::LeftButton);
    const QPoint dragged = scrollValues();
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, QPoint(220, 150), Qt::LeftButton,
              Qt::NoButton);
    // A move with no button after the release must not scroll, so the release ended the drag.
    sendMouse(view->viewport(), QEvent::MouseMove, QPoint(300, 250), Qt::NoButton, Qt::NoButton);
    QCOMPARE(scrollValues(), dragged);
}

void TestKRImageScene::otherButtonsAndAcceptingItemsDoNotDrag()
{
    const QPoint start = scrollValues();
    // A right-button drag never starts scrolling.
    drag(QPoint(200, 150), { { 300, 250 } }, Qt::RightButton);
    QCOMPARE(scrollValues(), start);

    // The rectangle covers the viewport pixels around the press point (200, 150). A movable item
    // accepts the press, so the scene does not drag.
    auto *movable = scene->addRect(view->mapToScene(QRect(150, 100, 100, 100)).boundingRect());
    movable->setFlag(QGraphicsItem::ItemIsMovable);
    drag(QPoint(200, 150), { { 300, 250 } }, Qt::LeftButton);
    QCOMPARE(scrollValues(), start);
}

// Leaving the view moves its scroll bars while the scene is half destroyed.
void TestKRImageScene::destroyingTheSceneReportsNoScrolling()
{
    QSignalSpy scrollSpy(scene.get(), &KRImageScene::scrollValueChanged);
    scene.reset();
    // The view returns to 0 as the scene goes away, but that change must not be reported by a
    // scene that is being destroyed.
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QVERIFY(scrollSpy.isEmpty());

    // The view may go first as well.
    scene = std::make_unique<KRImageScene>(nullptr, view.get(), nullptr);
    // Destroying the view first and then the scene must complete too.
    view.reset();
    scene.reset();
}

KR_TEST_MAIN(TestKRImageScene)
#include "tst_krimagescene.moc"
