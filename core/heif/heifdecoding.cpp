#include "heifdecoding.h"

#include "heifitemstructure.h"

#include <algorithm>
#include <limits>

namespace HeifDecoding {

namespace {

using Image = HeifItemStructure::Image;
using Chroma = HevcConfiguration::Chroma;

// Counts a pixel are kept in quarters of a byte.
constexpr int quarters = 4;
// libde265's data of each block of 4 x 4 pixels, measured at 1.22 bytes a pixel.
constexpr int blockDataQuarters = 5;
// libheif decodes up to this many tiles of a grid at once, each on a thread of its own.
constexpr int tilesAtOnce = 4;
constexpr qint64 pastAnyCount = std::numeric_limits<qint64>::max();

// What libheif holds while it decodes an image into its RGB planes, and those planes.
struct Planar
{
    qint64 peak = 0;
    qint64 planes = 0;
};

qint64 pixelsOf(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// Bytes at a count of quarters of a byte a pixel, rounded up; past any count for more pixels
// than two sides of an int make.
qint64 bytesAt(qint64 pixels, int quartersAPixel)
{
    if (pixels > (qint64(1) << 56))
        return pastAnyCount;
    return (pixels * quartersAPixel + quarters - 1) / quarters;
}

qint64 plus(qint64 a, qint64 b)
{
    return a > pastAnyCount - b ? pastAnyCount : a + b;
}

qint64 times(qint64 bytes, int count)
{
    return bytes > pastAnyCount / count ? pastAnyCount : bytes * count;
}

// A coded picture without a configuration to read holds at most 4:4:4 at 16 bits.
HevcConfiguration codingOf(const Image &image)
{
    return image.coding.value_or(HevcConfiguration(QByteArray()));
}

// Bytes a sample: 2 past 8 bits. A derived image takes its deepest source's.
int sampleBytes(const HeifItemStructure &structure, const Image &image, int depth = 0)
{
    if (!image.derived)
        return codingOf(image).bitDepth() > 8 ? 2 : 1;
    int most = 1;
    for (const quint32 source : image.sources) {
        const std::optional<Image> sourceImage = structure.image(source);
        if (sourceImage && depth < HeifItemStructure::deepestDerivation)
            most = std::max(most, sampleBytes(structure, *sourceImage, depth + 1));
    }
    return most;
}

// The coded planes, a pixel.
int codedPlaneQuarters(const HevcConfiguration &coding)
{
    const int samples = coding.bitDepth() > 8 ? 2 : 1;
    switch (coding.chroma()) {
    case Chroma::Monochrome:
        return 4 * samples;
    case Chroma::Yuv420:
        return 6 * samples;
    case Chroma::Yuv422:
        return 8 * samples;
    case Chroma::Yuv444:
        break;
    }
    return 12 * samples;
}

// libde265's picture with its block data, and libheif's copy of the planes.
qint64 decodedPicture(const Image &image)
{
    const HevcConfiguration coding = codingOf(image);
    const qint64 pixels = std::max(pixelsOf(image.size), pixelsOf(coding.pictureSize()));
    return bytesAt(pixels, 2 * codedPlaneQuarters(coding) + blockDataQuarters);
}

Planar planar(const HeifItemStructure &structure, quint32 item, int depth);

// The largest of what the sources hold, one at a time.
qint64 largestSource(const HeifItemStructure &structure, const Image &image, int depth)
{
    qint64 largest = 0;
    if (depth >= HeifItemStructure::deepestDerivation)
        return pastAnyCount;
    for (const quint32 source : image.sources)
        largest = std::max(largest, planar(structure, source, depth + 1).peak);
    return largest;
}

// A coded picture is copied out of libde265 and converted to RGB planes; a grid's tiles are
// decoded beside its RGB planes, an overlay's images one after another; an identity holds what
// its image holds.
qint64 decodingPeak(const HeifItemStructure &structure, const Image &image, qint64 rgb, int depth)
{
    if (!image.derived) {
        const qint64 coded = bytesAt(pixelsOf(image.size), codedPlaneQuarters(codingOf(image)));
        return std::max(decodedPicture(image), plus(coded, rgb));
    }
    const qint64 source = largestSource(structure, image, depth);
    if (image.type == "iden")
        return source;
    const int atOnce = image.type == "grid"
        ? std::min<int>(tilesAtOnce, std::max<int>(1, image.sources.size()))
        : 1;
    return plus(rgb, times(source, atOnce));
}

// The alpha image is decoded as it is coded, beside the image's RGB planes, and its luma plane
// kept.
Planar withAlpha(const HeifItemStructure &structure, const Image &image, Planar decoded)
{
    const std::optional<Image> alpha = image.alpha ? structure.image(*image.alpha) : std::nullopt;
    if (!alpha)
        return decoded;
    decoded.peak = std::max(decoded.peak, plus(decoded.planes, decodedPicture(*alpha)));
    const int alphaSample = codingOf(*alpha).bitDepth() > 8 ? 2 : 1;
    decoded.planes = plus(decoded.planes, bytesAt(pixelsOf(image.size), quarters * alphaSample));
    return decoded;
}

Planar planar(const HeifItemStructure &structure, quint32 item, int depth)
{
    const std::optional<Image> image = structure.image(item);
    if (!image)
        return {};
    const int samples = sampleBytes(structure, *image);
    const qint64 rgb = bytesAt(pixelsOf(image->size), 3 * quarters * samples);
    Planar decoded { decodingPeak(structure, *image, rgb, depth), rgb };
    if (image->transformed)
        decoded.peak = std::max(decoded.peak, times(rgb, 2));
    return withAlpha(structure, *image, decoded);
}

} // namespace

qint64 heldBytes(const HeifItemStructure &structure, quint32 item)
{
    const std::optional<Image> image = structure.image(item);
    if (!image)
        return 0;
    const Planar decoded = planar(structure, item, 0);
    // RGB planes of more than 8 bits are brought to 8 bits in planes of their own first.
    const int channels = image->alpha ? 4 : 3;
    const int samples = sampleBytes(structure, *image);
    const qint64 pixels = pixelsOf(image->size);
    const qint64 narrowed = samples > 1 ? bytesAt(pixels, quarters * channels) : 0;
    const qint64 converted = plus(plus(decoded.planes, narrowed), bytesAt(pixels, quarters * 4));
    // The plug-in holds the file, and libheif a copy of the image's data.
    return plus(plus(std::max(decoded.peak, converted), times(structure.fileBytes(), 2)),
                decoderBytes);
}

} // namespace HeifDecoding
