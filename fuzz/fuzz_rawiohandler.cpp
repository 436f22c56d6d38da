// Feeds arbitrary bytes to the camera-RAW handler: probe, size, preview and full decoding.
#include "fuzzsupport.h"
#include "rawiohandler.h"

#include <QBuffer>
#include <QImage>
#include <QVariant>

namespace {

// Full decoding of a large declared picture takes seconds in LibRaw: it would starve the run.
const int largestFullDecode = 1000 * 1000;

void readWithScaledSize(QByteArray &bytes, const QSize &scaledSize)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RawIOHandler handler;
    handler.setDevice(&buffer);
    const QSize size = handler.option(QImageIOHandler::Size).toSize();
    if (!scaledSize.isValid() && qint64(size.width()) * size.height() > largestFullDecode)
        return;
    if (scaledSize.isValid())
        handler.setOption(QImageIOHandler::ScaledSize, scaledSize);
    QImage image;
    if (handler.read(&image))
        image.pixel(0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!RawIOHandler::probe(&buffer))
        return 0;
    readWithScaledSize(bytes, QSize(160, 120));
    readWithScaledSize(bytes, QSize());
    return 0;
}
