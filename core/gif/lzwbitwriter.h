#pragma once

#include <cstdint>
#include <cstdio>

// Packs LZW codes least significant bit first into GIF data sub-blocks of at most 255 bytes.
struct LzwBitWriter
{
    uint8_t bitIndex = 0;
    uint8_t currentByte = 0;
    uint32_t blockLength = 0;
    uint8_t block[256] = {};

    void writeCode(FILE *file, unsigned code, int size);
    void flushBlock(FILE *file);
    // Pads the last byte with zero bits and writes what is left of the block.
    void finish(FILE *file);
};
