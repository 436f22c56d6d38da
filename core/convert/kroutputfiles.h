#pragma once

#include "krworkingfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;

// Where finished outputs go. An output is written whole into a working file first and only then
// delivered to its name, as writing it there would leave things: the file the name leads to,
// through any links, stays that file (owner, group, mode, extended attributes and access control
// list or none, inode flags, other names, and its inode wherever one of those would otherwise
// change), and it gets every byte or keeps its own, even on a full disk, whatever other programs
// and users do in the folder meanwhile. A name that must not be replaced is only ever made anew.
class KROutputFiles
{
public:
    // How a delivery went. Taken: the name was not free, and nothing was placed or changed.
    enum class Delivery { Delivered, Taken, Failed };
    // Whether a delivery may replace, or write into, whatever stands under its name.
    enum class Replacing { Never, Allowed };
    // An entry of a folder, by device and inode.
    using Entry = std::pair<quint64, quint64>;
    // What stands under a name: its entry and, for a link, the file it leads to.
    struct Standing
    {
        Entry entry;
        std::optional<Entry> reached;

        bool operator==(const Standing &other) const
        {
            return entry == other.entry && reached == other.reached;
        }
    };
    using Standings = QHash<QString, Standing>;

    // The outputs of one export of the file at input.
    explicit KROutputFiles(const QString &input);
    // Removes what finish() did not deliver.
    ~KROutputFiles();
    KROutputFiles(const KROutputFiles &) = delete;
    KROutputFiles &operator=(const KROutputFiles &) = delete;

    // What stands under each of paths now; names under which nothing stands are left out.
    static Standings standingsAt(const QStringList &paths);
    // What stands under names as standings tell (what the user was asked about) may be replaced,
    // and nothing else that comes to stand there; an output written for any other name is
    // delivered only while that name is free.
    void replaceOnly(const Standings &standings);
    // Hands writeWhole a new working file in path's folder, open for writing; a file it wrote
    // whole (answered true) is delivered to path by finish(), any other is removed. False when no
    // working file can be made or writeWhole fails.
    bool write(const QString &path, const std::function<bool(std::unique_ptr<QFile>)> &writeWhole);
    // Delivers every file written whole, in order; an output reaching the input itself only when
    // written is set, so that a failed export leaves its source as it was. Answers whether
    // written is set and everything was delivered.
    bool finish(bool written);

    // Whether nothing stands under path's name, not even a dangling link.
    static bool isFree(const QString &path);
    // Whether delivering to path replaces or writes something there: a regular file, a link to
    // one, or a link to nothing. A folder, a pipe or a device, or a link to one, is left alone.
    static bool replacesEntry(const QString &path);
    // Puts a finished working file at target as writing it there would leave things.
    // Nothing standing there: it is linked in (an unnamed file) or copied into a new file there
    // (a hidden one), never replacing what appears meanwhile. When replacing is allowed: a link to
    // nothing is replaced. A regular file, or one a link leads to: one of a single name in a
    // folder that lets its entries go, whose standing the new file can take, is exchanged for it
    // in one step (from a copy beside it, in its own folder, when a link leads there); any other
    // is written into in place (see KRFileBytes::overwrite). A file that may not be written, a
    // working file of this process, and anything else is left alone and fails. With only set,
    // anything but that standing under the name makes it taken.
    static Delivery deliver(KRWorkingFile &finished, const QString &target, Replacing replacing,
                            const std::optional<Standing> &only = std::nullopt);

    // For tests: called with a finished file's name (empty while it has none) just before it is
    // placed, each time it is.
    static void setBeforePlacing(std::function<void(const QString &)> hook);

private:
    struct Output
    {
        KRWorkingFile file;
        QString target;
        Replacing replacing;
        std::optional<Standing> only;
    };

    bool reachesInput(const QString &target) const;

    // The input's device and inode, when it exists.
    std::optional<Entry> m_input;
    Standings m_replaceable;
    std::vector<Output> m_outputs;
};
