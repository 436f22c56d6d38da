/*
 * Checks the start-up helpers: the catalogue suffix picked for each language, the installing of
 * the language and update catalogues for the default locale, that installing them leaves file-name
 * encoding alone, and the centring of the main window on the desktop. Each data function feeds
 * rows to the test function of the same name. After every test function, cleanup puts back an
 * American English default locale, so a locale set by one row does not carry into the next.
 */
#include "krtestmain.h"

#include "startup.h"

#include <QTextCodec>
#include <QTranslator>

namespace {

// A text of each catalogue whose translation differs from language to language.
const char languageContext[] = "MainWindow";
const char languageText[] = "IDS_MENU_ONLINE_HELP";
const char updateContext[] = "Updater";
const char updateText[] = "Would you like to download the update now?";

// Returns the catalogue's own translation of one text. A failed load returns a marker that names
// the path instead. No real translation equals that marker, so a missing catalogue fails the
// comparisons rather than passing unnoticed.
QString fromCatalogue(const QString &path, const char *context, const char *text)
{
    QTranslator catalogue;
    if (!catalogue.load(path))
        return QStringLiteral("(no catalogue %1)").arg(path);
    return catalogue.translate(context, text);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void catalogueSuffix_data();
    void catalogueSuffix();
    void installTranslators_data();
    void installTranslators();
    void localeCodecKeepsPathsIntact();
    void centredPosition_data();
    void centredPosition();
};

void TestStartup::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestStartup::catalogueSuffix_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("suffix");

    // Korean, Norwegian Nynorsk, AnyLanguage and C have no catalogue of their own and must fall
    // back to _en. Bokmål gets _no while Nynorsk does not, so the exact language value decides,
    // not the language family.
    const QPair<QLocale::Language, const char *> table[] = {
        { QLocale::Arabic, "_ae" },      { QLocale::Chinese, "_cn" },
        { QLocale::Danish, "_da" },      { QLocale::Dutch, "_du" },
        { QLocale::French, "_fr" },      { QLocale::German, "_de" },
        { QLocale::Greek, "_gr" },       { QLocale::Italian, "_it" },
        { QLocale::Japanese, "_jp" },    { QLocale::NorwegianBokmal, "_no" },
        { QLocale::Portuguese, "_pr" },  { QLocale::Russian, "_ru" },
        { QLocale::Spanish, "_sp" },     { QLocale::Swedish, "_sw" },
        { QLocale::Turkish, "_tk" },     { QLocale::English, "_en" },
        { QLocale::Korean, "_en" },      { QLocale::NorwegianNynorsk, "_en" },
        { QLocale::AnyLanguage, "_en" }, { QLocale::C, "_en" },
    };
    // The row tag is the language's name, so a failing row names its language.
    for (const auto &row : table)
        QTest::newRow(qPrintable(QLocale::languageToString(row.first)))
            << row.first << QString(row.second);
}

void TestStartup::catalogueSuffix()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QString, suffix);
    QCOMPARE(::catalogueSuffix(language), suffix);
}

void TestStartup::installTranslators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("suffix");

    // Region and script are added to show that only the language picks the suffix. Brazil still
    // gets _pr, and Taiwan with the Traditional script still gets _cn.
    QTest::newRow("Norwegian Bokmål") << QLocale("nb_NO") << "_no";
    QTest::newRow("Korean") << QLocale("ko_KR") << "_en";
    QTest::newRow("Brazilian Portuguese") << QLocale("pt_BR") << "_pr";
    QTest::newRow("Traditional Chinese")
        << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan) << "_cn";
    QTest::newRow("German") << QLocale("de_DE") << "_de";
    QTest::newRow("English") << QLocale("en_GB") << "_en";
}

void TestStartup::installTranslators()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, suffix);

    QLocale::setDefault(locale);
    // Makes sure systemLanguage() follows the default locale set just above; otherwise the row
    // would not test the locale it names.
    QCOMPARE(systemLanguage(), locale.language());
    ::installTranslators();

    const QString expectedText
        = fromCatalogue(":/qm/language" + suffix, languageContext, languageText);
    const QString expectedUpdate
        = fromCatalogue(":/update/update" + suffix, updateContext, updateText);
    // QCoreApplication::translate returns the source text when no installed catalogue has the
    // entry. Equality with the catalogue's own translation therefore shows that the expected
    // catalogue was installed and is the one consulted.
    QCOMPARE(QCoreApplication::translate(languageContext, languageText), expectedText);
    QCOMPARE(QCoreApplication::translate(updateContext, updateText), expectedUpdate);
    // English rows end here. For every other row, a text that differs from the English one proves
    // the row did not fall back to the English catalogue.
    if (suffix != "_en") {
        QVERIFY(expectedText != fromCatalogue(":/qm/language_en", languageContext, languageText));
        QVERIFY(expectedUpdate != fromCatalogue(":/update/update_en", updateContext, updateText));
    }
}

// Qt encodes file names through the locale codec outside Windows: it must stay the system's.
void TestStartup::localeCodecKeepsPathsIntact()
{
    ::installTranslators();
    QVERIFY(QTextCodec::codecForLocale()->name() != "GBK");
    // The name holds non-ASCII characters, so any locale codec other than UTF-8 would change its
    // bytes and both round trips would fail.
    const QString name = QString::fromUtf8("b\xc3\xa5t \xe5\x9b\xbe\xe7\x89\x87.png");
    QCOMPARE(QFile::encodeName(name), name.toUtf8());
    QCOMPARE(QFile::decodeName(name.toUtf8()), name);
}

void TestStartup::centredPosition_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("position");

    // The position is half the spare room on each axis: (1600 - 1171) / 2 = 214 and (1000 - 644) /
    // 2 = 178.
    QTest::newRow("one screen") << QSize(1600, 1000) << QSize(1171, 644) << QPoint(214, 178);
    // Both screens form one wide desktop: (3840 - 1171) / 2 = 1334 and (1080 - 644) / 2 = 218.
    QTest::newRow("two screens side by side")
        << QSize(3840, 1080) << QSize(1171, 644) << QPoint(1334, 218);
    // Not clamped; the division truncates toward zero: -371 / 2 is -185.
    QTest::newRow("desktop smaller than the window")
        << QSize(800, 600) << QSize(1171, 644) << QPoint(-185, -22);
    QTest::newRow("same size") << QSize(800, 560) << QSize(800, 560) << QPoint(0, 0);
}

void TestStartup::centredPosition()
{
    QFETCH(QSize, desktop);
    QFETCH(QSize, window);
    QFETCH(QPoint, position);
    QCOMPARE(::centredPosition(desktop, window), position);
}

KR_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
