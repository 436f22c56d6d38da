#include "appconstants.h"

#include <QSettings>

namespace {
const char defaultUpdateFeedUrl[] = "https://update.pictomerande.example/update/update.json";
} // namespace

QString appDisplayName()
{
    return QStringLiteral("Vantrel Pictomerande");
}

QString appCopyright()
{
    return QStringLiteral("Copyright \u00a9 2024 Vantrel. All rights reserved.");
}

int updateChannel()
{
    return 1;
}

QSettings *appSettings()
{
    // The relative name resolves against the working directory of the first call.
    static QSettings *settings
        = new QSettings(QStringLiteral("Settings.ini"), QSettings::IniFormat);
    return settings;
}

QString updateFeedUrl()
{
    const QVariant url = appSettings()->value(QStringLiteral("checkupdate/url"),
                                              QString::fromLatin1(defaultUpdateFeedUrl));
    // An unquoted INI value with commas (legal in an address) is read back as a list.
    if (url.type() == QVariant::StringList)
        return url.toStringList().join(',');
    return url.toString();
}
