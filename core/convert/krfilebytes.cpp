#include "krfilebytes.h"

#include "krworkingfile.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t chunk = 1 << 20;
// File systems that write every changed block anew; ZFS and bcachefs have no magic in the headers.
constexpr long zfsMagic = 0x2fc12fc1;
constexpr long bcachefsMagic = 0xca451a4e;
// Nor does SMB 3, whose client passes writes on to a server.
constexpr long smb2Magic = 0xfe534d42;

bool writeAt(int file, const char *bytes, off_t size, off_t offset)
{
    for (off_t done = 0; done < size;) {
        const ssize_t step = ::pwrite(file, bytes + done, size_t(size - done), offset + done);
        if (step < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(step, 0);
    }
    return true;
}

bool copyThroughMemory(int from, int to, off_t size)
{
    QByteArray buffer(int(std::min(size, chunk)), Qt::Uninitialized);
    for (off_t done = 0; done < size;) {
        const ssize_t read = ::pread(from, buffer.data(), size_t(std::min<off_t>(buffer.size(), size - done)), done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0 || !writeAt(to, buffer.constData(), read, done))
            return false;
        done += read;
    }
    return true;
}

bool writeZeros(int file, off_t offset, off_t size)
{
    const QByteArray zeros(int(std::min(size, chunk)), '\0');
    for (off_t done = 0; done < size; done += zeros.size()) {
        if (!writeAt(file, zeros.constData(), std::min<off_t>(zeros.size(), size - done),
                     offset + done))
            return false;
    }
    return true;
}

// Clone errors that mean the file system cannot share these blocks, not that it is full.
bool cannotClone(int error)
{
    return error == EOPNOTSUPP || error == ENOTTY || error == EINVAL || error == EXDEV
        || error == ENOSYS || error == EBADF;
}

// Shares source's blocks with target, whose bytes become source's. A source shorter than target
// is lengthened by a hole for the clone: cloning a short end into the middle of a file is refused.
bool cloneInto(int target, int source, off_t size)
{
    const off_t targetSize = KRFileBytes::sizeOf(target);
    if (targetSize < 0 || (size < targetSize && ::ftruncate(source, targetSize) != 0))
        return false;
    const bool cloned = ::ioctl(target, FICLONE, source) == 0;
    const int error = errno;
    if (size < targetSize)
        (void)::ftruncate(source, size);
    errno = error;
    return cloned && ::ftruncate(target, size) == 0;
}

// The same from a copy of source beside target, on its file system.
bool cloneFromBeside(int target, int source, off_t size, const QString &folder,
                     const QString &suffix)
{
    KRWorkingFile copy = KRWorkingFile::create(folder, suffix);
    return copy.isValid() && KRFileBytes::copy(source, copy.descriptor(), size)
        && cloneInto(target, copy.descriptor(), size);
}

// Whether any block of the file is shared with another file (a clone, a snapshot).
bool sharesBlocks(int file)
{
    constexpr __u32 extentsAsked = 64;
    std::vector<char> buffer(sizeof(fiemap) + extentsAsked * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    for (__u64 start = 0;;) {
        std::fill(buffer.begin(), buffer.end(), 0);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = extentsAsked;
        if (::ioctl(file, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0)
            return false;
        for (__u32 index = 0; index < map->fm_mapped_extents; ++index) {
            const fiemap_extent &extent = map->fm_extents[index];
            if (extent.fe_flags & FIEMAP_EXTENT_SHARED)
                return true;
            if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                return false;
            start = extent.fe_logical + extent.fe_length;
        }
    }
}

long typeOf(int file)
{
    struct statfs system;
    return ::fstatfs(file, &system) == 0 ? long(system.f_type) : 0;
}

// Whether writing over the file's bytes takes new blocks: always on file systems that copy on
// write (but for a file marked not to), on any for blocks shared with another file, and possibly
// on one that passes writes on to another file system it does not name (FUSE, overlayfs, a
// network file system), which may be one that copies on write.
bool writesAnew(int file)
{
    int flags = 0;
    const bool noCopy = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL);
    const long type = typeOf(file);
    const bool copies = type == long(BTRFS_SUPER_MAGIC) || type == long(NILFS_SUPER_MAGIC)
        || type == zfsMagic || type == bcachefsMagic;
    const bool passesOn = type == long(FUSE_SUPER_MAGIC) || type == long(OVERLAYFS_SUPER_MAGIC)
        || type == long(NFS_SUPER_MAGIC) || type == long(SMB_SUPER_MAGIC)
        || type == long(CIFS_SUPER_MAGIC) || type == smb2Magic || type == 0;
    return (copies && !noCopy) || passesOn || sharesBlocks(file);
}

// Whether a copy beside the file could be cloned into it: a local file system that shares blocks.
bool clonesBlocks(int file)
{
    const long type = typeOf(file);
    return type == long(BTRFS_SUPER_MAGIC) || type == long(XFS_SUPER_MAGIC) || type == zfsMagic
        || type == bcachefsMagic;
}

bool hasRoomFor(int file, off_t size)
{
    struct statvfs room;
    return ::fstatvfs(file, &room) == 0 && off_t(room.f_bavail) * off_t(room.f_frsize) >= size;
}

// Without fallocate (ext2, ext3, many FUSE and NFS servers) the room is taken by writing zeros
// where the file has no blocks: in its holes, which read as zeros anyway, and past its end.
bool reserveByWriting(int file, off_t size, off_t oldSize)
{
    const off_t end = std::min(size, oldSize);
    for (off_t at = 0; at < end;) {
        const off_t hole = ::lseek(file, at, SEEK_HOLE);
        if (hole < 0 || hole >= end)
            break;
        off_t data = ::lseek(file, hole, SEEK_DATA);
        data = data < 0 ? oldSize : data;
        if (!writeZeros(file, hole, std::min(data, end) - hole))
            return false;
        at = data;
    }
    // A network file system tells a full disk only once written bytes are sent.
    return (size <= oldSize || writeZeros(file, oldSize, size - oldSize))
        && ::fdatasync(file) == 0;
}

// Room for size bytes in the file before a byte of it changes; the file's length is restored
// when there is none. A file system that writes changed blocks anew needs that room besides.
bool reserve(int file, off_t size)
{
    const off_t oldSize = KRFileBytes::sizeOf(file);
    if (oldSize < 0 || (writesAnew(file) && !hasRoomFor(file, size)))
        return false;
    if (size == 0 || ::fallocate(file, 0, 0, size) == 0)
        return true;
    const bool emulated = (errno == EOPNOTSUPP || errno == ENOSYS)
        && reserveByWriting(file, size, oldSize);
    if (!emulated && KRFileBytes::sizeOf(file) != oldSize)
        (void)::ftruncate(file, oldSize);
    return emulated;
}

} // namespace

bool KRFileBytes::copy(int from, int to, off_t size)
{
    loff_t in = 0;
    loff_t out = 0;
    while (in < size) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, size_t(size - in), 0);
        if (copied > 0 || (copied < 0 && errno == EINTR))
            continue;
        if (copied == 0 || (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP
                            && errno != ENOSYS))
            return false;
        return copyThroughMemory(from, to, size);
    }
    return true;
}

// Sharing blocks costs no room and copies nothing, so it comes first wherever it works.
bool KRFileBytes::overwrite(int target, int source, const QString &folder, const QString &suffix)
{
    const off_t size = sizeOf(source);
    if (size < 0)
        return false;
    if (cloneInto(target, source, size))
        return true;
    if (!cannotClone(errno))
        return false;
    if (clonesBlocks(target) && cloneFromBeside(target, source, size, folder, suffix))
        return true;
    return reserve(target, size) && copyThroughMemory(source, target, size)
        && ::ftruncate(target, size) == 0;
}

off_t KRFileBytes::sizeOf(int file)
{
    struct stat status;
    return ::fstat(file, &status) == 0 ? status.st_size : -1;
}
