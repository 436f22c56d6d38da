#include "kroutputreach.h"

#include "krconvertsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <optional>

namespace {

// As many links in a row as the system follows.
constexpr int maxLinkHops = 40;

QString inCanonicalFolder(const QFileInfo &info)
{
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + '/'
        + info.fileName();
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
    if (name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix)
        || !name.endsWith(suffix))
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

} // namespace

KROutputReach::KROutputReach(const QStringList &files, const KRConvertSettings &settings)
    : m_settings(settings)
    , m_outputFolder(QFileInfo(settings.outputDir).canonicalFilePath())
{
    // An input that exists is never replaced with overwrite off: outputs take free names. One
    // that does not exist yet may be created by an earlier output.
    if (settings.overwrite)
        findLinks();
    QSet<QString> earlierBases;
    for (const QString &path : files) {
        m_heldBack.push_back(
            !QFileInfo::exists(path)
            || (settings.overwrite && canTakeAny(reachingNames(path), earlierBases)));
        earlierBases.insert(usesNewName(settings) ? settings.newName
                                                  : QFileInfo(path).completeBaseName());
    }
}

void KROutputReach::findLinks()
{
    QDirIterator entries(m_settings.outputDir,
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileInfo().isSymLink())
            m_linksByTarget[resolvedPath(entries.filePath())] << entries.fileName();
    }
}

QStringList KROutputReach::basesTaking(const QString &fileName, const KRConvertSettings &settings)
{
    const QString extension = '.' + settings.fileSuffix();
    if (!fileName.endsWith(extension))
        return {};
    const bool newName = usesNewName(settings);
    QStringList bases;
    for (const QString &stem : unnumberedStems(fileName.chopped(extension.size()), newName)) {
        const std::optional<QString> base = withoutAffixes(stem, settings);
        if (base && (!newName || *base == settings.newName) && !bases.contains(*base))
            bases << *base;
    }
    return bases;
}

QString KROutputReach::resolvedPath(const QString &path)
{
    QString current = inCanonicalFolder(QFileInfo(path));
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        const QFileInfo link(current);
        if (!link.isSymLink())
            break;
        current = inCanonicalFolder(QFileInfo(link.symLinkTarget()));
    }
    return current;
}

// The names in the output folder under which an output would be written into the input.
QStringList KROutputReach::reachingNames(const QString &input) const
{
    const QString target = resolvedPath(input);
    QStringList names = m_linksByTarget.value(target);
    const QFileInfo resolved(target);
    if (!m_outputFolder.isEmpty() && resolved.absolutePath() == m_outputFolder)
        names << resolved.fileName();
    return names;
}

bool KROutputReach::canTakeAny(const QStringList &names, const QSet<QString> &earlierBases) const
{
    for (const QString &name : names) {
        for (const QString &base : basesTaking(name, m_settings)) {
            if (earlierBases.contains(base))
                return true;
        }
    }
    return false;
}
