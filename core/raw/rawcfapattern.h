#pragma once

class QByteArray;

// LibRaw 0.20 reads a colour filter pattern (the TIFF tag CFAPattern) of 36 colours as the 6 x 6
// of an X-Trans sensor, and reads out of bounds, ending the process, when the file's repeat
// (CFARepeatPatternDim) is another: a 422-byte file found by fuzzing did. Such a file is refused
// before LibRaw opens it.
namespace RawCfaPattern {

// False when a directory of the TIFF-structured file (IFD0 and those it links, SubIFDs and the
// EXIF directory included) holds a pattern of 36 colours beside a repeat other than 6 x 6. True
// for any other file, TIFF or not.
bool isSound(const QByteArray &file);

} // namespace RawCfaPattern
