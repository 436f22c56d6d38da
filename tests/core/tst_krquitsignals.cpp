#include "krtestmain.h"
#include "krtestsignals.h"

#include "krquitsignals.h"

#include <QSignalSpy>

#include <csignal>
#include <thread>

namespace {

volatile std::sig_atomic_t ownHandlerCalls = 0;

void countCall(int)
{
    ownHandlerCalls = ownHandlerCalls + 1;
}

QList<int> numbers(const QSignalSpy &spy)
{
    QList<int> received;
    for (const QList<QVariant> &arguments : spy)
        received << arguments.at(0).toInt();
    return received;
}

// What the watch reports for the signals raised one after another: each handler has written its
// number before raise returns, so all are there once the first arrives.
QList<int> reportedFor(KRQuitSignals &watch, const QList<int> &raised)
{
    QSignalSpy received(&watch, &KRQuitSignals::received);
    for (int number : raised)
        std::raise(number);
    received.wait();
    QCoreApplication::processEvents();
    return numbers(received);
}

} // namespace

class TestKRQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalGivesOneQtSignal_data();
    void signalGivesOneQtSignal();
    void signalsComeOneByOneInTheirOrder();
    void signalOfAnotherThreadArrivesOnTheOwnersThread();
    void ignoredSignalStaysIgnored();
    void previousHandlerComesBack();
    void secondWatchLeavesTheFirstWorking();
    void laterWatchReportsOnlyItsOwnSignals();
};

void TestKRQuitSignals::initTestCase()
{
    krtest::takeDefaultQuitSignals();
}

void TestKRQuitSignals::signalGivesOneQtSignal_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestKRQuitSignals::signalGivesOneQtSignal()
{
    QFETCH(int, number);
    KRQuitSignals watch;
    QCOMPARE(reportedFor(watch, { number }), QList<int> { number });
}

// A second signal while the first is handled, as when a user presses Ctrl+C twice.
void TestKRQuitSignals::signalsComeOneByOneInTheirOrder()
{
    KRQuitSignals watch;
    QCOMPARE(reportedFor(watch, { SIGHUP, SIGTERM, SIGHUP }),
             QList<int>({ SIGHUP, SIGTERM, SIGHUP }));
}

void TestKRQuitSignals::signalOfAnotherThreadArrivesOnTheOwnersThread()
{
    KRQuitSignals watch;
    QThread *receivedOn = nullptr;
    connect(&watch, &KRQuitSignals::received,
            [&receivedOn] { receivedOn = QThread::currentThread(); });
    std::thread([] { std::raise(SIGTERM); }).join();
    QTRY_VERIFY(receivedOn);
    QCOMPARE(receivedOn, QThread::currentThread());
}

void TestKRQuitSignals::ignoredSignalStaysIgnored()
{
    std::signal(SIGHUP, SIG_IGN);
    auto restore = qScopeGuard([] { std::signal(SIGHUP, SIG_DFL); });
    {
        KRQuitSignals watch;
        QCOMPARE(reportedFor(watch, { SIGHUP, SIGTERM }), QList<int> { SIGTERM });
    }
    struct sigaction action;
    QCOMPARE(sigaction(SIGHUP, nullptr, &action), 0);
    QVERIFY(action.sa_handler == SIG_IGN);
}

void TestKRQuitSignals::previousHandlerComesBack()
{
    std::signal(SIGTERM, countCall);
    auto restore = qScopeGuard([] { std::signal(SIGTERM, SIG_DFL); });
    ownHandlerCalls = 0;
    {
        KRQuitSignals watch;
        QSignalSpy received(&watch, &KRQuitSignals::received);
        QCOMPARE(std::raise(SIGTERM), 0);
        QVERIFY(received.wait());
        QCOMPARE(ownHandlerCalls, 0);
    }
    QCOMPARE(std::raise(SIGTERM), 0);
    QCOMPARE(ownHandlerCalls, 1);
}

void TestKRQuitSignals::secondWatchLeavesTheFirstWorking()
{
    KRQuitSignals first;
    QSignalSpy received(&first, &KRQuitSignals::received);
    QTest::ignoreMessage(QtWarningMsg,
                         "Quit signals are watched already; a second watch does nothing");
    {
        KRQuitSignals second;
        QSignalSpy ignored(&second, &KRQuitSignals::received);
        QCOMPARE(std::raise(SIGINT), 0);
        QVERIFY(received.wait());
        QCOMPARE(ignored.count(), 0);
    }
    // The second watch put no handler back when it went: the first still has the signals.
    QCOMPARE(std::raise(SIGHUP), 0);
    QVERIFY(received.wait());
    QCOMPARE(numbers(received), QList<int>({ SIGINT, SIGHUP }));
}

// A signal that came while an earlier watch was there, and that it had not read when it went,
// is not the later watch's.
void TestKRQuitSignals::laterWatchReportsOnlyItsOwnSignals()
{
    {
        KRQuitSignals earlier;
        QCOMPARE(std::raise(SIGTERM), 0);
    }
    KRQuitSignals watch;
    QCOMPARE(reportedFor(watch, { SIGHUP }), QList<int> { SIGHUP });
}

KR_TEST_MAIN(TestKRQuitSignals)
#include "tst_krquitsignals.moc"
