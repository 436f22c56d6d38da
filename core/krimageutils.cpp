/*
 * Fits or stretches sizes against a box, creates the image plug-ins once, and hands freed memory
 * back to the system. A null image from Qt becomes std::bad_alloc, so callers catch a single
 * exception whenever memory runs out.
 */
#include "krimageutils.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPluginLoader>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <new>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace KRImageUtils {

namespace {
void scaleBy(int &w, int &h, double factor)
{
    // Adding 0.5 before truncating rounds to the nearest pixel for positive sizes: 101 × 0.5 =
    // 50.5 gives 51.
    w = int(w * factor + 0.5);
    h = int(h * factor + 0.5);
}
} // namespace

void scaleToFit(int &w, int &h, int boxW, int boxH)
{
    if (w == 0 || h == 0)
        return;
    // The smaller ratio keeps both sides inside the box: 400×200 into 100×100 takes 0.25 and gives
    // 100×50.
    scaleBy(w, h, std::min(double(boxW) / w, double(boxH) / h));
}

double scaleToCover(int &w, int &h, int boxW, int boxH, bool enlarge)
{
    if (w == 0 || h == 0)
        return 0.0;
    const double factor = std::max(double(boxW) / w, double(boxH) / h);
    // Without enlarge, a box no larger than the size leaves w and h untouched, whereas 400×200
    // covering 100×100 takes max(0.25, 0.5) and gives 200×100.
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

void createImagePlugins()
{
    // A function-local static is initialised once, and other threads calling meanwhile wait until
    // it is done.
    static const bool created = [] {
        QPluginLoader::staticInstances();
        // Looking for a reader of nothing asks every plug-in, the system's own included.
        QByteArray nothing;
        QBuffer device(&nothing);
        device.open(QIODevice::ReadOnly);
        QImageReader(&device).canRead();
        return true;
    }();
    Q_UNUSED(created)
}

// jemalloc is looked up rather than linked: the sanitizer builds run on the C library's allocator.
void releaseFreedMemory()
{
#ifdef Q_OS_UNIX
    using Control = int (*)(const char *, void *, size_t *, void *, size_t);
    static const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    // 4096 stands for every arena.
    if (control) {
        control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
#endif
#ifdef __GLIBC__
    // Reached only where mallctl is absent.
    malloc_trim(0);
#endif
}

QImage allocated(QImage made)
{
    if (made.isNull())
        throw std::bad_alloc();
    return made;
}

QImage inPixels(QImage image)
{
    if (image.devicePixelRatio() != 1.0)
        image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace KRImageUtils
