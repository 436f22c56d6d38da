/*
 * Keeps one Updater per feed address and forwards every call to it. getUpdater finds the address
 * in m_urls and uses the same index in m_updaters, creating and wiring a new Updater when the
 * address is unseen. Each forwarding getter or setter therefore creates an Updater with default
 * settings for an address it has not met before. Results come back as the registry's own signals,
 * which fire whenever the matching Updater signal does.
 */
#include "qsimpleupdater.h"

#include "updater.h"

QSimpleUpdater *QSimpleUpdater::getInstance()
{
    // A function-local static: built on the first call and destroyed when the process exits.
    static QSimpleUpdater registry;
    return &registry;
}

// The registry dies after the application object. deleteLater only posts the deletion, so no
// Updater (and no download window) is destroyed once the application is gone.
QSimpleUpdater::~QSimpleUpdater()
{
    // qAsConst keeps the range loop from detaching the list.
    for (Updater *updater : qAsConst(m_updaters))
        updater->deleteLater();
    m_updaters.clear();
    m_urls.clear();
}

Updater *QSimpleUpdater::getUpdater(const QString &url)
{
    // The lookup is an exact string compare, so two spellings of one address, such as with and
    // without a trailing slash, get separate Updaters.
    if (!m_urls.contains(url)) {
        // Created without a parent; the registry owns it through m_updaters and releases it in the
        // destructor.
        auto *updater = new Updater;
        updater->setUrl(url);
        m_urls.append(url);
        m_updaters.append(updater);
        // These are signal-to-signal connections. The url they carry is the Updater's current
        // m_url, which a followed redirect replaces, so it can differ from the key stored here.
        connect(updater, &Updater::checkingFinished, this, &QSimpleUpdater::checkingFinished);
        connect(updater, &Updater::downloadFinished, this, &QSimpleUpdater::downloadFinished);
        connect(updater, &Updater::appcastDownloaded, this, &QSimpleUpdater::appcastDownloaded);
    }
    // After an append the index is found again, so both lists stay aligned at every position.
    return m_updaters.at(m_urls.indexOf(url));
}

bool QSimpleUpdater::getUseCustomAppcast(const QString &url)
{
    return getUpdater(url)->getUseCustomAppcast();
}

bool QSimpleUpdater::getNotifyOnUpdate(const QString &url)
{
    return getUpdater(url)->getNotifyOnUpdate();
}

bool QSimpleUpdater::getNotifyOnFinish(const QString &url)
{
    return getUpdater(url)->getNotifyOnFinish();
}

bool QSimpleUpdater::getUpdateAvailable(const QString &url)
{
    return getUpdater(url)->getUpdateAvailable();
}

bool QSimpleUpdater::getDownloaderEnabled(const QString &url)
{
    return getUpdater(url)->getDownloaderEnabled();
}

bool QSimpleUpdater::getUseCustomInstallProcedures(const QString &url)
{
    return getUpdater(url)->getUseCustomInstallProcedures();
}

QString QSimpleUpdater::getOpenUrl(const QString &url)
{
    return getUpdater(url)->getOpenUrl();
}

QString QSimpleUpdater::getChangelog(const QString &url)
{
    return getUpdater(url)->getChangelog();
}

QString QSimpleUpdater::getModuleName(const QString &url)
{
    return getUpdater(url)->getModuleName();
}

QString QSimpleUpdater::getDownloadUrl(const QString &url)
{
    return getUpdater(url)->getDownloadUrl();
}

QString QSimpleUpdater::getPlatformKey(const QString &url)
{
    return getUpdater(url)->getPlatformKey();
}

QString QSimpleUpdater::getLatestVersion(const QString &url)
{
    return getUpdater(url)->getLatestVersion();
}

QString QSimpleUpdater::getModuleVersion(const QString &url)
{
    return getUpdater(url)->getModuleVersion();
}

QString QSimpleUpdater::getUserAgentString(const QString &url)
{
    return getUpdater(url)->getUserAgentString();
}

void QSimpleUpdater::checkForUpdates(const QString &url)
{
    // Returns at once; the outcome arrives later through checkingFinished or appcastDownloaded.
    getUpdater(url)->checkForUpdates();
}

void QSimpleUpdater::setModuleName(const QString &url, const QString &name)
{
    getUpdater(url)->setModuleName(name);
}

void QSimpleUpdater::setModuleChannel(const QString &url, int channel)
{
    getUpdater(url)->setChannel(channel);
}

void QSimpleUpdater::setNotifyOnUpdate(const QString &url, bool notify)
{
    getUpdater(url)->setNotifyOnUpdate(notify);
}

void QSimpleUpdater::setNotifyOnFinish(const QString &url, bool notify)
{
    getUpdater(url)->setNotifyOnFinish(notify);
}

void QSimpleUpdater::setPlatformKey(const QString &url, const QString &platform)
{
    getUpdater(url)->setPlatformKey(platform);
}

void QSimpleUpdater::setModuleVersion(const QString &url, const QString &version)
{
    getUpdater(url)->setModuleVersion(version);
}

void QSimpleUpdater::setDownloaderEnabled(const QString &url, bool enabled)
{
    getUpdater(url)->setDownloaderEnabled(enabled);
}

void QSimpleUpdater::setUserAgentString(const QString &url, const QString &agent)
{
    getUpdater(url)->setUserAgentString(agent);
}

void QSimpleUpdater::setUseCustomAppcast(const QString &url, bool customAppcast)
{
    getUpdater(url)->setUseCustomAppcast(customAppcast);
}

void QSimpleUpdater::setUseCustomInstallProcedures(const QString &url, bool custom)
{
    getUpdater(url)->setUseCustomInstallProcedures(custom);
}

void QSimpleUpdater::setMandatoryUpdate(const QString &url, bool mandatory_update)
{
    // A feed entry that carries its own mandatory-update value overrides this at the next check.
    getUpdater(url)->setMandatoryUpdate(mandatory_update);
}

void QSimpleUpdater::setDownloadDir(const QString &url, const QString &downloadDir)
{
    getUpdater(url)->setDownloadDir(downloadDir);
}
