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

// The handler has written the number before raise returns; the notifier reads it at once.
void TestKRQuitSignals::signalGivesOneQtSignal()
{
    QFETCH(int, number);
    KRQuitSignals watch;
    QSignalSpy received(&watch, &KRQuitSignals::received);
    QCOMPARE(std::raise(number), 0);
    QVERIFY(received.wait());
    QCoreApplication::processEvents();
    QCOMPARE(numbers(received), QList<int> { number });
}

// A second signal while the first is handled, as when a user presses Ctrl+C twice.
void TestKRQuitSignals::signalsComeOneByOneInTheirOrder()
{
    KRQuitSignals watch;
    QSignalSpy received(&watch, &KRQuitSignals::received);
    for (int number : { SIGHUP, SIGTERM, SIGHUP })
        QCOMPARE(std::raise(number), 0);
    QVERIFY(received.wait());
    QCoreApplication::processEvents();
    QCOMPARE(numbers(received), QList<int>({ SIGHUP, SIGTERM, SIGHUP }));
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
        QSignalSpy received(&watch, &KRQuitSignals::received);
        QCOMPARE(std::raise(SIGHUP), 0);
        QCOMPARE(std::raise(SIGTERM), 0);
        QVERIFY(received.wait());
        QCoreApplication::processEvents();
        QCOMPARE(numbers(received), QList<int> { SIGTERM });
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

KR_TEST_MAIN(TestKRQuitSignals)
#include "tst_krquitsignals.moc"
