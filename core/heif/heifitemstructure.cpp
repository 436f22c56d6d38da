#include "heifitemstructure.h"

#include <algorithm>

namespace {

constexpr quint32 fourCC(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16
        | quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

// Real pictures stack one or two derivations (an identity turn of a grid); libheif itself
// refuses overlays nested beyond three, but follows identity chains until its stack runs out.
const int deepestDerivation = 8;

bool isCodedType(quint32 type)
{
    return type == fourCC("hvc1") || type == fourCC("av01");
}

bool isDerivedType(quint32 type)
{
    return type == fourCC("grid") || type == fourCC("iden") || type == fourCC("iovl");
}

} // namespace

HeifItemStructure::HeifItemStructure(const QByteArray &file)
    : m_file(file)
{
    checkTopLevel();
}

bool HeifItemStructure::fail(Fault fault, const QString &reason)
{
    m_fault = fault;
    m_reason = reason;
    return false;
}

// A big-endian number of 1 to 8 bytes at position, never read past end; moves past it.
bool HeifItemStructure::readNumber(qint64 &position, qint64 end, int bytes, quint64 &value) const
{
    if (end - position < bytes)
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | uchar(m_file.at(int(position + i)));
    position += bytes;
    return true;
}

// The box at offset that ends by end: a 32-bit size, a 64-bit one after size 1, or up to end
// for size 0. None when its header or its size does not fit.
std::optional<HeifItemStructure::Box> HeifItemStructure::boxAt(qint64 offset, qint64 end) const
{
    qint64 position = offset;
    quint64 size = 0;
    quint64 type = 0;
    if (!readNumber(position, end, 4, size) || !readNumber(position, end, 4, type))
        return {};
    if (size == 1 && !readNumber(position, end, 8, size))
        return {};
    const quint64 available = quint64(end - offset);
    if (size == 0)
        size = available;
    if (size < quint64(position - offset) || size > available)
        return {};
    return Box { quint32(type), offset, position, offset + qint64(size) };
}

// Visits the boxes that fill [begin, end) one after another, until a visit answers false. A box
// that does not fit fails the walk.
bool HeifItemStructure::forEachBox(qint64 begin, qint64 end, const char *parent,
                                   const std::function<bool(const Box &)> &visit)
{
    for (qint64 offset = begin; offset < end;) {
        const std::optional<Box> box = boxAt(offset, end);
        if (!box)
            return fail(Fault::BrokenBoxes, QStringLiteral("a box overruns '%1'").arg(parent));
        if (!visit(*box))
            return false;
        offset = box->end;
    }
    return true;
}

// The version of a full box; position is left after its version and flags.
bool HeifItemStructure::readVersion(const Box &box, qint64 &position, int &version) const
{
    position = box.content;
    quint64 versionAndFlags = 0;
    if (!readNumber(position, box.end, 4, versionAndFlags))
        return false;
    version = int(versionAndFlags >> 24);
    return true;
}

// The first field of a full box whose width its version gives: 16 bits in version 0, else 32.
bool HeifItemStructure::readFirstField(const Box &box, qint64 &position, quint64 &value) const
{
    int version = 0;
    return readVersion(box, position, version)
        && readNumber(position, box.end, version == 0 ? 2 : 4, value);
}

// libheif reads the top-level boxes up to the first that does not fit and takes the last 'meta'
// box among them, while a box after the first may hold anything: every 'meta' box that fits must
// pass, and one that does not fit is refused.
void HeifItemStructure::checkTopLevel()
{
    bool metaSeen = false;
    for (qint64 offset = 0; offset < m_file.size();) {
        const std::optional<Box> box = boxAt(offset, m_file.size());
        if (!box) {
            if (startsMeta(offset))
                fail(Fault::BrokenBoxes, QStringLiteral("a 'meta' box overruns the file"));
            break;
        }
        if (box->type == fourCC("meta") && !checkMeta(*box))
            return;
        metaSeen = metaSeen || box->type == fourCC("meta");
        offset = box->end;
    }
    if (!metaSeen && m_fault == Fault::None)
        fail(Fault::BrokenBoxes, QStringLiteral("no 'meta' box"));
}

bool HeifItemStructure::startsMeta(qint64 offset) const
{
    qint64 position = offset + 4;
    quint64 type = 0;
    return readNumber(position, m_file.size(), 4, type) && type == fourCC("meta");
}

bool HeifItemStructure::checkMeta(const Box &meta)
{
    m_items.clear();
    m_derivations.clear();
    m_primary.reset();
    return readMeta(meta) && (!m_primary || checkImage(*m_primary, QStringLiteral("'pitm'")))
        && checkDerivations();
}

bool HeifItemStructure::readMeta(const Box &meta)
{
    qint64 position = 0;
    int version = 0;
    if (!readVersion(meta, position, version))
        return fail(Fault::BrokenBoxes, QStringLiteral("'meta' box too short"));
    std::optional<Box> iinf;
    std::optional<Box> pitm;
    std::optional<Box> iref;
    const auto keepFirst = [](const Box &box, quint32 type, std::optional<Box> &kept) {
        if (box.type == type && !kept)
            kept = box;
    };
    if (!forEachBox(position, meta.end, "meta", [&](const Box &box) {
            keepFirst(box, fourCC("iinf"), iinf);
            keepFirst(box, fourCC("pitm"), pitm);
            keepFirst(box, fourCC("iref"), iref);
            return true;
        }))
        return false;
    if (!iinf)
        return fail(Fault::BrokenBoxes, QStringLiteral("no 'iinf' box"));
    return readItems(*iinf) && (!pitm || readPrimary(*pitm)) && (!iref || readReferences(*iref));
}

// Like libheif, the count only tells whether there are entries at all: a count of 0 declares no
// items, any other count every 'infe' box inside.
bool HeifItemStructure::readItems(const Box &iinf)
{
    qint64 position = 0;
    quint64 count = 0;
    if (!readFirstField(iinf, position, count))
        return fail(Fault::BrokenBoxes, QStringLiteral("'iinf' box too short"));
    if (count == 0)
        return true;
    return forEachBox(position, iinf.end, "iinf", [this](const Box &entry) {
        return entry.type != fourCC("infe") || readItem(entry);
    });
}

// An entry of a version this walk does not know declares no item that it trusts: a derivation
// naming that item is refused.
bool HeifItemStructure::readItem(const Box &infe)
{
    qint64 position = 0;
    int version = 0;
    if (!readVersion(infe, position, version))
        return fail(Fault::BrokenBoxes, QStringLiteral("'infe' box too short"));
    if (version > 3)
        return true;
    // Versions 0 and 1 name no item type: such an item is no image.
    quint64 id = 0;
    quint64 protection = 0;
    quint64 type = 0;
    if (!readNumber(position, infe.end, version == 3 ? 4 : 2, id)
        || (version >= 2
            && (!readNumber(position, infe.end, 2, protection)
                || !readNumber(position, infe.end, 4, type))))
        return fail(Fault::BrokenBoxes, QStringLiteral("'infe' box too short"));
    if (m_items.contains(quint32(id)))
        return fail(Fault::BrokenBoxes, QStringLiteral("item %1 declared twice").arg(id));
    m_items.insert(quint32(id), kindOf(quint32(type)));
    return true;
}

// The image types that libheif 1.15 decodes; it asserts on a derived image built from any other
// item.
HeifItemStructure::Kind HeifItemStructure::kindOf(quint32 type)
{
    if (isDerivedType(type))
        return Kind::Derived;
    return isCodedType(type) ? Kind::Coded : Kind::NotAnImage;
}

bool HeifItemStructure::readPrimary(const Box &pitm)
{
    qint64 position = 0;
    quint64 id = 0;
    if (!readFirstField(pitm, position, id))
        return fail(Fault::BrokenBoxes, QStringLiteral("'pitm' box too short"));
    m_primary = quint32(id);
    return true;
}

bool HeifItemStructure::readReferences(const Box &iref)
{
    qint64 position = 0;
    int version = 0;
    if (!readVersion(iref, position, version) || version > 1)
        return fail(Fault::BrokenBoxes, QStringLiteral("unknown 'iref' box"));
    const int idBytes = version == 0 ? 2 : 4;
    return forEachBox(position, iref.end, "iref", [this, idBytes](const Box &reference) {
        return readReference(reference, idBytes);
    });
}

// A reference must be exactly as long as its count says, with a plain header: then a reader
// that walks the IDs and one that skips by the box size agree on every reference.
bool HeifItemStructure::readReference(const Box &reference, int idBytes)
{
    qint64 position = reference.content;
    quint64 from = 0;
    quint64 count = 0;
    if (reference.content - reference.begin != 8
        || !readNumber(position, reference.end, idBytes, from)
        || !readNumber(position, reference.end, 2, count)
        || quint64(reference.end - position) != count * quint64(idBytes))
        return fail(Fault::BrokenBoxes,
                    QStringLiteral("a reference does not hold its count of items"));
    if (reference.type != fourCC("dimg") || !isBuiltFromReferences(quint32(from)))
        return true;
    QVector<quint32> &sources = m_derivations[quint32(from)];
    for (quint64 index = 0; index < count; ++index) {
        quint64 to = 0;
        readNumber(position, reference.end, idBytes, to);
        sources << quint32(to);
    }
    return true;
}

// libheif follows the 'dimg' references of derived images only. An item this walk does not know
// may be one to libheif (it reads an 'infe' of a later version like version 3), so the
// references of such an item are checked too, and refused for naming it.
bool HeifItemStructure::isBuiltFromReferences(quint32 item) const
{
    const auto declared = m_items.constFind(item);
    return declared == m_items.cend() || *declared == Kind::Derived;
}

bool HeifItemStructure::checkImage(quint32 item, const QString &referrer)
{
    const auto image = m_items.constFind(item);
    if (image == m_items.cend())
        return fail(Fault::MissingItem,
                    QStringLiteral("%1 names missing item %2").arg(referrer).arg(item));
    if (*image == Kind::NotAnImage)
        return fail(Fault::NotAnImage,
                    QStringLiteral("%1 names item %2, which is no image").arg(referrer).arg(item));
    return true;
}

bool HeifItemStructure::checkDerivations()
{
    for (auto derived = m_derivations.cbegin(); derived != m_derivations.cend(); ++derived) {
        if (!checkImage(derived.key(), QStringLiteral("'dimg'")))
            return false;
        const QString referrer = QStringLiteral("'dimg' of item %1").arg(derived.key());
        for (quint32 source : derived.value()) {
            if (!checkImage(source, referrer))
                return false;
        }
    }
    QHash<quint32, int> depths;
    QSet<quint32> path;
    for (auto derived = m_derivations.cbegin(); derived != m_derivations.cend(); ++derived) {
        if (derivationDepth(derived.key(), 0, depths, path) < 0)
            return false;
    }
    return true;
}

// The longest chain of derivations below item, which the walk reached level derivations below
// where it began; -1 after a fault. The walk goes no deeper than the limit, so its recursion
// stays short, and it follows each item's derivations once.
int HeifItemStructure::derivationDepth(quint32 item, int level, QHash<quint32, int> &depths,
                                       QSet<quint32> &path)
{
    if (path.contains(item)) {
        fail(Fault::Cycle, QStringLiteral("item %1 is built from itself").arg(item));
        return -1;
    }
    int depth = 0;
    const auto known = depths.constFind(item);
    if (known != depths.cend()) {
        depth = *known;
    } else if (level <= deepestDerivation) {
        path.insert(item);
        for (quint32 source : m_derivations.value(item)) {
            const int below = derivationDepth(source, level + 1, depths, path);
            if (below < 0)
                return -1;
            depth = std::max(depth, below + 1);
        }
        path.remove(item);
        depths.insert(item, depth);
    }
    if (level + depth > deepestDerivation) {
        fail(Fault::TooDeep,
             QStringLiteral("more than %1 derivations stacked").arg(deepestDerivation));
        return -1;
    }
    return depth;
}
