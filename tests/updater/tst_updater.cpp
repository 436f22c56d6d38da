/*
 * Drives Updater end to end against a LocalHttpServer on loopback. The tests cover fetching the
 * feed, following redirects, limiting its size, picking the matching entry, comparing versions,
 * announcing results in message boxes, downloading and verifying the package, and opening pages.
 * init gives every test a fresh server, MessageBoxAnswerer and temporary folder, and cleanup drops
 * them, so no queued answer or served response outlives a test. makeUpdater points an Updater at a
 * server path with the module name, channel 1 and download folder that the feed entries are built
 * to match.
 */
#include "krtestmain.h"

#include "krtestfiles.h"

#include "browserspy.h"
#include "localhttpserver.h"
#include "messageboxanswerer.h"
#include "transferpolicy.h"
#include "updateplatform.h"
#include "updater.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <memory>

// Registers HttpResponse as a metatype so it can serve as a QTest data column in the
// oversized-feed cases.
Q_DECLARE_METATYPE(HttpResponse)

namespace {
const int timeout = 10000;
const QString moduleName = "Vantrel Pictomerande";
const QString runningVersion = "1.3.0.80";

// Builds one feed entry. channel is inserted unquoted, so passing a quoted string makes it a JSON
// string, and extra must begin with a comma.
QString entry(const QString &name, const QString &channel, const QString &version,
              const QString &extra = {})
{
    return QString(R"({"module-name":"%1","channel":%2,"latest-version":"%3"%4})")
        .arg(name, channel, version, extra);
}

// Wraps the entries under the platform key; the default linux matches the updater's default key
// checked below.
QByteArray feed(const QStringList &entries, const QString &platformKey = "linux")
{
    return QString(R"({"%1":[%2]})").arg(platformKey, entries.join(',')).toUtf8();
}

// Status 200 with no extra headers, the length announced and the whole body sent. The oversized
// cases vary the last two fields to hide the length or to hold the body back after a number of
// bytes.
HttpResponse ok(const QByteArray &body)
{
    return { 200, body, {}, true, -1 };
}

// A feed offering 1.3.1, padded with trailing blanks (still valid JSON) to the given size.
QByteArray paddedFeed(int size)
{
    const QByteArray body = feed({ entry(moduleName, "1", "1.3.1") });
    return body + QByteArray(size - body.size(), ' ');
}

QString sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// An empty-bodied response carrying only a Location header. It serves for real redirects and, with
// status 404, for a plain failure.
HttpResponse redirect(int status, const QString &location)
{
    return { status, {}, { { "Location", location.toUtf8() } }, true, -1 };
}
} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsComeFromTheApplication();
    void versionComparison_data();
    void versionComparison();
    void feedParsing_data();
    void feedParsing();
    void checkWithoutMatchKeepsEarlierValues();
    void userAgentIsSentWhenSet();
    void followsOneRedirect();
    void failedChecksEndAsNoUpdate_data();
    void failedChecksEndAsNoUpdate();
    void refusesAnUnsafeFeedAddress();
    void oversizedFeedIsNotRead_data();
    void oversizedFeedIsNotRead();
    void announcements_data();
    void announcements();
    void yesDownloadsThePackage();
    void yesOpensAPageInsteadOfDownloading_data();
    void yesOpensAPageInsteadOfDownloading();
    void declinedUpdateQuitsOnlyWhenMandatory_data();
    void declinedUpdateQuitsOnlyWhenMandatory();
    void customAppcastHandsOutTheBody();
    void packageNeverReplacesTheProgramsFiles_data();
    void packageNeverReplacesTheProgramsFiles();

private:
    std::unique_ptr<Updater> makeUpdater(const QString &path);
    bool check(Updater &updater);

    // Held by unique_ptr so init can build fresh instances and cleanup destroy them for every
    // test.
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    std::unique_ptr<QTemporaryDir> m_temp;
    // Counts calls to the quit handler installed in initTestCase; init resets it to zero.
    int m_quits = 0;
};

void TestUpdater::initTestCase()
{
    QCoreApplication::setApplicationVersion(runningVersion);
    // Routes quitting to a counter so that declining a mandatory update does not end the test run.
    UpdatePlatform::setQuitHandler([this] { ++m_quits; });
}

void TestUpdater::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_quits = 0;
}

void TestUpdater::cleanup()
{
    m_boxes.reset();
    m_server.reset();
    m_temp.reset();
}

std::unique_ptr<Updater> TestUpdater::makeUpdater(const QString &path)
{
    auto updater = std::make_unique<Updater>();
    updater->setUrl(m_server->url(path).toString());
    updater->setModuleName(moduleName);
    // Channel 1 and the module name match the entries built with entry(moduleName, "1", ...).
    updater->setChannel(1);
    updater->setDownloadDir(m_temp->path());
    return updater;
}

// Runs one check to its end; true when it ended with exactly one checkingFinished.
bool TestUpdater::check(Updater &updater)
{
    QSignalSpy finished(&updater, &Updater::checkingFinished);
    updater.checkForUpdates();
    return finished.wait(timeout) && finished.size() == 1;
}

void TestUpdater::defaultsComeFromTheApplication()
{
    Updater updater;
    const QString application = QCoreApplication::applicationName();
    // The default user agent is the application name, a slash and the version. Module name and
    // version also default to the application's.
    QCOMPARE(updater.getUserAgentString(), application + "/" + runningVersion);
    QCOMPARE(updater.getModuleName(), application);
    QCOMPARE(updater.getModuleVersion(), runningVersion);
    QCOMPARE(updater.getPlatformKey(), QString("linux"));
    QVERIFY(updater.getNotifyOnUpdate());
    QVERIFY(!updater.getNotifyOnFinish());
    QVERIFY(updater.getDownloaderEnabled());
    QVERIFY(!updater.getUseCustomAppcast());
    QVERIFY(!updater.getUseCustomInstallProcedures());
    QVERIFY(!updater.getMandatoryUpdate());
    QVERIFY(!updater.getUpdateAvailable());
}

void TestUpdater::versionComparison_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("newer");
    QTest::newRow("longer on an equal prefix") << "1.3.0.80.1"
                                               << "1.3.0.80" << true;
    QTest::newRow("higher minor") << "1.4"
                                  << "1.3.0.80" << true;
    QTest::newRow("numbers, not text") << "1.3.0.9"
                                       << "1.3.0.80" << false;
    QTest::newRow("equal") << "1.3.0.80"
                           << "1.3.0.80" << false;
    QTest::newRow("more parts") << "1.3.0"
                                << "1.3" << true;
    QTest::newRow("fewer parts") << "1.3"
                                 << "1.3.0" << false;
    QTest::newRow("leading letter counts as 0") << "v2.0"
                                                << "1.0" << false;
    QTest::newRow("empty is never newer") << ""
                                          << "0.0.0.1" << false;
    QTest::newRow("older major") << "0.9.9.9"
                                 << "1.0" << false;
}

void TestUpdater::versionComparison()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, newer);
    QCOMPARE(Updater::compare(x, y), newer);
}

void TestUpdater::feedParsing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("changelog");
    QTest::addColumn<QString>("downloadUrl");
    QTest::addColumn<bool>("mandatory");

    // details also sets the changelog, so rows using it check both extra fields. Rows without it
    // expect an empty changelog and download URL.
    const QString details
        = R"(,"download-url":"https://h.example/dl/setup.exe","changelog":"Fixes")";
    QTest::newRow("newer entry") << feed({ entry(moduleName, "1", "1.3.1", details) }) << true
                                 << "1.3.1"
                                 << "Fixes"
                                 << "https://h.example/dl/setup.exe" << true;
    QTest::newRow("same version") << feed({ entry(moduleName, "1", runningVersion) }) << false
                                  << runningVersion << ""
                                  << "" << true;
    // Only the first entry that matches module name and channel is used, even when a later one
    // offers 2.0 with details.
    QTest::newRow("first matching entry wins")
        << feed({ entry(moduleName, "1", "1.3.1"), entry(moduleName, "1", "2.0", details) }) << true
        << "1.3.1"
        << ""
        << "" << true;
    QTest::newRow("other channel skipped")
        << feed({ entry(moduleName, "2", "9.0"), entry(moduleName, "1", "1.4") }) << true << "1.4"
        << ""
        << "" << true;
    QTest::newRow("other module skipped")
        << feed({ entry("Other Tool", "1", "9.0"), entry(moduleName, "1", "1.4") }) << true << "1.4"
        << ""
        << "" << true;
    QTest::newRow("name is case-sensitive")
        << feed({ entry("vantrel pictomerande", "1", "9.0") }) << false << ""
        << ""
        << "" << true;
    // A channel given as JSON text reads as 0 and so misses channel 1. Likewise a lowercase module
    // name, entries under the windows key, a top-level array and a body that is not JSON give no
    // match and leave the latest version empty.
    QTest::newRow("channel as text reads 0")
        << feed({ entry(moduleName, "\"1\"", "9.0") }) << false << ""
        << ""
        << "" << true;
    QTest::newRow("windows entries on linux")
        << feed({ entry(moduleName, "1", "9.0") }, "windows") << false << ""
        << ""
        << "" << true;
    QTest::newRow("top level array")
        << QByteArray("[" + entry(moduleName, "1", "9.0").toUtf8() + "]") << false << ""
        << ""
        << "" << true;
    QTest::newRow("not JSON") << QByteArray("<html>update</html>") << false << ""
                              << ""
                              << "" << true;
    // An entry without latest-version leaves the latest version empty and no update available.
    QTest::newRow("missing latest-version")
        << feed({ R"({"module-name":"Vantrel Pictomerande","channel":1})" }) << false << ""
        << ""
        << "" << true;
    // mandatory starts true through setMandatoryUpdate. A false from the feed overrides it, and a
    // non-boolean value also ends as false.
    QTest::newRow("mandatory false from the feed")
        << feed({ entry(moduleName, "1", "1.4", R"(,"mandatory-update":false)") }) << true << "1.4"
        << ""
        << "" << false;
    QTest::newRow("mandatory not boolean reads false")
        << feed({ entry(moduleName, "1", "1.4", R"(,"mandatory-update":"yes")") }) << true << "1.4"
        << ""
        << "" << false;
}

void TestUpdater::feedParsing()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, available);
    QFETCH(QString, latest);
    QFETCH(QString, changelog);
    QFETCH(QString, downloadUrl);
    QFETCH(bool, mandatory);
    m_server->setResponse("/feed.json", ok(body));
    const auto updater = makeUpdater("/feed.json");
    // Off so that an available update raises no prompt; the empty box list checked at the end
    // confirms that no row showed a box.
    updater->setNotifyOnUpdate(false);
    // Set beforehand: only an entry carrying "mandatory-update" changes it.
    updater->setMandatoryUpdate(true);

    QVERIFY(check(*updater));
    QCOMPARE(updater->getUpdateAvailable(), available);
    QCOMPARE(updater->getLatestVersion(), latest);
    QCOMPARE(updater->getChangelog(), changelog);
    QCOMPARE(updater->getDownloadUrl(), downloadUrl);
    QCOMPARE(updater->getMandatoryUpdate(), mandatory);
    QVERIFY(m_boxes->seen().isEmpty());
}

void TestUpdater::checkWithoutMatchKeepsEarlierValues()
{
    const QString details = R"(,"download-url":"https://h.example/a.exe","changelog":"A")";
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.4", details) })));
    const auto updater = makeUpdater("/feed.json");
    updater->setNotifyOnUpdate(false);
    QVERIFY(check(*updater));

    // The second feed has no matching entry, so the results of the first check stay as they were
    // instead of being cleared.
    m_server->setResponse("/feed.json", ok(feed({ entry("Other Tool", "1", "9.0") })));
    QVERIFY(check(*updater));
    QVERIFY(updater->getUpdateAvailable());
    QCOMPARE(updater->getLatestVersion(), QString("1.4"));
    QCOMPARE(updater->getChangelog(), QString("A"));
    QCOMPARE(updater->getDownloadUrl(), QString("https://h.example/a.exe"));
}

void TestUpdater::userAgentIsSentWhenSet()
{
    m_server->setResponse("/feed.json", ok(feed({})));
    const auto updater = makeUpdater("/feed.json");
    const QByteArray ownAgent
        = (QCoreApplication::applicationName() + "/" + runningVersion).toUtf8();
    QVERIFY(check(*updater));
    QCOMPARE(m_server->lastHeader("User-Agent"), ownAgent);

    // Empty: the header is left to the network layer.
    updater->setUserAgentString(QString());
    QVERIFY(check(*updater));
    // Both checks reached the server, so the header compared next comes from the second request.
    QCOMPARE(m_server->requestedPaths().size(), 2);
    QVERIFY(m_server->lastHeader("User-Agent") != ownAgent);
}

void TestUpdater::followsOneRedirect()
{
    // The redirect target is relative and resolves against the server's own address.
    m_server->setResponse("/old/feed.json", redirect(302, "/feed.json"));
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.4") })));
    const auto updater = makeUpdater("/old/feed.json");
    updater->setNotifyOnUpdate(false);
    QSignalSpy finished(updater.get(), &Updater::checkingFinished);

    updater->checkForUpdates();
    QVERIFY(finished.wait(timeout));
    QCOMPARE(finished.size(), 1);
    const QString target = m_server->url("/feed.json").toString();
    // checkingFinished reports the address reached after the redirect, and the updater keeps that
    // address as its URL for later checks.
    QCOMPARE(finished.first().first().toString(), target);
    QCOMPARE(updater->getUrl(), target);
    QVERIFY(updater->getUpdateAvailable());
    QCOMPARE(m_server->requestedPaths(), QStringList({ "/old/feed.json", "/feed.json" }));
}

void TestUpdater::failedChecksEndAsNoUpdate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("requests");
    QTest::newRow("not found") << 404 << "" << 1;
    // A redirect to itself is followed five times and then refused, so the server sees the first
    // request plus five more. Redirects to ftp, or to plain http on a remote host, are refused
    // without a second request.
    QTest::newRow("redirect loop") << 302 << "/feed.json" << 6;
    QTest::newRow("redirect to another scheme") << 302 << "ftp://127.0.0.1/feed.json" << 1;
    QTest::newRow("redirect to remote plain http")
        << 307 << "http://update.pictomerande.example/update/update.json" << 1;
}

void TestUpdater::failedChecksEndAsNoUpdate()
{
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(int, requests);
    m_server->setResponse("/feed.json", redirect(status, location));
    const auto updater = makeUpdater("/feed.json");
    // With notify on finish, each failure shows the same box as a feed that offers nothing newer.
    updater->setNotifyOnFinish(true);

    QVERIFY(check(*updater));
    QVERIFY(!updater->getUpdateAvailable());
    QCOMPARE(m_server->requestedPaths().size(), requests);
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_boxes->seen().first().informativeText,
             QString("No updates are available for the moment"));
}

void TestUpdater::refusesAnUnsafeFeedAddress()
{
    Updater updater;
    const QString address = "http://update.pictomerande.example/update/update.json";
    updater.setUrl(address);
    QSignalSpy finished(&updater, &Updater::checkingFinished);
    // The address is refused before any request, yet checkingFinished is not emitted inside
    // checkForUpdates. It arrives later from the event loop, still carrying the unchanged address.
    updater.checkForUpdates();
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(timeout));
    QCOMPARE(finished.first().first().toString(), address);
    QVERIFY(!updater.getUpdateAvailable());
}

void TestUpdater::oversizedFeedIsNotRead_data()
{
    const int mebibyte = 1024 * 1024;
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<bool>("customAppcast");
    QTest::addColumn<bool>("read");
    // A 1 MiB feed is still read. The 2 MiB feed is refused in every case: when the announced
    // length shows its size before any body byte, when the server pauses after 1.5 MiB, or when
    // only the complete body shows it. So the limit lies between 1 MiB and 1.5 MiB.
    QTest::newRow("1 MiB is read") << ok(paddedFeed(mebibyte)) << false << true;
    QTest::newRow("2 MiB, refused by its length before any byte")
        << HttpResponse { 200, paddedFeed(2 * mebibyte), {}, true, 0 } << false << false;
    QTest::newRow("2 MiB without a length, refused once 1.5 MiB arrived")
        << HttpResponse { 200, paddedFeed(2 * mebibyte), {}, false, 3 * mebibyte / 2 } << false
        << false;
    QTest::newRow("2 MiB without a length, sent whole")
        << HttpResponse { 200, paddedFeed(2 * mebibyte), {}, false, -1 } << false << false;
    // The limit also applies with a custom appcast, where the body would otherwise be handed out
    // unparsed.
    QTest::newRow("2 MiB to a custom appcast") << ok(paddedFeed(2 * mebibyte)) << true << false;
}

// A refused feed ends the check while the server still holds the rest of it back.
void TestUpdater::oversizedFeedIsNotRead()
{
    QFETCH(HttpResponse, response);
    QFETCH(bool, customAppcast);
    QFETCH(bool, read);
    m_server->setResponse("/feed.json", response);
    const auto updater = makeUpdater("/feed.json");
    updater->setNotifyOnUpdate(false);
    updater->setUseCustomAppcast(customAppcast);
    QSignalSpy appcast(updater.get(), &Updater::appcastDownloaded);

    QVERIFY(check(*updater));
    QCOMPARE(updater->getUpdateAvailable(), read);
    QCOMPARE(updater->getLatestVersion(), QString(read ? "1.3.1" : ""));
    // An oversized body never reaches appcastDownloaded, and only the one request for the feed is
    // made.
    QVERIFY(appcast.isEmpty());
    QCOMPARE(m_server->requestedPaths().size(), 1);
}

void TestUpdater::announcements_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("notifyOnUpdate");
    QTest::addColumn<bool>("notifyOnFinish");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeText");
    QTest::addColumn<int>("buttons");

    // Announcements are rich text, and the version from the feed is HTML-escaped, so
    // 9.0<i>beta</i> appears as literal text with &lt; and &gt;.
    const QString released = "<h3>Version 1.3.1 of Vantrel Pictomerande has been released!</h3>";
    const QString question = "Would you like to download the update now?";
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("newer, notify on update")
        << "1.3.1" << true << false << released << question << yesNo;
    QTest::newRow("newer, notify on finish only")
        << "1.3.1" << false << true << released << question << yesNo;
    QTest::newRow("feed markup shown as text")
        << "9.0<i>beta</i>" << true << false
        << "<h3>Version 9.0&lt;i&gt;beta&lt;/i&gt; of Vantrel Pictomerande has been released!</h3>"
        << question << yesNo;
    // A newer version is announced when either notify flag is set, while the no-update box needs
    // notify on finish. Notify on update alone says nothing when nothing is newer.
    QTest::newRow("newer, no notification") << "1.3.1" << false << false << ""
                                            << "" << 0;
    QTest::newRow("latest, notify on finish")
        << runningVersion << false << true
        << "<h3>Congratulations! You are running the latest version of Vantrel Pictomerande</h3>"
        << "No updates are available for the moment" << int(QMessageBox::Close);
    QTest::newRow("latest, notify on update only") << runningVersion << true << false << ""
                                                   << "" << 0;
}

void TestUpdater::announcements()
{
    QFETCH(QString, latest);
    QFETCH(bool, notifyOnUpdate);
    QFETCH(bool, notifyOnFinish);
    QFETCH(QString, text);
    QFETCH(QString, informativeText);
    QFETCH(int, buttons);
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", latest) })));
    const auto updater = makeUpdater("/feed.json");
    updater->setNotifyOnUpdate(notifyOnUpdate);
    updater->setNotifyOnFinish(notifyOnFinish);

    QVERIFY(check(*updater));
    // An empty expected text marks the rows where no box may appear at all.
    if (text.isEmpty()) {
        QVERIFY(m_boxes->seen().isEmpty());
        return;
    }
    QCOMPARE(m_boxes->seen().size(), 1);
    const SeenBox box = m_boxes->seen().first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.informativeText, informativeText);
    QCOMPARE(int(box.buttons), buttons);
    QCOMPARE(box.icon, QMessageBox::Information);
    // No answer is queued, and the test requires that neither a quit nor a download request
    // follows the box.
    QCOMPARE(m_quits, 0);
    QCOMPARE(m_server->requestedPaths().size(), 1);
}

void TestUpdater::yesDownloadsThePackage()
{
    const QByteArray package = "installer bytes";
    const QString sha256 = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const QString details = QString(R"(,"download-url":"%1","sha256":"%2")")
                                .arg(m_server->url("/dl/setup.exe?from=feed").toString(), sha256);
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.3.1", details) })));
    // The package address carries a query and is served at that exact path. The file is still
    // stored as setup.exe because its name comes from the last path segment alone.
    m_server->setResponse("/dl/setup.exe?from=feed", ok(package));
    const auto updater = makeUpdater("/feed.json");
    QSignalSpy stored(updater.get(), &Updater::downloadFinished);
    // Answers are used in order: Yes to the update prompt, then Cancel to the question shown after
    // the package is stored.
    m_boxes->answer(QMessageBox::Yes);
    m_boxes->answer(QMessageBox::Cancel);

    QVERIFY(check(*updater));
    // checkingFinished arrives before the download ends, so downloadFinished needs its own wait.
    QVERIFY(stored.wait(timeout));
    const QString packagePath = m_temp->path() + "/setup.exe";
    QCOMPARE(stored.first(), (QVariantList { updater->getUrl(), packagePath }));
    QFile file(packagePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), package);
    QCOMPARE(m_boxes->seen().size(), 2);
    QCOMPARE(m_boxes->seen().at(1).icon, QMessageBox::Question);
    QCOMPARE(m_quits, 0);
}

void TestUpdater::yesOpensAPageInsteadOfDownloading_data()
{
    QTest::addColumn<QString>("openUrl");
    QTest::addColumn<bool>("downloaderEnabled");
    QTest::addColumn<QString>("opened");
    // With an open-url, Yes opens that page instead of downloading. With the downloader off, Yes
    // opens the download address itself in the browser. An open-url that is not a web page fails
    // the browser rule and nothing happens. In every row only the feed is requested.
    QTest::newRow("open-url") << "https://www.pictomerande.example/news" << true
                              << "https://www.pictomerande.example/news";
    QTest::newRow("downloader off opens the package") << "" << false << "package";
    QTest::newRow("open-url that is no web page") << "file:///etc/passwd" << true << "";
}

void TestUpdater::yesOpensAPageInsteadOfDownloading()
{
    QFETCH(QString, openUrl);
    QFETCH(bool, downloaderEnabled);
    QFETCH(QString, opened);
    const QString packageUrl = m_server->url("/dl/setup.exe").toString();
    const QString details
        = QString(R"(,"download-url":"%1","open-url":"%2")").arg(packageUrl, openUrl);
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.3.1", details) })));
    const auto updater = makeUpdater("/feed.json");
    updater->setDownloaderEnabled(downloaderEnabled);
    BrowserSpy browser;
    m_boxes->answer(QMessageBox::Yes);

    QVERIFY(check(*updater));
    const QList<QUrl> expected = opened.isEmpty()
        ? QList<QUrl>()
        : QList<QUrl> { opened == "package" ? packageUrl : opened };
    QCOMPARE(browser.openedUrls, expected);
    QCOMPARE(m_server->requestedPaths(), QStringList({ "/feed.json" }));
}

void TestUpdater::declinedUpdateQuitsOnlyWhenMandatory_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("informativeText");
    QTest::newRow("optional") << false << "Would you like to download the update now?";
    QTest::newRow("mandatory") << true
                               << "Would you like to download the update now? This is a "
                                  "mandatory update, exiting now will close the application.";
}

void TestUpdater::declinedUpdateQuitsOnlyWhenMandatory()
{
    QFETCH(bool, mandatory);
    QFETCH(QString, informativeText);
    // The feed's mandatory flag decides both the prompt text and what No does. Only a mandatory
    // update adds the closing warning and calls the quit handler once.
    const QString flag = QString(R"(,"mandatory-update":%1)").arg(mandatory ? "true" : "false");
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.3.1", flag) })));
    const auto updater = makeUpdater("/feed.json");
    m_boxes->answer(QMessageBox::No);

    QVERIFY(check(*updater));
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_boxes->seen().first().informativeText, informativeText);
    QCOMPARE(m_quits, mandatory ? 1 : 0);
}

void TestUpdater::customAppcastHandsOutTheBody()
{
    // The body is neither JSON nor plain text and must come out byte for byte.
    const QByteArray body = "whatever the server <b>says</b>\n\x01";
    m_server->setResponse("/feed.json", ok(body));
    const auto updater = makeUpdater("/feed.json");
    updater->setUseCustomAppcast(true);
    updater->setNotifyOnFinish(true);
    QSignalSpy appcast(updater.get(), &Updater::appcastDownloaded);

    QVERIFY(check(*updater));
    QCOMPARE(appcast.size(), 1);
    QCOMPARE(appcast.first(), (QVariantList { updater->getUrl(), body }));
    // With a custom appcast the result is not announced, even with notify on finish on.
    QVERIFY(m_boxes->seen().isEmpty());
}

void TestUpdater::packageNeverReplacesTheProgramsFiles_data()
{
    const QByteArray package = "not your settings";
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<bool>("stored");
    // Every row serves the same package; only the digest in the feed differs, so a mismatch must
    // stop the file from being stored.
    QTest::newRow("wrong digest") << sha256Hex("another package") << false;
    QTest::newRow("right digest") << sha256Hex(package) << true;
}

// The feed names the package after the program's settings file, which lives in the
// application-data folder.
void TestUpdater::packageNeverReplacesTheProgramsFiles()
{
    QFETCH(QString, sha256);
    QFETCH(bool, stored);
    const QByteArray package = "not your settings";
    const QByteArray settings = "[General]\nlanguage=fr\n";
    const QString dataFolder = m_temp->path();
    // The package carries the same file name as this settings file, so storing it in the data
    // folder would overwrite it.
    const QString settingsPath = dataFolder + "/KRSettings.ini";
    krtest::writeFile(settingsPath, settings);
    const QString details = QString(R"(,"download-url":"%1","sha256":"%2")")
                                .arg(m_server->url("/dl/KRSettings.ini").toString(), sha256);
    m_server->setResponse("/feed.json", ok(feed({ entry(moduleName, "1", "1.3.1", details) })));
    m_server->setResponse("/dl/KRSettings.ini", ok(package));
    const auto updater = makeUpdater("/feed.json");
    // packageFolder derives a separate folder from the data folder. The checks below require the
    // data folder to hold only the settings file afterwards.
    const QString packageFolder = TransferPolicy::packageFolder(dataFolder);
    updater->setDownloadDir(packageFolder);
    m_boxes->answer(QMessageBox::Yes);
    m_boxes->answer(QMessageBox::Cancel);

    QVERIFY(check(*updater));
    // The second box follows the download and comes after checkingFinished, hence the polling
    // wait. Its icon tells the outcome: Question once the package is stored, Critical when the
    // digest does not match.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen().size(), 2, timeout);
    QCOMPARE(m_boxes->seen().at(1).icon, stored ? QMessageBox::Question : QMessageBox::Critical);
    QCOMPARE(krtest::readFile(settingsPath), settings);
    QCOMPARE(QDir(dataFolder).entryList(QDir::Files), QStringList({ "KRSettings.ini" }));
    // A rejected package leaves nothing to read in the package folder.
    QCOMPARE(krtest::readFile(packageFolder + "/KRSettings.ini"), stored ? package : QByteArray());
}

KR_TEST_MAIN(TestUpdater)
#include "tst_updater.moc"
