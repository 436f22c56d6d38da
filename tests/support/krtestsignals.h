#pragma once

#include <csignal>

namespace krtest {

// A test run may have inherited SIGINT or SIGHUP ignored (a background job, nohup). A quit-signal
// watch keeps an ignored signal ignored, in this process and in the programs it starts, so a
// test of those signals takes the default first.
inline void takeDefaultQuitSignals()
{
    for (int number : { SIGTERM, SIGINT, SIGHUP })
        std::signal(number, SIG_DFL);
}

} // namespace krtest
