/*
 * Tests KRPictomerandeThread, a worker that converts one image using the shared KRConvertSettings
 * instance and emits convertFinished with the result. krtest::runWorker drives each worker to its
 * end. A null image must give no signal at all.
 */
#include "krtestmain.h"

#include "krconvertsettings.h"
#include "krlogcapture.h"
#include "krpictomerandethread.h"
#include "krtestworker.h"

class TestKRPictomerandeThread : public QObject
{
    Q_OBJECT

private slots:
    void convertsWithTheCurrentSettings();
    void nullImageGivesNoSignal();
};

// A quarter turn shows that the current convert settings were applied.
void TestKRPictomerandeThread::convertsWithTheCurrentSettings()
{
    KRLogCapture log;
    KRConvertSettings &settings = *KRConvertSettings::instance();
    // Resetting the shared settings to their defaults keeps earlier tests from leaking into this
    // one; only rotation is then changed.
    settings = KRConvertSettings();
    settings.resizeEnabled = false;
    settings.rotateMode = KRConvertSettings::RotateRight;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QList<QImage> converted;
    auto *worker = new KRPictomerandeThread(nullptr, image);
    connect(worker, &KRPictomerandeThread::convertFinished, this,
            [&](const QImage &result) { converted << result; });
    krtest::runWorker(worker);
    QCOMPARE(converted.size(), 1);
    // A right turn swaps the sides, so 40 x 30 comes back as 30 x 40, and the fill colour survives
    // at its centre.
    QCOMPARE(converted.first().size(), QSize(30, 40));
    QCOMPARE(converted.first().pixelColor(15, 20), QColor(Qt::green));
    // The conversion must not have logged the warning about a pixmap used off the GUI thread.
    QCOMPARE(log.count(KRLogCapture::pixmapOutsideGuiThread), 0);
}

void TestKRPictomerandeThread::nullImageGivesNoSignal()
{
    auto *worker = new KRPictomerandeThread(nullptr, QImage());
    int results = 0;
    connect(worker, &KRPictomerandeThread::convertFinished, this, [&] { ++results; });
    krtest::runWorker(worker);
    QCOMPARE(results, 0);
}

KR_TEST_MAIN(TestKRPictomerandeThread)
#include "tst_krpictomerandethread.moc"
