/*
 * Checks UpdatePlatform's three services: the platform key that selects a feed section, opening
 * addresses in the browser, and quitting. BrowserSpy records what would have been opened, so the
 * tests can see that only http and https pages get through.
 */
#include "krtestmain.h"

#include "browserspy.h"
#include "updateplatform.h"

class TestUpdatePlatform : public QObject
{
    Q_OBJECT

private slots:
    void platformKeyNamesThisPlatform();
    void opensOnlyWebPages_data();
    void opensOnlyWebPages();
    void quitGoesThroughTheHandler();
};

void TestUpdatePlatform::platformKeyNamesThisPlatform()
{
#ifdef Q_OS_WIN
    QCOMPARE(UpdatePlatform::defaultPlatformKey(), QString("windows"));
#else
    QCOMPARE(UpdatePlatform::defaultPlatformKey(), QString("linux"));
#endif
}

void TestUpdatePlatform::opensOnlyWebPages_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.pictomerande.example/news" << true;
    QTest::newRow("http") << "http://www.pictomerande.example/news" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://www.pictomerande.example/setup.exe" << false;
    QTest::newRow("no scheme") << "www.pictomerande.example" << false;
}

void TestUpdatePlatform::opensOnlyWebPages()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    BrowserSpy browser;
    // A refused address returns false and never reaches the browser.
    QCOMPARE(UpdatePlatform::openInBrowser(QUrl(url)), opened);
    QCOMPARE(browser.openedUrls, opened ? QList<QUrl> { QUrl(url) } : QList<QUrl>());
}

void TestUpdatePlatform::quitGoesThroughTheHandler()
{
    int quits = 0;
    UpdatePlatform::setQuitHandler([&quits] { ++quits; });
    UpdatePlatform::quitApplication();
    QCOMPARE(quits, 1);
    // Replaces the handler with a no-op because the lambda above captures a local by reference,
    // which would dangle once this test returns.
    UpdatePlatform::setQuitHandler([] {});
}

KR_TEST_MAIN(TestUpdatePlatform)
#include "tst_updateplatform.moc"
