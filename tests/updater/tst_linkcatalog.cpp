/*
 * Checks that LinkCatalog builds its guide, FAQ and support addresses from the default QLocale's
 * language, and checks the language-to-section table behind them. Each data row sets a locale,
 * picks one of the three pages and expects siteBase() followed by a path. English locales get no
 * language section, several languages share or rename a section, and unlisted languages and the C
 * locale fall back to the ar section. cleanup restores en_US so no row's locale leaks into the
 * next.
 */
#include "krtestmain.h"

#include "linkcatalog.h"

class TestLinkCatalog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void addressFollowsTheLocaleLanguage_data();
    void addressFollowsTheLocaleLanguage();
    void languageTableHasFifteenSectionsInKeyOrder();
};

void TestLinkCatalog::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each page orders its segments differently: the guide is section, fixed segment, guide; the FAQ
// is section, faq, fixed segment; support is section, support. So de with faq gives de/faq/ and
// then the fixed segment, while en_GB with faq has no section prefix at all.
void TestLinkCatalog::addressFollowsTheLocaleLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("path");
    QTest::newRow("en_US guide, no section") << "en_US"
                                             << "guide"
                                             << "pictomerande/guide";
    QTest::newRow("en_GB faq, no section") << "en_GB"
                                           << "faq"
                                           << "faq/pictomerande";
    QTest::newRow("de faq") << "de"
                            << "faq"
                            << "de/faq/pictomerande";
    QTest::newRow("fr support") << "fr_FR"
                                << "support"
                                << "fr/support";
    // zh_TW and zh_CN both expect tw because the table is keyed by language alone. Bokmål expects
    // no, while nn, ru and C all expect the fallback ar.
    QTest::newRow("zh_TW guide") << "zh_TW"
                                 << "guide"
                                 << "tw/pictomerande/guide";
    QTest::newRow("zh_CN support") << "zh_CN"
                                   << "support"
                                   << "tw/support";
    QTest::newRow("nb guide") << "nb"
                              << "guide"
                              << "no/pictomerande/guide";
    QTest::newRow("nn falls back to ar") << "nn"
                                         << "faq"
                                         << "ar/faq/pictomerande";
    QTest::newRow("ru falls back to ar") << "ru"
                                         << "support"
                                         << "ar/support";
    QTest::newRow("C falls back to ar") << "C"
                                        << "guide"
                                        << "ar/pictomerande/guide";
}

void TestLinkCatalog::addressFollowsTheLocaleLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, page);
    QFETCH(QString, path);
    // Sets the process-wide default locale that the expected address follows; cleanup undoes it
    // after every row.
    QLocale::setDefault(QLocale(locale));
    const LinkCatalog *catalog = LinkCatalog::instance();
    const QString address = page == "guide" ? catalog->guideUrl()
        : page == "faq"                     ? catalog->faqUrl()
                                            : catalog->supportUrl();
    QCOMPARE(address, LinkCatalog::siteBase() + path);
}

void TestLinkCatalog::languageTableHasFifteenSectionsInKeyOrder()
{
    // QMap orders entries by the QLocale::Language value, so firstKey being Arabic means no listed
    // language has a lower enum value. Section codes are not always the language's own code, as
    // Danish to dk and Swedish to se show.
    const QMap<int, QString> codes = LinkCatalog::languageCodes();
    QCOMPARE(codes.size(), 15);
    QCOMPARE(codes.firstKey(), int(QLocale::Arabic));
    QCOMPARE(codes.value(QLocale::Chinese), QString("tw"));
    QCOMPARE(codes.value(QLocale::Danish), QString("dk"));
    QCOMPARE(codes.value(QLocale::Swedish), QString("se"));
    // The base must end in '/' because every expected address is siteBase() joined directly to a
    // path that has no leading slash.
    QVERIFY(LinkCatalog::siteBase().startsWith("https://"));
    QVERIFY(LinkCatalog::siteBase().endsWith('/'));
}

KR_TEST_MAIN(TestLinkCatalog)
#include "tst_linkcatalog.moc"
