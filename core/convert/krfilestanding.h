#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>
#include <sys/types.h>

struct fsxattr;

// What a file is besides its bytes that another file must take on to stand in its place, so
// that whoever depends on it finds it as before: owner, group, mode (set-id bits included), its
// extended attributes (the access control list, or none, among them), its inode flags, and the
// project, extent size hints and flags of the extended attribute call (XFS, ext4 with projects).
// Attributes the user cannot see (trusted.* for all but root) are not known, nor kept.
class KRFileStanding
{
public:
    // The standing of an open file; none when part of it cannot be read (a file the user may
    // write but not read keeps attributes from them).
    static std::optional<KRFileStanding> of(int file);

    // Gives it to another open file and checks that it took: false unless that file now stands
    // exactly so. A user may not give away a file, nor keep a set-id bit of a group they are not
    // in, nor set every flag.
    bool giveTo(int file) const;

    bool operator==(const KRFileStanding &other) const;
    bool operator!=(const KRFileStanding &other) const { return !(*this == other); }

private:
    // What FS_IOC_FSGETXATTR tells, but for what tells how the file is kept.
    struct Extended
    {
        unsigned flags = 0;
        unsigned extentSize = 0;
        unsigned project = 0;
        unsigned copyExtentSize = 0;

        bool operator==(const Extended &other) const;
    };
    static Extended extendedOf(const fsxattr &attributes);

    bool giveOwner(int file) const;
    bool giveAttributes(int file) const;
    bool giveFlags(int file) const;
    bool giveExtended(int file) const;

    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0;
    QMap<QByteArray, QByteArray> m_attributes;
    // Where the file system keeps inode flags: those a user sets, as chattr does.
    std::optional<unsigned> m_flags;
    std::optional<Extended> m_extended;
};
