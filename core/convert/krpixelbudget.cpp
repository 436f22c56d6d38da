/*
 * Callers reserve pixels under one mutex and give them back with release. The map of waiting
 * requests is keyed by file index, so its first entry is the earliest file and only that one may
 * be granted. take adds to the reserved total and tracks the peak. release and close wake every
 * waiter to check again.
 */
#include "krpixelbudget.h"

#include <algorithm>
#include <iterator>

KRPixelBudget::KRPixelBudget(qint64 total)
    : m_total(std::max<qint64>(total, 1))
{ }

qint64 KRPixelBudget::reserve(int index, qint64 pixels)
{
    // With a budget of 100, a request of 250 reserves 100, so it is granted once nothing else is
    // held.
    const qint64 amount = std::clamp<qint64>(pixels, 0, m_total);
    std::unique_lock lock(m_mutex);
    m_waiting.emplace(index, amount);
    m_changed.wait(lock, [&] { return m_closed || fits(index, amount); });
    m_waiting.erase(index);
    // The next file in order may fit beside this one.
    m_changed.notify_all();
    return m_closed ? -1 : take(amount);
}

qint64 KRPixelBudget::tryReserve(int index, qint64 pixels)
{
    const qint64 amount = std::clamp<qint64>(pixels, 0, m_total);
    const std::lock_guard lock(m_mutex);
    const bool earlierWaits = !m_waiting.empty() && m_waiting.begin()->first < index;
    if (m_closed || earlierWaits || m_reserved + amount > m_total)
        return -1;
    return take(amount);
}

qint64 KRPixelBudget::take(qint64 amount)
{
    m_reserved += amount;
    m_peak = std::max(m_peak, m_reserved);
    return amount;
}

void KRPixelBudget::release(qint64 reserved)
{
    const std::lock_guard lock(m_mutex);
    // The -1 of a refused reservation gives nothing back.
    m_reserved -= std::max<qint64>(reserved, 0);
    m_changed.notify_all();
}

void KRPixelBudget::close()
{
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

qint64 KRPixelBudget::peak() const
{
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

int KRPixelBudget::waiting() const
{
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return 0;
    // Those that fit in turn are granted as soon as their threads wake.
    qint64 reserved = m_reserved;
    auto stuck = m_waiting.begin();
    // With a budget of 100, 60 reserved and waiters of 30 then 20: 30 fits, making 90, and 20 is
    // stuck, so 1 is returned.
    for (; stuck != m_waiting.end() && reserved + stuck->second <= m_total; ++stuck)
        reserved += stuck->second;
    return int(std::distance(stuck, m_waiting.end()));
}

bool KRPixelBudget::fits(int index, qint64 pixels) const
{
    return m_waiting.begin()->first == index && m_reserved + pixels <= m_total;
}
