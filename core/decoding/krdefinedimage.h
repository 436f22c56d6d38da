#pragma once

#include <QImage>

// Images whose every byte is defined. Qt leaves the bytes that pad each row to a multiple of four,
// and the unused bits at the end of a 1-bit row, as the memory held them, and its BMP and PNG
// writers copy them into the file; a palette image read from a broken file may hold indices
// past its colour table, which Qt's writers look up beyond the table's end. What a reader hands
// on and what a writer is given pass through here, so that the bytes of an output depend on the
// file alone, not on what the memory held before.
namespace KRDefinedImage {

// The image with a colour for every index its pixels use: those past the colour table are opaque
// black, as Qt's own conversions to RGB32 show them. The same image, shared, when every index is
// within the table (and for images without one).
QImage withCompleteColorTable(QImage image);

// The image with the bytes after each row and the unused bits of a row's last byte cleared. The
// same image, shared, when they are clear already, and always for 32- and 64-bit images, whose
// rows have none: a photograph costs no copy.
QImage withClearedPadding(QImage image);

// Both of the above.
QImage defined(QImage image);

} // namespace KRDefinedImage
