#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Writes HEIC files with libheif's own HEVC encoder, independently of the program's plug-in.
namespace HeifWriter {

// One top-level image per picture; the picture at primaryIndex becomes the primary image.
// Empty when libheif fails.
QByteArray heicFile(const QVector<QImage> &pictures, int primaryIndex = 0);

} // namespace HeifWriter
