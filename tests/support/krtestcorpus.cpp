/*
 * An empty answer lets the test run. The ctest setting is checked first, so a separate corpus run
 * skips the test even when the folder is there.
 */
#include "krtestcorpus.h"

namespace krtest {

QString corpusSkipReason(const QDir &folder)
{
    if (qgetenv("KR_CORPUS_TESTS") == "separate")
        return QStringLiteral("runs as the corpus entry of ctest");
    if (!folder.exists())
        return QStringLiteral(KR_CORPUS_MISSING " %1").arg(folder.path());
    return {};
}

} // namespace krtest
