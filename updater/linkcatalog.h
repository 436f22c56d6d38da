#pragma once

#include <QMap>
#include <QString>

// Page slugs of one of the maker's products, relative to a language section of the site.
struct PageSet
{
    QString home;
    QString guide;
    QString faq;
    QString support;
};

// Builds the addresses of the help, FAQ and support pages for the language of the default
// locale. Process-wide, created on first use and never freed.
class LinkCatalog
{
public:
    static LinkCatalog *instance();

    QString guideUrl() const;
    QString faqUrl() const;
    QString supportUrl() const;

    // The site's language path codes, keyed by QLocale::Language.
    static QMap<int, QString> languageCodes();
    static QString siteBase();

private:
    LinkCatalog();

    QString pageUrl(QString PageSet::*page) const;

    QMap<int, QString> m_languageCodes;
    QMap<int, PageSet> m_pageSets;
    int m_productId = 8;
};
