/*
 * Wraps the desktop, process and application calls behind plain functions; the quit action is a
 * replaceable handler kept in a function-local static.
 */
#include "updateplatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace UpdatePlatform {

namespace {
std::function<void()> &quitHandler()
{
    // Default action: tells the application to exit.
    static std::function<void()> handler = [] {
        QCoreApplication::quit();
    };
    return handler;
}

// A package saved by a download carries no execute permission on Unix.
void makeExecutable(const QString &path)
{
#ifndef Q_OS_WIN
    // Adds owner execute to the existing bits and keeps all the others.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
#else
    Q_UNUSED(path)
#endif
}
} // namespace

QString defaultPlatformKey()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    // Every build that is not Windows reports this key.
    return QStringLiteral("linux");
#endif
}

bool openInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme();
    // Other schemes, file included, are refused before they reach the desktop.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool startPackage(const QString &path)
{
    makeExecutable(path);
    return QProcess::startDetached(path, {});
}

void quitApplication()
{
    quitHandler()();
}

void setQuitHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

} // namespace UpdatePlatform
