#pragma once

#include <QImage>

class QSize;
class QString;

// Base of the saving helpers: fits a frame of another size onto an animation's canvas.
class KRSavingHeler
{
public:
    virtual ~KRSavingHeler() = default;

    // A new width x height image (RGBA byte order) on opaque black, with image drawn unscaled
    // and centred; what overhangs is cut off.
    virtual QImage letterbox(int width, int height, const QImage &image) const;

    // Whether an output of the format (an index as KRConvertSettings::format) can be written at
    // that size, as a still or an animation: within the pixel limit, and what the format holds.
    // Known before anything is decoded, it spares decoding a file whose output would fail.
    static bool holds(int format, const QSize &size);
    // True, with a warning naming path, when the format cannot hold that size.
    static bool warnsUnwritable(int format, const QSize &size, const QString &path);

protected:
    // Scales image to the canvas width (aspect ratio kept) and letterboxes it, unless it
    // already has the canvas size.
    QImage fitToCanvas(int width, int height, const QImage &image) const;
    // Removes what a failed write left behind; never touches anything but a regular file.
    static void removePartialFile(const QString &path);
};
