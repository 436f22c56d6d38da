#include "krtiffdecoding.h"

#include "krimagelimits.h"

#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace KRTiffDecoding {

namespace {

QIODevice &deviceOf(thandle_t handle)
{
    return *static_cast<QIODevice *>(handle);
}

tmsize_t readFrom(thandle_t handle, void *buffer, tmsize_t size)
{
    return deviceOf(handle).read(static_cast<char *>(buffer), size);
}

tmsize_t refuseWrite(thandle_t, void *, tmsize_t)
{
    return -1;
}

toff_t seekIn(thandle_t handle, toff_t offset, int whence)
{
    QIODevice &device = deviceOf(handle);
    const qint64 base = whence == SEEK_CUR ? device.pos() : whence == SEEK_END ? device.size() : 0;
    return device.seek(base + qint64(offset)) ? toff_t(device.pos()) : toff_t(-1);
}

int keepOpen(thandle_t)
{
    return 0;
}

toff_t sizeOf(thandle_t handle)
{
    return toff_t(deviceOf(handle).size());
}

int noMapping(thandle_t, void **, toff_t *)
{
    return 0;
}

void noUnmapping(thandle_t, void *, toff_t) { }

// The reader of the same file reports what is wrong with it; this look ahead stays quiet.
int quiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct Closer
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

std::unique_ptr<TIFF, Closer> openQuietly(QIODevice &device)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // "m": no memory mapping; the device is read through the functions above.
    TIFF *tiff = TIFFClientOpenExt("", "rm", &device, readFrom, refuseWrite, seekIn, keepOpen,
                                   sizeOf, noMapping, noUnmapping, options);
    TIFFOpenOptionsFree(options);
    return std::unique_ptr<TIFF, Closer>(tiff);
}

// Qt's reader decodes a JPEG-compressed YCbCr page through libtiff's RGBA interface, which has
// libtiff's JPEG codec hand back RGB: 3 bytes a pixel in every block, not the subsampled samples.
void decodeJpegAsRgb(TIFF *tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    if (compression == COMPRESSION_JPEG && photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
}

qint64 blockOf(TIFF *tiff)
{
    decodeJpegAsRgb(tiff);
    const qint64 block
        = TIFFIsTiled(tiff) ? qint64(TIFFTileSize64(tiff)) : qint64(TIFFStripSize64(tiff));
    uint16_t planes = PLANARCONFIG_CONTIG;
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Planes stored apart are read into up to four buffers of a block each.
    return planes == PLANARCONFIG_SEPARATE ? block * std::clamp<qint64>(samples, 1, 4) : block;
}

// The samples of a page as Qt's reader picks the image format it decodes into.
struct Samples
{
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t bits = 1;
    uint16_t perPixel = 1;

    explicit Samples(TIFF *tiff)
    {
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &perPixel);
    }

    bool isGrey16() const
    {
        return photometric == PHOTOMETRIC_MINISBLACK && bits == 16 && perPixel == 1;
    }
    bool isRgb16() const { return photometric == PHOTOMETRIC_RGB && bits == 16; }
    // Bilevel, 8-bit grey or palette: an image of at most a byte a pixel.
    bool isBytePerPixel() const
    {
        const bool grey
            = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        return perPixel == 1
            && ((grey && bits == 1) || ((grey || photometric == PHOTOMETRIC_PALETTE) && bits == 8));
    }
    // Qt's reader reads these line by line (or tile by tile), others through the RGBA interface.
    bool readByLines() const { return isBytePerPixel() || isGrey16() || isRgb16(); }
    int decodedPixelBytes() const { return isGrey16() ? 2 : isRgb16() ? 8 : 4; }
};

// libtiff's line reads read a strip's raw bytes ahead 16 lines and 5000 bytes at a time.
qint64 lineReadAhead(TIFF *tiff, const Samples &samples)
{
    if (TIFFIsTiled(tiff) || !samples.readByLines())
        return 0;
    return KRImageLimits::plusBytes(qint64(TIFFScanlineSize64(tiff)) * 16, 5000);
}

Page pageOf(TIFF *tiff)
{
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    const auto side = [](uint32_t value) {
        return int(std::min<uint32_t>(value, INT_MAX));
    };
    const Samples samples(tiff);
    return { blockOf(tiff), QSize(side(width), side(height)), samples.decodedPixelBytes(),
             lineReadAhead(tiff, samples) };
}

// Every image from the first to last, or to the end when last is negative, in one pass over the
// directories. A directory libtiff cannot read counts as an empty image, as it counts for Qt's
// reader, which skips to an image without reading those before it.
QVector<Page> pagesUpTo(TIFF *tiff, int last)
{
    QVector<Page> pages { pageOf(tiff) };
    while (!TIFFLastDirectory(tiff) && (last < 0 || pages.size() <= last)) {
        const tdir_t before = TIFFCurrentDirectory(tiff);
        const bool read = TIFFReadDirectory(tiff);
        // The chain is cut, or loops back.
        if (!read && TIFFCurrentDirectory(tiff) == before)
            break;
        pages.append(read ? pageOf(tiff) : Page { 0, QSize(0, 0) });
    }
    return pages;
}

// Empty when the device holds no TIFF.
QVector<Page> readPages(QIODevice &device, int last)
{
    if (!device.isOpen() || device.isSequential())
        return {};
    const qint64 position = device.pos();
    QVector<Page> pages;
    // libtiff reads the header from where the device stands.
    if (device.seek(0)) {
        const auto tiff = openQuietly(device);
        if (tiff)
            pages = pagesUpTo(tiff.get(), last);
    }
    device.seek(position);
    return pages;
}

QVector<qint64> blocksOf(const QVector<Page> &pages)
{
    QVector<qint64> blocks;
    for (const Page &page : pages)
        blocks.append(page.block);
    return blocks;
}

} // namespace

qint64 Page::imageBytes() const
{
    return KRImageLimits::decodedBytes(size, pixelBytes);
}

qint64 Page::decodingBytes() const
{
    return lineReadAhead > 0 ? std::min(lineReadAhead, block) : block;
}

qint64 Page::heldBytes() const
{
    return KRImageLimits::plusBytes(decodingBytes(), imageBytes());
}

qint64 largestBlock(QIODevice &device, int image)
{
    return page(device, image).block;
}

QVector<qint64> largestBlocks(QIODevice &device)
{
    return blocksOf(readPages(device, -1));
}

QVector<Page> pages(QIODevice &device)
{
    return readPages(device, -1);
}

Page page(QIODevice &device, int image)
{
    return image < 0 ? Page() : readPages(device, image).value(image);
}

} // namespace KRTiffDecoding
