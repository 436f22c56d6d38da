#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

struct KRConvertSettings;

// Which inputs of a batch an earlier file's output may write or create. Such an input must be
// read only once the earlier files are in place, as if the files went one after another; every
// other input can be read at any time. Outputs are written at names in the output folder, and
// through a link found at such a name, so an input is known by the file itself (device and
// inode), whatever path leads to it.
class KROutputReach
{
public:
    // Looks at the output folder's entries and at every input once, as the run starts.
    KROutputReach(const QStringList &files, const KRConvertSettings &settings);

    // One flag per input, in list order.
    const std::vector<bool> &heldBack() const { return m_heldBack; }

    // The base names whose outputs can be named fileName: with the rename settings' prefix and
    // suffix around the base, a sequence and a frame number after it as the run adds them, and
    // the output suffix. The base is a file's complete base name, or the new name for every file.
    // Letters compare in any case: a camera card's file system takes a.jpg for a.JPG.
    static QStringList basesTaking(const QString &fileName, const KRConvertSettings &settings);

private:
    // Device and inode.
    using FileId = QPair<quint64, quint64>;

    void findEntries(const KRConvertSettings &settings);

    // The bases whose outputs can be written into a file, by that file, folded to one case: a
    // file reached from the output folder under a name that an output can take. Read with
    // overwrite on.
    QHash<FileId, QStringList> m_basesByFile;
    std::vector<bool> m_heldBack;
};
