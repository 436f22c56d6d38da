/*
 * Builds one GIF frame's colour table by median cut and searches it. buildColorTable copies the
 * pixels and, with a previous frame, keeps only the changed ones. It then calls splitColorTable,
 * which picks the widest component, selects the pixel at a proportional rank with
 * partitionByMedian and partitionPixels, records that split in the tree node and recurses down to
 * leaves that get the rounded mean colour. Entry 0 is kept black for transparency. Swaps exchange
 * only the three colour bytes, so each pixel's fourth byte stays where it was.
 */
#include "gifcolortable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t pixelBytes = 4;

uint8_t *pixelAt(uint8_t *pixels, size_t index)
{
    return pixels + index * pixelBytes;
}

bool sameColour(const uint8_t *a, const uint8_t *b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Callers pass n of at least 1. Adding n / 2 before dividing rounds to nearest: a sum of 5 over 2
// pixels gives 3.
void setRoundedMean(const uint8_t *pixels, size_t n, int entry, GifColorTable &table)
{
    uint64_t sums[3] = {};
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            sums[c] += pixels[i * pixelBytes + c];
    table.red[entry] = uint8_t((sums[0] + n / 2) / n);
    table.green[entry] = uint8_t((sums[1] + n / 2) / n);
    table.blue[entry] = uint8_t((sums[2] + n / 2) / n);
}

// Ties go to green before blue, and to green or blue before red.
int widestComponent(const uint8_t *pixels, size_t n)
{
    // One pass with the six bounds in registers: this runs over every pixel at every level.
    uint8_t lowRed = 255, lowGreen = 255, lowBlue = 255;
    uint8_t highRed = 0, highGreen = 0, highBlue = 0;
    for (const uint8_t *pixel = pixels, *end = pixels + n * pixelBytes; pixel < end;
         pixel += pixelBytes) {
        lowRed = std::min(lowRed, pixel[0]);
        highRed = std::max(highRed, pixel[0]);
        lowGreen = std::min(lowGreen, pixel[1]);
        highGreen = std::max(highGreen, pixel[1]);
        lowBlue = std::min(lowBlue, pixel[2]);
        highBlue = std::max(highBlue, pixel[2]);
    }
    const int redRange = highRed - lowRed;
    const int greenRange = highGreen - lowGreen;
    const int blueRange = highBlue - lowBlue;
    // With equal ranges of 10 in all three components the result is Green; red wins only when
    // strictly widest.
    if (redRange > greenRange && redRange > blueRange)
        return GifColorTable::Red;
    if (blueRange > greenRange)
        return GifColorTable::Blue;
    return GifColorTable::Green;
}

// The red, green and blue bytes of a pixel read as one 32-bit word, whatever the byte order.
uint32_t colourBytesMask()
{
    // Loading these bytes with the same memcpy as loadPixel puts the mask over exactly the first
    // three bytes on any byte order.
    const uint8_t bytes[pixelBytes] = { 0xFF, 0xFF, 0xFF, 0 };
    uint32_t mask = 0;
    std::memcpy(&mask, bytes, sizeof(mask));
    return mask;
}

const uint32_t colourMask = colourBytesMask();

uint32_t loadPixel(const uint8_t *pixel)
{
    uint32_t word = 0;
    std::memcpy(&word, pixel, sizeof(word));
    return word;
}

void storePixel(uint8_t *pixel, uint32_t word)
{
    std::memcpy(pixel, &word, sizeof(word));
}

// One masked exchange of two words instead of three byte swaps; the fourth bytes stay. Kept
// here so that the partition loop gets it inlined.
void exchangeColours(uint8_t *a, uint8_t *b)
{
    const uint32_t wordA = loadPixel(a);
    const uint32_t wordB = loadPixel(b);
    // change holds the bits where the colour bytes differ; XOR-ing it into both words swaps those
    // bytes and leaves the fourth.
    const uint32_t change = (wordA ^ wordB) & colourMask;
    storePixel(a, wordA ^ change);
    storePixel(b, wordB ^ change);
}

} // namespace

// Entries to the left of a split have that component at most splitValue and those to the right at
// least, so the far side is visited only when the best sum-of-differences so far exceeds the gap
// to the split. With v = 100, s = 120 and bestDistance 15 the right side cannot win and is
// skipped.
void GifColorTable::nearestColor(int r, int g, int b, int &bestIndex, int &bestDistance,
                                 int node) const
{
    const int leaves = 1 << bitDepth;
    while (node < leaves) {
        const int component = splitComponent[node];
        const int v = component == Red ? r : component == Green ? g : b;
        const int s = splitValue[node];
        if (v < s) {
            nearestColor(r, g, b, bestIndex, bestDistance, 2 * node);
            if (bestDistance <= s - v)
                return;
            node = 2 * node + 1;
        } else {
            nearestColor(r, g, b, bestIndex, bestDistance, 2 * node + 1);
            if (bestDistance <= v - s)
                return;
            node = 2 * node;
        }
    }
    // A leaf's node number minus 2^bitDepth is its entry: at depth 8 node 257 is entry 1.
    const int entry = node - leaves;
    if (entry == 0)
        return;
    const int distance
        = std::abs(r - red[entry]) + std::abs(g - green[entry]) + std::abs(b - blue[entry]);
    if (distance < bestDistance) {
        bestDistance = distance;
        bestIndex = entry;
    }
}

void GifColorTable::write(FILE *file) const
{
    const uint8_t black[3] = { 0, 0, 0 };
    fwrite(black, 1, 3, file);
    for (int entry = 1; entry < (1 << bitDepth); ++entry) {
        const uint8_t colour[3] = { red[entry], green[entry], blue[entry] };
        fwrite(colour, 1, 3, file);
    }
}

// The table is reset first, so entries that get no pixels stay black and their tree nodes stay
// zero.
void buildColorTable(const uint8_t *previous, const uint8_t *pixels, int width, int height,
                     int depth, GifColorTable &table)
{
    table = GifColorTable();
    table.bitDepth = depth;
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> scratch(pixels, pixels + count * pixelBytes);
    // With a previous frame, unchanged pixels are dropped, so the entries go to the colours that
    // will actually be written.
    const size_t n = previous ? keepChangedPixels(previous, scratch.data(), count) : count;
    const int entries = 1 << depth;
    if (n > 0)
        splitColorTable(scratch.data(), n, 1, entries, entries / 2, entries / 4, 1, table);
    // Frees the pixel copy before the table is finished.
    scratch = {};
    table.red[0] = table.green[0] = table.blue[0] = 0;
    // The parent of the leaves of entries 0 and 1 always leads to entry 1.
    table.splitComponent[entries / 2] = GifColorTable::Red;
    table.splitValue[entries / 2] = 0;
}

size_t keepChangedPixels(const uint8_t *previous, uint8_t *pixels, size_t count)
{
    size_t kept = 0;
    // kept never passes i, so compaction in place never overwrites a pixel that is still to be
    // read.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *pixel = pixelAt(pixels, i);
        if (sameColour(pixel, previous + i * pixelBytes))
            continue;
        std::memcpy(pixelAt(pixels, kept), pixel, pixelBytes);
        ++kept;
    }
    return kept;
}

void splitColorTable(uint8_t *pixels, size_t n, int first, int end, int split, int distance,
                     int node, GifColorTable &table)
{
    if (end == first + 1) {
        setRoundedMean(pixels, n, first, table);
        return;
    }
    const int component = widestComponent(pixels, n);
    // 64-bit: (split - first) * n exceeds 32 bits for frames above about 17 million pixels.
    const size_t k = size_t(uint64_t(split - first) * n / uint64_t(end - first));
    partitionByMedian(pixels, 0, n, component, k);
    table.splitComponent[node] = uint8_t(component);
    // After selection the pixels before k are at most and those after at least this value, which
    // is what the search's pruning relies on.
    table.splitValue[node] = pixelAt(pixels, k)[component];
    // An empty half gets no recursion, and its entries keep the black they were reset to.
    if (split > first && k > 0)
        splitColorTable(pixels, k, first, split, split - distance, distance / 2, 2 * node, table);
    if (end > split && n - k > 0)
        splitColorTable(pixelAt(pixels, k), n - k, split, end, split + distance, distance / 2,
                        2 * node + 1, table);
}

void partitionByMedian(uint8_t *pixels, size_t left, size_t right, int component, size_t k)
{
    // Quickselect: only the side holding k is partitioned further, until the range has one pixel
    // or the pivot lands on k.
    while (right - 1 > left) {
        const size_t pivot
            = partitionPixels(pixels, left, right, component, left + (right - left) / 2);
        if (pivot > k)
            right = pivot;
        else if (pivot < k)
            left = pivot + 1;
        else
            return;
    }
}

size_t partitionPixels(uint8_t *pixels, size_t left, size_t right, int component, size_t pivot)
{
    const uint8_t pivotValue = pixelAt(pixels, pivot)[component];
    // Parking the pivot in the last slot keeps it out of the scan and lets it be dropped into its
    // place afterwards.
    swapPixels(pixelAt(pixels, pivot), pixelAt(pixels, right - 1));
    size_t store = left;
    bool alternate = false;
    for (size_t i = left; i + 1 < right; ++i) {
        const uint8_t value = pixelAt(pixels, i)[component];
        bool moveDown = value < pivotValue;
        // Equal values go alternately up and down, so runs of one colour split evenly.
        if (value == pivotValue) {
            moveDown = alternate;
            alternate = !alternate;
        }
        if (moveDown) {
            exchangeColours(pixelAt(pixels, i), pixelAt(pixels, store));
            ++store;
        }
    }
    // Every pixel before store went down, so the pivot's final place is store.
    swapPixels(pixelAt(pixels, right - 1), pixelAt(pixels, store));
    return store;
}

void swapPixels(uint8_t *a, uint8_t *b)
{
    exchangeColours(a, b);
}
