#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

// Where finished outputs go. An output is written whole under a hidden name first and only then
// delivered to its name, as writing it there would leave things: the file the name leads to,
// through any links, stays that file (owner, group, mode, access control list, other names, and
// its inode wherever one of those would otherwise change), and it gets every byte or keeps its
// own, even on a full disk.
class KROutputFiles
{
public:
    // A finished file under a temporary name, known by the device and inode it was written to, so
    // that nothing put under the name meanwhile is taken for it.
    struct Written
    {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    };

    // The outputs of one export of the file at input.
    explicit KROutputFiles(const QString &input);
    // Removes what finish() did not deliver.
    ~KROutputFiles();
    KROutputFiles(const KROutputFiles &) = delete;
    KROutputFiles &operator=(const KROutputFiles &) = delete;

    // Hands writeWhole a new hidden file beside path, open for writing; a file it wrote whole
    // (answered true) is delivered to path by finish(), any other is removed. False when no
    // hidden file can be made or writeWhole fails.
    bool write(const QString &path, const std::function<bool(std::unique_ptr<QFile>)> &writeWhole);
    // Delivers every file written whole, in order; an output reaching the input itself only when
    // written is set, so that a failed export leaves its source as it was. Answers whether
    // written is set and everything was delivered.
    bool finish(bool written);

    // A new file at the first name nextName gives that nothing takes, a link included, open for
    // writing. Created exclusively, so that no link or file planted meanwhile is written
    // through. Null when the folder refuses it.
    static std::unique_ptr<QFile> createNew(const std::function<QString()> &nextName);
    // The file open as file, as it is written.
    static Written writtenAs(const QFile &file);
    // Whether nothing stands under path's name, not even a dangling link.
    static bool isFree(const QString &path);
    // Whether delivering to path replaces or writes something there: a regular file, a link to
    // one, or a link to nothing. A folder, a pipe or a device, or a link to one, is left alone.
    static bool replacesEntry(const QString &path);
    // Puts a finished file at target as writing it there would leave things, and removes it.
    // Nothing standing there: it is renamed there. A link to nothing: the link is replaced. A
    // regular file, or one a link leads to: a file of one name and no access control list whose
    // owner, group and mode the new one can take is replaced in one rename (from a copy beside
    // it, in its own folder, when a link leads there); any other, or one whose folder takes no
    // new file, is written into, its final size reserved first so that a full disk changes
    // nothing. A file that may not be written, and anything else, is left alone and fails.
    static bool deliver(const Written &finished, const QString &target);

    // For tests: called with a finished file's name just before it is placed.
    static void setBeforePlacing(std::function<void(const QString &)> hook);

private:
    struct Output
    {
        Written file;
        QString target;
    };

    bool reachesInput(const QString &target) const;

    // The input's device and inode, when it exists.
    std::optional<Written> m_input;
    QList<Output> m_outputs;
};
