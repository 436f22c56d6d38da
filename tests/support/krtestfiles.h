#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace krtest {

// Writes a fixture file and answers its path; no test can go on without its fixture, so a
// failure ends the run.
QString writeFile(const QString &path, const QByteArray &bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Every entry under root by its path relative to root: a folder as "folder", a link as "-> " and
// where it leads (relative to root), a file as its bytes.
QMap<QString, QByteArray> treeSnapshot(const QString &root);

} // namespace krtest
