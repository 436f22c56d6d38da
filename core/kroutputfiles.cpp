#include "kroutputfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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
        if (written) {
            QFile::setPermissions(temporary, QFile::permissions(target));
            written = QFile::remove(target) && QFile::rename(temporary, target);
        } else {
            QFile::remove(temporary);
        }
    }
    return written;
}
