#include "krtestroot.h"

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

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

} // namespace

namespace krtest {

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
