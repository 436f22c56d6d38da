#pragma once

#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QString>

// What start-up does before the main window takes over, besides constructing it.

// The suffix of the catalogues for a system language ("_fr", "_no" ...): "_en" for English and
// for every language without catalogues of its own. Script and country do not count.
QString catalogueSuffix(QLocale::Language language);
// The language of the default locale.
QLocale::Language systemLanguage();
// Sets the locale codec and installs the "language" and "update" catalogues of the system
// language; a catalogue that does not load stays uninstalled.
void installTranslators();
// Where a window of the given size goes so that it sits in the middle of the desktop: not
// clamped, so a window larger than the desktop gets negative coordinates.
QPoint centredPosition(const QSize &desktop, const QSize &window);
