#include "kroutputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <filesystem>
#include <optional>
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

// Writes the bytes into a file open for writing and closes it.
bool writeAll(QFile &file, const QByteArray &bytes)
{
    const bool written = file.write(bytes) == bytes.size();
    // Bytes the disk refused only show in the file's error state once it is closed.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// Writes into the file under target's name, opened for writing as any writer would.
bool writeInto(const QString &target, const QByteArray &bytes)
{
    QFile destination(target);
    return destination.open(QIODevice::WriteOnly) && writeAll(destination, bytes);
}

// A new hidden file beside path, with its suffix, created as createNew does.
std::unique_ptr<QFile> createBeside(const QString &path)
{
    const QFileInfo target(path);
    const QString start = target.dir().filePath(QStringLiteral(".krconvert-"));
    return KROutputFiles::createNew([&] {
        return start + QString::number(QRandomGenerator::global()->generate(), 36) + '.'
            + target.suffix();
    });
}

// Replaces a linked file in one rename from a new file beside it, so that a full disk or an ended
// process cannot leave it cut. Nothing when its folder takes no new file or refuses the rename
// (another user's file in a sticky folder): then only writing into the file can do.
std::optional<bool> replaceFromBeside(const QString &linked, const QByteArray &bytes)
{
    const std::unique_ptr<QFile> beside = createBeside(linked);
    if (!beside)
        return std::nullopt;
    const bool written = writeAll(*beside, bytes);
    if (written && KROutputFiles::place(beside->fileName(), linked))
        return true;
    QFile::remove(beside->fileName());
    return written ? std::nullopt : std::optional<bool>(false);
}

// Writes what a writer opening target would reach; a writable file that a link there names is
// replaced from beside it where it can be, and the link stays.
bool writeThrough(const QString &target, const QByteArray &bytes)
{
    const QFileInfo reached(target);
    std::optional<bool> replaced;
    if (reached.isSymLink() && reached.isFile() && reached.isWritable())
        replaced = replaceFromBeside(reached.canonicalFilePath(), bytes);
    return replaced ? *replaced : writeInto(target, bytes);
}

// What stands under target's name, when it is a regular file: a link there is not followed, as
// the rename replaces the link and not what it names.
std::optional<struct stat> regularFileAt(const QString &target)
{
    struct stat existing;
    if (::lstat(QFile::encodeName(target).constData(), &existing) != 0
        || !S_ISREG(existing.st_mode))
        return std::nullopt;
    return existing;
}

// The temporary file's own descriptor, so that nothing put under its name meanwhile is changed;
// -1 unless it is still a regular file. Non-blocking, so that a pipe there cannot stall.
int openRegular(const QString &temporary)
{
    const int file = ::open(QFile::encodeName(temporary).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat own;
    if (file >= 0 && (::fstat(file, &own) != 0 || !S_ISREG(own.st_mode))) {
        ::close(file);
        return -1;
    }
    return file;
}

// The replaced file's mode for its replacement. A set-id bit would make the file run as someone
// other than the one it names, so it stays only with the owner or group it belongs to, as cp and
// rsync keep it.
mode_t keptMode(const struct stat &replaced, const struct stat &replacement)
{
    mode_t mode = replaced.st_mode & 07777;
    if (replacement.st_uid != replaced.st_uid)
        mode &= ~S_ISUID;
    if (replacement.st_gid != replaced.st_gid)
        mode &= ~S_ISGID;
    return mode;
}

// The owner goes first: giving a file away clears its set-id bits, which the mode then restores.
// A process that may not give the file away keeps at least the group, where it belongs to it.
void keepOwnerAndMode(const QString &temporary, const QString &target)
{
    const std::optional<struct stat> existing = regularFileAt(target);
    const int file = existing ? openRegular(temporary) : -1;
    if (file < 0)
        return;
    if (::fchown(file, existing->st_uid, existing->st_gid) != 0)
        (void)::fchown(file, uid_t(-1), existing->st_gid);
    struct stat replacement;
    if (::fstat(file, &replacement) == 0)
        (void)::fchmod(file, keptMode(*existing, replacement));
    ::close(file);
}

} // namespace

KROutputFiles::KROutputFiles(const QString &input)
    : m_input(QFileInfo(input).canonicalFilePath())
{ }

std::unique_ptr<QFile> KROutputFiles::fileFor(const QString &path)
{
    if (m_input.isEmpty() || QFileInfo(path).canonicalFilePath() != m_input)
        return std::make_unique<QFile>(path);
    std::unique_ptr<QFile> temporary = createBeside(path);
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

// In one step, so that no moment passes without a file under the target's name.
bool KROutputFiles::place(const QString &temporary, const QString &target)
{
    keepOwnerAndMode(temporary, target);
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
    QFile source(temporary);
    const bool written = source.open(QIODevice::ReadOnly) && writeThrough(target, source.readAll());
    QFile::remove(temporary);
    return written;
}
