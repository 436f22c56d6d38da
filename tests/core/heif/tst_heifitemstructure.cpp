/*
 * Tests HeifItemStructure, which reads a HEIF file's boxes and item references, refuses some
 * structures with a Fault and a reason, and reports the size that a grid or derived item lays out.
 * Each fixture is either built by HeifWriter from an ItemLayout or assembled by hand from raw
 * boxes. Some fixtures are then patched in place at a box's size field or in the 'iloc' content.
 * The faults table pairs each file with the one Fault expected, and a file is sound exactly when
 * its reason is empty. everyCutIsRefused checks every truncation of a sound file. laidOutSizes
 * checks the sizes reported for single items.
 */
#include "krtestmain.h"

#include "endianbytes.h"
#include "heifitemstructure.h"
#include "heifwriter.h"

using Fault = HeifItemStructure::Fault;
using HeifWriter::Item;
using HeifWriter::ItemLayout;
using HeifWriter::Reference;

// Lets Fault be a QTest data column.
Q_DECLARE_METATYPE(HeifItemStructure::Fault)

namespace {

// Only the items and references are set, so box versions, the primary item and the location
// settings keep ItemLayout's defaults.
QByteArray layoutFile(const QVector<Item> &items, const QVector<Reference> &references = {})
{
    ItemLayout layout;
    layout.items = items;
    layout.references = references;
    return HeifWriter::itemStructure(layout);
}

// Item 1 an identity of item 2, item 2 of item 3, and so on: derivations stacked on one coded
// image.
ItemLayout identityChain(quint32 derivations, const QByteArray &type = "iden")
{
    ItemLayout layout;
    // For identityChain(2): items 1 and 2 of the given type with 'dimg' 1 → 2 and 2 → 3, then item
    // 3 as the coded image.
    for (quint32 id = 1; id <= derivations; ++id) {
        layout.items << Item { id, type };
        layout.references << Reference { "dimg", id, { id + 1 } };
    }
    layout.items << Item { derivations + 1, "hvc1" };
    return layout;
}

// The layout with 32-bit item IDs in every box.
ItemLayout withWideIds(ItemLayout layout)
{
    // These are the box versions whose item ID fields are 32 bits wide, needed for IDs such as
    // 70000 that overflow 16 bits.
    layout.infeVersion = 3;
    layout.irefVersion = 1;
    layout.pitmVersion = 1;
    return layout;
}

// Eight layers of forty overlays, each overlay built from every overlay of the layer below,
// and the last layer built from one coded image: a walk that followed every path would not end.
QByteArray denseLayers()
{
    const quint32 layers = 8;
    const quint32 width = 40;
    const quint32 coded = 10000;
    // The IDs for layer 2, index 5 come to 206, so the eight layers take IDs 1 to 740 and never
    // meet the coded image's 10000.
    const auto id = [](quint32 layer, quint32 index) {
        return layer * 100 + index + 1;
    };
    QVector<Item> items { { coded, "hvc1" } };
    QVector<Reference> references;
    // Every overlay lists all 40 overlays below it, so one top overlay reaches the coded image
    // along 40^8 (about 6.6 × 10^12) paths; only a walk that visits each item once ends.
    for (quint32 layer = 0; layer < layers; ++layer) {
        QVector<quint32> below;
        for (quint32 index = 0; index < width; ++index)
            below << (layer + 1 < layers ? id(layer + 1, index) : coded);
        for (quint32 index = 0; index < width; ++index) {
            items << Item { id(layer, index), "iovl" };
            references << Reference { "dimg", id(layer, index), below };
        }
    }
    return layoutFile(items, references);
}

// File type box put before every hand-built 'meta' box.
const QByteArray fileType = HeifWriter::box("ftyp", QByteArray("heic\0\0\0\0mif1", 12));

QByteArray metaFile(const QByteArray &children)
{
    return fileType + HeifWriter::fullBox("meta", 0, children);
}

QByteArray itemEntry(int version, const QByteArray &content)
{
    return HeifWriter::fullBox("infe", version, content);
}

QByteArray itemInfo(quint16 count, const QByteArray &entries)
{
    QByteArray content;
    // The entry count is written separately from the entries, so rows can make it disagree with
    // them.
    EndianBytes::appendBig<quint16>(content, count);
    return HeifWriter::fullBox("iinf", 0, content + entries);
}

const QByteArray identityEntry = itemEntry(2, QByteArray("\0\1\0\0iden\0", 9));
const QByteArray codedContent("\0\2\0\0hvc1\0", 9);
// Reference box listing item 2 as what item 1 is built from, used inside a hand-built 'iref'.
const QByteArray identityReference = HeifWriter::box("dimg", QByteArray("\0\1\0\1\0\2", 6));

// Item 1 declared as an identity of item 2, with the given declarations and references.
QByteArray identityFile(const QByteArray &iinf, int irefVersion = 0,
                        const QByteArray &references = identityReference)
{
    // The 'iref' version is taken from the caller so that an unknown version can be tried.
    return metaFile(iinf + HeifWriter::fullBox("iref", irefVersion, references));
}

// The bytes with the 32-bit size of the first box of that type replaced.
QByteArray withSize(QByteArray file, const QByteArray &type, quint32 size)
{
    QByteArray bytes;
    EndianBytes::appendBig<quint32>(bytes, size);
    // In a box header the 32-bit size comes just before the four-character type, hence the 4 bytes
    // before the first match of the type.
    return file.replace(file.indexOf(type) - 4, 4, bytes);
}

// The same for a box with a 64-bit size.
QByteArray withLargeSize(QByteArray file, const QByteArray &type, quint64 size)
{
    QByteArray bytes;
    EndianBytes::appendBig<quint64>(bytes, size);
    // With a 64-bit size the 32-bit field holds 1 and the 64-bit size follows the type, hence the
    // 8 bytes from 4 past the match.
    return file.replace(file.indexOf(type) + 4, 8, bytes);
}

// Grid 1 is built from coded tiles 2 and 3. Exif item 4 describes the grid through 'cdsc', and
// item 5 is its thumbnail through 'thmb'.
const QVector<Item> gridItems
    = { { 1, "grid" }, { 2, "hvc1" }, { 3, "hvc1" }, { 4, "Exif" }, { 5, "hvc1" } };
const QVector<Reference> gridReferences
    = { { "dimg", 1, { 2, 3 } }, { "cdsc", 4, { 1 } }, { "thmb", 5, { 1 } } };

// A primary image with a gain map: item 3 tone-maps primary item 1 with gain map item 2.
const QVector<Item> gainMapItems = { { 1, "hvc1" }, { 2, "hvc1" }, { 3, "tmap" } };

// The gain map layout with the tone map built from the given items instead, and more items.
QByteArray toneMapFile(const QVector<quint32> &sources, const QVector<Item> &more = {},
                       const QVector<Reference> &references = {})
{
    // Tone map 3 gets a single 'dimg' reference to the sources. toneMapFile({ 1, 2 }) builds it
    // from primary 1 and gain map 2.
    return layoutFile(gainMapItems + more,
                      QVector<Reference> { { "dimg", 3, sources } } + references);
}

// Grid item 1 of coded tiles 2 and 3, its data as given, located as the layout says.
ItemLayout gridLayout(const QByteArray &data, ItemLayout layout = ItemLayout())
{
    // Items, references and data are overwritten; only the location settings of the layout passed
    // in survive.
    layout.items = { { 1, "grid" }, { 2, "hvc1" }, { 3, "hvc1" } };
    layout.references = { { "dimg", 1, { 2, 3 } } };
    layout.data = { { 1, data } };
    return layout;
}

// Grid data laying out 64 x 48, the size that the grid location rows expect.
const QByteArray smallGrid = HeifWriter::gridData(1, 2, QSize(64, 48));

// The small grid located with the given 'iloc' version, construction method and fields.
QByteArray locatedGrid(int version, int method, int fieldBytes = 4, quint64 baseOffset = 0)
{
    ItemLayout layout;
    layout.ilocVersion = version;
    layout.constructionMethod = method;
    layout.ilocFieldBytes = fieldBytes;
    layout.baseOffset = baseOffset;
    // The size of each offset and length field in 'iloc' is set by fieldBytes, and 'idat' holds
    // the data when the construction method is 1.
    return HeifWriter::itemStructure(gridLayout(smallGrid, layout));
}

// The bytes with those at offset in the content of the first 'iloc' box replaced.
QByteArray withLocationBytes(QByteArray file, int offset, const QByteArray &bytes)
{
    // The 4 skips the type, so offset 0 is the content's first byte, the version.
    return file.replace(file.indexOf("iloc") + 4 + offset, bytes.size(), bytes);
}

// The same for the item count of an 'iloc' box of version 0 or 1.
QByteArray withLocationCount(const QByteArray &file, quint16 count)
{
    QByteArray bytes;
    EndianBytes::appendBig<quint16>(bytes, count);
    // The version and flags take 4 bytes and the two field-size bytes take 2, so in versions 0 and
    // 1 the 16-bit item count starts at content offset 6.
    return withLocationBytes(file, 6, bytes);
}

// Item 1 of the type and data built from item 2, which is built from the grid item 3 of the
// data as given, of coded tiles 4 and 5.
QByteArray builtOnGrid(const QByteArray &type, const QByteArray &data,
                       const QByteArray &grid = smallGrid)
{
    ItemLayout layout;
    // Item 1 lists items 2 and 4; item 2 is an identity of grid 3, whose data gives the size that
    // the derivation rows carry up.
    layout.items = { { 1, type }, { 2, "iden" }, { 3, "grid" }, { 4, "hvc1" }, { 5, "hvc1" } };
    layout.references = { { "dimg", 1, { 2, 4 } }, { "dimg", 2, { 3 } }, { "dimg", 3, { 4, 5 } } };
    layout.data = { { 1, data }, { 3, grid } };
    return HeifWriter::itemStructure(layout);
}

} // namespace

class TestHeifItemStructure : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void everyCutIsRefused_data();
    void everyCutIsRefused();
    void laidOutSizes_data();
    void laidOutSizes();

private:
    void addSoundFiles();
    void addToneMaps();
    void addReferenceFaults();
    void addItemDeclarations();
    void addBoxFaults();
    void addLocationFaults();
    void addGridLocations();
    void addGridData();
    void addDerivationsOfGrids();
};

void TestHeifItemStructure::faults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Fault>("fault");
    // The rows are split by subject; every helper adds to the same two columns.
    addSoundFiles();
    addToneMaps();
    addReferenceFaults();
    addItemDeclarations();
    addBoxFaults();
    addLocationFaults();
}

void TestHeifItemStructure::addSoundFiles()
{
    QTest::newRow("one coded image") << layoutFile({ { 1, "hvc1" } }) << Fault::None;
    QTest::newRow("grid of two tiles, with Exif and thumbnail")
        << layoutFile(gridItems, gridReferences) << Fault::None;
    // Only 'dimg' references build an image; the others are not followed here.
    QTest::newRow("grid that is the thumbnail of a missing item") << layoutFile(
        { { 1, "grid" }, { 2, "hvc1" } }, { { "dimg", 1, { 2 } }, { "thmb", 1, { 9 } } })
                                                                  << Fault::None;
    QTest::newRow("identity turn of a grid")
        << layoutFile({ { 1, "iden" }, { 2, "grid" }, { 3, "hvc1" }, { 4, "hvc1" } },
                      { { "dimg", 1, { 2 } }, { "dimg", 2, { 3, 4 } } })
        << Fault::None;
    // Grid 2 lists tile 3 twice, and a repeated tile is not a cycle.
    QTest::newRow("overlay of a grid and an AV1 image")
        << layoutFile({ { 1, "iovl" }, { 2, "grid" }, { 3, "hvc1" }, { 4, "av01" } },
                      { { "dimg", 1, { 2, 4 } }, { "dimg", 2, { 3, 3 } } })
        << Fault::None;
    // Eight stacked derivations are the deepest accepted; nine give TooDeep below.
    QTest::newRow("eight derivations stacked")
        << HeifWriter::itemStructure(identityChain(8)) << Fault::None;
    // This passes only because the walk does not revisit shared overlays (see denseLayers).
    QTest::newRow("eight dense layers of shared overlays") << denseLayers() << Fault::None;
    ItemLayout wide;
    wide.items = { { 70000, "iden" }, { 70001, "hvc1" } };
    wide.references = { { "dimg", 70000, { 70001 } } };
    wide.primary = 70000;
    // Item 70000 is the primary and also the derived item, so the 32-bit IDs are read in 'pitm',
    // 'infe' and 'iref' alike.
    QTest::newRow("32-bit item IDs") << HeifWriter::itemStructure(withWideIds(wide)) << Fault::None;
    ItemLayout large;
    large.items = gridItems;
    large.references = gridReferences;
    large.largeSizes = true;
    QTest::newRow("64-bit box sizes") << HeifWriter::itemStructure(large) << Fault::None;
    // A size of 0 makes 'meta' run to the end of the file, which it already does here.
    QTest::newRow("'meta' to the end of the file (size 0)")
        << withSize(layoutFile(gridItems, gridReferences), "meta", 0) << Fault::None;
    ItemLayout unnamed;
    unnamed.items = { { 1, "hvc1" } };
    // Without a 'pitm' there is no primary item, which is not a fault by itself.
    unnamed.primary.reset();
    QTest::newRow("no primary item") << HeifWriter::itemStructure(unnamed) << Fault::None;
}

// libheif 1.15 neither builds tone maps nor follows their references: beside any of these tone
// maps, it decodes the primary image.
void TestHeifItemStructure::addToneMaps()
{
    QTest::newRow("gain map") << toneMapFile({ 1, 2 }) << Fault::None;
    QTest::newRow("gain map of a grid with a grid")
        << layoutFile({ { 1, "grid" }, { 2, "hvc1" }, { 3, "grid" }, { 4, "hvc1" }, { 5, "tmap" } },
                      { { "dimg", 1, { 2 } }, { "dimg", 3, { 4 } }, { "dimg", 5, { 1, 3 } } })
        << Fault::None;
    QTest::newRow("tone map of a missing item") << toneMapFile({ 1, 9 }) << Fault::None;
    QTest::newRow("tone map of Exif data")
        << toneMapFile({ 1, 4 }, { { 4, "Exif" } }) << Fault::None;
    QTest::newRow("tone map of a JPEG image")
        << toneMapFile({ 1, 4 }, { { 4, "jpeg" } }) << Fault::None;
    // The tone map lists itself, yet no Cycle is reported because its references are never walked.
    QTest::newRow("tone map of itself") << toneMapFile({ 3, 1 }) << Fault::None;
    QTest::newRow("tone maps of each other")
        << toneMapFile({ 4 }, { { 4, "tmap" } }, { { "dimg", 4, { 3 } } }) << Fault::None;
    // Twenty thousand stacked tone maps, with coded item 20001 as the primary. No TooDeep arises
    // because tone map references are not followed, unlike the identities near the end of
    // addReferenceFaults.
    ItemLayout toneMaps = identityChain(20000, "tmap");
    toneMaps.primary = 20001;
    QTest::newRow("20000 tone maps stacked") << HeifWriter::itemStructure(toneMaps) << Fault::None;
    // A coded image's own 'dimg' references are not followed, so the missing item 9 goes
    // unnoticed.
    QTest::newRow("coded image with a reference to a missing item")
        << layoutFile({ { 1, "hvc1" } }, { { "dimg", 1, { 9 } } }) << Fault::None;
    QTest::newRow("Exif data with a reference to a missing item")
        << layoutFile({ { 1, "hvc1" }, { 2, "Exif" } }, { { "dimg", 2, { 9 } } }) << Fault::None;
    // libheif asserts while decoding an identity of a tone map; a grid keeps the same rule.
    QTest::newRow("identity of a tone map")
        << toneMapFile({ 1, 2 }, { { 4, "iden" } }, { { "dimg", 4, { 3 } } }) << Fault::NotAnImage;
    QTest::newRow("grid with a tone map tile")
        << toneMapFile({ 1, 2 }, { { 4, "grid" } }, { { "dimg", 4, { 2, 3 } } })
        << Fault::NotAnImage;
}

void TestHeifItemStructure::addReferenceFaults()
{
    QTest::newRow("identity of a missing item")
        << layoutFile({ { 1, "iden" } }, { { "dimg", 1, { 2 } } }) << Fault::MissingItem;
    QTest::newRow("grid with a missing tile")
        << layoutFile({ { 1, "grid" }, { 2, "hvc1" } }, { { "dimg", 1, { 2, 3 } } })
        << Fault::MissingItem;
    QTest::newRow("overlay with a missing layer")
        << layoutFile({ { 1, "iovl" }, { 2, "hvc1" } }, { { "dimg", 1, { 2, 3 } } })
        << Fault::MissingItem;
    QTest::newRow("grid tile that is an identity of a missing item")
        << layoutFile({ { 1, "grid" }, { 2, "hvc1" }, { 3, "iden" } },
                      { { "dimg", 1, { 2, 3 } }, { "dimg", 3, { 9 } } })
        << Fault::MissingItem;
    // libheif may know an item that this walk does not (an 'infe' of a later version).
    QTest::newRow("derivation from a missing item")
        << layoutFile({ { 1, "hvc1" } }, { { "dimg", 5, { 1 } } }) << Fault::MissingItem;
    QTest::newRow("identity beside the primary item, of a missing item")
        << layoutFile({ { 1, "hvc1" }, { 2, "iden" } }, { { "dimg", 2, { 9 } } })
        << Fault::MissingItem;
    ItemLayout wide;
    wide.items = { { 70000, "iden" } };
    wide.references = { { "dimg", 70000, { 70001 } } };
    wide.primary = 70000;
    QTest::newRow("32-bit IDs, identity of a missing item")
        << HeifWriter::itemStructure(withWideIds(wide)) << Fault::MissingItem;
    ItemLayout elsewhere;
    elsewhere.items = { { 1, "hvc1" } };
    // The 'pitm' names item 9, which no 'infe' declares.
    elsewhere.primary = 9;
    QTest::newRow("primary item missing")
        << HeifWriter::itemStructure(elsewhere) << Fault::MissingItem;
    QTest::newRow("identity of Exif data")
        << layoutFile({ { 1, "iden" }, { 2, "Exif" } }, { { "dimg", 1, { 2 } } })
        << Fault::NotAnImage;
    // libheif 1.15 decodes no JPEG items.
    QTest::newRow("grid with a JPEG tile")
        << layoutFile({ { 1, "grid" }, { 2, "jpeg" } }, { { "dimg", 1, { 2 } } })
        << Fault::NotAnImage;
    ItemLayout metadata;
    metadata.items = { { 1, "hvc1" }, { 2, "mime" } };
    // A metadata item as the primary is refused as NotAnImage rather than decoded.
    metadata.primary = 2;
    QTest::newRow("primary item is XMP")
        << HeifWriter::itemStructure(metadata) << Fault::NotAnImage;
    // An item built from itself is reported as Cycle, ahead of any depth limit.
    QTest::newRow("identity of itself")
        << layoutFile({ { 1, "iden" } }, { { "dimg", 1, { 1 } } }) << Fault::Cycle;
    QTest::newRow("grid and identity built from each other") << layoutFile(
        { { 1, "grid" }, { 2, "iden" } }, { { "dimg", 1, { 2 } }, { "dimg", 2, { 1 } } })
                                                             << Fault::Cycle;
    QTest::newRow("cycle below the primary item")
        << layoutFile({ { 1, "iden" }, { 2, "iovl" }, { 3, "iden" }, { 4, "hvc1" } },
                      { { "dimg", 1, { 2 } }, { "dimg", 2, { 4, 3 } }, { "dimg", 3, { 2 } } })
        << Fault::Cycle;
    // Nine derivations, one more than the depth limit accepted above.
    QTest::newRow("nine derivations stacked")
        << HeifWriter::itemStructure(identityChain(9)) << Fault::TooDeep;
    // libheif follows such a chain until its stack runs out.
    QTest::newRow("20000 identities stacked")
        << HeifWriter::itemStructure(identityChain(20000)) << Fault::TooDeep;
}

void TestHeifItemStructure::addItemDeclarations()
{
    // Hand-built 'infe' entries for identity item 1 and coded item 2.
    const QByteArray both = identityEntry + itemEntry(2, codedContent);
    QTest::newRow("hand-built identity") << identityFile(itemInfo(2, both)) << Fault::None;
    // A count of 5 with 2 entries and a count of 1 with 2 entries are both sound, while a count of
    // 0, two rows below, leaves item 2 missing.
    QTest::newRow("'iinf' counts more entries than it holds")
        << identityFile(itemInfo(5, both)) << Fault::None;
    QTest::newRow("'iinf' counts fewer entries than it holds")
        << identityFile(itemInfo(1, both)) << Fault::None;
    QTest::newRow("'iinf' counts no entries")
        << identityFile(itemInfo(0, both)) << Fault::MissingItem;
    // A 'free' box holding the same content as item 2's entry does not declare item 2.
    QTest::newRow("other boxes in 'iinf' declare nothing")
        << identityFile(itemInfo(2, identityEntry + HeifWriter::box("free", codedContent)))
        << Fault::MissingItem;
    QTest::newRow("'infe' of an unknown version declares nothing") << identityFile(
        itemInfo(2, identityEntry + itemEntry(4, QByteArray("\0\0\0\2\0\0hvc1\0", 11))))
                                                                   << Fault::MissingItem;
    // libheif reads it like version 3: an identity of a missing item, which it asserts on.
    QTest::newRow("identity declared by an 'infe' of an unknown version")
        << identityFile(itemInfo(1, itemEntry(4, QByteArray("\0\0\0\1\0\0iden\0", 11))))
        << Fault::MissingItem;
    QTest::newRow("item without type ('infe' version 1)") << identityFile(
        itemInfo(2, identityEntry + itemEntry(1, QByteArray("\0\2\0\0name\0\0", 10))))
                                                          << Fault::NotAnImage;
    // Two 'infe' boxes with the same ID are a box fault, not a missing or extra item.
    QTest::newRow("item declared twice")
        << layoutFile({ { 1, "hvc1" }, { 1, "hvc1" } }) << Fault::BrokenBoxes;
    // Cutting the coded entry to 6 bytes ends it inside its item type field.
    QTest::newRow("'infe' too short for its item type")
        << identityFile(itemInfo(2, identityEntry + itemEntry(2, codedContent.left(6))))
        << Fault::BrokenBoxes;
}

void TestHeifItemStructure::addBoxFaults()
{
    const QByteArray sound = layoutFile(gridItems, gridReferences);
    const QByteArray items = itemInfo(2, identityEntry + itemEntry(2, codedContent));
    QTest::newRow("empty") << QByteArray() << Fault::BrokenBoxes;
    QTest::newRow("no 'meta' box") << fileType << Fault::BrokenBoxes;
    QTest::newRow("no 'iinf' box") << metaFile(QByteArray()) << Fault::BrokenBoxes;
    // 'iref' versions 0 and 1 set the ID width; version 2 is unknown.
    QTest::newRow("unknown 'iref' version") << identityFile(items, 2) << Fault::BrokenBoxes;
    QTest::newRow("reference longer than its count")
        << identityFile(items, 0, HeifWriter::box("dimg", QByteArray("\0\1\0\1\0\2\0\2", 8)))
        << Fault::BrokenBoxes;
    QTest::newRow("reference shorter than its count")
        << identityFile(items, 0, HeifWriter::box("dimg", QByteArray("\0\1\0\2\0\2", 6)))
        << Fault::BrokenBoxes;
    QTest::newRow("reference with a 64-bit size")
        << identityFile(items, 0, HeifWriter::box("dimg", QByteArray("\0\1\0\1\0\2", 6), true))
        << Fault::BrokenBoxes;
    const QByteArray withIdentityOfMissing
        = layoutFile({ { 1, "iden" } }, { { "dimg", 1, { 2 } } });
    // Starts 4 bytes before "meta", at its size field, so the slice is the whole 'meta' box to the
    // end of the file.
    const QByteArray identityOfMissing
        = withIdentityOfMissing.mid(withIdentityOfMissing.indexOf("meta") - 4);
    // libheif takes the last 'meta' box it can read.
    QTest::newRow("second 'meta' box with an identity of a missing item")
        << sound + identityOfMissing << Fault::MissingItem;
    // Dropping the last byte makes the second 'meta' overrun the file; the result is BrokenBoxes,
    // not a fall back to the first 'meta'.
    QTest::newRow("second 'meta' box past the end of the file")
        << sound + identityOfMissing.left(identityOfMissing.size() - 1) << Fault::BrokenBoxes;
    // Three trailing bytes are too short for a box header and are ignored once 'meta' is read.
    QTest::newRow("bytes after 'meta' that are no box")
        << sound + QByteArray("\0\0\0") << Fault::None;
    // A truncated box after a complete 'meta' does not spoil the file.
    QTest::newRow("box after 'meta' past the end of the file")
        << sound + HeifWriter::box("mdat", "pixels").left(10) << Fault::None;
    // The new size is the file's length less the bytes before 'meta', plus one, so 'meta' ends one
    // byte past the file.
    QTest::newRow("'meta' one byte past the file")
        << withSize(sound, "meta", quint32(sound.size() - 24 + 1)) << Fault::BrokenBoxes;
    QTest::newRow("box smaller than its header")
        << withSize(sound, "meta", 4) << Fault::BrokenBoxes;
    QTest::newRow("'infe' past the end of 'iinf'")
        << withSize(sound, "infe", 100) << Fault::BrokenBoxes;
    QTest::newRow("file type box past the end of the file")
        << withSize(sound, "ftyp", 0x7fffffff) << Fault::BrokenBoxes;
    ItemLayout large;
    large.items = gridItems;
    large.references = gridReferences;
    large.largeSizes = true;
    const QByteArray largeSound = HeifWriter::itemStructure(large);
    QTest::newRow("64-bit size a byte past the file")
        << withLargeSize(largeSound, "meta", quint64(largeSound.size() - 32 + 1))
        << Fault::BrokenBoxes;
    QTest::newRow("64-bit size of 2^63")
        << withLargeSize(largeSound, "meta", 1ull << 63) << Fault::BrokenBoxes;
    // All 64 bits set, on the 'iinf' box nested inside 'meta'.
    QTest::newRow("64-bit size of 2^64 - 1")
        << withLargeSize(largeSound, "iinf", ~0ull) << Fault::BrokenBoxes;
    // A box with a 64-bit size has a 16-byte header (size, type and largesize), so 12 cannot even
    // cover it.
    QTest::newRow("64-bit size smaller than its header")
        << withLargeSize(largeSound, "meta", 12) << Fault::BrokenBoxes;
}

// A grid's data that this walk cannot find as libheif would: a grid of any size could lie
// behind them.
void TestHeifItemStructure::addLocationFaults()
{
    QTest::newRow("unknown 'iloc' version") << locatedGrid(3, 0) << Fault::BrokenBoxes;
    // The standard allows 'iloc' offset and length fields of 0, 4 or 8 bytes; 2 is none of these.
    QTest::newRow("'iloc' fields of 2 bytes") << locatedGrid(1, 0, 2) << Fault::BrokenBoxes;
    // The count says 2 but only one item's location is present.
    QTest::newRow("'iloc' counts more items than it holds")
        << withLocationCount(locatedGrid(1, 1), 2) << Fault::BrokenBoxes;
    // libheif takes an extent of length 0 as empty, the standard as the rest of the file.
    QTest::newRow("grid data in an extent of length 0 ('iloc' fields of 0 bytes)")
        << locatedGrid(1, 0, 0) << Fault::BrokenBoxes;
    // The grid data end the file in this layout, so chopping one byte cuts them short.
    QTest::newRow("grid data a byte past the end of the file")
        << locatedGrid(1, 0).chopped(1) << Fault::BrokenBoxes;
    // A base offset of 4096 and a 32-bit extent offset of 2^32 - 4096.
    QTest::newRow("grid data 2^32 bytes into 'idat'")
        << locatedGrid(1, 1, 4, 4096) << Fault::BrokenBoxes;
    QTest::newRow("grid data whose offsets add up past 2^64 to their place")
        << locatedGrid(1, 0, 8, ~quint64(0) - 7) << Fault::BrokenBoxes;
    // Renaming the box type leaves 'iloc' pointing at 'idat' with no such box present.
    QTest::newRow("grid data in 'idat' without an 'idat' box")
        << locatedGrid(1, 1).replace("idat", "free") << Fault::BrokenBoxes;
    QTest::newRow("grid data by construction method 2 (an item's data)")
        << locatedGrid(1, 2) << Fault::BrokenBoxes;
}

void TestHeifItemStructure::faults()
{
    QFETCH(QByteArray, file);
    QFETCH(Fault, fault);
    const HeifItemStructure structure(file);
    // On a mismatch the structure's own reason is printed.
    QVERIFY2(structure.fault() == fault, qPrintable(structure.reason()));
    // The reason is empty exactly for sound files, so every fault must explain itself.
    QCOMPARE(structure.reason().isEmpty(), fault == Fault::None);
}

void TestHeifItemStructure::everyCutIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("grid") << layoutFile(gridItems, gridReferences);
    ItemLayout wide = withWideIds(identityChain(3));
    wide.largeSizes = true;
    QTest::newRow("32-bit IDs, 64-bit sizes") << HeifWriter::itemStructure(wide);
    QTest::newRow("grid data in 'idat'") << locatedGrid(1, 1);
    // Its data end the file: each cut leaves them short.
    QTest::newRow("grid data after 'meta'") << locatedGrid(1, 0);
}

// The 'meta' box ends the file, so each cut leaves a box that overruns it.
void TestHeifItemStructure::everyCutIsRefused()
{
    QFETCH(QByteArray, file);
    // Every proper prefix, from the empty file up to one byte short of the whole.
    for (int length = 0; length < file.size(); ++length) {
        const HeifItemStructure structure(file.left(length));
        // The failing length is printed so the cut can be reproduced.
        QVERIFY2(structure.fault() == Fault::BrokenBoxes, qPrintable(QString::number(length)));
    }
}

void TestHeifItemStructure::laidOutSizes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("item");
    // Invalid for none.
    QTest::addColumn<QSize>("size");
    addGridLocations();
    addGridData();
    addDerivationsOfGrids();
}

void TestHeifItemStructure::addGridLocations()
{
    const QSize small(64, 48);
    // Each of these rows finds the same 64 x 48 grid data through a different 'iloc' layout.
    QTest::newRow("in the file, 'iloc' version 0") << locatedGrid(0, 0) << 1u << small;
    QTest::newRow("in the file, 'iloc' version 1") << locatedGrid(1, 0) << 1u << small;
    QTest::newRow("in the file, 'iloc' version 2, extent indices")
        << locatedGrid(2, 0) << 1u << small;
    QTest::newRow("in 'idat', 'iloc' version 1") << locatedGrid(1, 1) << 1u << small;
    // libheif 1.15 reads extent indices in version 2 only.
    QTest::newRow("'iloc' version 1 declaring extent indices it does not hold")
        << withLocationBytes(locatedGrid(1, 1), 5, "\x44") << 1u << small;
    QTest::newRow("in 'idat', 'iloc' version 2") << locatedGrid(2, 1) << 1u << small;
    QTest::newRow("64-bit offsets and lengths") << locatedGrid(2, 0, 8) << 1u << small;
    // The grid data are found at the base offset plus the extent offset, here with a base of 20.
    QTest::newRow("base offset and extent offset together")
        << locatedGrid(1, 0, 4, 20) << 1u << small;
    QTest::newRow("in 'idat', 64-bit offsets and lengths") << locatedGrid(2, 1, 8) << 1u << small;
    ItemLayout pieces;
    // The grid data split across three extents must be joined before they are read.
    pieces.extentsPerItem = 3;
    QTest::newRow("in three extents")
        << HeifWriter::itemStructure(gridLayout(smallGrid, pieces)) << 1u << small;
    pieces.constructionMethod = 1;
    QTest::newRow("in three extents in 'idat'")
        << HeifWriter::itemStructure(gridLayout(smallGrid, pieces)) << 1u << small;
    // Grid data left empty give the grid no location, so no size.
    QTest::newRow("no location") << HeifWriter::itemStructure(gridLayout(QByteArray())) << 1u
                                 << QSize();
    QTest::newRow("'iloc' counts no items")
        << withLocationCount(locatedGrid(1, 1), 0) << 1u << QSize();
    // A coded item gets no size from laidOutSize here.
    QTest::newRow("a coded tile") << locatedGrid(1, 0) << 2u << QSize();
    QTest::newRow("an item that is not declared") << locatedGrid(1, 0) << 9u << QSize();
}

void TestHeifItemStructure::addGridData()
{
    const auto grid = [](const QByteArray &data) {
        return HeifWriter::itemStructure(gridLayout(data));
    };
    QTest::newRow("grid laying out 16383 x 16383")
        << grid(HeifWriter::gridData(32, 32, QSize(16383, 16383))) << 1u << QSize(16383, 16383);
    QTest::newRow("grid of 32-bit fields")
        << grid(HeifWriter::gridData(1, 2, QSize(70000, 50), true)) << 1u << QSize(70000, 50);
    QTest::newRow("grid of 32-bit fields beyond an int")
        << grid(HeifWriter::gridData(1, 2, QSize(-1, 50), true)) << 1u << QSize(INT_MAX, 50);
    // libheif 1.15 reads them whatever the version.
    QTest::newRow("grid data of version 1")
        << grid(QByteArray(smallGrid).replace(0, 1, "\1")) << 1u << QSize(64, 48);
    QTest::newRow("grid data with more after the size")
        << grid(smallGrid + "more") << 1u << QSize(64, 48);
    // The 16-bit form needs 8 bytes (version, flags, rows, columns, two 16-bit sizes), so 7 is one
    // short.
    QTest::newRow("grid data too short for 16-bit fields")
        << grid(smallGrid.left(7)) << 1u << QSize();
    // A flags byte of 1 selects 32-bit sizes, which need 12 bytes where 8 are held.
    QTest::newRow("grid data too short for 32-bit fields")
        << grid(QByteArray(smallGrid).replace(1, 1, "\1")) << 1u << QSize();
    // A file refused for a missing tile reports no size even for its grid.
    QTest::newRow("grid with a missing tile, refused")
        << layoutFile({ { 1, "grid" }, { 2, "hvc1" } }, { { "dimg", 1, { 2, 3 } } }) << 1u
        << QSize();
}

// libheif decodes the images a derived image is built from at their own sizes.
void TestHeifItemStructure::addDerivationsOfGrids()
{
    const QByteArray largeGrid = HeifWriter::gridData(32, 32, QSize(16383, 16383));
    QTest::newRow("identity of an identity of a grid")
        << builtOnGrid("iden", QByteArray(), largeGrid) << 1u << QSize(16383, 16383);
    QTest::newRow("identity below, of a grid")
        << builtOnGrid("iden", QByteArray(), largeGrid) << 2u << QSize(16383, 16383);
    // An overlay takes the larger of its canvas and its grid on each side. Canvas 640 x 480 over
    // the 64 x 48 grid gives 640 x 480, 16 x 16 over 16383 gives 16383 x 16383, and 300 x 20 over
    // 64 x 48 gives 300 x 48.
    QTest::newRow("overlay of a larger canvas")
        << builtOnGrid("iovl", HeifWriter::overlayData(QSize(640, 480), 2)) << 1u
        << QSize(640, 480);
    QTest::newRow("overlay of 32-bit fields")
        << builtOnGrid("iovl", HeifWriter::overlayData(QSize(70000, 480), 2, true)) << 1u
        << QSize(70000, 480);
    QTest::newRow("overlay of a smaller canvas, by its grid")
        << builtOnGrid("iovl", HeifWriter::overlayData(QSize(16, 16), 2), largeGrid) << 1u
        << QSize(16383, 16383);
    QTest::newRow("overlay wider than its grid, which is higher")
        << builtOnGrid("iovl", HeifWriter::overlayData(QSize(300, 20), 2)) << 1u << QSize(300, 48);
    QTest::newRow("overlay data too short, by its grid")
        << builtOnGrid("iovl", HeifWriter::overlayData(QSize(640, 480), 0).left(13)) << 1u
        << QSize(64, 48);
}

void TestHeifItemStructure::laidOutSizes()
{
    QFETCH(QByteArray, file);
    QFETCH(quint32, item);
    QFETCH(QSize, size);
    const HeifItemStructure structure(file);
    // A refused file may appear only in rows that expect no size.
    QVERIFY2(structure.fault() == Fault::None || !size.isValid(), qPrintable(structure.reason()));
    // value_or(QSize()) maps "no size" to the invalid QSize the rows use for none.
    QCOMPARE(structure.laidOutSize(item).value_or(QSize()), size);
}

KR_TEST_MAIN(TestHeifItemStructure)
#include "tst_heifitemstructure.moc"
