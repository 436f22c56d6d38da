/*
 * Exercises QSimpleUpdater, a registry obtained through getInstance() that keeps one Updater per
 * feed address and forwards per-address settings, checks and signals to it. One registry is shared
 * by all tests, so each test uses its own addresses to keep settings apart. feedAddress serves a
 * feed from a LocalHttpServer and sets the module name and channel that the feed's entry carries,
 * so a check against it finds a match. Signals re-emitted by the registry carry the address as
 * their first argument, which lets the tests tell feeds apart.
 */
#include "krtestmain.h"

#include "localhttpserver.h"
#include "messageboxanswerer.h"
#include "qsimpleupdater.h"
#include "updater.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {
// Milliseconds to wait for a signal that depends on a network round trip.
const int timeout = 10000;

// Builds a feed with one linux entry on channel 1. The single version argument fills both %1
// places, so 1.4 gives the changelog "Changes of 1.4". details is spliced in raw, so it must start
// with a comma.
QByteArray feedOffering(const QString &version, const QString &details = {})
{
    return QString(R"({"linux":[{"module-name":"Vantrel Pictomerande","channel":1,)"
                   R"("latest-version":"%1","changelog":"Changes of %1"%2}]})")
        .arg(version, details)
        .toUtf8();
}
} // namespace

class TestQSimpleUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneUpdaterPerExactAddress();
    void unknownAddressGetsDefaults();
    void forwardsEverySetting();
    void setterBeforeCheckAffectsIt();
    void twoFeedsReportTheirOwnAddress();
    void reEmitsAppcastAndDownload();

private:
    QString feedAddress(const QString &path, const QByteArray &body);

    LocalHttpServer m_server;
    QSimpleUpdater *m_registry = nullptr;
};

void TestQSimpleUpdater::initTestCase()
{
    // The application version becomes the default module version, as unknownAddressGetsDefaults
    // expects, and is what offered versions are compared against.
    QCoreApplication::setApplicationVersion("1.3.0.80");
    m_registry = QSimpleUpdater::getInstance();
    QCOMPARE(QSimpleUpdater::getInstance(), m_registry);
}

QString TestQSimpleUpdater::feedAddress(const QString &path, const QByteArray &body)
{
    // Serves the body with status 200 and no extra headers, announcing its length and sending it
    // whole.
    m_server.setResponse(path, { 200, body, {}, true, -1 });
    const QString url = m_server.url(path).toString();
    m_registry->setModuleName(url, "Vantrel Pictomerande");
    m_registry->setModuleChannel(url, 1);
    return url;
}

void TestQSimpleUpdater::oneUpdaterPerExactAddress()
{
    const QString url = "https://update.pictomerande.example/update/update.json";
    // getUpdater creates an Updater on the first request and returns the same one afterwards. The
    // key is the exact string, so a change of case or an added slash yields a different updater.
    Updater *updater = m_registry->getUpdater(url);
    QCOMPARE(m_registry->getUpdater(url), updater);
    QCOMPARE(updater->getUrl(), url);
    QVERIFY(m_registry->getUpdater(url.toUpper()) != updater);
    QVERIFY(m_registry->getUpdater(url + "/") != updater);
    QVERIFY(m_registry->getUpdater(url + "/") != m_registry->getUpdater(url.toUpper()));
}

void TestQSimpleUpdater::unknownAddressGetsDefaults()
{
    const QString url = "https://never.example/feed.json";
    // Merely asking about an unknown address already yields defaults: notify on update on, notify
    // on finish off, and the application's version.
    QVERIFY(m_registry->getNotifyOnUpdate(url));
    QVERIFY(!m_registry->getNotifyOnFinish(url));
    QCOMPARE(m_registry->getUpdater(url)->getUrl(), url);
    QCOMPARE(m_registry->getModuleVersion(url), QString("1.3.0.80"));
}

void TestQSimpleUpdater::forwardsEverySetting()
{
    const QString url = "https://settings.example/feed.json";
    m_registry->setModuleName(url, "Module");
    m_registry->setModuleChannel(url, 7);
    m_registry->setNotifyOnUpdate(url, false);
    m_registry->setNotifyOnFinish(url, true);
    m_registry->setPlatformKey(url, "windows");
    m_registry->setModuleVersion(url, "2.0");
    m_registry->setDownloaderEnabled(url, false);
    m_registry->setUserAgentString(url, "Agent/1");
    m_registry->setUseCustomAppcast(url, true);
    m_registry->setUseCustomInstallProcedures(url, true);
    m_registry->setMandatoryUpdate(url, true);
    m_registry->setDownloadDir(url, "/tmp/packages");

    // Channel and mandatory flag are read from the Updater itself. The result fields stay empty
    // because no check has run for this address.
    const Updater *updater = m_registry->getUpdater(url);
    QCOMPARE(m_registry->getModuleName(url), QString("Module"));
    QCOMPARE(updater->getChannel(), 7);
    QVERIFY(!m_registry->getNotifyOnUpdate(url));
    QVERIFY(m_registry->getNotifyOnFinish(url));
    QCOMPARE(m_registry->getPlatformKey(url), QString("windows"));
    QCOMPARE(m_registry->getModuleVersion(url), QString("2.0"));
    QVERIFY(!m_registry->getDownloaderEnabled(url));
    QCOMPARE(m_registry->getUserAgentString(url), QString("Agent/1"));
    QVERIFY(m_registry->getUseCustomAppcast(url));
    QVERIFY(m_registry->getUseCustomInstallProcedures(url));
    QVERIFY(updater->getMandatoryUpdate());
    QVERIFY(!m_registry->getUpdateAvailable(url));
    QVERIFY(m_registry->getOpenUrl(url).isEmpty());
    QVERIFY(m_registry->getDownloadUrl(url).isEmpty());
    QVERIFY(m_registry->getLatestVersion(url).isEmpty());
}

void TestQSimpleUpdater::setterBeforeCheckAffectsIt()
{
    // The feed offers 1.4 while the module version is raised to 1.5, so the check must find no
    // update. Latest version and changelog are still stored from the matching entry. Notify on
    // update is off so no message box holds up the check.
    const QString url = feedAddress("/setter.json", feedOffering("1.4"));
    m_registry->setNotifyOnUpdate(url, false);
    m_registry->setModuleVersion(url, "1.5");
    QSignalSpy finished(m_registry, &QSimpleUpdater::checkingFinished);
    m_registry->checkForUpdates(url);
    QVERIFY(finished.wait(timeout));
    QCOMPARE(finished.first().first().toString(), url);
    QCOMPARE(m_registry->getLatestVersion(url), QString("1.4"));
    QCOMPARE(m_registry->getChangelog(url), QString("Changes of 1.4"));
    QVERIFY(!m_registry->getUpdateAvailable(url));
}

void TestQSimpleUpdater::twoFeedsReportTheirOwnAddress()
{
    const QString first = feedAddress("/first.json", feedOffering("1.4"));
    const QString second = feedAddress("/second.json", feedOffering("1.0"));
    m_registry->setNotifyOnUpdate(first, false);
    QSignalSpy finished(m_registry, &QSimpleUpdater::checkingFinished);
    // Both checks run at once, so their completion order is not fixed and the reported addresses
    // are compared as a set. Only the first feed offers something newer than 1.3.0.80. The second,
    // offering 1.0, raises no box because notify on finish stays off.
    m_registry->checkForUpdates(first);
    m_registry->checkForUpdates(second);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, timeout);
    const QStringList reported
        = { finished.at(0).first().toString(), finished.at(1).first().toString() };
    QCOMPARE(QSet<QString>(reported.begin(), reported.end()), QSet<QString>({ first, second }));
    QVERIFY(m_registry->getUpdateAvailable(first));
    QVERIFY(!m_registry->getUpdateAvailable(second));
}

void TestQSimpleUpdater::reEmitsAppcastAndDownload()
{
    QTemporaryDir folder;
    const QByteArray package = "package bytes";
    // The entry names a package on the same server plus its SHA-256 digest, which must match the
    // served bytes for the package to be stored.
    const QString details
        = QString(R"(,"download-url":"%1","sha256":"%2")")
              .arg(m_server.url("/dl/setup.run").toString(),
                   QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    m_server.setResponse("/dl/setup.run", { 200, package, {}, true, -1 });
    const QString url = feedAddress("/download.json", feedOffering("1.4", details));
    // With custom install procedures, storing the package emits downloadFinished with the stored
    // path and no further box follows. So the Yes to the update prompt is the only answer used.
    m_registry->setUseCustomInstallProcedures(url, true);
    m_registry->setDownloadDir(url, folder.path());
    QSignalSpy stored(m_registry, &QSimpleUpdater::downloadFinished);
    MessageBoxAnswerer boxes;
    boxes.answer(QMessageBox::Yes);
    m_registry->checkForUpdates(url);
    QVERIFY(stored.wait(timeout));
    QCOMPARE(stored.first(), (QVariantList { url, folder.path() + "/setup.run" }));

    // Custom appcast makes the next check hand out the raw feed body through appcastDownloaded
    // instead of parsing it. No second prompt appears, so the box count stays at one across both
    // checks.
    m_registry->setUseCustomAppcast(url, true);
    QSignalSpy appcast(m_registry, &QSimpleUpdater::appcastDownloaded);
    m_registry->checkForUpdates(url);
    QVERIFY(appcast.wait(timeout));
    QCOMPARE(appcast.first(), (QVariantList { url, feedOffering("1.4", details) }));
    QCOMPARE(boxes.seen().size(), 1);
}

KR_TEST_MAIN(TestQSimpleUpdater)
#include "tst_qsimpleupdater.moc"
