#pragma once

#include <QString>
#include <QStringList>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace krtest {

// Whether the test runs as root.
bool isRoot();
// Whether this run must carry out every row that needs root: KR_TEST_REQUIRE_ROOT=1 (set by CI)
// turns their skips into failures.
bool rootRequired();

// While it lives, the calling thread, and every thread it starts meanwhile, works as another user
// and group: file access, the owner of new files and the checks of access(). Other threads stay
// root, and the destructor makes the calling thread root again. Root only.
class ActingAs
{
public:
    ActingAs(uid_t user, gid_t group);
    ~ActingAs();
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;

    // Empty once the thread acts as the user, else why it does not.
    QString error() const { return m_error; }

private:
    void restore();

    QString m_error;
    gid_t m_group;
    QVector<gid_t> m_groups;
};

// A child's answer when it cannot work as nobody in the test's folder.
constexpr int unreachable = 2;
// What step answers in a child process that gave up root for the user nobody, in folder opened
// to everybody: 0 or 1, unreachable, or -1 when the child does not end by itself. Root only.
int answerAsNobody(const QString &folder, const std::function<bool()> &step);

// The paths of those given that user and group can open (for reading, or as flags say), found by
// a child process that gives up root for them; null when no such child can be made. Root only, or
// a thread acting as another user (ActingAs).
std::optional<QStringList> openableBy(uid_t user, gid_t group, const QStringList &paths,
                                      int flags = O_RDONLY);

} // namespace krtest

// Ends a row that needs root, or what only root may do here, and cannot have it: skipped with the
// reason, or failed where the run must carry out every such row.
#define KR_ROOT_ROW_CANNOT_RUN(reason)                                                             \
    do {                                                                                           \
        if (krtest::rootRequired())                                                                \
            QFAIL(qPrintable(QStringLiteral("KR_TEST_REQUIRE_ROOT=1, yet the row cannot run: ")    \
                             + QString(reason)));                                                  \
        QSKIP(qPrintable(QString(reason)));                                                        \
    } while (false)

// Ends the row, as above, unless the test runs as root.
#define KR_REQUIRE_ROOT(reason)                                                                    \
    do {                                                                                           \
        if (!krtest::isRoot())                                                                     \
            KR_ROOT_ROW_CANNOT_RUN(reason);                                                        \
    } while (false)
