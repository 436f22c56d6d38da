#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Writes a GIF89a file frame by frame. Each frame gets its own median-cut colour table built from
// the pixels that changed since the frame before; unchanged pixels are written as the
// transparent index 0, so the previous frame shows through. Plain C++, no Qt.
class GifEncoder
{
public:
    GifEncoder() = default;
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // A non-zero delay also writes the endless-loop block. Sizes must fit the format's 16 bits.
    bool open(const char *path, int width, int height, int delay);
    // The same on a file opened for writing, which the encoder then owns (closed also on failure).
    bool open(FILE *file, int width, int height, int delay);
    // pixels: width x height x 4 bytes of red, green, blue and an ignored byte; the size must be
    // the one given to open. delay in hundredths of a second.
    bool writeFrame(const uint8_t *pixels, int width, int height, int delay, int depth);
    // False also when anything written since open failed to reach the file.
    bool close();

    // Whether a canvas of this size fits the format's 16-bit sides.
    static bool fitsFormat(int width, int height);
    // The bytes writing a frame of that size holds: the frame kept from one to the next and the
    // copy of the pixels its colour table is cut from, 4 bytes a pixel each, the LZW dictionary
    // and the nearest-colour cache. Of those, keptBytes stay from frame to frame.
    static size_t heldBytes(int width, int height);
    static size_t keptBytes(int width, int height);

private:
    FILE *m_file = nullptr;
    int m_width = 0;
    int m_height = 0;
    // The frame last written: red, green, blue shown and the colour index, per pixel.
    std::vector<uint8_t> m_frameBuffer;
    bool m_firstFrame = true;
};
