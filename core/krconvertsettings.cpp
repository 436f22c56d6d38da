/*
 * Builds the single settings record on first use, seeding its output folder and both quality
 * values from the persistent KRSettings store. The remaining helpers map stored indexes to a file
 * suffix, an angle in degrees and the corner of a box.
 */
#include "krconvertsettings.h"

#include "krsettings.h"

KRConvertSettings *KRConvertSettings::instance()
{
    // A function-local static is initialised once even when several threads call instance() first,
    // so load() runs exactly once, over the fresh defaults.
    static KRConvertSettings *record = [] {
        auto *created = new KRConvertSettings;
        created->load();
        return created;
    }();
    return record;
}

void KRConvertSettings::load()
{
    KRSettings *store = KRSettings::instance();
    outputDir = store->lastBatchDir();
    jpegQuality = store->quality();
    webpQuality = store->webpQuality();
}

QString KRConvertSettings::fileSuffix() const
{
    return suffixOfFormat(format);
}

double KRConvertSettings::rotateAngle() const
{
    return angleOfRotateMode(rotateMode);
}

QString KRConvertSettings::suffixOfFormat(int format)
{
    switch (format) {
    case Png:
        return QStringLiteral("png");
    case Bmp:
        return QStringLiteral("bmp");
    case Gif:
        return QStringLiteral("gif");
    case Webp:
        return QStringLiteral("webp");
    default:
        return QStringLiteral("jpg");
    }
}

double KRConvertSettings::angleOfRotateMode(int rotateMode)
{
    switch (rotateMode) {
    case RotateLeft:
        // Left is given as 270 rather than -90, so every angle returned lies in 0..270.
        return 270.0;
    case RotateRight:
        return 90.0;
    case Rotate180:
        return 180.0;
    default:
        return 0.0;
    }
}

QPoint KRConvertSettings::placeBox(int position, const QSize &imageSize, const QSize &boxSize,
                                   const QPoint &custom)
{
    // Example: a 100x50 image with a 30x10 box gives right 70 and bottom 40, so Center yields (35,
    // 20). A box larger than the image makes these values negative.
    const int right = imageSize.width() - boxSize.width();
    const int bottom = imageSize.height() - boxSize.height();
    switch (position) {
    case BottomLeft:
        return { 0, bottom };
    case Center:
        return { right / 2, bottom / 2 };
    case TopRight:
        return { right, 0 };
    case BottomRight:
        return { right, bottom };
    case TopCenter:
        return { right / 2, 0 };
    case BottomCenter:
        return { right / 2, bottom };
    case Custom:
        return custom;
    default:
        return { 0, 0 };
    }
}
