#pragma once

// Who holds a file besides the names counted in its links: a program's lock on it, or a mount
// that shows it under another path (a container's bind mount of one file). A file held so must
// stay that file: its bytes are written into it. Asked of the file itself, so that what the rest
// of the machine holds costs nothing: the locks are probed on its own descriptor, and the mount
// table is read again only when it has changed. Mounts in other mount namespaces (a container's
// of a host file) are not known.
class KRFileHolders
{
public:
    // Whether anything holds the open file so; true where that cannot be told (no /proc).
    static bool anyHold(int file);

private:
    static bool locked(int file);
    static bool mountedElsewhere(int file);
};
