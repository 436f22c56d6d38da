#pragma once

#include <QImage>

class QString;

// Base of the saving helpers: fits a frame of another size onto an animation's canvas.
class KRSavingHeler
{
public:
    virtual ~KRSavingHeler() = default;

    // A new width x height image (RGBA byte order) on opaque black, with image drawn unscaled
    // and centred; what overhangs is cut off.
    virtual QImage letterbox(int width, int height, const QImage &image) const;

protected:
    // Scales image to the canvas width (aspect ratio kept) and letterboxes it, unless it
    // already has the canvas size.
    QImage fitToCanvas(int width, int height, const QImage &image) const;
    // Removes what a failed write left behind; never touches anything but a regular file.
    static void removePartialFile(const QString &path);
};
