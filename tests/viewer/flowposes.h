/*
 * Helpers for tests that compare FlowSlide poses. samePose checks equality of slideIndex, angle,
 * cx, cy and blend with ==. describePose writes those five fields as a tuple, and KR_COMPARE_POSE
 * fails with both tuples in the message.
 */
#pragma once

#include "flowslide.h"

#include <QString>

inline bool samePose(const FlowSlide &a, const FlowSlide &b)
{
    return a.slideIndex == b.slideIndex && a.angle == b.angle && a.cx == b.cx && a.cy == b.cy
        && a.blend == b.blend;
}

inline QString describePose(const FlowSlide &slide)
{
    return QStringLiteral("(%1, %2, %3, %4, %5)")
        .arg(slide.slideIndex)
        .arg(slide.angle)
        .arg(slide.cx)
        .arg(slide.cy)
        .arg(slide.blend);
}

#define KR_COMPARE_POSE(actual, expected)                                                          \
    QVERIFY2(samePose(actual, expected),                                                           \
             qPrintable(describePose(actual) + " != " + describePose(expected)))
