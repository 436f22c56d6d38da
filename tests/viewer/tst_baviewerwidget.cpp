/*
 * Exercises BAViewerWidget, a horizontal pair of image viewers, through its public slots and
 * through synthetic mouse and wheel events sent to each half's viewport. init gives every test a
 * fresh shown 1000x500 widget and takes the two viewers from layout slots 0 and 1; cleanup
 * destroys the widget. With only the right half shown, that half spans 1000 pixels; once the
 * comparison half opens, each half is 500, and expected fit scales are worked from those widths.
 * The tests check that zoom, pan and commands are mirrored between the halves only while the
 * widget is shown and interaction is enabled.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "baviewerwidget.h"

#include <QScrollBar>

using krtest::sendMouse;
using krtest::sendWheel;

namespace {

// Each call returns a new solid pixmap whose ownership passes to showImage or replacePixmap; the
// default colour lets tests tell the comparison half's first picture apart from a later
// replacement.
std::unique_ptr<QPixmap> filledPixmap(QSize size, QColor color = Qt::darkCyan)
{
    auto pixmap = std::make_unique<QPixmap>(size);
    pixmap->fill(color);
    return pixmap;
}

// Packs both scroll bar positions into one point, so the pan offsets of the two halves compare in
// a single check.
QPoint scrollValues(ImageViewerV2 *viewer)
{
    return QPoint(viewer->horizontalScrollBar()->value(), viewer->verticalScrollBar()->value());
}

// Reading the top-left pixel is enough because every pixmap here is one flat colour; the viewer
// must hold an image, since its pixmap is dereferenced.
QRgb shownColour(ImageViewerV2 *viewer)
{
    return viewer->currentPixmap()->toImage().pixel(0, 0);
}

} // namespace

class TestBAViewerWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtAsTwoHalvesWithOnlyTheRightShown();
    void showImageGivesBothHalvesTheSamePicture();
    void replacePixmapChangesOnlyTheRightHalf();
    void comparisonHalfShowsOnlyWhileOpen();
    void closeEmptiesBothAndShowImageReopens_data();
    void closeEmptiesBothAndShowImageReopens();
    void wheelZoomOnTheRightIsMirroredOnTheLeft();
    void panOnTheLeftIsMirroredOnTheRight();
    void zoomCommandsReachBothViewers();
    void hiddenWidgetMirrorsNothing();
    void hiddenComparisonNeverLeadsThePrimary();
    void hiddenComparisonFollowsZoomCommands_data();
    void hiddenComparisonFollowsZoomCommands();
    void commandsReachTheViewersOnlyWhileInteractionIsEnabled();
    void closeImageKeepsTheWidgetOpen();

private:
    void showComparison(QSize imageSize);

    // Recreated for each test; before and after are non-owning pointers into it and go stale once
    // cleanup resets it.
    std::unique_ptr<BAViewerWidget> widget;
    ImageViewerV2 *before = nullptr;
    ImageViewerV2 *after = nullptr;
};

void TestBAViewerWidget::init()
{
    widget = std::make_unique<BAViewerWidget>();
    widget->resize(1000, 500);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // The layout is expected to hold the comparison viewer first and the primary second; a cast
    // yields null if a slot holds another widget type, and the check below catches that.
    before = qobject_cast<ImageViewerV2 *>(widget->layout()->itemAt(0)->widget());
    after = qobject_cast<ImageViewerV2 *>(widget->layout()->itemAt(1)->widget());
    QVERIFY(before && after);
}

void TestBAViewerWidget::cleanup()
{
    widget.reset();
}

// Callers' expected scales assume 500 pixels per half, e.g. a 4000x2000 image fits at
// min(500/4000, 500/2000) = 0.125.
void TestBAViewerWidget::showComparison(QSize imageSize)
{
    QVERIFY(widget->showImage(filledPixmap(imageSize)));
    widget->setBeforeVisible(true);
    // QTRY_COMPARE polls because the relayout may not apply at once; 1000 pixels split by stretch
    // 1:1 with no spacing gives 500.
    QTRY_COMPARE(after->width(), 500);
}

void TestBAViewerWidget::builtAsTwoHalvesWithOnlyTheRightShown()
{
    auto *row = qobject_cast<QHBoxLayout *>(widget->layout());
    QVERIFY(row);
    QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(row->spacing(), 0);
    // Equal stretch on both items is what splits the width evenly once both halves show.
    QCOMPARE(row->stretch(0), 1);
    QCOMPARE(row->stretch(1), 1);
    QVERIFY(widget->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(widget->hasMouseTracking());
    QVERIFY(after->isVisible());
    QVERIFY(!before->isVisible());
    QVERIFY(!widget->isBeforeVisible());
    QVERIFY(widget->isInteractionEnabled());
    QCOMPARE(widget->currentScale(), 1.0f);
}

void TestBAViewerWidget::showImageGivesBothHalvesTheSamePicture()
{
    // A null pixmap is refused and leaves the primary empty.
    QVERIFY(!widget->showImage(nullptr));
    QVERIFY(!after->hasImage());
    QVERIFY(widget->showImage(filledPixmap(QSize(2000, 1000), Qt::red)));
    QCOMPARE(widget->sourceSize(), QSize(2000, 1000));
    QCOMPARE(before->sourceSize(), QSize(2000, 1000));
    // The halves hold distinct pixmap objects even though they show the same picture.
    QVERIFY(after->currentPixmap() != before->currentPixmap());
    QCOMPARE(shownColour(before), qRgb(255, 0, 0));
    QCOMPARE(widget->currentPixmap(), after->currentPixmap());
    // The primary half fits its own viewport, whatever the hidden half measured.
    QCOMPARE(widget->currentScale(), 0.5f);
    QCOMPARE(widget->fitMode(), FIT_WINDOW);

    widget->setBeforeVisible(true);
    QTRY_COMPARE(after->width(), 500);
    // With both halves open, 2000x1000 fits at min(500/2000, 500/1000) = 0.25.
    QCOMPARE(after->currentScale(), 0.25f);
    QCOMPARE(before->currentScale(), 0.25f);
    // A portrait 1000x2000 image also fits at 0.25, this time limited by height: 500/2000.
    QVERIFY(widget->showImage(filledPixmap(QSize(1000, 2000))));
    QCOMPARE(after->currentScale(), 0.25f);
    QCOMPARE(before->currentScale(), 0.25f);
}

void TestBAViewerWidget::replacePixmapChangesOnlyTheRightHalf()
{
    showComparison(QSize(2000, 1000));
    widget->slotZoom(0.4);
    const QPoint position = scrollValues(after);
    widget->replacePixmap(nullptr);
    widget->replacePixmap(filledPixmap(QSize(2000, 1000), Qt::green));
    // Only the primary shows the green replacement, while the comparison keeps its dark cyan
    // picture; the primary also keeps its 0.4 zoom and scroll position instead of refitting.
    QCOMPARE(shownColour(after), qRgb(0, 255, 0));
    QCOMPARE(shownColour(before), QColor(Qt::darkCyan).rgb());
    QCOMPARE(after->currentScale(), 0.4f);
    QCOMPARE(scrollValues(after), position);
}

void TestBAViewerWidget::comparisonHalfShowsOnlyWhileOpen()
{
    widget->setBeforeVisible(true);
    QVERIFY(before->isVisible());
    QVERIFY(widget->isBeforeVisible());
    widget->setBeforeVisible(false);
    QVERIFY(!before->isVisible());
    QVERIFY(after->isVisible());

    widget->close();
    // Once the widget is closed, a request to show the comparison half is ignored and both halves
    // stay hidden.
    widget->setBeforeVisible(true);
    QVERIFY(!widget->isBeforeVisible());
    QVERIFY(!before->isVisible());
    QVERIFY(!after->isVisible());

    // open(true) brings back both halves together.
    widget->open(true);
    QVERIFY(before->isVisible());
    QVERIFY(after->isVisible());
    QVERIFY(widget->isBeforeVisible());
}

void TestBAViewerWidget::closeEmptiesBothAndShowImageReopens_data()
{
    QTest::addColumn<bool>("beforeVisible");
    QTest::newRow("primary only") << false;
    QTest::newRow("comparison") << true;
}

void TestBAViewerWidget::closeEmptiesBothAndShowImageReopens()
{
    QFETCH(bool, beforeVisible);
    QVERIFY(widget->showImage(filledPixmap(QSize(2000, 1000))));
    widget->setBeforeVisible(beforeVisible);
    widget->close();
    // A second close leaves the same reset state as the first.
    widget->close();
    QVERIFY(!after->hasImage() && !before->hasImage());
    QVERIFY(!after->isVisible() && !before->isVisible());
    // Closing resets the reported scale to 1.0, the image rectangle to empty and the source size
    // to 0x0.
    QCOMPARE(widget->currentScale(), 1.0f);
    QCOMPARE(widget->imageRect(), QRect());
    QCOMPARE(widget->sourceSize(), QSize(0, 0));
    QVERIFY(!widget->hasImage());

    // Showing an image reopens the widget and restores the comparison half as it was set before
    // closing.
    QVERIFY(widget->showImage(filledPixmap(QSize(300, 200))));
    QVERIFY(after->isVisible());
    QCOMPARE(before->isVisible(), beforeVisible);
    QCOMPARE(widget->sourceSize(), QSize(300, 200));
}

void TestBAViewerWidget::wheelZoomOnTheRightIsMirroredOnTheLeft()
{
    showComparison(QSize(4000, 2000));
    QSignalSpy scaleSpy(widget.get(), &BAViewerWidget::scaleChanged);
    // A wheel event on a half is expected to log that half's name at debug level; ignoreMessage
    // both suppresses the message and fails the test if it never appears.
    QTest::ignoreMessage(QtDebugMsg, "after");
    sendWheel(after->viewport(), QPoint(250, 250), 120);
    // 4000x2000 fits a 500-pixel half at 0.125; one 120-unit wheel step multiplies by 1.2, giving
    // 0.15, and the comparison half copies it with a single scaleChanged.
    QCOMPARE(after->currentScale(), float(0.125 * 1.2));
    QCOMPARE(before->currentScale(), after->currentScale());
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(scaleSpy.at(0).at(0).toFloat(), after->currentScale());

    QTest::ignoreMessage(QtDebugMsg, "before");
    // Zooming from the comparison half leads the primary in turn: 0.15 * 1.2 = 0.18 on both
    // halves, with a second scaleChanged.
    sendWheel(before->viewport(), QPoint(250, 250), 120);
    QCOMPARE(before->currentScale(), float(0.125 * 1.2 * 1.2));
    QCOMPARE(after->currentScale(), before->currentScale());
    QCOMPARE(scaleSpy.count(), 2);
}

void TestBAViewerWidget::panOnTheLeftIsMirroredOnTheRight()
{
    showComparison(QSize(4000, 2000));
    // At 1:1 the 4000x2000 image overflows the 500x500 half, so both scroll bars have room to
    // move.
    widget->slotZoom(1.0);
    QCOMPARE(before->currentScale(), 1.0f);
    QCOMPARE(scrollValues(after), scrollValues(before));
    const QPoint start = scrollValues(before);

    QWidget *target = before->viewport();
    // Dragging the content left by 100 and up by 40 must move the scroll position by +100, +40 on
    // the dragged half and on the mirrored one.
    sendMouse(target, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, QPoint(250, 280), Qt::NoButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, QPoint(200, 260), Qt::NoButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, QPoint(200, 260), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(scrollValues(before), start + QPoint(100, 40));
    QCOMPARE(scrollValues(after), scrollValues(before));

    // Scrolling the primary directly mirrors back to the comparison half, so syncing runs in both
    // directions.
    after->scrollTo(start.x(), start.y());
    QCOMPARE(scrollValues(before), start);
}

void TestBAViewerWidget::zoomCommandsReachBothViewers()
{
    showComparison(QSize(4000, 2000));
    widget->slotZoom(0.5);
    QCOMPARE(after->currentScale(), 0.5f);
    QCOMPARE(before->currentScale(), 0.5f);

    QSignalSpy scaleSpy(widget.get(), &BAViewerWidget::scaleChanged);
    // The test expects one zoom-in command to advance both halves by two 1.2 steps, from 0.5 to
    // 0.72, with two scaleChanged emissions.
    widget->slotZoomIn();
    QCOMPARE(after->currentScale(), float(0.5 * 1.2 * 1.2));
    QCOMPARE(before->currentScale(), after->currentScale());
    QCOMPARE(scaleSpy.count(), 2);

    widget->setFitMode(FIT_ORIGINAL);
    QCOMPARE(after->currentScale(), 1.0f);
    QCOMPARE(before->currentScale(), 1.0f);
    QCOMPARE(after->fitMode(), FIT_ORIGINAL);
    QCOMPARE(before->fitMode(), FIT_ORIGINAL);
    // FIT_FREE is not accepted through setFitMode, so the previous mode stays.
    widget->setFitMode(FIT_FREE);
    QCOMPARE(widget->fitMode(), FIT_ORIGINAL);
}

void TestBAViewerWidget::hiddenWidgetMirrorsNothing()
{
    showComparison(QSize(4000, 2000));
    QSignalSpy scaleSpy(widget.get(), &BAViewerWidget::scaleChanged);
    QSignalSpy rangeSpy(widget.get(), &BAViewerWidget::scaleRangeChanged);
    // While the widget is hidden nothing is mirrored, and no scale signals fire even when a new
    // image loads.
    widget->hide();
    after->zoom(0.6f);
    after->scrollTo(100000, 100000);
    QCOMPARE(after->currentScale(), 0.6f);
    // 0.125 is the comparison half's fit from before hiding, left untouched.
    QCOMPARE(before->currentScale(), 0.125f);
    QVERIFY(scrollValues(before) != scrollValues(after));
    QVERIFY(widget->showImage(filledPixmap(QSize(3000, 3000))));
    QVERIFY(scaleSpy.isEmpty());
    QVERIFY(rangeSpy.isEmpty());
}

// The hidden half has no real viewport: its fit would be wrong for the half on screen.
void TestBAViewerWidget::hiddenComparisonNeverLeadsThePrimary()
{
    // Only the primary is shown, so 300x200 fits its 1000x500 viewport at min(1000/300, 500/200) =
    // 2.5, and every range emitted starts at 1.0.
    QSignalSpy rangeSpy(widget.get(), &BAViewerWidget::scaleRangeChanged);
    QVERIFY(widget->showImage(filledPixmap(QSize(300, 200))));
    QVERIFY(!rangeSpy.isEmpty());
    for (const QVariantList &range : qAsConst(rangeSpy))
        QCOMPARE(range.at(0).toDouble(), 1.0);
    QCOMPARE(after->currentScale(), 2.5f);
    // 300 * 2.5 = 750 pixels wide, centred in 1000, leaves 125 on each side.
    QCOMPARE(widget->imageRect(), QRect(QPoint(125, 0), QPoint(875, 500)));
    widget->setFitMode(FIT_ORIGINAL);
    // Switching away from window fit and back recomputes the same 2.5 fit from the primary.
    widget->setFitMode(FIT_WINDOW);
    QCOMPARE(after->currentScale(), 2.5f);
    QCOMPARE(widget->imageRect(), QRect(QPoint(125, 0), QPoint(875, 500)));

    widget->setBeforeVisible(true);
    QTRY_COMPARE(after->width(), 500);
    // Opening the comparison half halves the width, so the fit drops to 500/300, now limited by
    // width rather than height.
    QCOMPARE(after->currentScale(), float(500.0 / 300));
    QCOMPARE(before->currentScale(), after->currentScale());
}

void TestBAViewerWidget::hiddenComparisonFollowsZoomCommands_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<float>("scale");

    // Each command reaches both halves, the hidden one too, and both steps are mirrored.
    QTest::newRow("two zoom in") << QSize(4000, 2000) << QStringList { "in", "in" }
                                 << float(0.25 * 1.44 * 1.44);
    // The hidden half's lower bound is its own: it may go below the primary's.
    QTest::newRow("zoom out to the lower bound")
        << QSize(400, 200) << QStringList { "out", "out", "out" } << 1.0f;
}

void TestBAViewerWidget::hiddenComparisonFollowsZoomCommands()
{
    QFETCH(QSize, imageSize);
    QFETCH(QStringList, commands);
    QFETCH(float, scale);

    QVERIFY(widget->showImage(filledPixmap(imageSize)));
    // The commands are issued while only the primary is shown.
    for (const QString &command : qAsConst(commands))
        command == "in" ? widget->slotZoomIn() : widget->slotZoomOut();
    // In the first row, 4000x2000 fits 1000x500 at 0.25, then two zoom-ins of 1.44 each. In the
    // second row, 400x200 fits at 2.5, and dividing by 1.44 three times would give about 0.84, so
    // the result is held at 1.0.
    QCOMPARE(after->currentScale(), scale);
    // The primary zoomed about its own centre, not about the hidden half's.
    const QPoint centre = after->imageRect().center() - after->viewport()->rect().center();
    QVERIFY2(centre.manhattanLength() <= 2, qPrintable(QString::number(centre.manhattanLength())));

    widget->setBeforeVisible(true);
    QTRY_COMPARE(after->width(), 500);
    QCOMPARE(after->currentScale(), scale);
    QCOMPARE(before->currentScale(), scale);
    // After opening, the comparison half adopts the primary's scale and scroll instead of
    // refitting.
    QCOMPARE(scrollValues(before), scrollValues(after));
}

void TestBAViewerWidget::commandsReachTheViewersOnlyWhileInteractionIsEnabled()
{
    showComparison(QSize(4000, 2000));
    QSignalSpy draggedSpy(widget.get(), &BAViewerWidget::draggedOut);
    // Disabling twice must leave the same state as once; both halves then let mouse events pass
    // through.
    widget->disableInteraction();
    widget->disableInteraction();
    QVERIFY(!widget->isInteractionEnabled());
    QVERIFY(after->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(before->testAttribute(Qt::WA_TransparentForMouseEvents));
    widget->slotZoomIn();
    widget->slotZoom(0.5);
    widget->setFitMode(FIT_ORIGINAL);
    emit after->draggedOut();
    // Zoom, fit and the forwarded draggedOut are all dropped while interaction is disabled, so the
    // 0.125 fit stays.
    QCOMPARE(after->currentScale(), 0.125f);
    QCOMPARE(before->currentScale(), 0.125f);
    QVERIFY(draggedSpy.isEmpty());

    widget->enableInteraction();
    widget->enableInteraction();
    QVERIFY(!after->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!before->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Once interaction is re-enabled, the same zoom-in command applies: 0.125 * 1.44.
    widget->slotZoomIn();
    QCOMPARE(after->currentScale(), float(0.125 * 1.2 * 1.2));
    emit before->draggedOut();
    QCOMPARE(draggedSpy.count(), 1);
    // setFilterNearest is called with emit syntax, and the filter reaches both halves.
    emit widget->setFilterNearest();
    QCOMPARE(after->scalingFilter(), FILTER_NEAREST);
    QCOMPARE(before->scalingFilter(), FILTER_NEAREST);
}

void TestBAViewerWidget::closeImageKeepsTheWidgetOpen()
{
    showComparison(QSize(400, 200));
    // Unlike close, closeImage empties both halves but keeps them visible, and a new image can be
    // shown at once.
    widget->closeImage();
    QVERIFY(!after->hasImage() && !before->hasImage());
    QVERIFY(after->isVisible() && before->isVisible());
    QVERIFY(widget->showImage(filledPixmap(QSize(300, 200))));
    QVERIFY(widget->hasImage());
}

KR_TEST_MAIN(TestBAViewerWidget)
#include "tst_baviewerwidget.moc"
