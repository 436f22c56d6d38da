/*
 * Tests Downloader against a LocalHttpServer on 127.0.0.1. A MessageBoxAnswerer answers every box
 * the window runs, and a quit handler only counts quits in m_quits. init gives each test function
 * a fresh server, answerer and temporary folder, and cleanup drops them again. A test sets the
 * package folder, name and digest, usually through prepare, and starts a download from a local
 * URL. It then waits for downloadFinished or for a seen box and checks the stored file, the
 * ".part" file, the labels, the boxes and the quits.
 */
#include "krtestmain.h"

#include "krtestfiles.h"
#include "krtestlanguages.h"

#include "downloader.h"
#include "localhttpserver.h"
#include "messageboxanswerer.h"
#include "updateplatform.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>

#include <limits>
#include <memory>

namespace {
// Upper bound for every wait on a signal or a QTRY condition, in milliseconds.
const int timeout = 10000;
// Text of the error box that each refused or failed transfer in these tests shows.
const QString transferError = "Cannot execute downloaded package!";

// Deterministic content, the alphabet repeated: 28 bytes give "abcdefghijklmnopqrstuvwxyzab". The
// same size always gives the same bytes, so the digest the test hands over matches what the server
// sends.
QByteArray packageBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}

// Lower-case hex, as toHex gives it; one digest row also checks that upper case is accepted.
QString sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// An empty array when the file cannot be opened, so a missing package fails the comparison instead
// of stopping the test.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString labelText(const Downloader &downloader, const char *name)
{
    return downloader.findChild<QLabel *>(name)->text();
}

// The first label narrower than its text, or an empty string.
QString clippedLabel(const Downloader &downloader)
{
    const QList<QLabel *> labels = downloader.findChildren<QLabel *>();
    // A label is cut off when its width is less than its size hint's width; callers poll this with
    // QTRY_COMPARE.
    for (const QLabel *label : labels) {
        if (label->width() < label->sizeHint().width())
            return label->objectName() + ": " + label->text();
    }
    return {};
}

QPushButton *button(const Downloader &downloader, const char *name)
{
    return downloader.findChild<QPushButton *>(name);
}
} // namespace

class TestDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsAsAnIdleWindowWithoutCloseButton();
    void sizeTexts_data();
    void sizeTexts();
    void timeTexts_data();
    void timeTexts();
    void storesAVerifiedPackageAndOffersIt_data();
    void storesAVerifiedPackageAndOffersIt();
    void unknownSizeShowsBusyBarUntilComplete();
    void followsRedirects_data();
    void followsRedirects();
    void refusedRedirectsFail_data();
    void refusedRedirectsFail();
    void refusesAnUnsafePackageAddress_data();
    void refusesAnUnsafePackageAddress();
    void failedTransferShowsError_data();
    void failedTransferShowsError();
    void digestDecidesWhetherThePackageIsStored_data();
    void digestDecidesWhetherThePackageIsStored();
    void earlierFileOfThePackageNameIsReplacedOnlyWhenVerified_data();
    void earlierFileOfThePackageNameIsReplacedOnlyWhenVerified();
    void labelsHoldTheirTranslatedTexts_data();
    void labelsHoldTheirTranslatedTexts();
    void stopAsksBeforeCancelling_data();
    void stopAsksBeforeCancelling();
    void transferEndingDuringStopQuestionIsKept();
    void startsTheVerifiedPackage();

private:
    // Points the downloader at m_dir and the given file name, with the SHA-256 of the given bytes
    // as the expected digest; those bytes need not be what the server sends.
    void prepare(Downloader &downloader, const QString &fileName, const QByteArray &package);
    QString packagePath(const QString &fileName) const { return m_dir + "/" + fileName; }

    // Held by pointer so that init and cleanup can give each test function its own server,
    // answerer and folder.
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_dir;
    // Counts calls to the quit handler set in initTestCase; init resets it.
    int m_quits = 0;
};

void TestDownloader::initTestCase()
{
    // Quitting only counts, so a mandatory update that quits leaves the test process running.
    UpdatePlatform::setQuitHandler([this] { ++m_quits; });
}

void TestDownloader::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Spaces in the folder: the package path must survive them everywhere.
    m_dir = m_temp->path() + "/pkg dir";
    m_quits = 0;
}

void TestDownloader::cleanup()
{
    // Reverse order of creation in init: the answerer goes first, the temporary folder last.
    m_boxes.reset();
    m_server.reset();
    m_temp.reset();
}

void TestDownloader::prepare(Downloader &downloader, const QString &fileName,
                             const QByteArray &package)
{
    downloader.setDownloadDir(m_dir);
    downloader.setFileName(fileName);
    downloader.setPackageSha256(sha256Hex(package));
}

void TestDownloader::startsAsAnIdleWindowWithoutCloseButton()
{
    Downloader downloader;
    QVERIFY(!downloader.isVisible());
    QCOMPARE(downloader.windowTitle(), QString("Updater"));
    QCOMPARE(downloader.windowModality(), Qt::ApplicationModal);
    // With CustomizeWindowHint only the named hints apply, and WindowCloseButtonHint is not among
    // them.
    QCOMPARE(downloader.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Equal minimum and maximum sizes make the window fixed-size.
    QCOMPARE(downloader.minimumSize(), downloader.maximumSize());
    QVERIFY(!downloader.findChild<QLabel *>("updater_icon")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!button(downloader, "openButton")->isEnabled());
    QVERIFY(button(downloader, "openButton")->isHidden());
    QCOMPARE(button(downloader, "stopButton")->text(), QString("Stop"));
    QCOMPARE(labelText(downloader, "downloadLabel"), QString("Downloading updates"));
    QCOMPARE(labelText(downloader, "timeLabel"), QString("Time remaining: 0 minutes"));
    // The application points it at its own folder; until then packages go to Downloads.
    QCOMPARE(downloader.getDownloadDir(), QDir::homePath() + "/Downloads");
    downloader.setDownloadDir(m_dir);
    QCOMPARE(downloader.getDownloadDir(), m_dir);
}

void TestDownloader::sizeTexts_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 bytes";
    QTest::newRow("1023") << qint64(1023) << "1023 bytes";
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    // Units are cut off, not rounded: 1048575 bytes are 1023.999 KB, shown as 1023 KB, and
    // 13526630 bytes, about 12.9 MB, are shown as 12 MB.
    QTest::newRow("1048575") << qint64(1048575) << "1023 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1 MB";
    QTest::newRow("12.9 MB cut off") << qint64(13526630) << "12 MB";
}

void TestDownloader::sizeTexts()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(Downloader::sizeText(bytes), text);
}

void TestDownloader::timeTexts_data()
{
    QTest::addColumn<float>("seconds");
    QTest::addColumn<QString>("text");
    // 45.4 s shows 45 seconds and 0 s still shows 1 second. 60 s still shows seconds, while
    // minutes are rounded: 89 s is 1.48 minutes, shown as 1 minute, and 91 s is 1.52, shown as 2.
    QTest::newRow("45.4 s") << 45.4f << "45 seconds";
    QTest::newRow("1.2 s") << 1.2f << "1 second";
    QTest::newRow("0 s") << 0.0f << "1 second";
    QTest::newRow("60 s") << 60.0f << "60 seconds";
    QTest::newRow("89 s") << 89.0f << "1 minute";
    QTest::newRow("91 s") << 91.0f << "2 minutes";
    // 7200 s still shows 120 minutes, and one second more switches to hours. An infinite time
    // (nothing received yet) and one too large for an hour count read "unknown", and NaN gives an
    // empty text.
    QTest::newRow("7200 s") << 7200.0f << "120 minutes";
    QTest::newRow("7201 s") << 7201.0f << "about 2 hours";
    QTest::newRow("nothing received") << std::numeric_limits<float>::infinity() << "unknown";
    QTest::newRow("beyond any hour count") << 1e30f << "unknown";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "";
}

void TestDownloader::timeTexts()
{
    QFETCH(float, seconds);
    QFETCH(QString, text);
    QCOMPARE(Downloader::timeText(seconds), text);
}

void TestDownloader::storesAVerifiedPackageAndOffersIt_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("offer");
    QTest::newRow("optional") << false
                              << "In order to install the update, you may need to quit the "
                                 "application.";
    QTest::newRow("mandatory") << true
                               << "In order to install the update, you may need to quit the "
                                  "application. This is a mandatory update, exiting now will "
                                  "close the application";
}

void TestDownloader::storesAVerifiedPackageAndOffersIt()
{
    QFETCH(bool, mandatory);
    QFETCH(QString, offer);
    const QByteArray package = packageBytes(1023);
    // Fields in order: status, body, extra headers, whether Content-Length is sent, and holdAfter;
    // -1 sends the whole body at once.
    m_server->setResponse("/dl/setup.bin", { 200, package, {}, true, -1 });
    Downloader downloader;
    prepare(downloader, "setup.bin", package);
    downloader.setUrlId("feed id");
    downloader.setUserAgentString("Pictomerande/1.3.0.80");
    downloader.setMandatoryUpdate(mandatory);
    QString labelWhenStored;
    // Reads the label at the moment downloadFinished is emitted; after the offer is declined the
    // same label reads "Download complete!".
    connect(&downloader, &Downloader::downloadFinished, this,
            [&] { labelWhenStored = labelText(downloader, "downloadLabel"); });
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);
    // Cancel declines the install offer that follows a stored package.
    m_boxes->answer(QMessageBox::Cancel);

    downloader.startDownload(m_server->url("/dl/setup.bin"));
    QVERIFY(downloader.isVisible());
    // Right after the start nothing has arrived, so no remaining time can be worked out.
    QCOMPARE(labelText(downloader, "timeLabel"), QString("Time remaining: unknown"));
    QVERIFY(stored.wait(timeout));

    // downloadFinished carries the id set with setUrlId and the full path of the stored package.
    QCOMPARE(stored.first(), (QVariantList { "feed id", packagePath("setup.bin") }));
    QCOMPARE(labelWhenStored, QString("Downloading updates (1023 bytes of 1023 bytes)"));
    QCOMPARE(fileContent(packagePath("setup.bin")), package);
    // Data first goes to a ".part" file beside the package, and that file must be gone once the
    // package is stored.
    QVERIFY(!QFile::exists(packagePath("setup.bin.part")));
    QCOMPARE(m_server->lastHeader("User-Agent"), QByteArray("Pictomerande/1.3.0.80"));

    QCOMPARE(m_boxes->seen().size(), 1);
    const SeenBox question = m_boxes->seen().first();
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(question.text, "<h3>" + offer + "</h3>");
    QCOMPARE(question.informativeText, QString("Click \"OK\" to begin installing the update"));
    // Even a declined offer quits when the update is mandatory.
    QCOMPARE(m_quits, mandatory ? 1 : 0);
    if (mandatory)
        return;

    // Declined: the window stays, Open offers the package again and Close hides the window.
    QVERIFY(downloader.isVisible());
    QVERIFY(button(downloader, "openButton")->isVisible());
    QVERIFY(button(downloader, "openButton")->isEnabled());
    QCOMPARE(labelText(downloader, "downloadLabel"), QString("Download complete!"));
    QCOMPARE(labelText(downloader, "timeLabel"),
             QString("Click the \"Open\" button to apply the update"));
    QCOMPARE(button(downloader, "stopButton")->text(), QString("Close"));
    button(downloader, "stopButton")->click();
    QVERIFY(!downloader.isVisible());
    QCOMPARE(m_boxes->seen().size(), 1);
}

void TestDownloader::unknownSizeShowsBusyBarUntilComplete()
{
    const QByteArray package = packageBytes(3000);
    // No Content-Length and only 1000 of 3000 bytes before the hold: the size stays unknown while
    // the transfer waits.
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, false, 1000 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);

    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    auto *bar = downloader.findChild<QProgressBar *>("progressBar");
    // A progress bar whose maximum is 0 shows a busy indicator instead of a percentage.
    QTRY_COMPARE_WITH_TIMEOUT(bar->maximum(), 0, timeout);
    QCOMPARE(labelText(downloader, "downloadLabel"), QString("Downloading Updates..."));
    QCOMPARE(labelText(downloader, "timeLabel"), QString("Time Remaining: Unknown"));
    // Even with 1000 bytes received, no ".part" file exists yet in this state.
    QVERIFY(!QFile::exists(packagePath("pkg.bin.part")));

    // The remaining 2000 bytes follow and the connection closes, which is how the client learns
    // that the body ended.
    m_server->releaseHeld();
    QVERIFY(stored.wait(timeout));
    QCOMPARE(fileContent(packagePath("pkg.bin")), package);
    QVERIFY(!QFile::exists(packagePath("pkg.bin.part")));
}

void TestDownloader::followsRedirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("location");
    // Location forms: an absolute path, a full URL whose PORT is replaced with the server's port,
    // and relative names resolved against /dl/start, each leading to /dl/pkg.bin. The case of the
    // header name varies too.
    QTest::newRow("302 absolute path") << 302 << QByteArray("Location") << "/dl/pkg.bin";
    QTest::newRow("302 lower-case header")
        << 302 << QByteArray("location") << "http://127.0.0.1:PORT/dl/pkg.bin";
    QTest::newRow("307 relative") << 307 << QByteArray("Location") << "pkg.bin";
    QTest::newRow("301 upper-case header") << 301 << QByteArray("LOCATION") << "pkg.bin";
}

void TestDownloader::followsRedirects()
{
    QFETCH(int, status);
    QFETCH(QByteArray, header);
    QFETCH(QString, location);
    const QByteArray package = packageBytes(2000);
    const QByteArray target
        = location.replace("PORT", QString::number(m_server->url("/").port())).toUtf8();
    m_server->setResponse("/dl/start", { status, "moved", { { header, target } }, true, -1 });
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, -1 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);

    downloader.startDownload(m_server->url("/dl/start"));
    QVERIFY(stored.wait(timeout));
    // Exactly one request for the redirect and one for its target.
    QCOMPARE(m_server->requestedPaths(), QStringList({ "/dl/start", "/dl/pkg.bin" }));
    QCOMPARE(fileContent(packagePath("pkg.bin")), package);
    // With custom install procedures a stored package brings no box, so any seen box would be an
    // error box.
    QVERIFY(m_boxes->seen().isEmpty());
}

void TestDownloader::refusedRedirectsFail_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("requests");
    // The loop answers every request with a redirect to itself: six requests, the first and five
    // followed redirects, before the downloader gives up. The other rows are refused at the first
    // redirect, so the server sees one request.
    QTest::newRow("endless loop") << "/dl/loop" << 6;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/dl/pkg.bin" << 1;
    QTest::newRow("plain http to a remote host")
        << "http://update.pictomerande.example/pkg.bin" << 1;
}

void TestDownloader::refusedRedirectsFail()
{
    QFETCH(QString, location);
    QFETCH(int, requests);
    // Only /dl/loop is served; the refused rows never reach their Location.
    m_server->setResponse("/dl/loop", { 302, {}, { { "Location", location.toUtf8() } }, true, -1 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", "package");

    downloader.startDownload(m_server->url("/dl/loop"));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen().size(), 1, timeout);
    const SeenBox error = m_boxes->seen().first();
    QCOMPARE(error.title, QString("Error"));
    QCOMPARE(error.text, transferError);
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    QCOMPARE(m_server->requestedPaths().size(), requests);
    QVERIFY(!QFile::exists(packagePath("pkg.bin")));
}

void TestDownloader::refusesAnUnsafePackageAddress_data()
{
    QTest::addColumn<bool>("replacesRunningTransfer");
    QTest::newRow("nothing running") << false;
    QTest::newRow("replacing a running transfer") << true;
}

void TestDownloader::refusesAnUnsafePackageAddress()
{
    QFETCH(bool, replacesRunningTransfer);
    const QByteArray package = packageBytes(4000);
    // 1500 of 4000 bytes, then held, so the first transfer is still running when the new offer
    // comes.
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, 1500 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);
    if (replacesRunningTransfer) {
        downloader.startDownload(m_server->url("/dl/pkg.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->openHeldConnections(), 1, timeout);
    }

    // A later offer names another package at a refused address.
    prepare(downloader, "new.bin", "new package");
    downloader.startDownload(QUrl("http://update.pictomerande.example/new.bin"));
    // No QTRY for the box: the refused address shows its error box within startDownload, and the
    // answerer's timer answers it while the modal box waits.
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_boxes->seen().first().text, transferError);
    QVERIFY(!downloader.isVisible());
    // The earlier transfer ends too: its client closes the held connection.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openHeldConnections(), 0, timeout);
    QVERIFY(stored.isEmpty());
    QVERIFY(!QFile::exists(packagePath("new.bin.part")));
}

void TestDownloader::failedTransferShowsError_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::newRow("optional") << false;
    QTest::newRow("mandatory quits") << true;
}

void TestDownloader::failedTransferShowsError()
{
    QFETCH(bool, mandatory);
    Downloader downloader;
    prepare(downloader, "pkg.bin", "package");
    downloader.setMandatoryUpdate(mandatory);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);

    // No response is set for this path, so the server answers 404.
    downloader.startDownload(m_server->url("/dl/missing.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen().size(), 1, timeout);
    QCOMPARE(m_boxes->seen().first().title, QString("Error"));
    QCOMPARE(m_boxes->seen().first().text, transferError);
    // A mandatory update quits when its transfer fails.
    QCOMPARE(m_quits, mandatory ? 1 : 0);
    QVERIFY(stored.isEmpty());
    QVERIFY(!QFile::exists(packagePath("pkg.bin")));

    // The failed window stays until Stop, which asks nothing.
    QVERIFY(downloader.isVisible());
    button(downloader, "stopButton")->click();
    QVERIFY(!downloader.isVisible());
    QCOMPARE(m_boxes->seen().size(), 1);
}

void TestDownloader::digestDecidesWhetherThePackageIsStored_data()
{
    const QByteArray package = packageBytes(1500);
    QTest::addColumn<QString>("digest");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("stored");
    QTest::newRow("matching") << sha256Hex(package) << false << true;
    // Upper-case hex still matches; a digest of other bytes, or none at all, means no package is
    // stored.
    QTest::newRow("matching, upper case") << sha256Hex(package).toUpper() << false << true;
    QTest::newRow("matching, mandatory") << sha256Hex(package) << true << true;
    QTest::newRow("wrong") << sha256Hex("another package") << false << false;
    QTest::newRow("wrong, mandatory quits") << sha256Hex("another package") << true << false;
    QTest::newRow("missing") << QString() << false << false;
}

void TestDownloader::digestDecidesWhetherThePackageIsStored()
{
    QFETCH(QString, digest);
    QFETCH(bool, mandatory);
    QFETCH(bool, stored);
    const QByteArray package = packageBytes(1500);
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, -1 });
    Downloader downloader;
    downloader.setDownloadDir(m_dir);
    downloader.setFileName("pkg.bin");
    // Set directly rather than through prepare, so that the digest can be wrong or empty.
    downloader.setPackageSha256(digest);
    downloader.setMandatoryUpdate(mandatory);
    // Custom install procedures: a stored package is only announced, never offered.
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy finished(&downloader, &Downloader::downloadFinished);

    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    if (stored) {
        QVERIFY(finished.wait(timeout));
        QCOMPARE(fileContent(packagePath("pkg.bin")), package);
        QVERIFY(m_boxes->seen().isEmpty());
        // The window is hidden again once the package is stored.
        QVERIFY(!downloader.isVisible());
        QCOMPARE(m_quits, 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen().size(), 1, timeout);
    QCOMPARE(m_boxes->seen().first().text, transferError);
    QCOMPARE(m_quits, mandatory ? 1 : 0);
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFile::exists(packagePath("pkg.bin")));
    // A rejected download leaves neither the package nor its ".part" file.
    QVERIFY(!QFile::exists(packagePath("pkg.bin.part")));
}

void TestDownloader::earlierFileOfThePackageNameIsReplacedOnlyWhenVerified_data()
{
    QTest::addColumn<bool>("verified");
    QTest::newRow("wrong digest") << false;
    QTest::newRow("right digest") << true;
}

void TestDownloader::earlierFileOfThePackageNameIsReplacedOnlyWhenVerified()
{
    QFETCH(bool, verified);
    const QByteArray earlier = "earlier file";
    const QByteArray package = packageBytes(1500);
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, -1 });
    // The folder must exist before the earlier file is written into it.
    QVERIFY(QDir().mkpath(m_dir));
    krtest::writeFile(packagePath("pkg.bin"), earlier);
    Downloader downloader;
    prepare(downloader, "pkg.bin", verified ? package : "another package");
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);

    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    // Waits for either outcome: the stored signal for a right digest, the error box for a wrong
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(!stored.isEmpty() || !m_boxes->seen().isEmpty(), timeout);
    QCOMPARE(stored.size(), verified ? 1 : 0);
    // A wrong digest leaves the earlier file as it was.
    QCOMPARE(fileContent(packagePath("pkg.bin")), verified ? package : earlier);
    QVERIFY(!QFile::exists(packagePath("pkg.bin.part")));
}

void TestDownloader::labelsHoldTheirTranslatedTexts_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : krtest::languageCodes())
        QTest::newRow(qPrintable(language)) << language;
}

// Every state of a transfer, each with its widest texts: no label may cut its text off.
void TestDownloader::labelsHoldTheirTranslatedTexts()
{
    QFETCH(QString, language);
    QTranslator translator;
    // Each language's translation is loaded from the resources; a code without a loadable file
    // fails here.
    QVERIFY(translator.load(":/update/update_" + language));
    QCoreApplication::installTranslator(&translator);
    // Removes the translator however the test function ends, including an early return from a
    // failed check.
    const auto uninstall
        = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    const QByteArray package = packageBytes(3000);
    // Unknown size, 1000 bytes and then a hold: the busy state with its texts.
    m_server->setResponse("/dl/unknown-size", { 200, package, {}, false, 1000 });
    // A terabyte announced, 1023 bytes sent: the widest amounts the label shows.
    m_server->setResponse("/dl/huge",
                          { 200, package, { { "Content-Length", "1099511627776" } }, false, 1023 });
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, -1 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);

    downloader.startDownload(m_server->url("/dl/unknown-size"));
    QTRY_COMPARE_WITH_TIMEOUT(downloader.findChild<QProgressBar *>()->maximum(), 0, timeout);
    QTRY_COMPARE(clippedLabel(downloader), QString());

    // A second startDownload while the first transfer is still held; the wait ends when its 1023
    // bytes reach the ".part" file.
    downloader.startDownload(m_server->url("/dl/huge"));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(packagePath("pkg.bin.part")).size(), qint64(1023), timeout);
    QTRY_COMPARE(clippedLabel(downloader), QString());

    // While the install question is open, and after it was declined.
    QString clippedWhileAsking = "not asked";
    int looks = 0;
    // Runs on each poll while the install question is open. It records any clipped label and lets
    // the answer through once none is clipped, or after 51 polls with a clipped label, about half
    // a second at 10 ms each. A clipped label then fails the comparison below instead of holding
    // the box open.
    m_boxes->answer(QMessageBox::Cancel, [&] {
        clippedWhileAsking = clippedLabel(downloader);
        return clippedWhileAsking.isEmpty() || ++looks > 50;
    });
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);
    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    QVERIFY(stored.wait(timeout));
    QCOMPARE(clippedWhileAsking, QString());
    QVERIFY(button(downloader, "openButton")->isVisible());
    QTRY_COMPARE(clippedLabel(downloader), QString());
    // The fixed size holds in every language.
    QCOMPARE(downloader.minimumSize(), downloader.maximumSize());
}

void TestDownloader::stopAsksBeforeCancelling_data()
{
    // The StandardButton is stored as int for the data column and cast back where it is queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("mandatory");
    QTest::newRow("No continues") << int(QMessageBox::No) << false;
    QTest::newRow("Yes keeps the partial file") << int(QMessageBox::Yes) << false;
    QTest::newRow("Yes on a mandatory update quits") << int(QMessageBox::Yes) << true;
}

void TestDownloader::stopAsksBeforeCancelling()
{
    QFETCH(int, answer);
    QFETCH(bool, mandatory);
    const QByteArray package = packageBytes(4000);
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, 1500 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);
    downloader.setUseCustomInstallProcedures(true);
    downloader.setMandatoryUpdate(mandatory);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);

    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    // The 1500 bytes sent before the hold have reached the ".part" file.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(packagePath("pkg.bin.part")).size(), qint64(1500), timeout);
    m_boxes->answer(QMessageBox::StandardButton(answer));
    // The cancel question runs modally inside click, and the queued answer closes it before click
    // returns.
    button(downloader, "stopButton")->click();

    QCOMPARE(m_boxes->seen().size(), 1);
    const SeenBox question = m_boxes->seen().first();
    QCOMPARE(question.title, QString("Updater"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.text,
             mandatory ? QString("Are you sure you want to cancel the download? This is a "
                                 "mandatory update, exiting now will close the application")
                       : QString("Are you sure you want to cancel the download?"));

    if (answer == QMessageBox::No) {
        QVERIFY(downloader.isVisible());
        m_server->releaseHeld();
        // No: the transfer goes on and completes once the rest is released.
        QVERIFY(stored.wait(timeout));
        QCOMPARE(fileContent(packagePath("pkg.bin")), package);
        QCOMPARE(m_quits, 0);
        return;
    }
    QVERIFY(!downloader.isVisible());
    // Lets events queued by the cancellation run before the partial file is read.
    QCoreApplication::processEvents();
    // Yes keeps what arrived: the ".part" file holds exactly the first 1500 bytes.
    QCOMPARE(fileContent(packagePath("pkg.bin.part")), package.left(1500));
    QVERIFY(stored.isEmpty());
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_quits, mandatory ? 1 : 0);
}

void TestDownloader::transferEndingDuringStopQuestionIsKept()
{
    const QByteArray package = packageBytes(4000);
    m_server->setResponse("/dl/pkg.bin", { 200, package, {}, true, 1500 });
    Downloader downloader;
    prepare(downloader, "pkg.bin", package);
    downloader.setUseCustomInstallProcedures(true);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);
    downloader.startDownload(m_server->url("/dl/pkg.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(packagePath("pkg.bin.part")).size(), qint64(1500), timeout);

    // The rest arrives while "cancel?" is open; Yes comes only once the package is stored.
    bool released = false;
    // On its first run the condition releases the rest of the package; it holds Yes back until
    // downloadFinished has been emitted.
    m_boxes->answer(QMessageBox::Yes, [&] {
        if (!released)
            m_server->releaseHeld();
        released = true;
        return !stored.isEmpty();
    });
    button(downloader, "stopButton")->click();

    // The completed transfer is stored once, and the later Yes cancels nothing.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(fileContent(packagePath("pkg.bin")), package);
    QVERIFY(!downloader.isVisible());
    QCOMPARE(m_boxes->seen().size(), 1);
}

void TestDownloader::startsTheVerifiedPackage()
{
    const QString marker = m_temp->path() + "/started marker";
    // A shell script that writes a marker file; the marker path is quoted because it contains a
    // space.
    const QByteArray script = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
    m_server->setResponse("/dl/install.sh", { 200, script, {}, true, -1 });
    Downloader downloader;
    prepare(downloader, "install.sh", script);
    QSignalSpy stored(&downloader, &Downloader::downloadFinished);
    // Cancel declines the first offer, so the script does not run yet.
    m_boxes->answer(QMessageBox::Cancel);

    downloader.startDownload(m_server->url("/dl/install.sh"));
    QVERIFY(stored.wait(timeout));
    QVERIFY(!QFile::exists(marker));

    // Declined at first; Open offers it again.
    m_boxes->answer(QMessageBox::Ok);
    // Open repeats the offer; Ok accepts it, which starts the package and quits.
    button(downloader, "openButton")->click();
    QCOMPARE(m_boxes->seen().size(), 2);
    QCOMPARE(m_quits, 1);
    QVERIFY(!downloader.isVisible());
    // The stored package is executable for its owner.
    QVERIFY(QFileInfo(packagePath("install.sh")).permissions() & QFile::ExeOwner);
    // The marker may appear only after the click returns, so the check polls.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), timeout);
}

KR_TEST_MAIN(TestDownloader)
#include "tst_downloader.moc"
