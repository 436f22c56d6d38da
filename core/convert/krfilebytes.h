#pragma once

#include <QString>

#include <sys/types.h>

// Moving an output's bytes between open files, on any Linux file system.
class KRFileBytes
{
public:
    // Copies size bytes from the start of one file to the start of another; by the file system
    // itself where it can (a clone on btrfs or XFS, a copy on the server of a network file system).
    static bool copy(int from, int to, off_t size);

    // Puts every byte of source over those of target, in place: target stays that file (its
    // inode, its other names, its standing). It takes every byte or, on a full disk, keeps its
    // own: where the file system copies on write, blocks are shared with source (or with a copy
    // of it beside target, in folder) instead of written, else the room is reserved before the
    // first byte changes. suffix names such a copy.
    static bool overwrite(int target, int source, const QString &folder, const QString &suffix);

    // The size of an open file; -1 when it cannot be told.
    static off_t sizeOf(int file);
};
