// Reads arbitrary files as the batch, the export, the tiles and the viewer do: the header checks,
// then the frames within the pixel budget, and a thumbnail's read at a smaller size. The first
// byte picks the file's suffix, the rest is its content.
#include "fuzzsupport.h"
#include "krframereader.h"
#include "krimagelimits.h"

#include <QImageReader>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList suffixes
        = { "bmp", "tif", "icns", "mng", "png", "gif", "webp", "jpg", "ico", "svg", "svgz" };
    if (size < 1)
        return 0;
    const QString path = fuzzsupport::writeScratchFile(suffixes.at(data[0] % suffixes.size()),
                                                       fuzzsupport::bytes(data + 1, size - 1));
    KRImageLimits::headerImage(path);
    KRFrameReader reader(path);
    KRFrameReader::Memory memory;
    reader.readFirstFrame(memory);
    for (int frame = 2; frame <= qMin(reader.imageCount(), 4); ++frame)
        reader.readFrame(frame);
    QImageReader thumbnail(path);
    KRImageLimits::passOverRefusingGifReader(thumbnail);
    thumbnail.setScaledSize(QSize(240, 240));
    KRImageLimits::readWithinLimit(thumbnail);
    return 0;
}
