#include "krwebpsavinghelper.h"

#include "krdefinedimage.h"
#include "krimageutils.h"

#include <QFile>

#include <webp/encode.h>

#include <algorithm>

namespace {

// libwebp's ARGB words are Qt's ARGB32 (and RGB32) pixels as a little-endian machine holds them:
// there the encoder, which copies each frame onto its canvas, reads the image's own pixels.
bool setPixels(WebPPicture &picture, const QImage &argb)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    picture.argb = reinterpret_cast<uint32_t *>(const_cast<uchar *>(argb.constBits()));
    picture.argb_stride = argb.bytesPerLine() / 4;
    return true;
#else
    return WebPPictureImportBGRA(&picture, argb.constBits(), argb.bytesPerLine());
#endif
}

// What Qt's conversion of RGB32 to ARGB32 does, in place also in memory the image does not own (a
// photograph decoded into a worker's kept memory), where Qt would copy it.
void makeOpaque(QImage &rgb32)
{
    for (int y = 0; y < rgb32.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(rgb32.scanLine(y));
        for (int x = 0; x < rgb32.width(); ++x)
            row[x] |= 0xff000000u;
    }
}

// Adds one frame at timestamp; the picture is always freed. modesOverflowed tells whether a
// lossy frame failed because VP8's first partition, which holds the prediction modes of every
// 16 x 16 block, would be over its 512 KiB.
bool addPicture(WebPAnimEncoder *encoder, const QImage &argb, int timestamp,
                const WebPConfig &config, bool &modesOverflowed)
{
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    picture.use_argb = 1;
    picture.width = argb.width();
    picture.height = argb.height();
    const bool added
        = setPixels(picture, argb) && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    modesOverflowed = !added && picture.error_code == VP8_ENC_ERROR_PARTITION0_OVERFLOW;
    WebPPictureFree(&picture);
    return added;
}

} // namespace

void KRWebpSavingHelper::EncoderDeleter::operator()(WebPAnimEncoder *encoder) const
{
    WebPAnimEncoderDelete(encoder);
}

KRWebpSavingHelper::KRWebpSavingHelper() = default;

KRWebpSavingHelper::~KRWebpSavingHelper() = default;

bool KRWebpSavingHelper::begin(int width, int height, const QString &path)
{
    return begin(width, height, std::make_unique<QFile>(path));
}

bool KRWebpSavingHelper::holdsCanvas(const QSize &canvas)
{
    return canvas.width() >= 1 && canvas.height() >= 1 && canvas.width() <= WEBP_MAX_DIMENSION
        && canvas.height() <= WEBP_MAX_DIMENSION;
}

qint64 KRWebpSavingHelper::heldBytes(const QSize &canvas, int framePixelBytes)
{
    const qint64 pixels = qint64(canvas.width()) * canvas.height();
    const qint64 converting = framePixelBytes > 4 ? pixels * (framePixelBytes + 4) : 0;
    return std::max(converting, pixels * (4 + 3) + keptBytes(canvas));
}

qint64 KRWebpSavingHelper::keptBytes(const QSize &canvas)
{
    return qint64(canvas.width()) * canvas.height() * 12;
}

// The encoder takes any canvas of under 2^32 pixels; only its frames are held to the sides.
bool KRWebpSavingHelper::begin(int width, int height, std::unique_ptr<QFile> file)
{
    if (!holdsCanvas({ width, height }))
        return false;
    if (!file->isOpen() && !file->open(QIODevice::WriteOnly))
        return false;
    m_encoder.reset();
    m_file = std::move(file);
    m_width = width;
    m_height = height;
    m_timestamp = 0;
    m_framesAdded = 0;
    m_losslessOnly = false;
    return true;
}

// Made once the first frame is in the encoder's 32-bit pixels: its three canvases are then never
// held beside a deeper frame and that frame's copy. Without it the file is removed.
bool KRWebpSavingHelper::encoderMade()
{
    if (m_encoder || !m_file)
        return bool(m_encoder);
    if (WebPAnimEncoderOptionsInit(&m_options))
        m_encoder.reset(WebPAnimEncoderNew(m_width, m_height, &m_options));
    if (!m_encoder) {
        m_file->close();
        removePartialFile(m_file->fileName());
        m_file.reset();
    }
    return bool(m_encoder);
}

bool KRWebpSavingHelper::addFrame(QImage &image, int duration, bool lossless, int quality)
{
    if (!m_file)
        return false;
    // Qt's conversion makes an index past the colour table transparent; the other writers show
    // it opaque black.
    if (image.format() == QImage::Format_RGB32) {
        makeOpaque(image);
    } else if (image.format() != QImage::Format_ARGB32) {
        image = KRDefinedImage::withCompleteColorTable(std::move(image));
        image.convertTo(QImage::Format_ARGB32);
    }
    WebPConfig config;
    const bool configured = WebPConfigInit(&config);
    config.lossless = lossless || m_losslessOnly ? 1 : 0;
    config.quality = float(quality);
    if (image.size() != QSize(m_width, m_height))
        image = fitToCanvas(m_width, m_height, image).convertToFormat(QImage::Format_ARGB32);
    image = KRImageUtils::allocated(std::move(image));
    const bool added = configured && encoderMade() && add(image, config);
    m_timestamp += duration;
    return added;
}

// A large lossy picture can need more than VP8's first partition holds (a photograph of
// 16000 x 16000 does); lossless has no such partition. Only a first frame is tried again:
// libwebp lengthens the frame before the one it is given, even when it fails to add that one.
bool KRWebpSavingHelper::add(const QImage &argb, WebPConfig config)
{
    bool overflowed = false;
    bool added = addPicture(m_encoder.get(), argb, m_timestamp, config, overflowed);
    if (overflowed && m_framesAdded == 0) {
        m_losslessOnly = true;
        config.lossless = 1;
        added = addPicture(m_encoder.get(), argb, m_timestamp, config, overflowed);
    }
    m_framesAdded += added ? 1 : 0;
    return added;
}

bool KRWebpSavingHelper::end()
{
    if (!encoderMade())
        return false;
    WebPAnimEncoderAdd(m_encoder.get(), nullptr, m_timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    bool written = WebPAnimEncoderAssemble(m_encoder.get(), &data)
        && m_file->write(reinterpret_cast<const char *>(data.bytes), qint64(data.size))
            == qint64(data.size)
        && m_file->flush();
    WebPDataClear(&data);
    m_file->close();
    written = written && m_file->error() == QFileDevice::NoError;
    if (!written)
        removePartialFile(m_file->fileName());
    m_file.reset();
    m_encoder.reset();
    return written;
}
