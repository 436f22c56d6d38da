/*
 * Drives a ViewerWidget through still images, animations, closing, hiding and interaction toggles,
 * checking who deletes each shown source, which signals it forwards and what scale it reports.
 * init gives every test a fresh 800x600 wrapper that is shown and exposed, and cleanup destroys
 * it, so a test can reset it early and count deletions caused by destruction. Helpers build filled
 * pixmaps and FakeMovie sources whose deletions counter points at a caller's int. QSignalSpy
 * instances record frame, pause, duration and scale signals for comparison.
 */
#include "krtestmain.h"

#include "fakemovie.h"
#include "viewerwidget.h"

namespace {

// Returns an owning pointer so showImage can take the pixmap by move; the tests check only sizes,
// never the fill colour.
std::unique_ptr<QPixmap> filledPixmap(QSize size, QColor color = Qt::darkCyan)
{
    auto pixmap = std::make_unique<QPixmap>(size);
    pixmap->fill(color);
    return pixmap;
}

// Points the movie's deletions field at the caller's int, which the tests read as the number of
// times the wrapper destroyed the movie; the int must outlive the movie.
std::unique_ptr<FakeMovie> countedMovie(int frames, int *deletions)
{
    auto movie = std::make_unique<FakeMovie>(FakeMovie::colouredFrames(frames));
    movie->deletions = deletions;
    return movie;
}

// Takes the first argument of each recorded frameChanged emission, the frame index, in emission
// order; an empty spy gives an empty vector.
QVector<int> frameNumbers(const QSignalSpy &spy)
{
    QVector<int> numbers;
    for (const QVariantList &arguments : spy)
        numbers << arguments.at(0).toInt();
    return numbers;
}

// Frame filter callback: context is read as an int counter and increased once per call, and the
// result is always true.
bool countFrames(QPixmap *, void *context)
{
    ++*static_cast<int *>(context);
    return true;
}

} // namespace

class TestViewerWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showImageTakesPixmaps();
    void invalidSourceIsDeletedOnceAndTheOldImageStays();
    void shownSourceIsDeletedOnceWhenReplaced_data();
    void shownSourceIsDeletedOnceWhenReplaced();
    void connectionsNeverDouble();
    void closedWrapperAnswersForAnEmptyViewer();
    void hiddenWrapperReportsNoScaleChange();
    void commandsReachTheViewerOnlyWhileInteractionIsEnabled();
    void seekPausesFirst();
    void steppingPausesAndWraps();
    void playbackCommandsNeedAnAnimation();
    void frameFilterIsHandedThrough();

private:
    // Recreated by init for every test; tests may reset it before cleanup to check what the
    // wrapper's destruction deletes.
    std::unique_ptr<ViewerWidget> wrapper;
};

// Waiting for exposure gives the wrapper its real 800x600 size, which the fit scales below depend
// on: for example, 4000x3000 fits at 0.2.
void TestViewerWidget::init()
{
    wrapper = std::make_unique<ViewerWidget>();
    wrapper->resize(800, 600);
    wrapper->show();
    QVERIFY(QTest::qWaitForWindowExposed(wrapper.get()));
}

void TestViewerWidget::cleanup()
{
    wrapper.reset();
}

void TestViewerWidget::showImageTakesPixmaps()
{
    // A null pixmap is refused, both before and after a real image is shown; the second refusal
    // must leave the 400x300 source in place.
    QVERIFY(!wrapper->showImage(nullptr));
    QVERIFY(wrapper->showImage(filledPixmap(QSize(400, 300))));
    QVERIFY(!wrapper->showImage(nullptr));
    QCOMPARE(wrapper->sourceSize(), QSize(400, 300));

    // After closeImage a new image can be shown straight away, and currentPixmap reflects the new
    // source.
    wrapper->closeImage();
    QVERIFY(!wrapper->hasImage());
    QVERIFY(wrapper->showImage(filledPixmap(QSize(200, 100))));
    QCOMPARE(wrapper->sourceSize(), QSize(200, 100));
    QCOMPARE(wrapper->currentPixmap()->size(), QSize(200, 100));

    // closeAndHide hides the inner ImageViewerV2, and a later showImage must make it visible again
    // without calling reopen.
    wrapper->closeAndHide();
    QVERIFY(wrapper->showImage(filledPixmap(QSize(300, 300))));
    QVERIFY(wrapper->hasImage());
    QVERIFY(wrapper->findChild<ImageViewerV2 *>()->isVisible());
}

void TestViewerWidget::invalidSourceIsDeletedOnceAndTheOldImageStays()
{
    // An invalid movie is refused but still consumed: its counter reaches exactly 1, no frame is
    // signalled, and the earlier 400x300 image stays shown.
    QVERIFY(wrapper->showImage(filledPixmap(QSize(400, 300))));
    int deletions = 0;
    auto movie = countedMovie(3, &deletions);
    movie->valid = false;
    QSignalSpy frameSpy(wrapper.get(), &ViewerWidget::frameChanged);
    QVERIFY(!wrapper->showAnimation(std::move(movie)));
    QCOMPARE(deletions, 1);
    QVERIFY(frameSpy.isEmpty());
    QVERIFY(wrapper->hasImage());
    QCOMPARE(wrapper->sourceSize(), QSize(400, 300));
    // A null animation is refused too; destroying the wrapper afterwards must not delete the
    // invalid movie again, so the count stays at 1.
    QVERIFY(!wrapper->showAnimation(nullptr));
    wrapper.reset();
    QCOMPARE(deletions, 1);
}

// Each row names how the first animation stops being shown; "destroy" does nothing until the
// wrapper is reset.
void TestViewerWidget::shownSourceIsDeletedOnceWhenReplaced_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("new image") << "image";
    QTest::newRow("new animation") << "animation";
    QTest::newRow("close") << "close";
    QTest::newRow("close and hide") << "closeAndHide";
    QTest::newRow("wrapper destroyed") << "destroy";
}

void TestViewerWidget::shownSourceIsDeletedOnceWhenReplaced()
{
    QFETCH(QString, ending);
    int deletions = 0;
    int otherDeletions = 0;
    QVERIFY(wrapper->showAnimation(countedMovie(3, &deletions)));
    QCOMPARE(deletions, 0);
    // Only the destroy row keeps the first movie alive until reset; every other ending must delete
    // it at once.
    if (ending == "image")
        wrapper->showImage(filledPixmap(QSize(10, 10)));
    else if (ending == "animation")
        wrapper->showAnimation(countedMovie(2, &otherDeletions));
    else if (ending == "close")
        wrapper->closeImage();
    else if (ending == "closeAndHide")
        wrapper->closeAndHide();
    QCOMPARE(deletions, ending == "destroy" ? 0 : 1);
    wrapper.reset();
    QCOMPARE(deletions, 1);
    // The replacement movie from the animation row belongs to the wrapper and is deleted exactly
    // once when the wrapper is reset.
    QCOMPARE(otherDeletions, ending == "animation" ? 1 : 0);
}

void TestViewerWidget::connectionsNeverDouble()
{
    // Three rounds of doubled hide, reopen and enable calls; if each call added connections, the
    // one animation below would emit repeated signals.
    for (int round = 0; round < 3; ++round) {
        wrapper->closeAndHide();
        wrapper->closeAndHide();
        wrapper->reopen();
        wrapper->reopen();
        wrapper->disableInteraction();
        wrapper->enableInteraction();
        wrapper->enableInteraction();
    }
    QVERIFY(wrapper->isInteractionEnabled());

    QSignalSpy frameSpy(wrapper.get(), &ViewerWidget::frameChanged);
    QSignalSpy durationSpy(wrapper.get(), &ViewerWidget::durationChanged);
    QSignalSpy pausedSpy(wrapper.get(), &ViewerWidget::animationPaused);
    QVERIFY(wrapper->showAnimation(std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3))));
    // One animation must give a single frameChanged and durationChanged and exactly two
    // animationPaused emissions.
    QCOMPARE(frameSpy.count(), 1);
    QCOMPARE(durationSpy.count(), 1);
    QCOMPARE(pausedSpy.count(), 2);

    QVERIFY(wrapper->showImage(filledPixmap(QSize(4000, 3000))));
    // 4000x3000 in 800x600 fits at 800/4000 = 600/3000 = 0.2, and one zoom-in step must give 0.24,
    // a single factor of 1.2.
    QCOMPARE(wrapper->currentScale(), 0.2f);
    wrapper->slotZoomIn();
    QCOMPARE(wrapper->currentScale(), 0.24f);
}

void TestViewerWidget::closedWrapperAnswersForAnEmptyViewer()
{
    // After closeAndHide the queries give empty-viewer answers: scale 1.0, a null rect and a 0x0
    // source, even though a 4000x3000 image was shown.
    QVERIFY(wrapper->showImage(filledPixmap(QSize(4000, 3000))));
    wrapper->closeAndHide();
    QCOMPARE(wrapper->currentScale(), 1.0f);
    QCOMPARE(wrapper->imageRect(), QRect());
    QCOMPARE(wrapper->sourceSize(), QSize(0, 0));
    QVERIFY(!wrapper->hasImage());
    QVERIFY(!wrapper->findChild<ImageViewerV2 *>()->isVisible());
}

void TestViewerWidget::hiddenWrapperReportsNoScaleChange()
{
    QVERIFY(wrapper->showImage(filledPixmap(QSize(4000, 3000))));
    QSignalSpy scaleSpy(wrapper.get(), &ViewerWidget::scaleChanged);
    QSignalSpy rangeSpy(wrapper.get(), &ViewerWidget::scaleRangeChanged);
    // While visible, zooming to 0.5 emits scaleChanged once with that value.
    wrapper->slotZoom(0.5);
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(scaleSpy.at(0).at(0).toDouble(), 0.5);

    // Once hidden, neither a zoom nor a new image of another size may emit scaleChanged or
    // scaleRangeChanged, so the spy keeps its one earlier entry.
    wrapper->hide();
    wrapper->slotZoom(0.7);
    QVERIFY(wrapper->showImage(filledPixmap(QSize(2000, 3000))));
    QCOMPARE(scaleSpy.count(), 1);
    QVERIFY(rangeSpy.isEmpty());
}

void TestViewerWidget::commandsReachTheViewerOnlyWhileInteractionIsEnabled()
{
    QVERIFY(wrapper->showImage(filledPixmap(QSize(4000, 3000))));
    // FIT_FREE is not taken by setFitMode, so the mode stays FIT_ORIGINAL, while FIT_WIDTH is
    // accepted.
    wrapper->setFitMode(FIT_ORIGINAL);
    QCOMPARE(wrapper->fitMode(), FIT_ORIGINAL);
    wrapper->setFitMode(FIT_FREE);
    QCOMPARE(wrapper->fitMode(), FIT_ORIGINAL);
    wrapper->setFitMode(FIT_WIDTH);
    QCOMPARE(wrapper->fitMode(), FIT_WIDTH);
    // FIT_WINDOW brings the 4000x3000 image back to 0.2 in the 800x600 wrapper.
    wrapper->setFitMode(FIT_WINDOW);
    QCOMPARE(wrapper->currentScale(), 0.2f);

    // Disabled, the viewer lets mouse events pass through, and zoom-in and fit-mode commands leave
    // the scale at 0.2, yet slotZoom with an explicit value still applies.
    wrapper->disableInteraction();
    QVERIFY(!wrapper->isInteractionEnabled());
    auto *viewer = wrapper->findChild<ImageViewerV2 *>();
    QVERIFY(viewer->testAttribute(Qt::WA_TransparentForMouseEvents));
    wrapper->slotZoomIn();
    wrapper->setFitMode(FIT_ORIGINAL);
    QCOMPARE(wrapper->currentScale(), 0.2f);
    wrapper->slotZoom(0.5);
    QCOMPARE(wrapper->currentScale(), 0.5f);

    // Re-enabled, zoom out takes 0.5 to 0.4, and emitting setFilterNearest on the wrapper must
    // switch its filter to FILTER_NEAREST.
    wrapper->enableInteraction();
    QVERIFY(!viewer->testAttribute(Qt::WA_TransparentForMouseEvents));
    wrapper->slotZoomOut();
    QCOMPARE(wrapper->currentScale(), 0.4f);
    emit wrapper->setFilterNearest();
    QCOMPARE(wrapper->scalingFilter(), FILTER_NEAREST);
}

void TestViewerWidget::seekPausesFirst()
{
    QVERIFY(wrapper->showAnimation(std::make_unique<FakeMovie>(FakeMovie::colouredFrames(8))));
    // Both signal kinds go into one list so their relative order can be compared.
    QStringList log;
    connect(wrapper.get(), &ViewerWidget::frameChanged, this,
            [&log](int frame, const QImage &) { log << QStringLiteral("frame %1").arg(frame); });
    connect(wrapper.get(), &ViewerWidget::animationPaused, this,
            [&log](bool paused) { log << (paused ? "paused" : "playing"); });
    // Seeking pauses before it jumps: the pause report comes ahead of frame 5.
    wrapper->seek(5);
    QCOMPARE(log, QStringList({ "paused", "frame 5" }));

    log.clear();
    // Toggling after the seek logs paused, then playing, and playback goes on at frames 6 and 7;
    // QTRY_VERIFY waits until four entries exist.
    wrapper->pauseResumePlayback();
    QTRY_VERIFY(log.size() >= 4);
    QCOMPARE(log.mid(0, 4), QStringList({ "paused", "playing", "frame 6", "frame 7" }));
}

void TestViewerWidget::steppingPausesAndWraps()
{
    QVERIFY(wrapper->showAnimation(std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3))));
    QSignalSpy frameSpy(wrapper.get(), &ViewerWidget::frameChanged);
    QSignalSpy pausedSpy(wrapper.get(), &ViewerWidget::animationPaused);
    // Seeking to 0 fixes the start; clearing the frame spy drops the seek's emission so only
    // stepping frames are compared.
    wrapper->seek(0);
    frameSpy.clear();
    // With three frames, stepping back from 0 wraps to 2, the next step wraps to 0, then 1; every
    // pause report made meanwhile must be true.
    wrapper->frameStepBack();
    wrapper->frameStep();
    wrapper->frameStep();
    QCOMPARE(frameNumbers(frameSpy), QVector<int>({ 2, 0, 1 }));
    for (const QVariantList &arguments : qAsConst(pausedSpy))
        QCOMPARE(arguments.at(0).toBool(), true);

    // The last pause report is false after startPlayback and true after stopPlayback.
    wrapper->startPlayback();
    QCOMPARE(pausedSpy.last().at(0).toBool(), false);
    wrapper->stopPlayback();
    QCOMPARE(pausedSpy.last().at(0).toBool(), true);
}

void TestViewerWidget::playbackCommandsNeedAnAnimation()
{
    // With only a still image shown, every playback command is ignored and neither spy records
    // anything.
    QVERIFY(wrapper->showImage(filledPixmap(QSize(400, 300))));
    QSignalSpy pausedSpy(wrapper.get(), &ViewerWidget::animationPaused);
    QSignalSpy frameSpy(wrapper.get(), &ViewerWidget::frameChanged);
    wrapper->seek(1);
    wrapper->frameStep();
    wrapper->frameStepBack();
    wrapper->pauseResumePlayback();
    wrapper->startPlayback();
    wrapper->stopPlayback();
    QVERIFY(pausedSpy.isEmpty());
    QVERIFY(frameSpy.isEmpty());
}

void TestViewerWidget::frameFilterIsHandedThrough()
{
    int filtered = 0;
    // Set before the animation; showing it and one frameStep must together run the filter twice.
    wrapper->setFrameFilter(countFrames, &filtered);
    QVERIFY(wrapper->showAnimation(std::make_unique<FakeMovie>(FakeMovie::colouredFrames(3))));
    wrapper->frameStep();
    QCOMPARE(filtered, 2);
}

KR_TEST_MAIN(TestViewerWidget)
#include "tst_viewerwidget.moc"
