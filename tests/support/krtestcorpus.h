#pragma once

#include <QDir>
#include <QString>
#include <QtTest>

namespace krtest {

// Why a test of the shared sample images cannot run here: the corpus (or its folder) is
// missing, or ctest runs the corpus tests as an entry of their own. Empty when it can run.
QString corpusSkipReason(const QDir &folder);

} // namespace krtest

// A folder of the shared corpus (subfolder "" or "/heif"...) as the QDir name; skips the test
// with the reason when it cannot run.
#define KR_CORPUS_FOLDER(name, subfolder)                                                          \
    const QDir name(QStringLiteral(KR_CORPUS_DIR subfolder));                                      \
    if (const QString reason = krtest::corpusSkipReason(name); !reason.isEmpty())                  \
    QSKIP(qPrintable(reason))
