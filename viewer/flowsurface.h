#pragma once

#include <QImage>

// The pictures the cover-flow renderer draws from. A surface for a slide of w x h pixels is a
// 32-bit RGB image of width 2h and height w, the slide stored transposed so that a slide column
// is one image row: the picture from h div 3 to h div 3 + h - 1, then the reflection, if any,
// up to 2h - 1; the rest is background.
namespace FlowSurface {

// t of 256 is a, 0 is b; alpha is always opaque.
QRgb blendPixel(QRgb a, QRgb b, int t);
// mode: 0 no reflection, 1 reflection, 2 blurred reflection.
QImage makeSurface(const QImage &image, int w, int h, QRgb background, int mode);
// What a slide without an image shows: a slightly diagonal black-to-white gradient in a dark
// grey frame.
QImage makePlaceholder(int w, int h, QRgb background, int mode);

} // namespace FlowSurface
