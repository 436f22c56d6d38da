#pragma once

#include <QSize>

class QByteArray;
class QIODevice;

// Image sizes that a file's headers declare where Qt's reader tells none before decoding, or
// lays out more than it tells: its GIF reader lays out the logical screen, its MNG, ICNS and ICO
// readers whatever the file asks for. The devices are read from their start.
namespace KRImageHeaders {

// An image as its reader decodes it: its size, and the bytes a pixel of the format it decodes to:
// 2 for 16-bit grey (Grayscale16), else at least the 4 of the 32-bit image that every conversion
// works on.
struct DecodedImage
{
    QSize size;
    int pixelBytes = 4;
    // What the reader keeps beside the pixels: a PNG's texts.
    qint64 besideBytes = 0;

    // Past any count of bytes when a side is beyond the pixel budget's count.
    qint64 bytes() const;
};

// A PNG as Qt's reader decodes it, from its signature and header chunk: 16-bit samples take 8
// bytes a pixel (RGBA64), as the header alone cannot tell 16-bit grey without a transparent
// colour. Unknown size when the head is not a PNG's.
DecodedImage pngImage(const QByteArray &head);

// The same for a PNG that starts at on the device, with what its chunks tell: 16-bit grey
// without a transparent colour (tRNS) decoded at 2 bytes a pixel (Grayscale16), and the texts:
// Qt's reader keeps every one, as libpng inflates it, copied, and again in UTF-16 (a PNG of 684 KB
// holding 700 MB of compressed text peaked at 4.3 GB, 67 MB of it 7.5 bytes a byte), counted as
// eight bytes each up to a part past the budget.
DecodedImage pngImage(QIODevice &device, qint64 at);

// The logical screen a GIF's header declares, from the file's first bytes. Unknown when the
// header is cut or a side is 0: Qt's reader then lays out the extent of the first frame.
QSize gifScreen(const QByteArray &head);

// Whether Qt's GIF reader takes the file when it is offered first (as a file named .gif is):
// by the GIF signature, or, lacking it, when the stream after any six bytes of header reaches
// the data of an image on a screen that reader agrees to lay out.
bool gifReaderTakes(QIODevice &device);

// Whether Qt's GIF reader lays out a screen of the size: it refuses one of 2^28 pixels or more.
bool gifReaderLaysOut(const QSize &screen);

// What Qt's GIF reader keeps beside its screen to put back what a frame to be disposed of by
// restoring covered: as wide as the widest such frame and as high as the highest, each clipped
// to the screen. Empty when no frame is restored; unknown when the header is cut.
QSize gifRestoredArea(QIODevice &device);

// The bytes a pixel of the canvas that decoding holds beyond the canvas itself: libwebp decodes a
// lossless picture (VP8L) whole into a buffer of its own, 4 bytes a pixel, before its rows are
// handed on, and an alpha plane (ALPH) whole, 1 byte a pixel, beside up to 4 more when it is
// coded losslessly; Qt's reader decodes each frame of an animation into an image of its own and
// paints it from a premultiplied copy, 8 more. 0 for a still that holds neither.
int webpDecoderPixelBytes(QIODevice &device);

// A JPEG as Qt's reader decodes it: the frame's size, and the coefficients libjpeg keeps for the
// whole picture, 2 bytes a sample of each component at its sampling, when the file is
// progressive or its first scan does not hold every component (a photograph of 12000 x 12000
// in progressive 4:2:0 peaked at 1037 MB, as baseline at 611 MB). Unknown size for any other
// file.
struct JpegFrame
{
    QSize size;
    qint64 coefficientBytes = 0;
    // The markers were read up to the first scan: whether the whole picture is kept is known.
    bool toFirstScan = false;
    // Where read up to it, the bytes of the data up to the end of that scan's header.
    qint64 headerBytes = 0;
};
JpegFrame jpegFrame(QIODevice &device);

// What decoding an MNG holds: Qt's reader a 32-bit frame of the size the header chunk (MHDR)
// declares, or where none comes first the first embedded image's, and libmng, in samples of 1 to
// 8 bytes a pixel, every object it keeps: for each image embedded in the file (IHDR, JHDR, BASI)
// the image and its copy for playback, for each one cloned (CLON) a copy, for each one magnified
// (MAGN), promoted (PROM), pasted into (PAST) or changed by a delta image (DHDR) its new buffer,
// and while a JNG image is decoded, the coefficients libjpeg keeps of a progressive picture.
// Unknown frame for any other file.
struct MngLayout
{
    QSize frame;
    // What libmng holds at most: every buffer it makes, as if none were freed. Past any count
    // where objects are magnified inside a loop, each round magnifying them again, and where a
    // JNG's JPEG markers up to its first scan do not fit libmng's buffer (it cannot decode them).
    qint64 imageBytes = 0;
};
MngLayout mngLayout(QIODevice &device);

// What one entry of an ICNS file may decode to, from its type and its first bytes: the size a
// PNG's header declares, else the fixed size of an icon type; empty for an entry that holds no
// image; unknown for a JPEG 2000 payload or a type not listed here.
QSize icnsEntryImage(const QByteArray &type, const QByteArray &payloadHead);

// The largest image of the ICNS file on the device: Qt's reader may decode any entry of it,
// those inside the containers it opens included. An entry over the pixel budget whatever else
// the file holds; otherwise unknown when one entry is. Where the entries cannot be followed as
// that reader follows them (more than 1024, lengths that leave the file or their container, or
// a table of contents that lists others), any PNG the file holds may be decoded: the largest one
// when it is over the budget, else unknown.
DecodedImage icnsLargestImage(QIODevice &device);

// The image of an ICO or CUR file that takes the most bytes to decode: Qt's reader decodes an
// entry holding a PNG at the PNG's own size, whatever the directory says, and the others at the
// size the directory gives. Unknown when the directory or an entry cannot be read.
DecodedImage icoLargestImage(QIODevice &device);

} // namespace KRImageHeaders
