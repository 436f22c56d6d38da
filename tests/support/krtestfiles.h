#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace krtest {

// Writes a fixture file and answers its path; no test can go on without its fixture, so a
// failure ends the run.
QString writeFile(const QString &path, const QByteArray &bytes);
// Replaces the bytes of a file with size bytes that are no picture and gives it back its
// modification time, moved on by later milliseconds: with its size and later 0, only the bytes
// tell the change.
void replaceBytes(const QString &path, qint64 size, qint64 later);
// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Every entry under root by its path relative to root: a folder as "folder", a link as "-> " and
// where it leads (relative to root), a file as its bytes.
QMap<QString, QByteArray> treeSnapshot(const QString &root);
// Entries under root, their folders made first: "in/" a folder, "in/a.png" a small file,
// "out/b.jpg -> ../in/b.jpg" a link, "out/h.jpg == in/b.jpg" a second name of the file (a hard
// link). A failure ends the run.
void makeEntries(const QString &root, const QStringList &entries);

} // namespace krtest
