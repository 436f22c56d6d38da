/*
 * Checks that QWaitingDialog is built as a small frameless, translucent, application-modal box
 * holding a white animated spinner. It also checks that, while the dialog runs modally, neither
 * Escape nor a close request from the window system ends it, but the end of a worker thread
 * connected to close does.
 */
#include "krtestmain.h"

#include "qprogressindicator.h"
#include "qwaitingdialog.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest/qtestspontaneevent.h>

class TestQWaitingDialog : public QObject
{
    Q_OBJECT

private slots:
    void builtAsATranslucentSpinnerBox();
    void workerFinishedEndsItEscapeAndCloseRequestsDoNot();
};

void TestQWaitingDialog::builtAsATranslucentSpinnerBox()
{
    QWaitingDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("QWaitingDialog"));
    QCOMPARE(dialog.size(), QSize(104, 104));
    QVERIFY(qAbs(dialog.windowOpacity() - 0.7) < 0.01);
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog.windowTitle().isEmpty());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dialog.isModal());
    auto *spinner = dialog.findChild<QProgressIndicator *>("progressIndictor");
    QVERIFY(spinner);
    QVERIFY(spinner->isAnimated());
    QCOMPARE(spinner->color(), QColor(Qt::white));
    QCOMPARE(spinner->minimumSize(), QSize(80, 80));
    QCOMPARE(spinner->maximumSize(), QSize(80, 80));
    QVERIFY(dialog.findChild<QWidget *>("verticalWidget"));
}

void TestQWaitingDialog::workerFinishedEndsItEscapeAndCloseRequestsDoNot()
{
    QWaitingDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QSemaphore workMayEnd;
    // The worker blocks on the semaphore, so it cannot finish and close the dialog before both
    // requests have been tried.
    std::unique_ptr<QThread> worker(QThread::create([&workMayEnd] { workMayEnd.acquire(); }));
    // finished is emitted in the worker thread while the dialog lives in the main thread, so close
    // arrives queued in the event loop of exec.
    connect(worker.get(), &QThread::finished, &dialog, &QWidget::close);

    bool openAfterEscape = false;
    bool openAfterCloseRequest = false;
    // A zero timer fires only once exec has started its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        openAfterEscape = dialog.isVisible();
        // As the window system sends it (sendEvent would clear the spontaneous flag).
        QCloseEvent closeRequest;
        QSpontaneKeyEvent::setSpontaneous(&closeRequest);
        qApp->notify(&dialog, &closeRequest);
        openAfterCloseRequest = dialog.isVisible();
        // Lets the worker end, which closes the dialog and returns from exec.
        workMayEnd.release();
    });
    worker->start();
    dialog.exec();

    QVERIFY(openAfterEscape);
    QVERIFY(openAfterCloseRequest);
    QVERIFY(!dialog.isVisible());
    // exec has returned, so the worker has already finished; the wait only joins the thread.
    QVERIFY(worker->wait(5000));
}

KR_TEST_MAIN(TestQWaitingDialog)
#include "tst_qwaitingdialog.moc"
