/*
 * Runs one feed check. checkForUpdates refuses disallowed addresses, and sendRequest issues a GET
 * with manual redirects. onReply then follows a redirect, emits the raw body for a custom appcast,
 * or parses the JSON in readFeed. readFeed takes the first entry under the platform key that
 * matches module and channel, compares versions and hands the verdict to endCheck. endCheck may
 * show a modal box and then open a page or start the Downloader.
 */
#include "updater.h"

#include "downloader.h"
#include "transferpolicy.h"
#include "updateplatform.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Redirects already followed by the request, carried on the request itself so that checks
// running side by side keep their own count.
constexpr auto redirectCountAttribute = QNetworkRequest::User;

// A feed is a few kilobytes; a larger reply is not read at all.
constexpr qint64 maxFeedSize = 1024 * 1024;

// Ends an oversized reply as soon as its header or its bytes show it, before it fills memory.
void abortIfOversized(QNetworkReply *reply)
{
    // A missing Content-Length reads as 0, so then only the unread bytes count; nothing reads
    // before the reply finishes. An aborted reply still finishes, with an error that onReply
    // reports as no update.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > maxFeedSize || reply->bytesAvailable() > maxFeedSize)
        reply->abort();
}

bool matches(const QJsonObject &entry, const QString &moduleName, int channel)
{
    // A missing key reads as an empty string or 0, so an entry without a channel matches channel
    // 0.
    return entry.value("module-name").toString() == moduleName
        && entry.value("channel").toInt() == channel;
}

QString heading(const QString &text)
{
    return "<h3>" + text + "</h3>";
}
} // namespace

// Defaults are taken from the application's name and version at construction; name Foo and version
// 2.1 give the agent Foo/2.1.
Updater::Updater()
    : m_userAgent(QString("%1/%2").arg(QCoreApplication::applicationName(),
                                       QCoreApplication::applicationVersion()))
    , m_platformKey(UpdatePlatform::defaultPlatformKey())
    , m_moduleName(QCoreApplication::applicationName())
    , m_moduleVersion(QCoreApplication::applicationVersion())
    , m_downloader(std::make_unique<Downloader>())
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    connect(m_downloader.get(), &Downloader::downloadFinished, this, &Updater::downloadFinished);
    // One manager serves every request of this Updater, so each finished reply, redirect hops
    // included, arrives in onReply.
    connect(m_manager.get(), &QNetworkAccessManager::finished, this, &Updater::onReply);
    m_downloader->setUserAgentString(m_userAgent);
}

Updater::~Updater() = default;

QString Updater::getUrl() const
{
    return m_url;
}

QString Updater::getUserAgentString() const
{
    return m_userAgent;
}

bool Updater::getUseCustomAppcast() const
{
    return m_customAppcast;
}

bool Updater::getNotifyOnUpdate() const
{
    return m_notifyOnUpdate;
}

bool Updater::getNotifyOnFinish() const
{
    return m_notifyOnFinish;
}

bool Updater::getUpdateAvailable() const
{
    return m_updateAvailable;
}

bool Updater::getDownloaderEnabled() const
{
    return m_downloaderEnabled;
}

bool Updater::getMandatoryUpdate() const
{
    return m_mandatoryUpdate;
}

int Updater::getChannel() const
{
    return m_channel;
}

QString Updater::getOpenUrl() const
{
    return m_openUrl;
}

QString Updater::getPlatformKey() const
{
    return m_platformKey;
}

QString Updater::getChangelog() const
{
    return m_changelog;
}

QString Updater::getModuleName() const
{
    return m_moduleName;
}

QString Updater::getDownloadUrl() const
{
    return m_downloadUrl;
}

QString Updater::getModuleVersion() const
{
    return m_moduleVersion;
}

QString Updater::getLatestVersion() const
{
    return m_latestVersion;
}

bool Updater::getUseCustomInstallProcedures() const
{
    return m_downloader->getUseCustomInstallProcedures();
}

bool Updater::compare(const QString &x, const QString &y)
{
    // Parts compare as integers, so "1.10" beats "1.9" (10 > 9), and a non-numeric part reads as
    // 0. When the shared parts are equal the longer string wins: "1.2.0" beats "1.2", but not the
    // reverse, and equal strings give false.
    const QStringList xParts = x.split('.');
    const QStringList yParts = y.split('.');
    const int common = qMin(xParts.size(), yParts.size());
    for (int i = 0; i < common; ++i) {
        const int a = xParts.at(i).toInt();
        const int b = yParts.at(i).toInt();
        if (a != b)
            return a > b;
    }
    return xParts.size() > yParts.size();
}

void Updater::checkForUpdates()
{
    const QUrl url(m_url);
    if (!TransferPolicy::isAllowed(url)) {
        // Refused without a request, yet reported like any other check: from the event loop.
        QMetaObject::invokeMethod(
            this, [this] { endCheck(false); }, Qt::QueuedConnection);
        return;
    }
    sendRequest(url, 0);
}

void Updater::sendRequest(const QUrl &url, int redirects)
{
    QNetworkRequest request(url);
    // Qt follows no redirect itself, so each hop passes through followRedirect and TransferPolicy
    // before it is requested.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(redirectCountAttribute, redirects);
    if (!m_userAgent.isEmpty())
        request.setRawHeader("User-Agent", m_userAgent.toUtf8());
    QNetworkReply *reply = m_manager->get(request);
    const auto limit = [reply] {
        abortIfOversized(reply);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, limit);
    connect(reply, &QNetworkReply::readyRead, reply, limit);
}

void Updater::setUrl(const QString &url)
{
    m_url = url;
}

void Updater::setModuleName(const QString &name)
{
    m_moduleName = name;
}

void Updater::setNotifyOnUpdate(bool notify)
{
    m_notifyOnUpdate = notify;
}

void Updater::setNotifyOnFinish(bool notify)
{
    m_notifyOnFinish = notify;
}

void Updater::setUserAgentString(const QString &agent)
{
    m_userAgent = agent;
    m_downloader->setUserAgentString(agent);
}

void Updater::setModuleVersion(const QString &version)
{
    m_moduleVersion = version;
}

void Updater::setDownloaderEnabled(bool enabled)
{
    m_downloaderEnabled = enabled;
}

void Updater::setPlatformKey(const QString &platformKey)
{
    m_platformKey = platformKey;
}

void Updater::setUseCustomAppcast(bool customAppcast)
{
    m_customAppcast = customAppcast;
}

void Updater::setUseCustomInstallProcedures(bool custom)
{
    m_downloader->setUseCustomInstallProcedures(custom);
}

void Updater::setMandatoryUpdate(bool mandatory_update)
{
    m_mandatoryUpdate = mandatory_update;
}

void Updater::setDownloadDir(const QString &downloadDir)
{
    m_downloader->setDownloadDir(downloadDir);
}

void Updater::setChannel(int channel)
{
    m_channel = channel;
}

void Updater::onReply(QNetworkReply *reply)
{
    // Deletion is only posted, so the reply stays readable for the rest of this call, and every
    // return path below frees it.
    reply->deleteLater();
    if (followRedirect(reply))
        return;
    if (reply->error() != QNetworkReply::NoError) {
        endCheck(false);
        return;
    }
    // The body goes out unparsed; m_updateAvailable is left as it was and no dialog is shown.
    if (m_customAppcast) {
        emit appcastDownloaded(m_url, reply->readAll());
        emit checkingFinished(m_url);
        return;
    }
    readFeed(reply->readAll());
}

// Returns true when the reply was a redirect; a hop that must not be followed ends the check as
// a network error.
bool Updater::followRedirect(QNetworkReply *reply)
{
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (location.isEmpty())
        return false;
    // The hop count travels on the request, so the third request carries 2. Once the count reaches
    // maxRedirects, redirectTarget refuses the hop.
    const int redirects = reply->request().attribute(redirectCountAttribute).toInt();
    const QUrl target = TransferPolicy::redirectTarget(reply->url(), location, redirects);
    if (target.isEmpty()) {
        endCheck(false);
        return true;
    }
    // Replacing m_url makes later checks start from the target and makes the signals carry the new
    // address.
    m_url = target.toString();
    sendRequest(target, redirects + 1);
    return true;
}

void Updater::endCheck(bool available)
{
    // The dialogs in setUpdateAvailable are modal, so checkingFinished is emitted only after the
    // user closes them and after any download they started has begun.
    setUpdateAvailable(available);
    emit checkingFinished(m_url);
}

void Updater::readFeed(const QByteArray &body)
{
    const QJsonDocument feed = QJsonDocument::fromJson(body);
    // Null means the body is not valid JSON. A document whose top level is an array yields an
    // empty object below, and so no entries.
    if (feed.isNull()) {
        endCheck(false);
        return;
    }
    const QJsonArray entries = feed.object().value(m_platformKey).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (matches(entry, m_moduleName, m_channel)) {
            takeEntry(entry);
            break;
        }
    }
    // Without a match, m_latestVersion keeps the previous check's value; an empty one reads as 0
    // and is not newer than "0" or "1.0".
    endCheck(compare(m_latestVersion, m_moduleVersion));
}

void Updater::takeEntry(const QJsonObject &entry)
{
    // Absent keys become empty strings, clearing what a previous check stored.
    m_openUrl = entry.value("open-url").toString();
    m_changelog = entry.value("changelog").toString();
    m_downloadUrl = entry.value("download-url").toString();
    m_latestVersion = entry.value("latest-version").toString();
    m_packageSha256 = entry.value("sha256").toString();
    // Only a present key overrides the flag set through setMandatoryUpdate or by an earlier entry.
    if (entry.contains("mandatory-update"))
        m_mandatoryUpdate = entry.value("mandatory-update").toBool();
}

void Updater::setUpdateAvailable(bool available)
{
    m_updateAvailable = available;
    // With the defaults (notify on update, not on finish), only a newer version opens a box;
    // notifyOnFinish shows a box for both outcomes.
    if (available && (m_notifyOnUpdate || m_notifyOnFinish))
        announceUpdate();
    else if (!available && m_notifyOnFinish)
        announceNoUpdate();
}

void Updater::announceUpdate()
{
    QMessageBox box;
    box.setTextFormat(Qt::RichText);
    box.setIcon(QMessageBox::Information);
    box.setInformativeText(m_mandatoryUpdate
                               ? tr("Would you like to download the update now? This is a "
                                    "mandatory update, exiting now will close the application.")
                               : tr("Would you like to download the update now?"));
    // The version comes from the feed: shown as text, never as markup.
    box.setText(heading(tr("Version %1 of %2 has been released!")
                            .arg(m_latestVersion.toHtmlEscaped(), m_moduleName.toHtmlEscaped())));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // exec blocks in a nested event loop; any answer but Yes ends the application when the update
    // is mandatory.
    if (box.exec() == QMessageBox::Yes)
        acceptUpdate();
    else if (m_mandatoryUpdate)
        UpdatePlatform::quitApplication();
}

void Updater::acceptUpdate()
{
    // A feed's open-url takes precedence over the package: the page is shown and nothing is
    // downloaded.
    if (!m_openUrl.isEmpty()) {
        UpdatePlatform::openInBrowser(QUrl(m_openUrl));
        return;
    }
    const QUrl package(m_downloadUrl);
    // With the downloader disabled, the package address goes to the browser, which accepts only
    // http and https.
    if (!m_downloaderEnabled) {
        UpdatePlatform::openInBrowser(package);
        return;
    }
    m_downloader->setUrlId(m_url);
    m_downloader->setFileName(TransferPolicy::packageFileName(package));
    m_downloader->setMandatoryUpdate(m_mandatoryUpdate);
    m_downloader->setPackageSha256(m_packageSha256);
    m_downloader->startDownload(package);
}

void Updater::announceNoUpdate()
{
    QMessageBox box;
    box.setTextFormat(Qt::RichText);
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Close);
    box.setInformativeText(tr("No updates are available for the moment"));
    box.setText(heading(tr("Congratulations! You are running the latest version of %1")
                            .arg(m_moduleName.toHtmlEscaped())));
    box.exec();
}
