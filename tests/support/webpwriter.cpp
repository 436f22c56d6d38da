/*
 * Encodes a list of images into one animated WebP in memory with libwebp's animation encoder.
 * animatedWebp creates the encoder at the first frame's size and passes each frame, scaled to that
 * size, to addFrame. addFrame converts the frame to RGBA, imports it into a WebPPicture and adds
 * it losslessly at its timestamp. A closing null frame and the assembly step then yield the file's
 * bytes.
 */
#include "webpwriter.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace {

using EncoderPtr = std::unique_ptr<WebPAnimEncoder, decltype(&WebPAnimEncoderDelete)>;

bool addFrame(WebPAnimEncoder *encoder, const QImage &frame, int timestamp)
{
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    picture.use_argb = 1;
    picture.width = rgba.width();
    picture.height = rgba.height();
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    const bool added = WebPPictureImportRGBA(&picture, rgba.constBits(), rgba.bytesPerLine())
        && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    return added;
}

} // namespace

namespace WebpWriter {

QByteArray animatedWebp(const QVector<QImage> &frames, int durationMs)
{
    if (frames.isEmpty())
        return {};
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        return {};
    const QSize size = frames.first().size();
    EncoderPtr encoder(WebPAnimEncoderNew(size.width(), size.height(), &options),
                       WebPAnimEncoderDelete);
    if (!encoder)
        return {};
    // Frames start every durationMs: with 3 frames of 100 ms they are added at 0, 100 and 200, and
    // the closing call gets 300, which gives the last frame its length.
    int timestamp = 0;
    for (const QImage &frame : frames) {
        if (!addFrame(encoder.get(), frame.scaled(size), timestamp))
            return {};
        timestamp += durationMs;
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)
        || !WebPAnimEncoderAssemble(encoder.get(), &data))
        return {};
    // The bytes are copied out before WebPDataClear frees libwebp's buffer.
    const QByteArray bytes(reinterpret_cast<const char *>(data.bytes), int(data.size));
    WebPDataClear(&data);
    return bytes;
}

} // namespace WebpWriter
