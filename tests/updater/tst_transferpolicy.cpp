/*
 * Table-driven checks of TransferPolicy's static rules for the updater's network and file
 * handling. isAllowed accepts https with a host, and plain http only to loopback hosts.
 * redirectTarget resolves a Location against the answering address and returns an empty QUrl when
 * the hop is refused. packageFileName takes the decoded last path segment of a download address,
 * and safeFileName keeps a plain name. Whenever a name is unusable, both fall back to
 * QSU_Update.bin.
 */
#include "krtestmain.h"

#include "transferpolicy.h"

class TestTransferPolicy : public QObject
{
    Q_OBJECT

private slots:
    void allowsHttpsAndLoopbackHttpOnly_data();
    void allowsHttpsAndLoopbackHttpOnly();
    void redirectTargets_data();
    void redirectTargets();
    void packageFileNames_data();
    void packageFileNames();
    void unsafeNamesFallBack_data();
    void unsafeNamesFallBack();
};

void TestTransferPolicy::allowsHttpsAndLoopbackHttpOnly_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://update.pictomerande.example/update/update.json" << true;
    QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/feed" << true;
    QTest::newRow("http localhost") << "http://localhost/feed" << true;
    QTest::newRow("http ::1") << "http://[::1]:99/feed" << true;
    QTest::newRow("http remote host") << "http://update.pictomerande.example/feed" << false;
    QTest::newRow("ftp loopback") << "ftp://127.0.0.1/feed" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("https without host") << "https:///feed" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTransferPolicy::allowsHttpsAndLoopbackHttpOnly()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(TransferPolicy::isAllowed(QUrl(url)), allowed);
}

void TestTransferPolicy::redirectTargets_data()
{
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("hopsSoFar");
    QTest::addColumn<QString>("target");
    const QString answered = "https://a.example/dir/feed.json";
    // Relative locations resolve like links: other.json against /dir/feed.json replaces only the
    // last segment, while /x/feed.json replaces the whole path and keeps scheme and host.
    QTest::newRow("relative path")
        << answered << "other.json" << 0 << "https://a.example/dir/other.json";
    QTest::newRow("absolute path")
        << answered << "/x/feed.json" << 0 << "https://a.example/x/feed.json";
    // hopsSoFar counts redirects already followed. With four behind it, a redirect to another
    // https host is still followed; with five it is refused. An expected empty target means
    // refused.
    QTest::newRow("other https host")
        << answered << "https://b.example/f" << 4 << "https://b.example/f";
    QTest::newRow("fifth hop refused") << answered << "https://b.example/f" << 5 << "";
    // Leaving https for http, switching to another scheme or giving no Location all yield an empty
    // target. On a loopback http address a relative location keeps host and port: c against /a/b
    // gives /a/c.
    QTest::newRow("down to http") << answered << "http://a.example/feed.json" << 0 << "";
    QTest::newRow("other scheme") << answered << "ftp://a.example/feed.json" << 0 << "";
    QTest::newRow("no location") << answered << "" << 0 << "";
    QTest::newRow("loopback relative") << "http://127.0.0.1:5/a/b"
                                       << "c" << 1 << "http://127.0.0.1:5/a/c";
}

void TestTransferPolicy::redirectTargets()
{
    QFETCH(QString, answered);
    QFETCH(QString, location);
    QFETCH(int, hopsSoFar);
    QFETCH(QString, target);
    QCOMPARE(TransferPolicy::redirectTarget(QUrl(answered), QUrl(location), hopsSoFar),
             QUrl(target));
}

void TestTransferPolicy::packageFileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "https://h.example/dl/setup.exe"
                           << "setup.exe";
    // Query and fragment are ignored and percent escapes are decoded, so my%20setup.exe is stored
    // as my setup.exe.
    QTest::newRow("query and fragment") << "https://h.example/dl/setup.exe?v=2#top"
                                        << "setup.exe";
    QTest::newRow("encoded space") << "https://h.example/dl/my%20setup.exe"
                                   << "my setup.exe";
    // The fallback covers a segment that is empty or a dot entry, starts with a dot, or would
    // contain a slash, backslash or control character after percent-decoding. For example,
    // ..%2F..%2Fsetup.exe decodes to ../../setup.exe and is replaced whole rather than trimmed to
    // setup.exe.
    QTest::newRow("trailing slash") << "https://h.example/dl/"
                                    << "QSU_Update.bin";
    QTest::newRow("no path") << "https://h.example"
                             << "QSU_Update.bin";
    QTest::newRow("dot") << "https://h.example/dl/."
                         << "QSU_Update.bin";
    QTest::newRow("dot dot") << "https://h.example/dl/.."
                             << "QSU_Update.bin";
    QTest::newRow("hidden") << "https://h.example/dl/.profile"
                            << "QSU_Update.bin";
    QTest::newRow("encoded backslash") << "https://h.example/dl/..%5Cevil.exe"
                                       << "QSU_Update.bin";
    QTest::newRow("encoded slash") << "https://h.example/dl/..%2F..%2Fsetup.exe"
                                   << "QSU_Update.bin";
    // Decoding is UTF-8, so each two-byte escape pair becomes é and the decoded name is kept.
    QTest::newRow("encoded UTF-8")
        << "https://h.example/dl/%C3%A9t%C3%A9.run" << QString::fromUtf8("été.run");
    QTest::newRow("encoded newline") << "https://h.example/dl/a%0Ab.exe"
                                     << "QSU_Update.bin";
}

void TestTransferPolicy::packageFileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(TransferPolicy::packageFileName(QUrl(url)), name);
}

void TestTransferPolicy::unsafeNamesFallBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // The same rules apply to a name that is already decoded. Separators of either kind, absolute
    // paths, the empty string and control characters such as tab or DEL all give the fallback
    // name.
    QTest::newRow("kept") << "Pictomerande-1.3.1.run"
                          << "Pictomerande-1.3.1.run";
    QTest::newRow("empty") << ""
                           << "QSU_Update.bin";
    QTest::newRow("separator") << "../../.bashrc"
                               << "QSU_Update.bin";
    QTest::newRow("absolute") << "/usr/bin/x"
                              << "QSU_Update.bin";
    QTest::newRow("backslash") << "a\\b"
                               << "QSU_Update.bin";
    QTest::newRow("tab") << "a\tb"
                         << "QSU_Update.bin";
    QTest::newRow("delete character") << QString("a") + QChar(0x7f) << "QSU_Update.bin";
}

void TestTransferPolicy::unsafeNamesFallBack()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(TransferPolicy::safeFileName(name), safe);
}

KR_TEST_MAIN(TestTransferPolicy)
#include "tst_transferpolicy.moc"
