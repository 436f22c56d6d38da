#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QVector>

#include <optional>

// Writes HEIC files with libheif's own HEVC encoder, independently of the program's plug-in,
// and the bare box structure of HEIF files for tests of what a reader makes of it.
namespace HeifWriter {

// One top-level image per picture; the picture at primaryIndex becomes the primary image.
// Empty when libheif fails.
QByteArray heicFile(const QVector<QImage> &pictures, int primaryIndex = 0);

// How a picture is coded: its chroma subsampling, the bits of its samples, and whether an alpha
// plane goes with it (as an auxiliary image).
struct Coding
{
    enum class Chroma { Monochrome, Yuv420, Yuv422, Yuv444 };
    Chroma chroma = Chroma::Yuv420;
    int bitDepth = 8;
    bool alpha = false;
};

// A one-image file of a flat picture of the size, coded so. Sides below 64 or odd are padded by
// libheif's encoder, which then lays the picture out in a grid. Empty when libheif fails.
QByteArray codedFile(QSize size, const Coding &coding);

// The picture with a gain map, as phones write them: the gain map a hidden image, and a 'tmap'
// item (brand 'tmap') built from the picture and the gain map. Empty when libheif fails.
QByteArray gainMapFile(const QImage &picture, const QImage &gainMap);

// An ISO box: a 32-bit size, or size 1 and a 64-bit size when large is set.
QByteArray box(const QByteArray &type, const QByteArray &content, bool large = false);
QByteArray fullBox(const QByteArray &type, int version, const QByteArray &content,
                   bool large = false);

struct Item
{
    quint32 id = 0;
    QByteArray type;
};

struct Reference
{
    QByteArray type;
    quint32 from = 0;
    QVector<quint32> to;
};

// The items of a file and their references, without pictures or properties.
struct ItemLayout
{
    QVector<Item> items;
    QVector<Reference> references;
    std::optional<quint32> primary = 1;
    // 2: 16-bit item IDs, 3: 32-bit.
    int infeVersion = 2;
    // Both 0: 16-bit item IDs, 1: 32-bit.
    int irefVersion = 0;
    int pitmVersion = 0;
    // Every box with a 64-bit size.
    bool largeSizes = false;
    // The data of items by ID, located in 'iloc' in the order of the items; an item without
    // any has no location.
    QHash<quint32, QByteArray> data;
    // How 'iloc' locates the items' data. Version 0 to 2; 2 has 32-bit item IDs and count, 0
    // no construction method.
    int ilocVersion = 1;
    // 0: the data in an 'mdat' box after 'meta'; 1: in an 'idat' box in 'meta'. Another method
    // is declared, the data laid out as for 0.
    int constructionMethod = 0;
    // The bytes of every offset, length, base offset and, in version 2, extent index (libheif
    // 1.15 reads none in version 1).
    int ilocFieldBytes = 4;
    // Each item's data in up to that many extents.
    int extentsPerItem = 1;
    // Every item's base offset; its extent offsets add the rest, modulo 2^64.
    quint64 baseOffset = 0;
};

// A file type box and a 'meta' box declaring the layout's items and references, and the items'
// data where the layout places them: nothing after 'meta' without data in the file.
QByteArray itemStructure(const ItemLayout &layout);

// The data of a grid of rows x columns tiles laying out an image of the size output, its fields
// of 32 bits with wideFields, else of 16.
QByteArray gridData(int rows, int columns, QSize output, bool wideFields = false);
// The data of an overlay of layers images, all at the top left of a transparent canvas.
QByteArray overlayData(QSize canvas, int layers, bool wideFields = false);

// A file whose primary image is a grid of rows x columns hidden tiles, each the picture of the
// one-image file tileFile (of output's size divided by the columns and rows, plus one), laying
// out an image of the size output while the grid's own size property declares declared. With
// quarterTurn, the grid is shown turned a quarter anticlockwise, as a phone stores a portrait.
QByteArray gridFile(const QByteArray &tileFile, int rows, int columns, QSize output, QSize declared,
                    bool quarterTurn = false);

} // namespace HeifWriter
