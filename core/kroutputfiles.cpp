#include "kroutputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

// The owner and group of what target names; a process that may not give the file away keeps
// at least the group, where it belongs to it.
void keepOwner(const QString &temporary, const QString &target)
{
    struct stat existing;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    if (::stat(targetName.constData(), &existing) != 0)
        return;
    if (::chown(temporaryName.constData(), existing.st_uid, existing.st_gid) != 0)
        (void)::chown(temporaryName.constData(), uid_t(-1), existing.st_gid);
}

} // namespace

KROutputFiles::KROutputFiles(const QString &input)
    : m_input(QFileInfo(input).canonicalFilePath())
{ }

std::unique_ptr<QFile> KROutputFiles::fileFor(const QString &path)
{
    if (m_input.isEmpty() || QFileInfo(path).canonicalFilePath() != m_input)
        return std::make_unique<QFile>(path);
    const QFileInfo target(path);
    const QString start = target.dir().filePath(QStringLiteral(".krconvert-"));
    std::unique_ptr<QFile> temporary = createNew([&] {
        return start + QString::number(QRandomGenerator::global()->generate(), 36) + '.'
            + target.suffix();
    });
    if (temporary)
        m_replacements.append({ temporary->fileName(), path });
    return temporary;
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

// An exclusive create fails on any entry under the name, a dangling link included.
std::unique_ptr<QFile> KROutputFiles::createNew(const std::function<QString()> &nextName)
{
    for (;;) {
        auto file = std::make_unique<QFile>(nextName());
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        const QFileInfo taken(file->fileName());
        if (!taken.exists() && !taken.isSymLink())
            return nullptr;
    }
}

// In one step, so that no moment passes without a file under the target's name. The owner goes
// first: giving a file away clears its set-id bits, which the permissions then restore.
bool KROutputFiles::place(const QString &temporary, const QString &target)
{
    if (QFileInfo::exists(target)) {
        keepOwner(temporary, target);
        QFile::setPermissions(temporary, QFile::permissions(target));
    }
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
