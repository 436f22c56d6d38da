#pragma once

#include <QElapsedTimer>

// A deadline for what a busy machine makes late: the base time stretched by the tasks per
// processor running or waiting to run, on average over the looks at the deadline so far, never
// less than the base. A loaded CI machine then makes an event slow, not missed; a wait that ends
// at its event costs nothing for the margin.
class ScaledDeadline
{
public:
    explicit ScaledDeadline(int baseMilliseconds);
    bool hasExpired();

private:
    QElapsedTimer m_elapsed;
    double m_base;
    double m_loadSum = 0;
    int m_looks = 0;
};
