#include "krfilestanding.h"

#include <QByteArrayList>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The flags chattr sets on a file; the others tell how the file system keeps it.
constexpr unsigned settableFlags = FS_FL_USER_MODIFIABLE | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL
    | FS_NOCOW_FL | FS_DAX_FL;

// Writing a file drops its capabilities, so a file written in place would not keep them either.
bool isKept(const QByteArray &attribute)
{
    return attribute != "security.capability";
}

// A value of an attribute asked twice: the first time for its size. Null when it cannot be read.
std::optional<QByteArray> attributeValue(int file, const QByteArray &name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::fgetxattr(file, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(int(size), '\0');
        const ssize_t read = ::fgetxattr(file, name.constData(), value.data(), size_t(size));
        if (read >= 0)
            return value.left(int(read));
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// Every kept attribute by name; null when they cannot all be read.
std::optional<QMap<QByteArray, QByteArray>> attributesOf(int file)
{
    QMap<QByteArray, QByteArray> attributes;
    const ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP ? std::optional(attributes) : std::nullopt;
    QByteArray names(int(size), '\0');
    const ssize_t listed = ::flistxattr(file, names.data(), size_t(size));
    if (listed < 0)
        return std::nullopt;
    for (const QByteArray &name : names.left(int(listed)).split('\0')) {
        if (name.isEmpty() || !isKept(name))
            continue;
        const std::optional<QByteArray> value = attributeValue(file, name);
        if (!value)
            return std::nullopt;
        attributes.insert(name, *value);
    }
    return attributes;
}

// The settable flags, where the file system keeps flags at all.
std::optional<unsigned> flagsOf(int file)
{
    int flags = 0;
    if (::ioctl(file, FS_IOC_GETFLAGS, &flags) != 0)
        return std::nullopt;
    return unsigned(flags) & settableFlags;
}

// Whether the file has extended attributes, and whether blocks were set aside past its end: how
// it is kept, not what it is.
constexpr unsigned keepingFlags = FS_XFLAG_HASATTR | FS_XFLAG_PREALLOC;

} // namespace

// A network or FUSE file system is asked again, not its cache: another client may have changed
// the file.
std::optional<KRFileStanding> KRFileStanding::of(int file)
{
    struct statx status;
    std::optional<QMap<QByteArray, QByteArray>> attributes = attributesOf(file);
    if (::statx(file, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC,
                STATX_MODE | STATX_UID | STATX_GID, &status)
            != 0
        || !attributes)
        return std::nullopt;
    KRFileStanding standing;
    standing.m_owner = status.stx_uid;
    standing.m_group = status.stx_gid;
    standing.m_mode = status.stx_mode & 07777;
    standing.m_attributes = std::move(*attributes);
    standing.m_flags = flagsOf(file);
    fsxattr extended {};
    if (::ioctl(file, FS_IOC_FSGETXATTR, &extended) == 0)
        standing.m_extended = extendedOf(extended);
    return standing;
}

// The owner goes first: giving a file away clears its set-id bits, which the mode then restores.
// The mode goes after the attributes, since an access control list sets the mode's permissions.
bool KRFileStanding::giveTo(int file) const
{
    const std::optional<KRFileStanding> given = giveOwner(file) && giveAttributes(file)
            && ::fchmod(file, m_mode) == 0 && giveFlags(file) && giveExtended(file)
        ? of(file)
        : std::nullopt;
    return given && *given == *this;
}

bool KRFileStanding::operator==(const KRFileStanding &other) const
{
    return m_owner == other.m_owner && m_group == other.m_group && m_mode == other.m_mode
        && m_attributes == other.m_attributes && m_flags == other.m_flags
        && m_extended == other.m_extended;
}

KRFileStanding::Extended KRFileStanding::extendedOf(const fsxattr &attributes)
{
    return { attributes.fsx_xflags & ~keepingFlags, attributes.fsx_extsize, attributes.fsx_projid,
             attributes.fsx_cowextsize };
}

bool KRFileStanding::Extended::operator==(const Extended &other) const
{
    return flags == other.flags && extentSize == other.extentSize && project == other.project
        && copyExtentSize == other.copyExtentSize;
}

bool KRFileStanding::giveOwner(int file) const
{
    struct stat status;
    if (::fstat(file, &status) != 0)
        return false;
    return (status.st_uid == m_owner && status.st_gid == m_group)
        || ::fchown(file, m_owner, m_group) == 0;
}

// A file made in a folder with a default access control list has a list of its own, which one
// standing without a list must lose.
bool KRFileStanding::giveAttributes(int file) const
{
    const std::optional<QMap<QByteArray, QByteArray>> own = attributesOf(file);
    if (!own)
        return false;
    for (auto attribute = own->cbegin(); attribute != own->cend(); ++attribute) {
        if (!m_attributes.contains(attribute.key())
            && ::fremovexattr(file, attribute.key().constData()) != 0)
            return false;
    }
    for (auto attribute = m_attributes.cbegin(); attribute != m_attributes.cend(); ++attribute) {
        if (own->value(attribute.key()) != attribute.value()
            && ::fsetxattr(file, attribute.key().constData(), attribute.value().constData(),
                           size_t(attribute.value().size()), 0)
                != 0)
            return false;
    }
    return true;
}

bool KRFileStanding::giveFlags(int file) const
{
    int flags = 0;
    if (!m_flags || ::ioctl(file, FS_IOC_GETFLAGS, &flags) != 0)
        return true;
    if ((unsigned(flags) & settableFlags) == *m_flags)
        return true;
    flags = int((unsigned(flags) & ~settableFlags) | *m_flags);
    return ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
}

// Only root changes a project; XFS takes no extent size hint for a file that has blocks.
bool KRFileStanding::giveExtended(int file) const
{
    fsxattr extended {};
    if (!m_extended || ::ioctl(file, FS_IOC_FSGETXATTR, &extended) != 0)
        return true;
    if (extendedOf(extended) == *m_extended)
        return true;
    extended.fsx_xflags = (extended.fsx_xflags & keepingFlags) | m_extended->flags;
    extended.fsx_extsize = m_extended->extentSize;
    extended.fsx_projid = m_extended->project;
    extended.fsx_cowextsize = m_extended->copyExtentSize;
    return ::ioctl(file, FS_IOC_FSSETXATTR, &extended) == 0;
}
