#pragma once

#include "krsavingheler.h"

#include <QString>

#include <memory>

class GifEncoder;
class QFile;
class QSize;

// Writes an animated (or one-frame) GIF through GifEncoder. Canvases under 16 x 16 are refused.
class KRGifSavingHelper : public KRSavingHeler
{
public:
    KRGifSavingHelper();
    ~KRGifSavingHelper() override;

    // A non-zero delay writes the endless-loop block.
    bool begin(int width, int height, const QString &path, int delay);
    // The same into file, opened here unless it is open already; file may be closed afterwards.
    bool begin(int width, int height, QFile &file, int delay);
    // image is replaced by its form fitted to the canvas; delay in hundredths of a second. Throws
    // std::bad_alloc, as the encoder does, when its copy could not be made.
    bool addFrame(QImage &image, int delay);
    // True only if every byte reached the file; a failed file is removed.
    bool end();

    // Whether a GIF holds a canvas of that size: 16 to 65535 pixels a side.
    static bool holdsCanvas(const QSize &canvas);
    // The bytes adding a frame of framePixelBytes a pixel to a canvas of that size holds, the
    // frame included: its RGBA copy and the encoder's own besides. Of those, keptBytes stay from
    // frame to frame.
    static qint64 heldBytes(const QSize &canvas, int framePixelBytes);
    static qint64 keptBytes(const QSize &canvas);

    static bool saveImage(const QImage &image, const QString &path, int delay);
    static bool saveImage(const QImage &image, QFile &file, int delay);

private:
    std::unique_ptr<GifEncoder> m_encoder;
    int m_width = 0;
    int m_height = 0;
    QString m_path;
};
