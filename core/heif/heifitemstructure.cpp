#include "heifitemstructure.h"

#include <QtEndian>

#include <algorithm>
#include <climits>

namespace {

constexpr quint32 fourCC(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16
        | quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

bool isCodedType(quint32 type)
{
    return type == fourCC("hvc1") || type == fourCC("av01");
}

bool isDerivedType(quint32 type)
{
    return type == fourCC("grid") || type == fourCC("iden") || type == fourCC("iovl");
}

// libheif 1.15 lists items of these types among the images, whether it decodes them or not.
bool isImageType(quint32 type)
{
    return isCodedType(type) || isDerivedType(type) || type == fourCC("vvc1");
}

// The auxiliary types libheif decodes as an image's alpha plane.
bool isAlphaType(const QByteArray &type)
{
    return type == "urn:mpeg:avc:2015:auxid:1" || type == "urn:mpeg:hevc:2015:auxid:1"
        || type == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
}

// The derived images whose data give the size libheif lays them out at.
bool hasOutputSize(quint32 type)
{
    return type == fourCC("grid") || type == fourCC("iovl");
}

// A side of 2 or 4 big-endian bytes at offset; one beyond an int's range is kept as the largest
// int, past any limit all the same.
int sideAt(const QByteArray &data, int offset, int bytes)
{
    const quint32 side = bytes == 4 ? qFromBigEndian<quint32>(data.constData() + offset)
                                    : qFromBigEndian<quint16>(data.constData() + offset);
    return int(std::min<quint32>(side, INT_MAX));
}

} // namespace

HeifItemStructure::HeifItemStructure(const QByteArray &file)
    : m_file(file)
{
    checkTopLevel();
}

std::optional<QSize> HeifItemStructure::laidOutSize(quint32 item) const
{
    const auto found = m_laidOutSizes.constFind(item);
    if (m_fault != Fault::None || found == m_laidOutSizes.cend())
        return std::nullopt;
    return *found;
}

std::optional<HeifItemStructure::Image> HeifItemStructure::image(quint32 item) const
{
    const auto found = m_images.constFind(item);
    if (m_fault != Fault::None || found == m_images.cend())
        return std::nullopt;
    return *found;
}

QVector<quint32> HeifItemStructure::topLevelImages() const
{
    if (m_fault != Fault::None)
        return {};
    QVector<quint32> images;
    for (auto item = m_items.cbegin(); item != m_items.cend(); ++item) {
        if (isImageType(item.value()) && !m_hidden.contains(item.key())
            && !m_subordinate.contains(item.key()))
            images << item.key();
    }
    std::sort(images.begin(), images.end());
    return images;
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
    quint32 flags = 0;
    return readVersionAndFlags(box, position, version, flags);
}

bool HeifItemStructure::readVersionAndFlags(const Box &box, qint64 &position, int &version,
                                            quint32 &flags) const
{
    position = box.content;
    quint64 versionAndFlags = 0;
    if (!readNumber(position, box.end, 4, versionAndFlags))
        return false;
    version = int(versionAndFlags >> 24);
    flags = quint32(versionAndFlags & 0xffffff);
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
    m_outputSizes.clear();
    m_laidOutSizes.clear();
    m_properties.clear();
    m_associations.clear();
    m_images.clear();
    m_hidden.clear();
    m_subordinate.clear();
    m_auxiliaries.clear();
    if (!readMeta(meta) || (m_primary && !checkImage(*m_primary, QStringLiteral("'pitm'")))
        || !checkDerivations())
        return false;
    for (auto item = m_items.cbegin(); item != m_items.cend(); ++item) {
        if (isImageType(item.value()))
            readItemProperties(item.key());
    }
    findLaidOutSizes();
    completeImages();
    return true;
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
    std::optional<Box> iloc;
    std::optional<Box> idat;
    std::optional<Box> iprp;
    const auto keepFirst = [](const Box &box, quint32 type, std::optional<Box> &kept) {
        if (box.type == type && !kept)
            kept = box;
    };
    if (!forEachBox(position, meta.end, "meta", [&](const Box &box) {
            keepFirst(box, fourCC("iinf"), iinf);
            keepFirst(box, fourCC("pitm"), pitm);
            keepFirst(box, fourCC("iref"), iref);
            keepFirst(box, fourCC("iloc"), iloc);
            keepFirst(box, fourCC("idat"), idat);
            keepFirst(box, fourCC("iprp"), iprp);
            return true;
        }))
        return false;
    if (!iinf)
        return fail(Fault::BrokenBoxes, QStringLiteral("no 'iinf' box"));
    return readItems(*iinf) && (!pitm || readPrimary(*pitm)) && (!iref || readReferences(*iref))
        && (!iprp || readProperties(*iprp)) && (!iloc || readLocations(*iloc, idat));
}

// The properties in 'ipco', then which of them each item has, from every 'ipma'.
bool HeifItemStructure::readProperties(const Box &iprp)
{
    return forEachBox(iprp.content, iprp.end, "iprp", [this](const Box &box) {
        if (box.type == fourCC("ipco") && m_properties.isEmpty())
            return forEachBox(box.content, box.end, "ipco", [this](const Box &property) {
                m_properties << property;
                return true;
            });
        return box.type != fourCC("ipma") || readAssociations(box);
    });
}

// Each entry: an item ID of 16 bits (32 from version 1), a count, and as many property indices of
// 7 bits (15 with flag 1) after an "essential" bit, counted from 1.
bool HeifItemStructure::readAssociations(const Box &ipma)
{
    qint64 position = 0;
    int version = 0;
    quint32 flags = 0;
    quint64 entries = 0;
    if (!readVersionAndFlags(ipma, position, version, flags)
        || !readNumber(position, ipma.end, 4, entries))
        return fail(Fault::BrokenBoxes, QStringLiteral("'ipma' box too short"));
    const int indexBytes = flags & 1 ? 2 : 1;
    // Each entry takes bytes of the box: the count ends with them.
    for (quint64 entry = 0; entry < entries; ++entry) {
        quint64 item = 0;
        quint64 count = 0;
        if (!readNumber(position, ipma.end, version < 1 ? 2 : 4, item)
            || !readNumber(position, ipma.end, 1, count))
            return fail(Fault::BrokenBoxes, QStringLiteral("'ipma' box too short"));
        for (quint64 association = 0; association < count; ++association) {
            quint64 index = 0;
            if (!readNumber(position, ipma.end, indexBytes, index))
                return fail(Fault::BrokenBoxes, QStringLiteral("'ipma' box too short"));
            index &= indexBytes == 2 ? 0x7fff : 0x7f;
            if (index > 0)
                m_associations[quint32(item)] << int(index - 1);
        }
    }
    return true;
}

QVector<HeifItemStructure::Box> HeifItemStructure::propertiesOf(quint32 item) const
{
    QVector<Box> properties;
    for (const int index : m_associations.value(item)) {
        if (index < m_properties.size())
            properties << m_properties.at(index);
    }
    return properties;
}

// A coded picture's configuration and size, its 'ispe', and whether libheif turns or crops it.
void HeifItemStructure::readItemProperties(quint32 item)
{
    Image &image = m_images[item];
    const quint32 type = m_items.value(item);
    for (int shift = 24; shift >= 0; shift -= 8)
        image.type.append(char(type >> shift & 0xff));
    image.derived = kindOf(type) == Kind::Derived;
    bool cropped = false;
    for (const Box &property : propertiesOf(item)) {
        const QByteArray content
            = m_file.mid(int(property.content), int(property.end - property.content));
        if (property.type == fourCC("hvcC") && !image.coding)
            image.coding = HevcConfiguration(content);
        else if (property.type == fourCC("ispe") && content.size() >= 12)
            image.size = image.size.expandedTo({ sideAt(content, 4, 4), sideAt(content, 8, 4) });
        cropped = cropped || property.type == fourCC("clap");
        image.transformed = image.transformed || cropped || property.type == fourCC("irot");
    }
    if (!image.coding || !image.coding->croppedSize().isValid())
        return;
    image.size = image.size.expandedTo(image.coding->croppedSize());
    // libheif hands on the picture libde265 decodes, or the part a crop keeps.
    if (!cropped)
        m_outputSizes.insert(item, image.coding->croppedSize());
}

// An auxiliary image of the type libheif takes for an alpha plane becomes its image's.
void HeifItemStructure::readAuxiliary(quint32 item, quint32 master)
{
    for (const Box &property : propertiesOf(item)) {
        if (property.type != fourCC("auxC"))
            continue;
        // A full box: the type follows its version and flags, up to a 0.
        const QByteArray type
            = m_file.mid(int(property.content) + 4, int(property.end - property.content) - 4);
        if (isAlphaType(type.left(type.indexOf('\0'))) && m_images.contains(master))
            m_images[master].alpha = item;
    }
}

// Where the items' data lie; only those of grids and overlays are read. Offsets, lengths, base
// offsets and extent indices take 0, 4 or 8 bytes. libheif 1.15 reads extent indices in version 2
// only, and so does this walk: both must find the same data.
bool HeifItemStructure::readLocations(const Box &iloc, const std::optional<Box> &idat)
{
    qint64 position = 0;
    int version = 0;
    if (!readVersion(iloc, position, version) || version > 2)
        return fail(Fault::BrokenBoxes, QStringLiteral("unknown 'iloc' box"));
    LocationFields fields;
    fields.id = version == 2 ? 4 : 2;
    fields.constructionMethod = version > 0;
    quint64 widths = 0;
    quint64 count = 0;
    if (!readNumber(position, iloc.end, 2, widths)
        || !readNumber(position, iloc.end, fields.id, count))
        return fail(Fault::BrokenBoxes, QStringLiteral("'iloc' box too short"));
    fields.offset = int(widths >> 12);
    fields.length = int(widths >> 8 & 15);
    fields.baseOffset = int(widths >> 4 & 15);
    fields.index = version == 2 ? int(widths & 15) : 0;
    for (const int width : { fields.offset, fields.length, fields.baseOffset, fields.index }) {
        if (width != 0 && width != 4 && width != 8)
            return fail(Fault::BrokenBoxes, QStringLiteral("'iloc' field of %1 bytes").arg(width));
    }
    // Each entry takes bytes of the box: the count ends with them.
    for (quint64 entry = 0; entry < count; ++entry) {
        if (!readLocation(position, iloc, fields, idat))
            return false;
    }
    return true;
}

bool HeifItemStructure::readLocation(qint64 &position, const Box &iloc,
                                     const LocationFields &fields, const std::optional<Box> &idat)
{
    quint64 id = 0;
    quint64 method = 0;
    // libheif 1.15 reads the data from this file whatever their data reference says.
    quint64 dataReference = 0;
    Location location;
    if (!readNumber(position, iloc.end, fields.id, id)
        || (fields.constructionMethod && !readNumber(position, iloc.end, 2, method))
        || !readNumber(position, iloc.end, 2, dataReference)
        || !readNumber(position, iloc.end, fields.baseOffset, location.baseOffset)
        || !readNumber(position, iloc.end, 2, location.extentCount))
        return fail(Fault::BrokenBoxes, QStringLiteral("'iloc' box too short"));
    const quint64 extentBytes = quint64(fields.index + fields.offset + fields.length);
    if (location.extentCount * extentBytes > quint64(iloc.end - position))
        return fail(Fault::BrokenBoxes, QStringLiteral("'iloc' box too short"));
    location.extents = position;
    location.end = iloc.end;
    position += qint64(location.extentCount * extentBytes);
    const quint32 item = quint32(id);
    if (!hasOutputSize(m_items.value(item)))
        return true;
    // The construction method is the low 4 bits of its field.
    const std::optional<Box> space = locationSpace(method & 15, idat);
    if (!space)
        return fail(Fault::BrokenBoxes,
                    QStringLiteral("the data of item %1 lie where libheif reads none").arg(item));
    location.space = *space;
    return readOutputSize(item, location, fields);
}

// libheif reads an item's data from the file (construction method 0) or from the content of
// the 'idat' box (1), from no other place.
std::optional<HeifItemStructure::Box>
HeifItemStructure::locationSpace(quint64 method, const std::optional<Box> &idat) const
{
    if (method == 0)
        return Box { 0, 0, 0, m_file.size() };
    return method == 1 ? idat : std::nullopt;
}

// The output size in a grid's or an overlay's data: after the version and flags (and an
// overlay's fill colour, four 16-bit channels), a width and a height of 16 bits, or of 32 with
// flag 1. libheif 1.15 reads them whatever the version, and lays out nothing from data too short
// for them.
bool HeifItemStructure::readOutputSize(quint32 item, const Location &location,
                                       const LocationFields &fields)
{
    const int sizeAt = m_items.value(item) == fourCC("grid") ? 4 : 10;
    QByteArray data;
    if (!readDataStart(location, fields, sizeAt + 8, data))
        return fail(Fault::BrokenBoxes,
                    QStringLiteral("the data of item %1 overrun their place").arg(item));
    const int sideBytes = data.size() > 1 && (data.at(1) & 1) ? 4 : 2;
    if (data.size() < sizeAt + 2 * sideBytes)
        return true;
    // An item located twice counts at the larger of both.
    const QSize output(sideAt(data, sizeAt, sideBytes),
                       sideAt(data, sizeAt + sideBytes, sideBytes));
    m_outputSizes.insert(item, m_outputSizes.value(item).expandedTo(output));
    return true;
}

// Up to length bytes from the start of the item's data, its extents in order. False when one of
// them lies beyond its place or is empty: the standard gives an extent of length 0 the rest of
// the file, which a reader may take as no bytes; either way the data would be read otherwise.
bool HeifItemStructure::readDataStart(const Location &location, const LocationFields &fields,
                                      int length, QByteArray &data) const
{
    const quint64 place = quint64(location.space.end - location.space.content);
    qint64 position = location.extents;
    // Each extent holds a byte at least: the walk ends after length of them.
    for (quint64 extent = 0; extent < location.extentCount && data.size() < length; ++extent) {
        quint64 offset = 0;
        quint64 size = 0;
        position += fields.index;
        readNumber(position, location.end, fields.offset, offset);
        readNumber(position, location.end, fields.length, size);
        if (size == 0 || location.baseOffset > place || offset > place - location.baseOffset
            || size > place - location.baseOffset - offset)
            return false;
        const qint64 start = location.space.content + qint64(location.baseOffset + offset);
        data += m_file.mid(int(start), int(std::min(size, quint64(length - data.size()))));
    }
    return true;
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
    quint32 flags = 0;
    if (!readVersionAndFlags(infe, position, version, flags))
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
    m_items.insert(quint32(id), quint32(type));
    // Flag 1: a hidden item, which libheif lists among no top-level images.
    if (flags & 1)
        m_hidden.insert(quint32(id));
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
    if (reference.type == fourCC("thmb") || reference.type == fourCC("auxl")) {
        m_subordinate.insert(quint32(from));
        quint64 master = 0;
        if (reference.type == fourCC("auxl")
            && readNumber(position, reference.end, idBytes, master))
            m_auxiliaries.insert(quint32(from), quint32(master));
        return true;
    }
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
    return declared == m_items.cend() || kindOf(*declared) == Kind::Derived;
}

bool HeifItemStructure::checkImage(quint32 item, const QString &referrer)
{
    const auto image = m_items.constFind(item);
    if (image == m_items.cend())
        return fail(Fault::MissingItem,
                    QStringLiteral("%1 names missing item %2").arg(referrer).arg(item));
    if (kindOf(*image) == Kind::NotAnImage)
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

// Once the derivations have passed, so that the walk below each item is short and ends.
void HeifItemStructure::findLaidOutSizes()
{
    QHash<quint32, QSize> known;
    for (auto item = m_items.cbegin(); item != m_items.cend(); ++item) {
        const QSize size
            = kindOf(item.value()) != Kind::NotAnImage ? layoutOf(item.key(), known) : QSize();
        if (size.isValid())
            m_laidOutSizes.insert(item.key(), size);
    }
}

// Once the sizes are laid out: each image's size and sources, and its alpha plane.
void HeifItemStructure::completeImages()
{
    for (auto image = m_images.begin(); image != m_images.end(); ++image) {
        image->size = image->size.expandedTo(m_laidOutSizes.value(image.key()));
        image->sources = m_derivations.value(image.key());
    }
    for (auto auxiliary = m_auxiliaries.cbegin(); auxiliary != m_auxiliaries.cend(); ++auxiliary)
        readAuxiliary(auxiliary.key(), auxiliary.value());
}

// libheif decodes the images a derived image is built from one after another at their own
// sizes, beside the image it lays out: each side of the largest derived one counts, and an
// identity hands on its image whole. A grid or overlay clips the coded pictures it pastes.
// Invalid when no data tell. Each item is walked once.
QSize HeifItemStructure::layoutOf(quint32 item, QHash<quint32, QSize> &known) const
{
    const auto found = known.constFind(item);
    if (found != known.cend())
        return *found;
    QSize size = m_outputSizes.value(item);
    const bool identity = m_items.value(item) == fourCC("iden");
    for (quint32 source : m_derivations.value(item)) {
        if (identity || kindOf(m_items.value(source)) == Kind::Derived)
            size = size.expandedTo(layoutOf(source, known));
    }
    known.insert(item, size);
    return size;
}
