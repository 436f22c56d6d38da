/*
 * Builds a page address from the product's PageSet: the default locale's language selects a path
 * code, English pages sit directly under the site base, and every other language sits under its
 * code. The tables are filled once, in the constructor.
 */
#include "linkcatalog.h"

#include <QLocale>

LinkCatalog *LinkCatalog::instance()
{
    static LinkCatalog *catalog = new LinkCatalog;
    return catalog;
}

// The four slugs fill home, guide, faq and support in that order. The key must equal m_productId,
// or value() yields an empty PageSet and every page becomes the bare language section.
LinkCatalog::LinkCatalog()
    : m_languageCodes(languageCodes())
    , m_pageSets { { 8, { "pictomerande", "pictomerande/guide", "faq/pictomerande", "support" } } }
{ }

QMap<int, QString> LinkCatalog::languageCodes()
{
    return {
        { QLocale::Arabic, "ar" },          { QLocale::Chinese, "tw" },
        { QLocale::Danish, "dk" },          { QLocale::Dutch, "nl" },
        { QLocale::English, "en" },         { QLocale::French, "fr" },
        { QLocale::German, "de" },          { QLocale::Greek, "gr" },
        { QLocale::Italian, "it" },         { QLocale::Japanese, "jp" },
        { QLocale::NorwegianBokmal, "no" }, { QLocale::Portuguese, "pt" },
        { QLocale::Spanish, "es" },         { QLocale::Swedish, "se" },
        { QLocale::Turkish, "tr" },
    };
}

QString LinkCatalog::siteBase()
{
    return QStringLiteral("https://www.pictomerande.example/");
}

QString LinkCatalog::guideUrl() const
{
    return pageUrl(&PageSet::guide);
}

QString LinkCatalog::faqUrl() const
{
    return pageUrl(&PageSet::faq);
}

QString LinkCatalog::supportUrl() const
{
    return pageUrl(&PageSet::support);
}

QString LinkCatalog::pageUrl(QString PageSet::*page) const
{
    int language = QLocale().language();
    // A language the site has no section for goes to the first section of the table.
    if (!m_languageCodes.contains(language))
        language = m_languageCodes.firstKey();
    // The member pointer picks the field, so one routine serves all three pages; for German and
    // the support slug the result is the base, then "de/", then "support".
    const QString slug = m_pageSets.value(m_productId).*page;
    // The English pages have no language section.
    if (language == QLocale::English)
        return QString("%1%2").arg(siteBase()).arg(slug);
    return QString("%1%2/%3").arg(siteBase()).arg(m_languageCodes.value(language)).arg(slug);
}
