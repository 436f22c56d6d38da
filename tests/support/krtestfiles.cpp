#include "krtestfiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>

namespace {

QByteArray nativePath(const QDir &base, const QString &name)
{
    return QFile::encodeName(base.filePath(name));
}

// One entry of makeEntries; false when the system refuses it. A link's target is kept as
// written: a ".." after a linked folder means what the system makes of it.
bool makeEntry(const QDir &base, const QString &entry)
{
    const QStringList link = entry.split(" -> ");
    const QStringList name = entry.split(" == ");
    if (link.size() == 2)
        return ::symlink(QFile::encodeName(link.last()), nativePath(base, link.first())) == 0;
    if (name.size() == 2)
        return ::link(nativePath(base, name.last()), nativePath(base, name.first())) == 0;
    if (entry.endsWith('/'))
        return base.mkpath(entry);
    krtest::writeFile(base.filePath(entry), "image");
    return true;
}

} // namespace

namespace krtest {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void replaceBytes(const QString &path, qint64 size, qint64 later)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size
        || !file.flush()
        || !file.setFileTime(modified.addMSecs(later), QFileDevice::FileModificationTime))
        qFatal("cannot replace the bytes of %s", qPrintable(path));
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

void makeEntries(const QString &root, const QStringList &entries)
{
    const QDir base(root);
    for (const QString &entry : entries) {
        const QString folder = QFileInfo(base.filePath(entry.section(' ', 0, 0))).path();
        if (!base.mkpath(folder) || !makeEntry(base, entry))
            qFatal("cannot make the fixture entry %s", qPrintable(entry));
    }
}

} // namespace krtest
