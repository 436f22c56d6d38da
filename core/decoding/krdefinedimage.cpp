#include "krdefinedimage.h"

#include <algorithm>

namespace KRDefinedImage {

namespace {

constexpr QRgb opaqueBlack = 0xff000000;

// How many colours the image's format can index: none without a colour table.
int indexableColours(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 2;
    case QImage::Format_Indexed8:
        return 256;
    default:
        return 0;
    }
}

// The bytes of a row that hold pixels, the last one perhaps in part.
int usedBytes(const QImage &image)
{
    return int((qint64(image.width()) * image.depth() + 7) / 8);
}

// The bits of a row's last used byte that hold no pixel: the low ones where the first pixel is
// the most significant bit, the high ones of Format_MonoLSB; none when a row ends on a byte.
uchar unusedBits(const QImage &image)
{
    const int usedBits = int(qint64(image.width()) * image.depth() % 8);
    if (usedBits == 0)
        return 0;
    return image.format() == QImage::Format_MonoLSB ? uchar(0xff << usedBits)
                                                    : uchar(0xff >> usedBits);
}

bool hasPadding(const QImage &image)
{
    return qint64(image.width()) * image.depth() != qint64(image.bytesPerLine()) * 8;
}

// The highest index a row uses, of an 8-bit or a 1-bit image.
int highestIndexInRow(const QImage &image, int y)
{
    const uchar *row = image.constScanLine(y);
    if (image.depth() == 8)
        return *std::max_element(row, row + image.width());
    const int used = usedBytes(image);
    const bool anySet = std::any_of(row, row + used - 1, [](uchar byte) { return byte != 0; })
        || (row[used - 1] & uchar(~unusedBits(image)));
    return anySet ? 1 : 0;
}

// The number of colours the pixels need: one past the highest index they use.
int coloursUsed(const QImage &image)
{
    int highest = 0;
    for (int y = 0; y < image.height() && highest < indexableColours(image.format()) - 1; ++y)
        highest = std::max(highest, highestIndexInRow(image, y));
    return highest + 1;
}

bool isRowClear(const uchar *row, int used, int bytesPerLine, uchar unused)
{
    return !(row[used - 1] & unused)
        && std::all_of(row + used, row + bytesPerLine, [](uchar byte) { return byte == 0; });
}

bool isPaddingClear(const QImage &image)
{
    const int used = usedBytes(image);
    const uchar unused = unusedBits(image);
    for (int y = 0; y < image.height(); ++y) {
        if (!isRowClear(image.constScanLine(y), used, image.bytesPerLine(), unused))
            return false;
    }
    return true;
}

} // namespace

QImage withCompleteColorTable(QImage image)
{
    if (image.isNull() || image.colorCount() >= indexableColours(image.format()))
        return image;
    const int needed = coloursUsed(image);
    if (needed <= image.colorCount())
        return image;
    QVector<QRgb> table = image.colorTable();
    table.resize(needed);
    std::fill(table.begin() + image.colorCount(), table.end(), opaqueBlack);
    image.setColorTable(table);
    return image;
}

QImage withClearedPadding(QImage image)
{
    if (image.isNull() || !hasPadding(image) || isPaddingClear(image))
        return image;
    const int used = usedBytes(image);
    const uchar unused = unusedBits(image);
    const int bytesPerLine = image.bytesPerLine();
    uchar *row = image.bits();
    for (int y = 0; y < image.height(); ++y, row += bytesPerLine) {
        row[used - 1] &= uchar(~unused);
        std::fill(row + used, row + bytesPerLine, uchar(0));
    }
    return image;
}

QImage defined(QImage image)
{
    return withClearedPadding(withCompleteColorTable(std::move(image)));
}

} // namespace KRDefinedImage
