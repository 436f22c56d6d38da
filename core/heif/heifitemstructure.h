#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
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

    explicit HeifItemStructure(const QByteArray &file);

    Fault fault() const { return m_fault; }
    // A short description of the fault for the log; empty without one.
    QString reason() const { return m_reason; }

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

    bool fail(Fault fault, const QString &reason);
    bool readNumber(qint64 &position, qint64 end, int bytes, quint64 &value) const;
    std::optional<Box> boxAt(qint64 offset, qint64 end) const;
    bool forEachBox(qint64 begin, qint64 end, const char *parent,
                    const std::function<bool(const Box &)> &visit);
    bool readVersion(const Box &box, qint64 &position, int &version) const;
    bool readFirstField(const Box &box, qint64 &position, quint64 &value) const;
    void checkTopLevel();
    bool startsMeta(qint64 offset) const;
    bool checkMeta(const Box &meta);
    bool readMeta(const Box &meta);
    bool readItems(const Box &iinf);
    bool readItem(const Box &infe);
    static Kind kindOf(quint32 type);
    bool readPrimary(const Box &pitm);
    bool readReferences(const Box &iref);
    bool readReference(const Box &reference, int idBytes);
    bool isBuiltFromReferences(quint32 item) const;
    bool checkImage(quint32 item, const QString &referrer);
    bool checkDerivations();
    int derivationDepth(quint32 item, int level, QHash<quint32, int> &depths, QSet<quint32> &path);

    // Shares the caller's bytes; not a copy.
    const QByteArray m_file;
    QHash<quint32, Kind> m_items;
    // The 'dimg' references of each derived image or undeclared item: the images it is built
    // from. Ordered, so that a file with several faults always reports the same one.
    QMap<quint32, QVector<quint32>> m_derivations;
    std::optional<quint32> m_primary;
    Fault m_fault = Fault::None;
    QString m_reason;
};
