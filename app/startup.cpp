#include "startup.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextCodec>
#include <QTranslator>

namespace {

// Created during static initialisation and never freed: installed catalogues must outlive every
// lookup of a text.
QTranslator *const languageTranslator = new QTranslator;
QTranslator *const updateTranslator = new QTranslator;

void setLocaleCodec()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("System"));
#ifdef Q_OS_WIN
    // Every 8-bit conversion of text uses GBK from here on. Not on other systems: Qt encodes file
    // names through the locale codec there, and GBK would garble every non-ASCII path.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#endif
}

void install(QTranslator *translator, const QString &path)
{
    if (translator->load(path))
        QCoreApplication::installTranslator(translator);
}

} // namespace

QString catalogueSuffix(QLocale::Language language)
{
    static const QHash<int, QString> suffixes = {
        { QLocale::Arabic, "_ae" },     { QLocale::Chinese, "_cn" },
        { QLocale::Danish, "_da" },     { QLocale::Dutch, "_du" },
        { QLocale::French, "_fr" },     { QLocale::German, "_de" },
        { QLocale::Greek, "_gr" },      { QLocale::Italian, "_it" },
        { QLocale::Japanese, "_jp" },   { QLocale::NorwegianBokmal, "_no" },
        { QLocale::Portuguese, "_pr" }, { QLocale::Russian, "_ru" },
        { QLocale::Spanish, "_sp" },    { QLocale::Swedish, "_sw" },
        { QLocale::Turkish, "_tk" },
    };
    return suffixes.value(language, QStringLiteral("_en"));
}

QLocale::Language systemLanguage()
{
    return QLocale().language();
}

void installTranslators()
{
    setLocaleCodec();
    const QString suffix = catalogueSuffix(systemLanguage());
    install(languageTranslator, ":/qm/language" + suffix);
    install(updateTranslator, ":/update/update" + suffix);
}

QPoint centredPosition(const QSize &desktop, const QSize &window)
{
    return { (desktop.width() - window.width()) / 2, (desktop.height() - window.height()) / 2 };
}
