#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QFile;

// Where the outputs of one input go. An output that would replace the input itself, which may
// still be read, is written to a temporary file beside it and renamed over the input only once
// everything is written; a failed write leaves the input as it was.
class KROutputFiles
{
public:
    explicit KROutputFiles(const QString &input);

    // The file to write the output named path into: that file, or for the input itself a new
    // temporary file beside it, already open. Null when no temporary file can be made.
    std::unique_ptr<QFile> fileFor(const QString &path);
    // Puts the temporary files in place when written, else removes them. Answers whether
    // everything is in place.
    bool finish(bool written);

    // A new file at the first name nextName gives that nothing takes, a link included, open for
    // writing. Created exclusively, so that no link or file planted meanwhile is written
    // through. Null when the folder refuses it.
    static std::unique_ptr<QFile> createNew(const std::function<QString()> &nextName);
    // Renames a finished temporary file to target in one step; a file already there is replaced
    // and its owner and group kept where the process may set them, and its mode, a set-id bit
    // only with the owner or group it belongs to. A link there is replaced, not followed.
    static bool place(const QString &temporary, const QString &target);
    // Puts a finished temporary file at target as writing it there would: through a link, and
    // never over a file that may not be written. The input itself is renamed over, as above, and
    // so is a file a link names, from a new file beside it, where its folder allows. The
    // temporary file is gone afterwards.
    static bool deliver(const QString &temporary, const QString &target, const QString &input);

private:
    QString m_input;
    QList<QPair<QString, QString>> m_replacements;
};
