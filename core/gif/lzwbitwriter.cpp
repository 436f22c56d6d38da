/*
 * Packs LZW codes low bit first into bytes and gathers the bytes into GIF data sub-blocks of at
 * most 255, each written after its length byte. finish writes out any partly filled byte and
 * block.
 */
#include "lzwbitwriter.h"

namespace {

constexpr uint32_t maxBlockLength = 255;

} // namespace

void LzwBitWriter::writeCode(FILE *file, unsigned code, int size)
{
    for (int bit = 0; bit < size; ++bit) {
        // Code 5 at size 3 sets the bits at positions bitIndex, bitIndex + 1 and bitIndex + 2 to
        // 1, 0 and 1.
        currentByte |= uint8_t(((code >> bit) & 1u) << bitIndex);
        if (++bitIndex < 8)
            continue;
        block[blockLength++] = currentByte;
        currentByte = 0;
        bitIndex = 0;
        // 255 is the most bytes a single sub-block's length byte can state.
        if (blockLength == maxBlockLength)
            flushBlock(file);
    }
}

void LzwBitWriter::flushBlock(FILE *file)
{
    fputc(int(blockLength), file);
    fwrite(block, 1, blockLength, file);
    blockLength = 0;
}

void LzwBitWriter::finish(FILE *file)
{
    if (bitIndex > 0) {
        block[blockLength++] = currentByte;
        currentByte = 0;
        bitIndex = 0;
    }
    if (blockLength > 0)
        flushBlock(file);
}
