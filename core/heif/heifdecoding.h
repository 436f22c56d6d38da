#pragma once

#include <QtGlobal>

class HeifItemStructure;

// What libheif 1.15 holds while it decodes an image of a HEIF file into the 32-bit RGBA the
// plug-in asks for, from the file's structure alone. Measured for each shape (peak heap while
// decoding, against the pixels):
// - a coded picture: libde265's planes with its data of every 4 x 4 block (1.22 bytes a pixel),
//   then libheif's copy of the planes; then RGB planes of 1 or 2 bytes a sample, a copy of them
//   for a turn or a crop, the alpha image decoded beside them;
// - a grid: its RGB planes at the grid's size, beside up to four tiles decoded at once;
// - then the 32-bit image beside the RGB planes, and for samples of more than 8 bits, 8-bit planes
//   between both: 8-bit 4:2:0 to 4:4:4 peak at 7.0 (4:4:4 at 7.22) bytes a pixel, with alpha
//   8.0; 10-bit at 13.0 (4:4:4 13.22), with alpha 16.0.
namespace HeifDecoding {

// The most bytes libheif holds at once decoding the item, with the file twice (the plug-in's copy
// and libheif's of the image's data) and decoderBytes; 0 for an item the structure does not tell
// as an image.
qint64 heldBytes(const HeifItemStructure &structure, quint32 item);

// Beside the pixels: libde265's decoders and libheif's threads, and the planes of a small picture
// rounded up to whole blocks (a 300 x 200 picture peaks at 0.6 MB; a 100 MP grid 0.2 MB past its
// pixels, the file and the tiles decoding at once).
constexpr qint64 decoderBytes = 1024 * 1024;

// What a pixel of a coded picture of 4:4:4 at 16 bits with alpha holds, the most any image of
// a file that cannot be read may.
constexpr int mostAnyPixelHolds = 17;

} // namespace HeifDecoding
