#pragma once

#include "hevcconfiguration.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The items of a HEIF file and the derivations between them, read from the file's 'meta' box
// without libheif. libheif 1.15 asserts, and so ends the whole process, when a derived image
// (grid, iden, iovl) is built from an item that is missing or is no image, and runs out of stack
// on a long chain of derivations: a file that fails here must never reach it. Derivations of
// other types (a gain map's 'tmap') are left to libheif, which does not build them. The walk
// reads only within the bytes and within each box, and ends with them.
// It also reads the data of each grid and overlay through 'iloc': libheif lays such an image out
// at the size its data give, whatever its size property declares; and each image's properties
// and thumbnail and auxiliary references, for what libheif holds while it decodes the image.
class HeifItemStructure
{
public:
    enum class Fault {
        None,
        // A box that does not fit its parent or the file, or content other than it declares.
        BrokenBoxes,
        // A derived image or the primary item names an item that the file does not declare.
        MissingItem,
        // A derived image or the primary item names an item that is no image (Exif, XMP...).
        NotAnImage,
        // A derived image is built, directly or not, from itself.
        Cycle,
        // More derivations stacked on one another than a real picture needs.
        TooDeep,
    };

    // Real pictures stack one or two derivations (an identity turn of a grid); libheif itself
    // refuses overlays nested beyond three, but follows identity chains until its stack runs out.
    static constexpr int deepestDerivation = 8;

    explicit HeifItemStructure(const QByteArray &file);

    Fault fault() const { return m_fault; }
    // A short description of the fault for the log; empty without one.
    QString reason() const { return m_reason; }
    // The size libheif lays the image out at while it decodes it, as far as the data of the image
    // and of the images it is built from give: a coded picture's size (within its conformance
    // window) where no crop ('clap') comes after, a grid's or an overlay's output size, or any
    // larger one among those a derived image is built from. None for an image whose data tell
    // no size, and after a fault.
    std::optional<QSize> laidOutSize(quint32 item) const;

    // What the file tells of an image item for what libheif holds decoding it.
    struct Image
    {
        // The item type ("hvc1", "grid"...).
        QByteArray type;
        // Built from the images it names (a grid's tiles, an identity's or overlay's images), not
        // coded.
        bool derived = false;
        QVector<quint32> sources;
        // A coded HEVC image's decoder configuration.
        std::optional<HevcConfiguration> coding;
        // Each side the larger of its 'ispe', the coded picture's size and the size libheif lays
        // it out at: what libheif decodes before any crop.
        QSize size;
        // Turned or cropped ('irot', 'clap'): libheif makes a copy of the picture to do so.
        bool transformed = false;
        // The auxiliary image libheif decodes as its alpha plane.
        std::optional<quint32> alpha;
    };
    // None for an item that is no image, and after a fault.
    std::optional<Image> image(quint32 item) const;
    // The top-level images, in libheif's order (by item ID): the images that are neither hidden,
    // nor a thumbnail, nor an auxiliary image of another. Empty after a fault.
    QVector<quint32> topLevelImages() const;
    std::optional<quint32> primary() const { return m_primary; }
    qint64 fileBytes() const { return m_file.size(); }

private:
    enum class Kind {
        NotAnImage,
        Coded,
        // Built by libheif from the images its 'dimg' references name.
        Derived,
    };

    struct Box
    {
        quint32 type = 0;
        qint64 begin = 0;
        // The first byte after the header.
        qint64 content = 0;
        qint64 end = 0;
    };

    // The widths in bytes of the fields of an 'iloc' box.
    struct LocationFields
    {
        int id = 2;
        bool constructionMethod = false;
        int offset = 0;
        int length = 0;
        int baseOffset = 0;
        int index = 0;
    };

    // An item's entry in the 'iloc' box: its extents from extents up to end, and the bytes that
    // their offsets count in (the file, or the content of 'idat').
    struct Location
    {
        Box space;
        quint64 baseOffset = 0;
        qint64 extents = 0;
        quint64 extentCount = 0;
        qint64 end = 0;
    };

    bool fail(Fault fault, const QString &reason);
    bool readNumber(qint64 &position, qint64 end, int bytes, quint64 &value) const;
    std::optional<Box> boxAt(qint64 offset, qint64 end) const;
    bool forEachBox(qint64 begin, qint64 end, const char *parent,
                    const std::function<bool(const Box &)> &visit);
    bool readVersion(const Box &box, qint64 &position, int &version) const;
    bool readVersionAndFlags(const Box &box, qint64 &position, int &version, quint32 &flags) const;
    bool readFirstField(const Box &box, qint64 &position, quint64 &value) const;
    void checkTopLevel();
    bool startsMeta(qint64 offset) const;
    bool checkMeta(const Box &meta);
    bool readMeta(const Box &meta);
    bool readLocations(const Box &iloc, const std::optional<Box> &idat);
    bool readLocation(qint64 &position, const Box &iloc, const LocationFields &fields,
                      const std::optional<Box> &idat);
    std::optional<Box> locationSpace(quint64 method, const std::optional<Box> &idat) const;
    bool readOutputSize(quint32 item, const Location &location, const LocationFields &fields);
    bool readDataStart(const Location &location, const LocationFields &fields, int length,
                       QByteArray &data) const;
    void findLaidOutSizes();
    void completeImages();
    QSize layoutOf(quint32 item, QHash<quint32, QSize> &known) const;
    bool readProperties(const Box &iprp);
    bool readAssociations(const Box &ipma);
    void readItemProperties(quint32 item);
    QVector<Box> propertiesOf(quint32 item) const;
    bool readItems(const Box &iinf);
    bool readItem(const Box &infe);
    static Kind kindOf(quint32 type);
    bool readPrimary(const Box &pitm);
    bool readReferences(const Box &iref);
    bool readReference(const Box &reference, int idBytes);
    void readAuxiliary(quint32 item, quint32 master);
    bool isBuiltFromReferences(quint32 item) const;
    bool checkImage(quint32 item, const QString &referrer);
    bool checkDerivations();
    int derivationDepth(quint32 item, int level, QHash<quint32, int> &depths, QSet<quint32> &path);

    // Shares the caller's bytes; not a copy.
    const QByteArray m_file;
    // The type of each declared item; 0 for an item that names none.
    QHash<quint32, quint32> m_items;
    // The 'dimg' references of each derived image or undeclared item: the images it is built
    // from. Ordered, so that a file with several faults always reports the same one.
    QMap<quint32, QVector<quint32>> m_derivations;
    std::optional<quint32> m_primary;
    // The output sizes that the data of grids and overlays give, and the coded pictures' sizes.
    QHash<quint32, QSize> m_outputSizes;
    // The item properties ('ipco'), in order, and the indices of those each item has ('ipma').
    QVector<Box> m_properties;
    QHash<quint32, QVector<int>> m_associations;
    QHash<quint32, Image> m_images;
    QSet<quint32> m_hidden;
    // Items that are thumbnails ('thmb') or auxiliary images ('auxl') of another.
    QSet<quint32> m_subordinate;
    // The auxiliary images ('auxl'), each with the image it belongs to.
    QHash<quint32, quint32> m_auxiliaries;
    QHash<quint32, QSize> m_laidOutSizes;
    Fault m_fault = Fault::None;
    QString m_reason;
};
