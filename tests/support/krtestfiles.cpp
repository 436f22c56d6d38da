#include "krtestfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace krtest {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> treeSnapshot(const QString &root)
{
    const QDir base(root);
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray entry;
        if (info.isSymLink())
            entry = "-> " + QFile::encodeName(base.relativeFilePath(info.symLinkTarget()));
        else
            entry = info.isDir() ? QByteArray("folder") : readFile(path);
        entries.insert(base.relativeFilePath(path), entry);
    }
    return entries;
}

} // namespace krtest
