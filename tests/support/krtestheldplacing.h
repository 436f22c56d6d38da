#pragma once

#include "kroutputfiles.h"

#include <QSemaphore>

namespace krtest {

// While it lives, a finished output waits just before it is placed until the test lets it go:
// a worker that writes files is held at its very end. Once let go, every output passes. Letting
// go is the destructor's last resort; the worker must be done by the time it runs.
class HeldPlacing
{
public:
    HeldPlacing()
    {
        KROutputFiles::setBeforePlacing([this](const QString &) {
            m_gate.acquire();
            m_gate.release();
        });
    }
    ~HeldPlacing()
    {
        letGo();
        KROutputFiles::setBeforePlacing(nullptr);
    }
    HeldPlacing(const HeldPlacing &) = delete;
    HeldPlacing &operator=(const HeldPlacing &) = delete;

    void letGo()
    {
        if (!m_open)
            m_gate.release();
        m_open = true;
    }

private:
    QSemaphore m_gate;
    bool m_open = false;
};

} // namespace krtest
