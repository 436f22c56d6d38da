/*
 * Registers itself with QDesktopServices for each scheme while it lives, so URLs opened there land
 * in openedUrls instead of a browser.
 */
#include "browserspy.h"

#include <QDesktopServices>

BrowserSpy::BrowserSpy(const QStringList &schemes)
    : m_schemes(schemes)
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

BrowserSpy::~BrowserSpy()
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void BrowserSpy::open(const QUrl &url)
{
    openedUrls << url;
}
