#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <map>
#include <mutex>

// The pixels that the workers of one batch may hold at once. A worker reserves what a file needs
// before decoding it and gives it back when the file is done; while a reservation would go over
// the budget it waits. Reservations are granted in file order, so a large file is never passed
// over for ever, and a file that needs more than the whole budget runs alone. Thread-safe.
class KRPixelBudget
{
public:
    explicit KRPixelBudget(qint64 total);

    // Waits until pixels fit beside what is reserved and no earlier file is waiting; answers the
    // amount reserved (at most the whole budget), to be released later, or -1 once closed.
    qint64 reserve(int index, qint64 pixels);
    // The same without waiting: -1 when the pixels do not fit now or an earlier file waits.
    qint64 tryReserve(int index, qint64 pixels);
    void release(qint64 reserved);
    // Refuses every waiting and later reservation.
    void close();

    // The most reserved at once so far, and the reservations that wait for a release: not those
    // that fit in turn, which are granted as soon as their threads wake.
    qint64 peak() const;
    int waiting() const;

private:
    bool fits(int index, qint64 pixels) const;
    qint64 take(qint64 amount);

    const qint64 m_total;
    qint64 m_reserved = 0;
    qint64 m_peak = 0;
    bool m_closed = false;
    // The pixels of each waiting reservation, by file index.
    std::map<int, qint64> m_waiting;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};
