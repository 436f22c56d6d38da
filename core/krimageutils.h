#pragma once

#include <QSize>

class QImage;
class QRect;

// Fitting a width and height into a box, keeping the aspect ratio; images in pixels; reading
// images on several threads.
namespace KRImageUtils {

// The image with a device pixel ratio of 1, sharing its pixels: whatever a file was called
// ("name@2x.png" reads at a ratio of 2), everything is measured and painted in pixels.
QImage inPixels(QImage image);

// An image Qt made from one that was not null, handed back; null only where its memory could not
// be had, which is thrown as std::bad_alloc, as operator new throws it. The workers catch it and
// fail the file they were converting.
QImage allocated(QImage made);

// Creates every image-format plug-in's instance, once; every worker's constructor calls it, on
// the thread that starts the worker. Qt creates a plug-in's instance the first time it is asked
// for it, without a lock, so workers asking at the same moment would race to create it.
void createImagePlugins();

// Gives the memory freed since back to the system where the allocator keeps it for later (jemalloc
// until its decay time has passed, glibc in an arena of every thread that freed it); call it once
// large work is done.
void releaseFreedMemory();

// Shrinks or enlarges (w, h) to fit inside the box; rounds to the nearest pixel.
void scaleToFit(int &w, int &h, int boxW, int boxH);

// Makes (w, h) cover the box; returns the factor applied (1 when nothing changed, 0 for an
// empty size).
double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge);

// Shrinks only; the box extent is inclusive. Either output may be null.
void fitScale(const QSize &size, const QRect &box, double *outW, double *outH);

} // namespace KRImageUtils
