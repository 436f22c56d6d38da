#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The colour table of one GIF frame with its median-cut search tree. The tree is complete and
// stored as an array: node 1 is the root, node n has the children 2n and 2n + 1, nodes below
// 2^bitDepth split on a colour component, node 2^bitDepth + e is the leaf of entry e.
struct GifColorTable
{
    enum Component : uint8_t { Red = 0, Green = 1, Blue = 2 };

    int bitDepth = 0;
    uint8_t red[256] = {};
    uint8_t green[256] = {};
    uint8_t blue[256] = {};
    uint8_t splitComponent[256] = {};
    uint8_t splitValue[256] = {};

    // Branch-and-bound search for the entry closest to (r, g, b) by the sum of absolute
    // differences. Entry 0 (transparent) is never taken; of equally close entries the first
    // found stays.
    void nearestColor(int r, int g, int b, int &bestIndex, int &bestDistance, int node) const;
    // Entry 0 as black, then entries 1 to 2^bitDepth - 1.
    void write(FILE *file) const;
};

// Pixels are 4 bytes each: red, green, blue and a byte these functions leave alone.

// Builds the table by median cut over the pixels that differ from previous (all of them when
// previous is null).
void buildColorTable(const uint8_t *previous, const uint8_t *pixels, int width, int height,
                     int depth, GifColorTable &table);
// Moves the pixels whose colour differs from previous to the front, in order; returns how many.
size_t keepChangedPixels(const uint8_t *previous, uint8_t *pixels, size_t count);
// Gives entries first .. end - 1 to the n pixels, splitting at entry split under tree node node.
void splitColorTable(uint8_t *pixels, size_t n, int first, int end, int split, int distance,
                     int node, GifColorTable &table);
// Reorders pixels[left, right) so that the one at k has its rank in component (selection).
void partitionByMedian(uint8_t *pixels, size_t left, size_t right, int component, size_t k);
// Partitions pixels[left, right) around the pixel at pivot; returns the pivot's new place.
size_t partitionPixels(uint8_t *pixels, size_t left, size_t right, int component, size_t pivot);
void swapPixels(uint8_t *a, uint8_t *b);
