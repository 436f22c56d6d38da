#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

struct KRConvertSettings;

// Which inputs of a batch an earlier file's output may write or create. Such an input must be
// read only once the earlier files are in place, as if the files went one after another; every
// other input can be read at any time. Outputs are written at names in the output folder, and
// through a link found at such a name.
class KROutputReach
{
public:
    // Looks at the output folder's links and at every input once, as the run starts.
    KROutputReach(const QStringList &files, const KRConvertSettings &settings);

    // One flag per input, in list order.
    const std::vector<bool> &heldBack() const { return m_heldBack; }

    // The base names whose outputs can be named fileName: with the rename settings' prefix and
    // suffix around the base, a sequence and a frame number after it as the run adds them, and
    // the output suffix. The base is a file's complete base name, or the new name for every file.
    static QStringList basesTaking(const QString &fileName, const KRConvertSettings &settings);

    // The file a path finally names: its links followed (a dangling one to where it leads), its
    // folder without links.
    static QString resolvedPath(const QString &path);

private:
    void findLinks();
    QStringList reachingNames(const QString &input) const;
    bool canTakeAny(const QStringList &names, const QSet<QString> &earlierBases) const;

    const KRConvertSettings &m_settings;
    QString m_outputFolder;
    // The names of the output folder's links, by the file they lead to; read with overwrite on.
    QHash<QString, QStringList> m_linksByTarget;
    std::vector<bool> m_heldBack;
};
