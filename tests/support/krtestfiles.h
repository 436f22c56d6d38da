#pragma once

#include <QByteArray>
#include <QString>

namespace krtest {

// Writes a fixture file and answers its path; no test can go on without its fixture, so a
// failure ends the run.
QString writeFile(const QString &path, const QByteArray &bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace krtest
