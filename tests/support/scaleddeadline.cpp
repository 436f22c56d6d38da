#include "scaleddeadline.h"

#include <QFile>
#include <QThread>

#include <algorithm>

namespace {

// The larger of the last minute's load average, which lags behind a sudden load but counts tasks
// waiting for the disk, and the tasks runnable right now ("4/321" in the fourth field); 0 where
// there is no /proc/loadavg.
double load()
{
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (!loadAverage.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = loadAverage.readAll().split(' ');
    if (fields.size() < 4)
        return 0;
    return std::max(fields.at(0).toDouble(), fields.at(3).split('/').constFirst().toDouble());
}

} // namespace

ScaledDeadline::ScaledDeadline(int baseMilliseconds)
    : m_base(baseMilliseconds)
{
    m_elapsed.start();
}

bool ScaledDeadline::hasExpired()
{
    m_loadSum += load();
    ++m_looks;
    const double perProcessor = m_loadSum / m_looks / QThread::idealThreadCount();
    return m_elapsed.elapsed() > m_base * std::max(1.0, perProcessor);
}
