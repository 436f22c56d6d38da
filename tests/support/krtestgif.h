#pragma once

#include "krgifsavinghelper.h"
#include "krtestimages.h"

#include <QRandomGenerator>

namespace krtest {

// An animated GIF of 128 x 128 frames, each of one colour at the top and noise below: too large
// for a reader to hold the whole file after its first read. Written by our own encoder, so the
// test must link krcore.
inline bool writeNoisyGif(const QString &path, const QList<QColor> &colours)
{
    KRGifSavingHelper helper;
    if (!helper.begin(128, 128, path, 10))
        return false;
    QRandomGenerator random(11);
    for (const QColor &colour : colours) {
        QImage frame = filled({ 128, 128 }, colour);
        for (int y = 64; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                frame.setPixel(x, y, random.generate());
        helper.addFrame(frame, 10);
    }
    return helper.end();
}

} // namespace krtest
