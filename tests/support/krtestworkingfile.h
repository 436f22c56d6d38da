#pragma once

#include "krworkingfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace krtest {

// A working file in folder holding bytes, as a writer leaves it finished; no test can go on
// without it, so a failure ends the run.
inline KRWorkingFile workingFile(const QString &folder, const QByteArray &bytes,
                                 const QString &suffix = QStringLiteral("png"))
{
    KRWorkingFile file = KRWorkingFile::create(folder, suffix);
    const std::unique_ptr<QFile> writing = file.isValid() ? file.openForWriting() : nullptr;
    if (!writing || writing->write(bytes) != bytes.size() || !writing->flush())
        qFatal("cannot write a working file in %s", qPrintable(folder));
    return file;
}

} // namespace krtest
