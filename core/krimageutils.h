#pragma once

class QRect;
class QSize;

// Fitting a width and height into a box, keeping the aspect ratio.
namespace KRImageUtils {

// Shrinks or enlarges (w, h) to fit inside the box; rounds to the nearest pixel.
void scaleToFit(int &w, int &h, int boxW, int boxH);

// Makes (w, h) cover the box; returns the factor applied (1 when nothing changed, 0 for an
// empty size).
double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge);

// Shrinks only; the box extent is inclusive. Either output may be null.
void fitScale(const QSize &size, const QRect &box, double *outW, double *outH);

} // namespace KRImageUtils
