#include "krimageheaders.h"

#include "krimageutils.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <optional>

namespace KRImageHeaders {

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray mngSignature("\x8aMNG\r\n\x1a\n", 8);

constexpr int icnsHeaderBytes = 8;
// Enough for a PNG's header chunk and for either JPEG 2000 signature.
constexpr int icnsPayloadHeadBytes = 24;
// Real icon files hold a few dozen entries.
constexpr int maxIcnsEntries = 1024;
const QByteArray icnsContents("TOC ");

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// A side beyond int stays beyond the pixel budget.
int sideField(const QByteArray &bytes, int at)
{
    return int(std::min<quint32>(bigEndian32(bytes, at), INT_MAX));
}

// Width and height where a PNG's IHDR and an MNG's MHDR keep them: in the first chunk, right
// after the signature.
QSize firstChunkSize(const QByteArray &head, const QByteArray &signature, const char *chunk)
{
    if (head.size() < 24 || !head.startsWith(signature) || head.mid(12, 4) != chunk)
        return QSize();
    return { sideField(head, 16), sideField(head, 20) };
}

bool isJpeg2000(const QByteArray &payloadHead)
{
    return payloadHead.startsWith(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12))
        || payloadHead.startsWith("\xff\x4f\xff\x51");
}

// Every icon type's size, masks included; empty for the entries that hold no image.
const QHash<QByteArray, QSize> &iconTypeSizes()
{
    static const QHash<QByteArray, QSize> sizes {
        { "ICON", { 32, 32 } },     { "ICN#", { 32, 32 } },   { "icm#", { 16, 12 } },
        { "icm4", { 16, 12 } },     { "icm8", { 16, 12 } },   { "ics#", { 16, 16 } },
        { "ics4", { 16, 16 } },     { "ics8", { 16, 16 } },   { "is32", { 16, 16 } },
        { "s8mk", { 16, 16 } },     { "icl4", { 32, 32 } },   { "icl8", { 32, 32 } },
        { "il32", { 32, 32 } },     { "l8mk", { 32, 32 } },   { "ich#", { 48, 48 } },
        { "ich4", { 48, 48 } },     { "ich8", { 48, 48 } },   { "ih32", { 48, 48 } },
        { "h8mk", { 48, 48 } },     { "it32", { 128, 128 } }, { "t8mk", { 128, 128 } },
        { "icp4", { 16, 16 } },     { "icp5", { 32, 32 } },   { "icp6", { 64, 64 } },
        { "ic07", { 128, 128 } },   { "ic08", { 256, 256 } }, { "ic09", { 512, 512 } },
        { "ic10", { 1024, 1024 } }, { "ic11", { 32, 32 } },   { "ic12", { 64, 64 } },
        { "ic13", { 256, 256 } },   { "ic14", { 512, 512 } }, { "ic04", { 16, 16 } },
        { "ic05", { 32, 32 } },     { "icsb", { 18, 18 } },   { "icsB", { 36, 36 } },
        { "sb24", { 24, 24 } },     { "SB24", { 48, 48 } },   { "icnV", { 0, 0 } },
        { "name", { 0, 0 } },       { "info", { 0, 0 } },     { icnsContents, { 0, 0 } },
    };
    return sizes;
}

struct IcnsEntry
{
    QByteArray type;
    quint32 length;
    // The whole payload of a table of contents.
    QByteArray payloadHead;
};

// The entries in file order, up to the end of the file: Qt's reader reads on past the length
// the file header declares. None when an entry's length leaves the file.
std::optional<QList<IcnsEntry>> icnsEntries(QIODevice &device)
{
    if (!device.seek(0) || device.read(4) != "icns")
        return std::nullopt;
    const qint64 end = device.size();
    QList<IcnsEntry> entries;
    for (qint64 at = icnsHeaderBytes; at < end; at += entries.last().length) {
        if (entries.size() == maxIcnsEntries || !device.seek(at))
            return std::nullopt;
        const QByteArray header = device.read(icnsHeaderBytes);
        if (header.size() < icnsHeaderBytes)
            return std::nullopt;
        const QByteArray type = header.left(4);
        const quint32 length = bigEndian32(header, 4);
        const qint64 payload = qint64(length) - icnsHeaderBytes;
        if (payload < 0 || length > end - at
            || (type == icnsContents && payload > maxIcnsEntries * icnsHeaderBytes))
            return std::nullopt;
        entries.append({ type, length,
                         device.read(type == icnsContents
                                         ? payload
                                         : std::min<qint64>(payload, icnsPayloadHeadBytes)) });
    }
    return entries;
}

// Qt's reader finds the entries through a table of contents where there is one: it must list
// the entries that follow it, as they are.
bool contentsListTheRest(const QList<IcnsEntry> &entries, int contents)
{
    const QByteArray &listing = entries.at(contents).payloadHead;
    const int listed = listing.size() / icnsHeaderBytes;
    if (listing.size() % icnsHeaderBytes != 0 || listed != entries.size() - contents - 1)
        return false;
    for (int index = 0; index < listed; ++index) {
        const IcnsEntry &entry = entries.at(contents + 1 + index);
        const int at = index * icnsHeaderBytes;
        if (listing.mid(at, 4) != entry.type || bigEndian32(listing, at + 4) != entry.length)
            return false;
    }
    return true;
}

// The size of most pixels, unless one is over the pixel budget or unknown.
QSize largestOf(const QList<QSize> &sizes)
{
    const auto pixels = [](const QSize &size) {
        return qint64(size.width()) * size.height();
    };
    QSize largest(0, 0);
    bool unknown = false;
    for (const QSize &size : sizes) {
        if (KRImageUtils::exceedsPixelLimit(size))
            return size;
        unknown = unknown || !size.isValid();
        if (size.isValid() && pixels(size) > pixels(largest))
            largest = size;
    }
    return unknown ? QSize() : largest;
}

} // namespace

QSize mngFrame(const QByteArray &head)
{
    return firstChunkSize(head, mngSignature, "MHDR");
}

QSize icnsEntryImage(const QByteArray &type, const QByteArray &payloadHead)
{
    if (payloadHead.startsWith(pngSignature))
        return firstChunkSize(payloadHead, pngSignature, "IHDR");
    if (isJpeg2000(payloadHead))
        return QSize();
    return iconTypeSizes().value(type);
}

QSize icnsLargestImage(QIODevice &device)
{
    const std::optional<QList<IcnsEntry>> entries = icnsEntries(device);
    if (!entries)
        return QSize();
    QList<QSize> sizes;
    for (int index = 0; index < entries->size(); ++index) {
        const IcnsEntry &entry = entries->at(index);
        const bool strayContents
            = entry.type == icnsContents && !contentsListTheRest(*entries, index);
        sizes.append(strayContents ? QSize() : icnsEntryImage(entry.type, entry.payloadHead));
    }
    return largestOf(sizes);
}

} // namespace KRImageHeaders
