#include "krquitsignals.h"

#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int quitSignals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr std::size_t signalCount = std::size(quitSignals);

// The socket pair is made once and never closed: a handler still running on another thread
// when a watch ends writes into it, never into a file that took over a closed descriptor. The
// handler may run on any thread; a lock-free atomic is safe to read there.
std::atomic_int handlerWriteEnd { -1 };
static_assert(std::atomic_int::is_always_lock_free);
int readEnd = -1;
std::atomic_bool watching { false };

struct sigaction previousActions[signalCount];
bool handled[signalCount];

void writeSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    // Non-blocking: with the socket full the signal is dropped, one already waits there.
    [[maybe_unused]] const ssize_t written = ::write(handlerWriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

bool ignored(const struct sigaction &action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

void installHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < signalCount; ++i) {
        sigaction(quitSignals[i], nullptr, &previousActions[i]);
        handled[i] = !ignored(previousActions[i]);
        if (handled[i])
            sigaction(quitSignals[i], &action, nullptr);
    }
}

void restoreHandlers()
{
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (handled[i])
            sigaction(quitSignals[i], &previousActions[i], nullptr);
    }
}

// Non-blocking, so that neither the handler nor the reader ever waits; closed in started
// programs.
bool prepare(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0
        && ::fcntl(socket, F_SETFD, FD_CLOEXEC) == 0;
}

bool openSocketPair(int sockets[2])
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
        return false;
    if (prepare(sockets[0]) && prepare(sockets[1]))
        return true;
    const int error = errno;
    ::close(sockets[0]);
    ::close(sockets[1]);
    errno = error;
    return false;
}

bool openSignalSockets()
{
    int sockets[2];
    if (handlerWriteEnd.load() >= 0)
        return true;
    if (!openSocketPair(sockets))
        return false;
    readEnd = sockets[0];
    handlerWriteEnd = sockets[1];
    return true;
}

// Signals an earlier watch had not read when it went, or whose handler wrote after it went, are
// not this watch's.
void dropUnreadSignals()
{
    char number;
    while (::read(readEnd, &number, 1) == 1) { }
}

} // namespace

KRQuitSignals::KRQuitSignals(QObject *parent)
    : QObject(parent)
{
    if (watching.exchange(true)) {
        qWarning("Quit signals are watched already; a second watch does nothing");
        return;
    }
    if (!openSignalSockets()) {
        qWarning().noquote() << "Cannot watch the quit signals:" << qt_error_string(errno);
        watching = false;
        return;
    }
    dropUnreadSignals();
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KRQuitSignals::readSignals);
    installHandlers();
}

KRQuitSignals::~KRQuitSignals()
{
    if (!m_notifier)
        return;
    restoreHandlers();
    delete m_notifier;
    watching = false;
}

void KRQuitSignals::readSignals()
{
    // A receiver may delete this object.
    const QPointer<KRQuitSignals> alive(this);
    char number;
    while (alive && ::read(readEnd, &number, 1) == 1)
        emit received(number);
}

#else

KRQuitSignals::KRQuitSignals(QObject *parent)
    : QObject(parent)
{ }

KRQuitSignals::~KRQuitSignals() = default;

#endif
