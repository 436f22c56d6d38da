#pragma once

#include <QStringList>

namespace krtest {

// The codes of the sixteen languages, as in the catalogues ":/qm/language_fr" and
// ":/update/update_fr".
inline QStringList languageCodes()
{
    return { "en", "ae", "cn", "da", "du", "fr", "de", "gr",
             "it", "jp", "no", "pr", "ru", "sp", "sw", "tk" };
}

} // namespace krtest
