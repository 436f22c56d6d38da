#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Writes animated WebP files with libwebp's animation encoder.
namespace WebpWriter {

// Frames take the size of the first; consecutive frames must differ (libwebp merges equal
// ones). Empty when libwebp fails.
QByteArray animatedWebp(const QVector<QImage> &frames, int durationMs);

} // namespace WebpWriter
