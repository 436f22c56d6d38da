#pragma once

#include "krtestfiles.h"
#include "krtestlease.h"
#include "krtestmount.h"
#include "krtestroot.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace krtest {

// Every row's conversion makes its images this wide (enlarging small ones), so that a file
// holding one shows it: the inputs and the files output names lead to are of other widths.
constexpr int targetWidth = 200;

// Makes a conversion's images targetWidth wide.
template<typename ConvertSettings>
void resizeToTargetWidth(ConvertSettings &settings)
{
    settings.resizeEnabled = true;
    settings.resizeMode = ConvertSettings::ByWidth;
    settings.resizeWidth = targetWidth;
    settings.enlargeSmall = true;
}

// The table of what an output name can lead to, the same for the batch and the export. Columns:
// inputs (relative to the fixture's root; the export takes the first), outputFolder, overwrite
// (the export replaces whatever stood under its names when it started), entries laid out after
// the base files (as makeEntries takes them; "name|" is a named pipe), the file reached whose
// identity must stay (watched, may be empty) and whether its inode stays too (an own file of one
// name may be replaced), the files that end up holding a converted image (changed), whether the
// conversion fails, how the watched file and its folders are set up, what another program or
// user does while an output is placed, and the file system the whole tree is on.
// Base files: in/a.png (600 x 500), in/a.tif (two pages of 64 x 48), z/real.png (40 x 30).
void addOutputTargetColumns();
// The rows, each on every file system the tree can be mounted as; the batch's own (overwrite
// off, more than one input) only when batch is set, else the export's own.
void addOutputTargetRows(bool batch);

// Lays out the current row of that table under root and checks what the run left.
class OutputTargets
{
public:
    explicit OutputTargets(const QString &root);
    ~OutputTargets();
    OutputTargets(const OutputTargets &) = delete;
    OutputTargets &operator=(const OutputTargets &) = delete;

    // Empty once laid out, else why the row cannot run here.
    QString unavailable() const { return m_unavailable; }
    // The row cannot run for want of root.
    bool wantsRoot() const { return m_wantsRoot; }
    // The user the run must act as (nobody) when the row says so; null otherwise.
    std::unique_ptr<ActingAs> actor() const;
    QString path(const QString &relative) const { return m_root + '/' + relative; }
    bool failed() const;
    // What another program or user does just before a finished output is placed; the run calls
    // it from the hook KROutputFiles offers.
    void beforePlacing();
    // Checks everything the run left under the root against what the row expects.
    void verify() const;

private:
    bool setUnavailable(const QString &reason, bool forWantOfRoot = false);
    bool mountTree();
    bool mountSmallFileSystem();
    void layOut();
    void setUpWatched();
    void setUpFolders();
    void changeWatched(const QString &change);
    void moveAway(const QString &name, bool keep);
    QStringList descriptorsAndHiddenFiles() const;

    QString m_root;
    QString m_unavailable;
    bool m_wantsRoot = false;
    std::unique_ptr<PrivateMount> m_tree;
    // A file system seen at a folder through another (small, through fuse): gone after it.
    std::unique_ptr<QTemporaryDir> m_smallBacking;
    std::unique_ptr<PrivateMount> m_smallUnder;
    std::unique_ptr<PrivateMount> m_small;
    // Gone before the mounts above: a bind mount of a file on them, and what hides /proc.
    std::unique_ptr<PrivateMount> m_bind;
    std::unique_ptr<PrivateMount> m_proc;
    std::unique_ptr<ReadLease> m_lease;
    std::unique_ptr<HeldLock> m_lock;
    QMap<QString, QByteArray> m_before;
    FileIdentity m_watched;
    QStringList m_appendOnly;
    QStringList m_immutable;
    int m_placings = 0;
    // A bind mount made while the output is placed, over the view's own.
    bool m_boundMeanwhile = false;
    QStringList m_openedByAnother;
    // The file another program put under a name, as that program holds it open: replaced, it
    // keeps its bytes.
    std::unique_ptr<QFile> m_replacement;
};

} // namespace krtest

// Ends a row of the table that cannot run here: a skip, or, for want of root where the run must
// carry out root rows, a failure.
#define KR_SKIP_UNAVAILABLE_TARGET(targets)                                                        \
    do {                                                                                           \
        if ((targets).wantsRoot())                                                                 \
            KR_ROOT_ROW_CANNOT_RUN((targets).unavailable());                                       \
        if (!(targets).unavailable().isEmpty())                                                    \
            QSKIP(qPrintable((targets).unavailable()));                                            \
    } while (false)
