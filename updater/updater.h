/*
 * Declares the per-feed checker. Settings reach it through the public slots and are read back by
 * the getters, and the values of the chosen feed entry are kept in fields. The private slots and
 * helpers form the reply-handling and dialog path.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Downloader;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// Checks one update feed: fetches it, picks the entry of its module and channel, compares the
// versions and, when the entry is newer, offers it to the user. Created by QSimpleUpdater.
class Updater : public QObject
{
    Q_OBJECT

public:
    // Reads the application's name and version, so it must be built after they are set for them to
    // take effect.
    Updater();
    ~Updater() override;

    QString getUrl() const;
    QString getUserAgentString() const;
    bool getUseCustomAppcast() const;
    bool getNotifyOnUpdate() const;
    bool getNotifyOnFinish() const;
    bool getUpdateAvailable() const;
    bool getDownloaderEnabled() const;
    bool getMandatoryUpdate() const;
    int getChannel() const;
    QString getOpenUrl() const;
    QString getPlatformKey() const;
    QString getChangelog() const;
    QString getModuleName() const;
    QString getDownloadUrl() const;
    QString getModuleVersion() const;
    QString getLatestVersion() const;
    // Read from and set on the owned Downloader, not stored here.
    bool getUseCustomInstallProcedures() const;

    // True when version x is newer than version y (dot-separated numbers).
    static bool compare(const QString &x, const QString &y);

signals:
    void checkingFinished(const QString &url);
    void downloadFinished(const QString &url, const QString &filepath);
    void appcastDownloaded(const QString &url, const QByteArray &data);

public slots:
    // Returns at once; the result is reported through checkingFinished or, for a custom appcast,
    // appcastDownloaded followed by checkingFinished.
    void checkForUpdates();
    // Only stores the address; no request is sent.
    void setUrl(const QString &url);
    void setModuleName(const QString &name);
    void setNotifyOnUpdate(bool notify);
    void setNotifyOnFinish(bool notify);
    void setUserAgentString(const QString &agent);
    void setModuleVersion(const QString &version);
    void setDownloaderEnabled(bool enabled);
    void setPlatformKey(const QString &platformKey);
    void setUseCustomAppcast(bool customAppcast);
    void setUseCustomInstallProcedures(bool custom);
    void setMandatoryUpdate(bool mandatory_update);
    void setDownloadDir(const QString &downloadDir);
    void setChannel(int channel);

private slots:
    void onReply(QNetworkReply *reply);
    void setUpdateAvailable(bool available);

private:
    void sendRequest(const QUrl &url, int redirects);
    bool followRedirect(QNetworkReply *reply);
    void endCheck(bool available);
    void readFeed(const QByteArray &body);
    void takeEntry(const QJsonObject &entry);
    void announceUpdate();
    void acceptUpdate();
    void announceNoUpdate();

    // The feed address; a followed redirect replaces it with the target.
    QString m_url;
    QString m_userAgent;
    bool m_customAppcast = false;
    bool m_notifyOnUpdate = true;
    bool m_notifyOnFinish = false;
    bool m_updateAvailable = false;
    bool m_downloaderEnabled = true;
    // Set by the caller, but overwritten by a feed entry that has mandatory-update.
    bool m_mandatoryUpdate = false;
    int m_channel = 0;
    QString m_openUrl;
    QString m_platformKey;
    QString m_changelog;
    QString m_moduleName;
    QString m_downloadUrl;
    QString m_moduleVersion;
    // Kept across checks when no entry matches.
    QString m_latestVersion;
    QString m_packageSha256;
    std::unique_ptr<Downloader> m_downloader;
    // Declared last, so it is destroyed first, before the Downloader.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
