/*
 * Helpers for tests that act on the shared conversion record. One resets the record to its
 * defaults; the other takes a snapshot of its values to compare before and after an action.
 */
#pragma once

#include "krconvertsettings.h"

#include <QVariantList>

// Every value of the record except the six modules' on/off flags, for tests that check that an
// action changed nothing else.
inline QVariantList recordValuesWithoutFlags(const KRConvertSettings &record)
{
    // The values sit in a fixed order, so two snapshots compare field by field through
    // QVariantList equality. A field left out of this list is not covered by the comparison.
    return { record.format,
             record.overwrite,
             record.duration,
             record.jpegQuality,
             record.webpQuality,
             record.author,
             record.outputDir,
             record.resizeMode,
             record.resizeWidth,
             record.resizeHeight,
             record.resizePercentage,
             record.resolution,
             record.enlargeSmall,
             record.prefix,
             record.suffix,
             record.newName,
             record.startNumber,
             record.rotateMode,
             record.flipHorizontal,
             record.flipVertical,
             record.borderWidth,
             record.borderColor,
             record.text,
             record.textFont,
             record.textColor,
             record.textSize,
             record.textStyle,
             record.textSizeMode,
             record.textRatio,
             record.textAngle,
             record.textPosition,
             record.textX,
             record.textY,
             record.stampImage,
             record.stampOpacity,
             record.stampScale,
             record.stampAngle,
             record.stampPosition,
             record.stampX,
             record.stampY };
}

// Assigns a default-constructed record over the singleton, so a test starts from the defaults
// whatever the previous test left behind.
inline void resetRecord()
{
    *KRConvertSettings::instance() = KRConvertSettings();
}
