/*
 * Checks a shared pixel budget from which workers reserve room for numbered files and later
 * release it. runWorkers drives one budget from several threads that claim file indices in
 * ascending order. While they run it records in a Holdings how much was held at once and whether
 * each reservation was granted. The slots then compare that record, and the budget's own peak,
 * with the total. The remaining slots use one or two extra threads, polling waiting() until a
 * reservation blocks before taking the next step, to check that earlier files go first, that close
 * refuses waiters and that tryReserve never blocks.
 */
#include "krtestmain.h"

#include "krpixelbudget.h"

#include <QThread>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the workers held while they ran, as the budget's callers see it.
struct Holdings
{
    // Guards every field below; each worker touches them only under this lock.
    std::mutex mutex;
    // Sum of the amounts reserve returned that are not yet released.
    qint64 held = 0;
    // Highest value held ever reached, checked against the total afterwards.
    qint64 most = 0;
    // Workers between their reserve and their release; 1 means the current worker is alone.
    int holders = 0;
    // Cleared when a file of at least the total's size overlapped another holder.
    bool largeRanAlone = true;
    // One flag per file index, set when reserve returned a non-negative amount, so a refused file
    // reads false.
    std::vector<bool> ran;
};

// Workers take files in order, as the batch does, and hold their reservation a moment.
void runWorkers(KRPixelBudget &budget, const QList<qint64> &sizes, int threads, qint64 total,
                Holdings &holdings)
{
    holdings.ran.assign(sizes.size(), false);
    std::atomic_int next { 0 };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&] {
            // The atomic post-increment hands each index to one thread only, so files are claimed
            // in ascending order across all threads.
            for (int index = next++; index < sizes.size(); index = next++) {
                const qint64 reserved = budget.reserve(index, sizes.at(index));
                {
                    const std::lock_guard lock(holdings.mutex);
                    // Adds what reserve returned rather than the size asked, so held follows what
                    // the budget granted.
                    holdings.held += reserved;
                    holdings.most = std::max(holdings.most, holdings.held);
                    ++holdings.holders;
                    holdings.ran[index] = reserved >= 0;
                }
                // Holding the reservation briefly makes reservations overlap, so several holders
                // exist at once and the limit is really tested.
                QThread::usleep(500);
                {
                    const std::lock_guard lock(holdings.mutex);
                    // Checked before this worker decrements holders, so a count of 1 means no
                    // other worker held anything at this moment.
                    if (sizes.at(index) >= total && holdings.holders != 1)
                        holdings.largeRanAlone = false;
                    holdings.held -= reserved;
                    --holdings.holders;
                }
                // Released only after the record drops it, so a grant made by this release can
                // never be counted while this amount is still counted too.
                budget.release(reserved);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace

class TestKRPixelBudget : public QObject
{
    Q_OBJECT

private slots:
    void reservationsStayWithinTheBudget_data();
    void reservationsStayWithinTheBudget();
    void laterFileWaitsBehindAnEarlierOne();
    void closeRefusesWaitingReservations();
    void reservationThatDoesNotWait();
};

void TestKRPixelBudget::reservationsStayWithinTheBudget_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<int>("threads");
    const qint64 photo = 24'000'000;
    // 1 << 28 is 268,435,456: one 256,000,000 scan fits alone but never beside another, and at
    // most 11 photos of 24,000,000 fit together.
    const qint64 budget = qint64(1) << 28;
    QTest::newRow("photos, eight at a time") << budget << QVector<qint64>(40, photo).toList() << 8;
    QTest::newRow("large scans among small files")
        << budget
        << QList<qint64> { 1000, 256'000'000, 2000, 256'000'000, 3000, photo, 256'000'000, 10 }
        << 8;
    // 500 and 1000 exceed the total of 100, and 100 equals it; the >= test in runWorkers expects
    // all three to hold alone.
    QTest::newRow("files larger than the budget run alone")
        << qint64(100) << QList<qint64> { 10, 500, 20, 100, 30, 40, 1000, 50 } << 4;
    QTest::newRow("sizes not known") << qint64(100) << QVector<qint64>(16, 0).toList() << 4;
    // With one thread every file, even 200 over a total of 100, runs alone in order.
    QTest::newRow("one worker") << qint64(100) << QList<qint64> { 60, 60, 200, 1 } << 1;
}

void TestKRPixelBudget::reservationsStayWithinTheBudget()
{
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, sizes);
    QFETCH(int, threads);
    KRPixelBudget budget(total);
    Holdings holdings;
    runWorkers(budget, sizes, threads, total, holdings);
    QVERIFY(holdings.most <= total);
    QVERIFY(budget.peak() <= total);
    QVERIFY(holdings.largeRanAlone);
    // Every file, including those larger than the total, must have been granted rather than
    // refused.
    QCOMPARE(std::count(holdings.ran.begin(), holdings.ran.end(), true), qsizetype(sizes.size()));
}

// A small later file does not slip past a large earlier one that waits for room.
void TestKRPixelBudget::laterFileWaitsBehindAnEarlierOne()
{
    KRPixelBudget budget(10);
    QCOMPARE(budget.reserve(0, 8), qint64(8));
    // 8 of 10 are held and 8 + 5 = 13 does not fit, so this call blocks.
    auto large = std::async(std::launch::async, [&] { return budget.reserve(1, 5); });
    QTRY_COMPARE(budget.waiting(), 1);
    // 8 + 1 = 9 would fit, yet file 2 must queue behind the waiting file 1.
    auto small = std::async(std::launch::async, [&] { return budget.reserve(2, 1); });
    QTRY_COMPARE(budget.waiting(), 2);
    budget.release(8);
    QCOMPARE(large.get(), qint64(5));
    QCOMPARE(small.get(), qint64(1));
    // A peak of 8 rather than 9 shows the small file never joined the first reservation.
    QCOMPARE(budget.peak(), qint64(8));
}

void TestKRPixelBudget::closeRefusesWaitingReservations()
{
    KRPixelBudget budget(10);
    QCOMPARE(budget.reserve(0, 10), qint64(10));
    auto waiting = std::async(std::launch::async, [&] { return budget.reserve(1, 1); });
    QTRY_COMPARE(budget.waiting(), 1);
    budget.close();
    QCOMPARE(waiting.get(), qint64(-1));
    // After close even a reservation of 0 is refused.
    QCOMPARE(budget.reserve(2, 0), qint64(-1));
}

// Granted only when it fits now and no earlier file waits; nothing changes otherwise.
void TestKRPixelBudget::reservationThatDoesNotWait()
{
    KRPixelBudget budget(10);
    // 6 of 10 fit, so 6 is granted at once.
    QCOMPARE(budget.tryReserve(0, 6), qint64(6));
    // 6 + 5 = 11 exceeds 10, so this returns -1 at once instead of blocking.
    QCOMPARE(budget.tryReserve(1, 5), qint64(-1));
    auto waiting = std::async(std::launch::async, [&] { return budget.reserve(2, 5); });
    QTRY_COMPARE(budget.waiting(), 1);
    // 6 + 1 = 7 fits, but file 2 is waiting and comes before file 3, so this is refused.
    QCOMPARE(budget.tryReserve(3, 1), qint64(-1));
    // File 1 comes before the waiting file 2, so the same 1 that was just refused to file 3 is
    // granted, making 7.
    QCOMPARE(budget.tryReserve(1, 1), qint64(1));
    budget.release(7);
    QCOMPARE(waiting.get(), qint64(5));
    // The peak is 7: the waiting 5 joined only after 6 + 1 had been released.
    QCOMPARE(budget.peak(), qint64(7));
    budget.close();
    QCOMPARE(budget.tryReserve(4, 0), qint64(-1));
}

KR_TEST_MAIN(TestKRPixelBudget)
#include "tst_krpixelbudget.moc"
