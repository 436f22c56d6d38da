#include "krimageutils.h"

#include <QDebug>
#include <QImageReader>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace KRImageUtils {

namespace {
void scaleBy(int &w, int &h, double factor)
{
    w = int(w * factor + 0.5);
    h = int(h * factor + 0.5);
}
} // namespace

void scaleToFit(int &w, int &h, int boxW, int boxH)
{
    if (w == 0 || h == 0)
        return;
    scaleBy(w, h, std::min(double(boxW) / w, double(boxH) / h));
}

double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge)
{
    if (w == 0 || h == 0)
        return 0.0;
    const double factor = std::max(double(boxW) / w, double(boxH) / h);
    if (factor >= 1.0 && !enlarge)
        return 1.0;
    scaleBy(w, h, factor);
    return factor;
}

void fitScale(const QSize &size, const QRect &box, double *outW, double *outH)
{
    const double boxW = box.right() - box.left() + 1;
    const double boxH = box.bottom() - box.top() + 1;
    double w = size.width();
    double h = size.height();
    if (w > boxW || h > boxH) {
        const double factor = std::min(boxW / w, boxH / h);
        w *= factor;
        h *= factor;
    }
    if (outW)
        *outW = w;
    if (outH)
        *outH = h;
}

bool exceedsPixelLimit(const QSize &size)
{
    return size.width() > maxImageSide || size.height() > maxImageSide
        || qint64(size.width()) * size.height() > maxImagePixels;
}

QImage readWithinLimit(QImageReader &reader)
{
    const QSize declared = reader.size();
    if (exceedsPixelLimit(declared)) {
        qWarning().noquote() << "Image too large:" << reader.fileName() << declared;
        return QImage();
    }
    QImage image = reader.read();
    if (image.devicePixelRatio() != 1.0)
        image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace KRImageUtils
