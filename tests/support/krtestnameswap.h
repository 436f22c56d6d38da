#pragma once

#include "kroutputfiles.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace krtest {

// While it lives, someone who may write into the output folder puts a second name of another
// file under a finished file's name each time it is about to be placed, the given number of
// times (0: every time). A finished file without a name is left alone.
class NameSwap
{
public:
    NameSwap(const QString &third, int times)
    {
        KROutputFiles::setBeforePlacing([this, third, times](const QString &finished) {
            if (finished.isEmpty() || (times > 0 && m_swaps >= times))
                return;
            QFile::remove(finished);
            if (::link(QFile::encodeName(third).constData(), QFile::encodeName(finished).constData())
                == 0)
                ++m_swaps;
        });
    }
    ~NameSwap() { KROutputFiles::setBeforePlacing(nullptr); }
    NameSwap(const NameSwap &) = delete;
    NameSwap &operator=(const NameSwap &) = delete;

    int swaps() const { return m_swaps; }

private:
    int m_swaps = 0;
};

} // namespace krtest
