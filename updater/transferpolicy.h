#pragma once

#include <QString>
#include <QUrl>

// What the update machinery agrees to fetch. The feed, every redirect and the package travel
// over https; plain http is accepted only for the loopback host.
namespace TransferPolicy {

// Redirects followed within one check or one download before it ends as a network error.
constexpr int maxRedirects = 5;

bool isAllowed(const QUrl &url);

// The address a redirect leads to, resolved against the address that answered, or an empty URL
// when the hop must not be followed (no target, a refused address, or too many hops already).
QUrl redirectTarget(const QUrl &answeredUrl, const QUrl &location, int hopsSoFar);

// The package's name inside the download folder: kept only when it cannot leave the folder or
// hide itself; otherwise the downloader's default name.
QString safeFileName(const QString &name);

// The last segment of the address's path (no query, no fragment), made safe.
QString packageFileName(const QUrl &url);

// The folder of downloaded packages inside the application-data folder. A package is named by
// the feed, so it never goes beside the program's own files, which it could replace.
QString packageFolder(const QString &dataFolder);

} // namespace TransferPolicy
