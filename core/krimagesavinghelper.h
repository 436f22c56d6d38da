#pragma once

#include "krsavingheler.h"

#include <QString>

class QFile;
class QSize;

// Writes one still image in the format its file suffix names (JPEG, PNG, BMP, WebP).
class KRImageSavingHelper : public KRSavingHeler
{
public:
    explicit KRImageSavingHelper(const QString &author = QString(), int quality = 90);

    // Whether the writer of the format that suffix names takes an image of that size, whatever
    // its pixels: libjpeg stops at 65500 pixels a side, libwebp at 16383.
    static bool holds(const QSize &size, const QString &suffix);
    // The bytes writing an image of that size and of pixelBytes a pixel in that format holds, the
    // image included, measured on photographs: the file, encoded in memory first. A BMP holds 3
    // bytes a pixel, written from a 32-bit copy of a deeper image.
    static qint64 heldBytes(const QSize &size, const QString &suffix, int pixelBytes);

    // True if every byte reached the file. A failed write leaves no file behind; a file the
    // writer never opened (an image it refuses, a path it cannot open) is left as it was.
    bool save(const QImage &image, const QString &path) const;
    // The same into file, opened here unless it is open already, in the format suffix names.
    // A file that came open is the caller's: a failed write leaves it for the caller to remove.
    bool save(const QImage &image, QFile &file, const QString &suffix) const;

private:
    static qint64 bmpFileBytes(const QSize &size);

    QString m_author;
    int m_quality;
};
