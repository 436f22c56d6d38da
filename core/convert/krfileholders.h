#pragma once

#include <QByteArray>

#include <sys/stat.h>

// Who holds a file besides the names counted in its links: a program's lock or lease on it, or a
// mount that shows it under another path (a container's bind mount of one file). A file held so
// must stay that file: its bytes are written into it.
class KRFileHolders
{
public:
    // Whether anything holds the file of that status so; true where that cannot be told (no
    // /proc).
    static bool anyHold(const struct stat &file);

private:
    static bool locked(const struct stat &file, const QByteArray &locks);
    static bool mountedElsewhere(const struct stat &file, const QByteArray &mounts);
};
