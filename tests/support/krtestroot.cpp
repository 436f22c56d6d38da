#include "krtestroot.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The system calls themselves: the C library's wrappers change every thread of the process.
bool setThreadGroups(const QVector<gid_t> &groups)
{
    return ::syscall(SYS_setgroups, groups.size(), groups.constData()) == 0;
}

// The saved ids stay root, so that the thread can become root again.
bool setThreadUser(uid_t user)
{
    return ::syscall(SYS_setresuid, user, user, uid_t(-1)) == 0;
}

bool setThreadGroup(gid_t group)
{
    return ::syscall(SYS_setresgid, group, group, gid_t(-1)) == 0;
}

// Root, or a thread acting as another user (ActingAs) that may become root again.
bool mayBecomeRoot()
{
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    return ::getresuid(&real, &effective, &saved) == 0 && (effective == 0 || saved == 0);
}

// In the forked child only calls that are safe after fork in a threaded process: it becomes the
// user and answers the index of every path it can open, one byte each.
[[noreturn]] void tryOpening(uid_t user, gid_t group, const std::vector<QByteArray> &paths,
                             int flags, int answer)
{
    // Forked from a thread acting as another user, it is root again first.
    if (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || ::setgroups(0, nullptr) != 0
        || ::setgid(group) != 0 || ::setuid(user) != 0)
        _exit(2);
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const int file = ::open(paths[index].constData(), flags | O_NONBLOCK | O_CLOEXEC);
        const char found = char(index);
        if (file >= 0 && ::write(answer, &found, 1) != 1)
            _exit(3);
    }
    _exit(0);
}

} // namespace

namespace krtest {

int answerAsNobody(const QString &folder, const std::function<bool()> &step)
{
    constexpr uid_t nobody = 65534;
    if (::chmod(QFile::encodeName(folder).constData(), 0777) != 0)
        return unreachable;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool isNobody
            = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        _exit(isNobody && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0
                  ? int(step())
                  : unreachable);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::optional<QStringList> openableBy(uid_t user, gid_t group, const QStringList &paths,
                                      int flags)
{
    std::vector<QByteArray> names;
    for (const QString &path : paths.mid(0, 127))
        names.push_back(QFile::encodeName(path));
    int channel[2];
    if (!mayBecomeRoot() || ::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0)
        tryOpening(user, group, names, flags, channel[1]);
    ::close(channel[1]);
    QStringList openable;
    char index = 0;
    while (child > 0 && ::read(channel[0], &index, 1) == 1)
        openable << paths.at(index);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return openable;
}

bool isRoot()
{
    return ::geteuid() == 0;
}

bool rootRequired()
{
    return qEnvironmentVariable("KR_TEST_REQUIRE_ROOT") == QLatin1String("1");
}

ActingAs::ActingAs(uid_t user, gid_t group)
    : m_group(::getegid())
{
    if (!isRoot()) {
        m_error = QStringLiteral("needs root to act as another user");
        return;
    }
    m_groups.resize(::getgroups(0, nullptr));
    if (::getgroups(m_groups.size(), m_groups.data()) != m_groups.size()) {
        m_error = QStringLiteral("cannot read the groups: %1").arg(strerror(errno));
        return;
    }
    if (setThreadGroups({}) && setThreadGroup(group) && setThreadUser(user))
        return;
    m_error = QStringLiteral("cannot act as user %1: %2").arg(user).arg(strerror(errno));
    restore();
}

ActingAs::~ActingAs()
{
    if (m_error.isEmpty())
        restore();
}

// Whatever changed goes back: the thread's saved ids are root's.
void ActingAs::restore()
{
    if (!(setThreadUser(0) && setThreadGroup(m_group) && setThreadGroups(m_groups)))
        qFatal("cannot become root again");
}

} // namespace krtest
