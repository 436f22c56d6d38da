#pragma once

// The pose of one cover-flow slide. Positions are fixed point with 10 fractional bits, angles in
// 1024ths of a full turn.
struct FlowSlide
{
    int slideIndex = 0; // may lie outside the slide list: then nothing is drawn
    int angle = 0; // turn about the slide's vertical axis
    int cx = 0; // horizontal position of the slide's centre
    int cy = 0; // depth of the slide's centre; larger is further away
    int blend = 256; // opacity against the background: 256 opaque, 0 not drawn
};
