#include "krtestlease.h"

#include <QFile>

#include <csignal>
#include <functional>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char held = 'y';
constexpr char givingBack = 'g';

// In the forked holder only calls that are safe after fork in a threaded process: it takes the
// lease, says so, waits for the kernel's request, says so, moves the file when asked to and gives
// the lease back: whatever waited for the lease finds that done once it goes on.
[[noreturn]] void holdLease(const QByteArray &path, const QByteArray &movedTo, int answer)
{
    sigset_t request;
    sigemptyset(&request);
    sigaddset(&request, SIGIO);
    sigprocmask(SIG_BLOCK, &request, nullptr);
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || ::fcntl(file, F_SETLEASE, F_RDLCK) != 0)
        _exit(2);
    if (::write(answer, &held, 1) != 1)
        _exit(3);
    siginfo_t info;
    if (sigwaitinfo(&request, &info) != SIGIO || ::write(answer, &givingBack, 1) != 1)
        _exit(4);
    if (!movedTo.isEmpty() && ::rename(path.constData(), movedTo.constData()) != 0)
        _exit(5);
    ::fcntl(file, F_SETLEASE, F_UNLCK);
    _exit(0);
}

[[noreturn]] void holdLock(const QByteArray &path, int answer)
{
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || ::flock(file, LOCK_SH) != 0 || ::write(answer, &held, 1) != 1)
        _exit(2);
    for (;;)
        ::pause();
}

// Starts a holder process; true once it says it holds what it holds.
bool startHolder(pid_t &holder, int &answers, const std::function<void(int)> &hold)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return false;
    holder = ::fork();
    if (holder == 0)
        hold(channel[1]);
    ::close(channel[1]);
    answers = channel[0];
    char answer = 0;
    return holder > 0 && ::read(answers, &answer, 1) == 1 && answer == held;
}

void endHolder(pid_t holder, int answers)
{
    if (holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    if (answers >= 0)
        ::close(answers);
}

} // namespace

namespace krtest {

ReadLease::ReadLease(const QString &path, const QString &movedTo)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray backup = QFile::encodeName(movedTo);
    if (!startHolder(m_holder, m_answers, [&](int answer) { holdLease(name, backup, answer); }))
        m_error = QStringLiteral("cannot hold a read lease on %1").arg(path);
}

ReadLease::~ReadLease()
{
    endHolder(m_holder, m_answers);
}

HeldLock::HeldLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!startHolder(m_holder, m_answers, [&](int answer) { holdLock(name, answer); }))
        m_error = QStringLiteral("cannot hold a lock on %1").arg(path);
}

HeldLock::~HeldLock()
{
    endHolder(m_holder, m_answers);
}

bool ReadLease::givenBack() const
{
    char answer = 0;
    return m_answers >= 0 && ::fcntl(m_answers, F_SETFL, O_NONBLOCK) == 0
        && ::read(m_answers, &answer, 1) == 1 && answer == givingBack;
}

} // namespace krtest
