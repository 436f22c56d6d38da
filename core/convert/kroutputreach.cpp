#include "kroutputreach.h"

#include "krconvertsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <optional>
#include <sys/stat.h>

namespace {

// The file a path leads to, its links followed and ".." taken as the system takes it: after
// the link before it. Nothing when no file is there (yet).
std::optional<QPair<quint64, quint64>> fileAt(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qMakePair(quint64(info.st_dev), quint64(info.st_ino));
}

bool isAsciiDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

// stem without a trailing "_<number>" that the run adds; nothing when there is none.
std::optional<QString> withoutNumber(const QString &stem)
{
    int end = stem.size();
    while (end > 0 && isAsciiDigit(stem.at(end - 1)))
        --end;
    if (end == stem.size())
        return std::nullopt;
    if (end > 0 && stem.at(end - 1) == '-')
        --end;
    if (end == 0 || stem.at(end - 1) != '_')
        return std::nullopt;
    return stem.left(end - 1);
}

// name without the rename settings' prefix and suffix; nothing when it does not carry them.
std::optional<QString> withoutAffixes(const QString &name, const KRConvertSettings &settings)
{
    const QString prefix = settings.renameEnabled ? settings.prefix : QString();
    const QString suffix = settings.renameEnabled ? settings.suffix : QString();
    if (name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix, Qt::CaseInsensitive)
        || !name.endsWith(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    return name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
}

bool usesNewName(const KRConvertSettings &settings)
{
    return settings.renameEnabled && !settings.newName.isEmpty();
}

// The names before any number: an own name may carry a frame number, a new name always carries
// a sequence number and may carry a frame number after it.
QStringList unnumberedStems(const QString &stem, bool newName)
{
    QStringList stems;
    if (!newName)
        stems << stem;
    if (const std::optional<QString> once = withoutNumber(stem)) {
        stems << *once;
        const std::optional<QString> twice = withoutNumber(*once);
        if (newName && twice)
            stems << *twice;
    }
    return stems;
}

bool takenByAny(const QStringList &bases, const QSet<QString> &earlierBases)
{
    for (const QString &base : bases) {
        if (earlierBases.contains(base))
            return true;
    }
    return false;
}

} // namespace

KROutputReach::KROutputReach(const QStringList &files, const KRConvertSettings &settings)
{
    // An input that exists is never replaced with overwrite off: outputs take free names. One
    // that does not exist yet, with no file to know it by, may be created by an earlier output.
    if (settings.overwrite)
        findEntries(settings);
    QSet<QString> earlierBases;
    for (const QString &path : files) {
        const std::optional<FileId> file = fileAt(path);
        m_heldBack.push_back(
            !file || (settings.overwrite && takenByAny(m_basesByFile.value(*file), earlierBases)));
        const QString base
            = usesNewName(settings) ? settings.newName : QFileInfo(path).completeBaseName();
        earlierBases.insert(base.toCaseFolded());
    }
}

// Only names an output can take are looked at, so a folder of other files costs a listing.
void KROutputReach::findEntries(const KRConvertSettings &settings)
{
    QDirIterator entries(settings.outputDir,
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QStringList bases = basesTaking(entries.fileName(), settings);
        const std::optional<FileId> file = bases.isEmpty() ? std::nullopt : fileAt(path);
        if (file) {
            for (const QString &base : bases)
                m_basesByFile[*file] << base.toCaseFolded();
        }
    }
}

QStringList KROutputReach::basesTaking(const QString &fileName, const KRConvertSettings &settings)
{
    const QString extension = '.' + settings.fileSuffix();
    if (!fileName.endsWith(extension, Qt::CaseInsensitive))
        return {};
    const bool newName = usesNewName(settings);
    QStringList bases;
    for (const QString &stem : unnumberedStems(fileName.chopped(extension.size()), newName)) {
        const std::optional<QString> base = withoutAffixes(stem, settings);
        if (base && (!newName || base->compare(settings.newName, Qt::CaseInsensitive) == 0)
            && !bases.contains(*base))
            bases << *base;
    }
    return bases;
}
