#pragma once

#include <QString>

class QSettings;

// The application's fixed identity and the address of its update feed.

// "Vantrel Pictomerande": titles the main window and every message box.
QString appDisplayName();
// The one-line copyright notice shown last in the About box.
QString appCopyright();
// The release channel handed to the updater.
int updateChannel();
// "Settings.ini" in the working directory, read only; created on first use, never freed.
QSettings *appSettings();
// "checkupdate/url" of "Settings.ini", or the built-in feed address when it is not set there.
QString updateFeedUrl();
