#pragma once

#include <QByteArray>
#include <QVector>

// Writes lossless JPEG streams (SOF3) the way DNG files store raw data: one component, the
// left-neighbour predictor, one Huffman table giving every difference category a 5-bit code.
namespace LosslessJpeg {

// Samples row by row; a sample beyond the precision is written as it is, the way damaged
// data reads.
QByteArray encode(const QVector<quint16> &samples, int width, int height, int precision);

} // namespace LosslessJpeg
