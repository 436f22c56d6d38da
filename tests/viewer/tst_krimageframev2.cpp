/*
 * Tests the image frame that ties a viewer widget, a zoom slider and four zoom actions together.
 * Each test starts from a frame whose viewer area measures exactly 800 x 600, so a 4000 x 3000
 * image fits at scale 0.2 (800 / 4000 = 600 / 3000). The tests drive zooms from menu commands, the
 * wheel, the slider and the viewer itself. They then check that the slider, the scale and the
 * action states agree. Other tests cover images and animations being handed over or closed,
 * including on a frame that never got a viewer layout.
 */
#include "krtestinput.h"
#include "krtestmain.h"

#include "fakemovie.h"
#include "imageviewerv2.h"
#include "krimageframev2.h"
#include "qdoubleslider.h"
#include "viewerwidget.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

// Opaque RGB32 image of one colour. Two calls with the same size compare equal, which the image
// checks rely on.
QImage filledImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Which of the four actions are enabled, in the order fit, actual size, zoom in, zoom out.
using ActionStates = QVector<bool>;

} // namespace

// Holds one frame per test function, rebuilt in init and destroyed in cleanup. The actions are
// members so that their enabled states outlive calls into the frame.
class TestKRImageFrameV2 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void zoomActionsFollowTheZoomState_data();
    void zoomActionsFollowTheZoomState();
    void zoomActionsFollowZoomsOutsideTheMenu_data();
    void zoomActionsFollowZoomsOutsideTheMenu();
    void newImageSetsTheSliderSilently();
    void sliderAndViewerStayInStepWithOneSignalEachWay();
    void closeImageDisablesEveryAction();
    void updateImageKeepsTheScale();
    void animationIsShownAndRefusedSourcesAreDeleted();
    void secondViewerLayoutIsIgnored();
    void withoutAViewerImagesAreOnlyStored();

private:
    ActionStates actionStates() const;
    ViewerWidget *viewer() const;

    // Destroyed in cleanup. The slider is a child of the frame and goes with it.
    std::unique_ptr<KRImageFrameV2> frame;
    // Owned by the frame as its Qt child, so it is not deleted here.
    QDoubleSlider *slider = nullptr;
    // Plain actions the frame only points at. actionStates reads them back in the order fit,
    // actual size, zoom in, zoom out.
    QAction fitAction;
    QAction actualSizeAction;
    QAction zoomInAction;
    QAction zoomOutAction;
};

void TestKRImageFrameV2::init()
{
    // The frame receives the viewer layout before the zoom slider and the actions. Once the layout
    // is set, the frame puts its own ViewerWidget in it, which viewer() finds later.
    frame = std::make_unique<KRImageFrameV2>();
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *viewerArea = new QVBoxLayout;
    viewerArea->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(viewerArea);
    slider = new QDoubleSlider(frame.get());
    layout->addWidget(slider);
    frame->setViewerLayout(viewerArea);
    frame->setZoomSlider(slider);
    frame->fitAction = &fitAction;
    frame->actualSizeAction = &actualSizeAction;
    frame->zoomInAction = &zoomInAction;
    frame->zoomOutAction = &zoomOutAction;
    // The height adds the slider's size hint, so that with zero margins and spacing the viewer
    // keeps exactly 800 x 600. The check below relies on this, and so does every expected scale in
    // these tests.
    frame->resize(800, 600 + slider->sizeHint().height());
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCOMPARE(viewer()->size(), QSize(800, 600));
}

void TestKRImageFrameV2::cleanup()
{
    frame.reset();
}

// Assumes the frame has exactly one ViewerWidget child, which secondViewerLayoutIsIgnored checks.
ViewerWidget *TestKRImageFrameV2::viewer() const
{
    return frame->findChild<ViewerWidget *>();
}

ActionStates TestKRImageFrameV2::actionStates() const
{
    return { fitAction.isEnabled(), actualSizeAction.isEnabled(), zoomInAction.isEnabled(),
             zoomOutAction.isEnabled() };
}

// Each row loads an image, applies one command and lists the expected action states. An empty
// command leaves the frame at the fit scale it chooses for a new image.
void TestKRImageFrameV2::zoomActionsFollowTheZoomState_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QString>("command");
    QTest::addColumn<ActionStates>("states");

    const QSize large(4000, 3000);
    QTest::newRow("fit window") << large << "" << ActionStates { false, true, true, false };
    QTest::newRow("actual size") << large << "actual" << ActionStates { true, false, true, true };
    QTest::newRow("zoomed between") << large << "in" << ActionStates { true, true, true, true };
    QTest::newRow("at the maximum") << large << "max" << ActionStates { true, true, false, true };
    // A small image, so that zooming out can reach the lower limit.
    QTest::newRow("at the minimum")
        << QSize(100, 100) << "min" << ActionStates { true, true, true, false };
    QTest::newRow("back to fit") << large << "fit" << ActionStates { false, true, true, false };
    QTest::newRow("fit width") << large << "width" << ActionStates { true, true, true, true };
}

// The frame is asked to refresh the actions only after the command. Here the states are checked
// against the zoom state alone, not against what the individual commands set.
void TestKRImageFrameV2::zoomActionsFollowTheZoomState()
{
    QFETCH(QSize, imageSize);
    QFETCH(QString, command);
    QFETCH(ActionStates, states);

    frame->setImage(filledImage(imageSize));
    if (command == "actual") {
        frame->zoomActual();
    } else if (command == "in") {
        frame->zoomIn();
    } else if (command == "fit") {
        frame->zoomIn();
        frame->zoomFit();
    } else if (command == "width") {
        viewer()->setFitMode(FIT_WIDTH);
    } else if (command == "max" || command == "min") {
        // Thirty steps are taken to be enough to reach either limit from the starting scale. Steps
        // past the limit must leave the scale there.
        for (int step = 0; step < 30; ++step)
            command == "max" ? frame->zoomIn() : frame->zoomOut();
    }
    frame->updateZoomActions();
    QCOMPARE(actionStates(), states);
}

void TestKRImageFrameV2::zoomActionsFollowZoomsOutsideTheMenu_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<float>("scale");
    QTest::addColumn<ActionStates>("states");

    // A wheel notch takes the fit scale 0.2 to 0.24. One slider page step adds only 0.001 and
    // gives 0.201. Either way the scale is neither fit nor a limit, so all four actions are on.
    QTest::newRow("one wheel notch")
        << QStringList { "wheel in" } << 0.24f << ActionStates { true, true, true, true };
    QTest::newRow("one slider page step")
        << QStringList { "page step" } << 0.201f << ActionStates { true, true, true, true };
    // A notch in and a notch out return exactly to 0.2. The fit and zoom-out actions go off again,
    // as if no zoom had happened.
    QTest::newRow("wheel back to the fit scale") << QStringList { "wheel in", "wheel out" } << 0.2f
                                                 << ActionStates { false, true, true, false };
}

// Nothing but the viewer's own reports updates the actions here.
void TestKRImageFrameV2::zoomActionsFollowZoomsOutsideTheMenu()
{
    QFETCH(QStringList, steps);
    QFETCH(float, scale);
    QFETCH(ActionStates, states);

    frame->setImage(filledImage(QSize(4000, 3000)));
    // Wheel events go to the inner image view's viewport, at its centre (400, 300), as a real
    // mouse would send them.
    QWidget *canvas = viewer()->findChild<ImageViewerV2 *>()->viewport();
    for (const QString &step : qAsConst(steps)) {
        if (step == "page step")
            slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        else
            krtest::sendWheel(canvas, QPoint(400, 300), step == "wheel in" ? 120 : -120);
        // Lets the viewer's scale reports reach the frame before the next step.
        QCoreApplication::processEvents();
    }
    QCOMPARE(viewer()->currentScale(), scale);
    QCOMPARE(actionStates(), states);
}

void TestKRImageFrameV2::newImageSetsTheSliderSilently()
{
    // The spy is made before setImage, so any valueChanged caused by loading the image would be
    // counted.
    QSignalSpy sliderSpy(slider, &QDoubleSlider::valueChanged);
    frame->setImage(filledImage(QSize(4000, 3000)));
    QCOMPARE(slider->minimum(), 0.2);
    QCOMPARE(slider->maximum(), 10.0);
    QCOMPARE(slider->value(), 0.2);
    // Together with the range 0.2 to 10.0, this shows that a new image sets the slider's range and
    // value without emitting, and that the minimum equals the fit scale.
    QVERIFY(sliderSpy.isEmpty());
    QCOMPARE(float(frame->currentScale()), 0.2f);
    QCOMPARE(*frame->image(), filledImage(QSize(4000, 3000)));
}

void TestKRImageFrameV2::sliderAndViewerStayInStepWithOneSignalEachWay()
{
    frame->setImage(filledImage(QSize(4000, 3000)));
    QSignalSpy viewerSpy(viewer(), &ViewerWidget::scaleChanged);
    QSignalSpy sliderSpy(slider, &QDoubleSlider::valueChanged);
    // The centre pixel of the 800 x 600 viewport. centredImagePoint is the image coordinate under
    // it at scale 0.2.
    const QPoint viewportCentre(399, 299);
    const QPointF centredImagePoint
        = QPointF(viewportCentre - viewer()->imageRect().topLeft()) / viewer()->currentScale();

    // The user drags the handle to 2.5.
    slider->setSliderPosition(25000);
    // The asserted values show slider positions counting ten-thousandths of a scale, so 25000 is
    // 2.5. Dragging there zooms the viewer once and emits the slider signal once.
    QCOMPARE(frame->currentScale(), 2.5);
    QCOMPARE(viewerSpy.count(), 1);
    QCOMPARE(sliderSpy.count(), 1);
    QCOMPARE(slider->value(), 2.5);
    // Where the image point that was under the centre lies at scale 2.5. A slider zoom must keep
    // it within 3 pixels of the centre.
    const QPoint anchorNow = viewer()->imageRect().topLeft() + (centredImagePoint * 2.5).toPoint();
    QVERIFY((anchorNow - viewportCentre).manhattanLength() <= 3);

    // A zoom command moves the slider without the slider zooming back.
    frame->zoomOut();
    // The menu zoom reaches the slider (now 2.0), but the slider's valueChanged count stays at 1.
    // The viewer's second scaleChanged does not lead to a third zoom through the slider.
    QCOMPARE(frame->currentScale(), 2.0);
    QCOMPARE(slider->value(), 2.0);
    QCOMPARE(viewerSpy.count(), 2);
    QCOMPARE(sliderSpy.count(), 1);
    frame->updateZoomActions();
    QCOMPARE(actionStates(), ActionStates({ true, true, true, true }));
}

void TestKRImageFrameV2::closeImageDisablesEveryAction()
{
    frame->setImage(filledImage(QSize(4000, 3000)));
    frame->zoomIn();
    // Closes the image after zooming, so the actions must go off even though the scale is not the
    // fit scale.
    frame->closeImage();
    QVERIFY(frame->image()->isNull());
    QVERIFY(!viewer()->hasImage());
    frame->updateZoomActions();
    QCOMPARE(actionStates(), ActionStates({ false, false, false, false }));

    // Without an image the slider neither follows the viewer nor zooms it.
    const double position = slider->value();
    // With no image the viewer still takes a zoom. The slider must neither follow it nor, when
    // dragged to 5.0, zoom the viewer away from 1.0.
    viewer()->slotZoom(3.0);
    QCOMPARE(slider->value(), position);
    slider->setSliderPosition(50000);
    QCOMPARE(viewer()->currentScale(), 1.0f);
}

void TestKRImageFrameV2::updateImageKeepsTheScale()
{
    frame->setImage(filledImage(QSize(4000, 3000)));
    frame->zoomIn();
    // Half the size and another colour, so that a kept image can be told apart from the old one.
    QImage converted = filledImage(QSize(2000, 1500));
    converted.fill(Qt::yellow);
    frame->updateImage(converted);
    QCOMPARE(*frame->image(), converted);
    // updateImage keeps the zoom of 0.24 reached before. It does not refit the smaller image,
    // which would give 0.4.
    QCOMPARE(float(frame->currentScale()), 0.24f);
    QCOMPARE(viewer()->sourceSize(), QSize(2000, 1500));
}

void TestKRImageFrameV2::animationIsShownAndRefusedSourcesAreDeleted()
{
    frame->setImage(filledImage(QSize(400, 300)));
    int deletions = 0;
    // The fake raises the shared counter when it is destroyed, so the test can see when the frame
    // deletes a movie it was given.
    auto refused = std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3));
    refused->valid = false;
    refused->deletions = &deletions;
    frame->showAnimation(std::move(refused));
    // A movie marked invalid is deleted at once, and the still image stays on show.
    QCOMPARE(deletions, 1);
    QCOMPARE(viewer()->sourceSize(), QSize(400, 300));

    QSignalSpy frameSpy(viewer(), &ViewerWidget::frameChanged);
    auto movie = std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3, QSize(4000, 3000)));
    movie->deletions = &deletions;
    frame->showAnimation(std::move(movie));
    // An accepted movie shows its first frame once, and the viewer takes its size.
    QCOMPARE(frameSpy.count(), 1);
    QCOMPARE(viewer()->sourceSize(), QSize(4000, 3000));
    frame.reset();
    // The accepted movie lives as long as the frame, so destroying the frame brings the count to
    // 2.
    QCOMPARE(deletions, 2);
}

void TestKRImageFrameV2::secondViewerLayoutIsIgnored()
{
    QVBoxLayout other;
    // init already set a viewer layout. A second one, or null, must neither get a viewer nor add
    // another.
    frame->setViewerLayout(&other);
    frame->setViewerLayout(nullptr);
    QCOMPARE(other.count(), 0);
    QCOMPARE(frame->findChildren<ViewerWidget *>().size(), 1);
}

void TestKRImageFrameV2::withoutAViewerImagesAreOnlyStored()
{
    // Never gets a viewer layout or slider. Its calls must still work and only store data.
    KRImageFrameV2 bare;
    QAction zoomIn;
    bare.zoomInAction = &zoomIn;
    bare.setImage(filledImage(QSize(10, 10)));
    QCOMPARE(bare.image()->size(), QSize(10, 10));
    // No viewer, so no fit is computed and the scale stays at 1.0.
    QCOMPARE(bare.currentScale(), 1.0);
    // setImage alone enabled zoom-in, without a call to updateZoomActions.
    QVERIFY(zoomIn.isEnabled());
    bare.zoomIn();
    int deletions = 0;
    auto movie = std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3));
    movie->deletions = &deletions;
    bare.showAnimation(std::move(movie));
    // With no viewer to show it, the movie is deleted at once.
    QCOMPARE(deletions, 1);
    bare.closeImage();
    bare.updateZoomActions();
    QVERIFY(!zoomIn.isEnabled());
}

KR_TEST_MAIN(TestKRImageFrameV2)
#include "tst_krimageframev2.moc"
