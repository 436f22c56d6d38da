#include "rawcfapattern.h"

#include <QByteArray>
#include <QSet>
#include <QtEndian>

namespace RawCfaPattern {

namespace {

constexpr quint16 cfaRepeatPatternDim = 0x828d;
constexpr quint16 cfaPattern = 0x828e;
constexpr quint16 subIfds = 0x014a;
constexpr quint16 exifIfd = 0x8769;
constexpr quint32 xTransColours = 36;
constexpr int entryBytes = 12;
// Real files hold a handful of directories.
constexpr int mostDirectories = 64;

// A TIFF's fields in the byte order its header names.
class TiffBytes
{
public:
    explicit TiffBytes(const QByteArray &file)
        : m_file(file)
        , m_little(file.startsWith("II"))
    { }

    // The byte order and where the first directory is. LibRaw parses any file that starts with a
    // byte order as a TIFF, whatever its magic number.
    bool isTiff() const
    {
        return m_file.size() >= 8 && (m_file.startsWith("II") || m_file.startsWith("MM"));
    }
    bool holds(qint64 at, qint64 bytes) const { return at >= 0 && at + bytes <= m_file.size(); }
    quint16 u16(qint64 at) const
    {
        const char *field = m_file.constData() + at;
        return m_little ? qFromLittleEndian<quint16>(field) : qFromBigEndian<quint16>(field);
    }
    quint32 u32(qint64 at) const
    {
        const char *field = m_file.constData() + at;
        return m_little ? qFromLittleEndian<quint32>(field) : qFromBigEndian<quint32>(field);
    }

private:
    const QByteArray &m_file;
    bool m_little;
};

// One directory's pattern and repeat, and the directories it links.
struct Directory
{
    bool xTransPattern = false;
    bool sixBySix = false;
    QList<quint32> linked;
};

// The repeat's two values are shorts, held in the entry itself.
bool repeatsSixBySix(const TiffBytes &tiff, qint64 entry)
{
    return tiff.u16(entry + 8) == 6 && tiff.u16(entry + 10) == 6;
}

Directory directoryAt(const TiffBytes &tiff, quint32 at)
{
    Directory directory;
    const int count = tiff.u16(at);
    for (int index = 0; index < count && tiff.holds(at + 2 + qint64(index + 1) * entryBytes, 0);
         ++index) {
        const qint64 entry = at + 2 + qint64(index) * entryBytes;
        const quint16 tag = tiff.u16(entry);
        if (tag == cfaPattern)
            directory.xTransPattern = tiff.u32(entry + 4) == xTransColours;
        else if (tag == cfaRepeatPatternDim)
            directory.sixBySix = repeatsSixBySix(tiff, entry);
        else if ((tag == subIfds || tag == exifIfd) && tiff.u32(entry + 4) == 1)
            directory.linked.append(tiff.u32(entry + 8));
    }
    const qint64 next = at + 2 + qint64(count) * entryBytes;
    if (tiff.holds(next, 4))
        directory.linked.append(tiff.u32(next));
    return directory;
}

} // namespace

bool isSound(const QByteArray &file)
{
    const TiffBytes tiff(file);
    if (!tiff.isTiff())
        return true;
    QList<quint32> pending { tiff.u32(4) };
    QSet<quint32> seen;
    while (!pending.isEmpty() && seen.size() < mostDirectories) {
        const quint32 at = pending.takeFirst();
        if (at == 0 || seen.contains(at) || !tiff.holds(at, 2))
            continue;
        seen.insert(at);
        const Directory directory = directoryAt(tiff, at);
        if (directory.xTransPattern && !directory.sixBySix)
            return false;
        pending += directory.linked;
    }
    return true;
}

} // namespace RawCfaPattern
