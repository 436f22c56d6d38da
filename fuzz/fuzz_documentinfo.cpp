// Identifies arbitrary files: the first byte picks the file's suffix, the rest is its content.
#include "fuzzsupport.h"
#include "krimagefile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList suffixes
        = { "jpg", "png", "gif", "webp", "bmp", "heic", "dng", "jfif", "tif", "cr2", "bin" };
    if (size < 1)
        return 0;
    const QString suffix = suffixes.at(data[0] % suffixes.size());
    KRImageFile file(fuzzsupport::writeScratchFile(suffix, fuzzsupport::bytes(data + 1, size - 1)));
    file.canRead();
    return 0;
}
