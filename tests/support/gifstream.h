#pragma once

#include <QByteArray>
#include <QRgb>
#include <QVector>

// A GIF file taken apart the way our encoder writes it, so tests can look at colour tables,
// index streams and LZW codes without going through a decoder that composites.
namespace gifstream {

struct Frame
{
    int delay = 0;
    int transparentIndex = -1;
    QVector<QRgb> table;
    QByteArray indexes;
    // Clear codes met after the first code and before the end code.
    int innerClearCodes = 0;
    int largestCodeSize = 0;
};

struct Stream
{
    bool valid = false;
    int width = 0;
    int height = 0;
    bool loops = false;
    QVector<Frame> frames;
};

Stream parse(const QByteArray &bytes);

} // namespace gifstream
