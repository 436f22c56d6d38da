#pragma once

#include <QByteArray>
#include <QImage>

// Writes small DNG files (TIFF/EP structure, 12-bit Bayer strip) that LibRaw decodes: the
// picture is mosaicked into the raw strip, and optionally also stored as an embedded preview.
namespace DngWriter {

enum class Preview { None, Jpeg, Bitmap };

// What is wrong with a lossless-JPEG raw strip.
enum class JpegDamage {
    None,
    SampleBeyondPrecision, // one sample larger than the stream's precision allows
    MarkerInScan, // a restart marker half-way through the coded samples
    Cut, // the strip ends half-way through
};

struct Spec
{
    QImage picture; // the raw strip's size and content
    int orientation = 1; // the TIFF/EXIF orientation tag
    Preview preview = Preview::Jpeg;
    QSize previewSize; // the picture scaled to this size (unrotated, like the raw strip)
    int horizontalScale = 1; // the DefaultScale tag: raw pixels this many times wider than high
    // The raw strip declared lossless-JPEG compressed but cut to a few stray bytes, the way
    // metadata tools leave sample files.
    bool rawDataStripped = false;
    // The raw strip stored as 12-bit lossless JPEG (compression 7) instead of plain words.
    bool losslessJpeg = false;
    JpegDamage jpegDamage = JpegDamage::None;
    // The raw strip's size as its tags declare it, when not the picture's: a sensor larger than
    // the data the file holds.
    QSize declaredSize {};
    // Non-zero: a maker directory in the header, in Phase One's layout, which LibRaw reads beside
    // the DNG tags, declares a metadata block of this many bytes.
    quint32 metadataLength = 0;
    // The size a JPEG preview's own header declares, when not previewSize: a preview directory
    // that tells another size than the picture in it.
    QSize previewJpegDeclares {};
    // A JPEG preview written progressive.
    bool previewProgressive = false;
    // Non-empty: the raw data stored as lossy DNG (compression 34892, linear RGB), a progressive
    // JPEG of the picture whose frame header declares this size, its scans then too short.
    QSize lossyJpegDeclares {};
};

QByteArray dngFile(const Spec &spec);

} // namespace DngWriter
