#include "krtestmain.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace krtest {

namespace {

// Home, XDG folders and runtime folder of this run, in a folder that goes with everything in it
// when the process ends. Qt's test mode leaves the Pictures and runtime locations where they
// are, so only a home of its own keeps a test started by hand off the user's files.
void usePrivateHome()
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/krtest-XXXXXX"));
    if (!root.isValid())
        qFatal("cannot make a private home for the test: %s", qPrintable(root.errorString()));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(home) || !QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot lay out the private home %s", qPrintable(root.path()));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

} // namespace

void prepareProcess()
{
    usePrivateHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace krtest
