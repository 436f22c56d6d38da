#pragma once

#include "krsavingheler.h"

#include <QString>

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

class QFile;

// Writes an animated WebP file through libwebp's animation encoder.
class KRWebpSavingHelper : public KRSavingHeler
{
public:
    KRWebpSavingHelper();
    ~KRWebpSavingHelper() override;

    // Whether libwebp holds a canvas of that size: 1 to 16383 pixels a side.
    static bool holdsCanvas(const QSize &canvas);
    // The bytes adding a frame of framePixelBytes a pixel to a canvas of that size holds, the
    // frame included, measured: a deeper frame is replaced by its 32-bit form first; then the
    // encoder's three canvases, 12 bytes a pixel, kept from frame to frame (keptBytes), and what
    // encoding the frame holds (its YUV planes and the encoder's buffers), under 3 more.
    static qint64 heldBytes(const QSize &canvas, int framePixelBytes);
    static qint64 keptBytes(const QSize &canvas);

    // False if the canvas is larger than libwebp holds or the file cannot be opened. A refused
    // canvas leaves the file as it was; an encoder that cannot be made fails the first frame.
    bool begin(int width, int height, const QString &path);
    // The same into file, opened here unless it is open already; the helper keeps it until end.
    bool begin(int width, int height, std::unique_ptr<QFile> file);
    // image is replaced by its converted, canvas-fitted form; std::bad_alloc is thrown when that
    // could not be made. The next frame starts duration milliseconds later, whether or not
    // libwebp accepted this one. A first frame too large for lossy VP8 to describe is written
    // lossless, and so is every frame after it.
    bool addFrame(QImage &image, int duration, bool lossless, int quality);
    // True only if the animation was assembled, written whole and the file closed; a failed
    // file is removed.
    bool end();

private:
    bool encoderMade();
    // Adds the frame at the current timestamp.
    bool add(const QImage &argb, WebPConfig config);

    struct EncoderDeleter
    {
        void operator()(WebPAnimEncoder *encoder) const;
    };

    int m_width = 0;
    int m_height = 0;
    WebPAnimEncoderOptions m_options;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> m_encoder;
    std::unique_ptr<QFile> m_file;
    int m_timestamp = 0;
    int m_framesAdded = 0;
    bool m_losslessOnly = false;
};
