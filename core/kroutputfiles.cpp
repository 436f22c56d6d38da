#include "kroutputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

namespace {

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Copies the bytes into the file under target's name, opened for writing as any writer would.
bool writeInto(const QString &target, const QString &temporary)
{
    QFile source(temporary);
    QFile destination(target);
    if (!source.open(QIODevice::ReadOnly) || !destination.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const bool written = destination.write(bytes) == bytes.size();
    // Bytes the disk refused only show in the file's error state once it is closed.
    destination.close();
    return written && destination.error() == QFileDevice::NoError;
}

} // namespace

KROutputFiles::KROutputFiles(const QString &input)
    : m_input(QFileInfo(input).canonicalFilePath())
{ }

QString KROutputFiles::writePath(const QString &path)
{
    if (m_input.isEmpty() || QFileInfo(path).canonicalFilePath() != m_input)
        return path;
    const QFileInfo target(path);
    QTemporaryFile temporary(
        target.dir().filePath(QStringLiteral(".krconvert-XXXXXX.") + target.suffix()));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return QString();
    m_replacements.append({ temporary.fileName(), path });
    return temporary.fileName();
}

bool KROutputFiles::finish(bool written)
{
    for (const auto &[temporary, target] : std::as_const(m_replacements)) {
        written = written && place(temporary, target);
        if (!written)
            QFile::remove(temporary);
    }
    return written;
}

// In one step, so that no moment passes without a file under the target's name.
bool KROutputFiles::place(const QString &temporary, const QString &target)
{
    if (QFileInfo::exists(target))
        QFile::setPermissions(temporary, QFile::permissions(target));
    std::error_code error;
    std::filesystem::rename(nativePath(temporary), nativePath(target), error);
    return !error;
}

bool KROutputFiles::deliver(const QString &temporary, const QString &target, const QString &input)
{
    const QFileInfo existing(target);
    const bool isInput
        = !input.isEmpty() && existing.canonicalFilePath() == QFileInfo(input).canonicalFilePath();
    const bool direct
        = !isInput && (existing.isSymLink() || (existing.exists() && !existing.isWritable()));
    if (!direct)
        return place(temporary, target);
    const bool written = writeInto(target, temporary);
    QFile::remove(temporary);
    return written;
}
