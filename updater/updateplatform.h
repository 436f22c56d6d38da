#pragma once

#include <QString>

#include <functional>

class QUrl;

// The few places where the update machinery reaches outside the program: the browser, the
// installer process and the end of the application.
namespace UpdatePlatform {

// Key of the feed's entry array for the platform this build runs on.
QString defaultPlatformKey();

// Opens a web page in the browser; only http and https addresses are handed on.
bool openInBrowser(const QUrl &url);

// Starts a downloaded package as a detached process, without a shell or arguments.
bool startPackage(const QString &path);

// Ends the application. Tests replace the handler so that quitting does not end their own loop.
void quitApplication();
void setQuitHandler(std::function<void()> handler);

} // namespace UpdatePlatform
