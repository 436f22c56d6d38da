/*
 * Declares the registry singleton. Its construction and destruction are private, every getter and
 * setter takes the feed address as its first argument, and two parallel lists hold the addresses
 * and their Updaters by position.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class Updater;

// The one entry point of the update machinery: one Updater per exact feed address, created on
// first use. Every operation names the feed address; the Updaters' signals are re-emitted here.
class QSimpleUpdater : public QObject
{
    Q_OBJECT

public:
    // The only way to reach the registry; the pointer stays valid for the life of the process.
    static QSimpleUpdater *getInstance();

    // Returns the address's Updater, creating it on first use. The registry keeps ownership, so
    // callers must not delete it.
    Updater *getUpdater(const QString &url);

    bool getUseCustomAppcast(const QString &url);
    bool getNotifyOnUpdate(const QString &url);
    bool getNotifyOnFinish(const QString &url);
    bool getUpdateAvailable(const QString &url);
    bool getDownloaderEnabled(const QString &url);
    bool getUseCustomInstallProcedures(const QString &url);
    QString getOpenUrl(const QString &url);
    QString getChangelog(const QString &url);
    QString getModuleName(const QString &url);
    QString getDownloadUrl(const QString &url);
    QString getPlatformKey(const QString &url);
    QString getLatestVersion(const QString &url);
    QString getModuleVersion(const QString &url);
    QString getUserAgentString(const QString &url);

signals:
    void checkingFinished(const QString &url);
    void appcastDownloaded(const QString &url, const QByteArray &data);
    void downloadFinished(const QString &url, const QString &filepath);

public slots:
    void checkForUpdates(const QString &url);
    void setModuleName(const QString &url, const QString &name);
    void setModuleChannel(const QString &url, int channel);
    void setNotifyOnUpdate(const QString &url, bool notify);
    void setNotifyOnFinish(const QString &url, bool notify);
    void setPlatformKey(const QString &url, const QString &platform);
    void setModuleVersion(const QString &url, const QString &version);
    void setDownloaderEnabled(const QString &url, bool enabled);
    void setUserAgentString(const QString &url, const QString &agent);
    void setUseCustomAppcast(const QString &url, bool customAppcast);
    void setUseCustomInstallProcedures(const QString &url, bool custom);
    void setMandatoryUpdate(const QString &url, bool mandatory_update);
    void setDownloadDir(const QString &url, const QString &downloadDir);

private:
    // Private, so the static inside getInstance is the only instance and no caller can delete the
    // returned pointer.
    QSimpleUpdater() = default;
    ~QSimpleUpdater() override;

    // Each address appears once; its position is the index of its Updater in m_updaters.
    QStringList m_urls;
    QList<Updater *> m_updaters; // owned; index i belongs to m_urls[i]
};
