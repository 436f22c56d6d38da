#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Who holds a file besides the names counted in its links: a program's lock or lease on it, or a
// mount that shows it under another path (a container's bind mount of one file). A file held so
// must stay that file: its bytes are written into it. What this process cannot see is not known:
// the locks of programs outside its process namespace (a sandbox's or container's own /proc
// lists only those inside), and mounts in other mount namespaces (a container's of a host file).
class KRFileHolders
{
public:
    // Whether anything holds the open file at path so; true where that cannot be told (no
    // /proc).
    static bool anyHold(const QString &path, int file);

private:
    static bool locked(const struct stat &file, const QByteArray &locks);
    static bool mountedElsewhere(const QByteArray &path, const QByteArray &mounts);
};
