// Feeds arbitrary bytes to the HEIF handler: brand test, image list, sizes, decoding.
#include "fuzzsupport.h"
#include "qheifhandler.h"

#include <QBuffer>
#include <QImage>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QHeifHandler handler;
    handler.setDevice(&buffer);
    // The answer is ignored, so the calls below also meet files that canRead turns down.
    handler.canRead();
    // However many images the file declares, at most four are walked per input.
    const int count = qMin(handler.imageCount(), 4);
    for (int index = 0; index < count; ++index) {
        handler.jumpToImage(index);
        handler.option(QImageIOHandler::Size);
        QImage image;
        // Reading one pixel touches the decoded image's memory.
        if (handler.read(&image))
            image.pixel(0, 0);
    }
    return 0;
}
