#include "transferpolicy.h"

#include <QDir>
#include <QHostAddress>

#include <algorithm>

namespace TransferPolicy {

namespace {
const QString defaultPackageName = QStringLiteral("QSU_Update.bin");

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool hasUnsafeCharacter(const QString &name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == '/' || c == '\\' || c.category() == QChar::Other_Control;
    });
}
} // namespace

bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

QUrl redirectTarget(const QUrl &answeredUrl, const QUrl &location, int hopsSoFar)
{
    if (location.isEmpty() || hopsSoFar >= maxRedirects)
        return {};
    const QUrl target = answeredUrl.resolved(location);
    return isAllowed(target) ? target : QUrl();
}

QString safeFileName(const QString &name)
{
    if (name.isEmpty() || name.startsWith('.') || hasUnsafeCharacter(name))
        return defaultPackageName;
    return name;
}

QString packageFileName(const QUrl &url)
{
    // The segment is cut from the encoded path, so that an encoded "/" stays inside the name
    // and makes it fall back instead of silently dropping what came before it.
    const QString segment = url.fileName(QUrl::FullyEncoded);
    return safeFileName(QUrl::fromPercentEncoding(segment.toLatin1()));
}

QString packageFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("updates"));
}

} // namespace TransferPolicy
