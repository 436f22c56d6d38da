#include "gifencoder.h"

#include "gifcolortable.h"
#include "lzwbitwriter.h"

#include <cstring>

namespace {

constexpr int maxSide = 0xFFFF;
constexpr int maxDepth = 8;
constexpr int maxCode = 4095;
constexpr size_t dictionaryCodes = 4096;
constexpr size_t dictionaryIndexes = 256;
constexpr int unreachedDistance = 1000000;

void putByte(FILE *file, int value)
{
    fputc(value & 0xFF, file);
}

void putWord(FILE *file, int value)
{
    putByte(file, value);
    putByte(file, value >> 8);
}

void writeHeader(FILE *file, int width, int height)
{
    fwrite("GIF89a", 1, 6, file);
    putWord(file, width);
    putWord(file, height);
    putByte(file, 0xF0); // global table of 2 entries, 8-bit colour resolution
    putByte(file, 0); // background index
    putByte(file, 0); // no aspect ratio
    const uint8_t globalTable[6] = {};
    fwrite(globalTable, 1, sizeof(globalTable), file);
}

void writeLoopingBlock(FILE *file)
{
    putByte(file, 0x21);
    putByte(file, 0xFF);
    putByte(file, 11);
    fwrite("NETSCAPE2.0", 1, 11, file);
    putByte(file, 3);
    putByte(file, 1);
    putWord(file, 0); // loop for ever
    putByte(file, 0);
}

void writeGraphicControl(FILE *file, int delay)
{
    putByte(file, 0x21);
    putByte(file, 0xF9);
    putByte(file, 4);
    putByte(file, 0x05); // leave the frame in place; transparent index given
    putWord(file, delay);
    putByte(file, 0); // transparent index
    putByte(file, 0);
}

void writeImageDescriptor(FILE *file, int width, int height, int depth)
{
    putByte(file, 0x2C);
    putWord(file, 0);
    putWord(file, 0);
    putWord(file, width);
    putWord(file, height);
    putByte(file, 0x80 + depth - 1); // local table of 2^depth entries
}

// Remembers the entry found for recently seen colours: a photo repeats its colours many times
// over, and the tree search gives the same answer for the same colour. Direct-mapped and small
// enough to stay in the processor's cache; a slot holds the colour and its entry, and entry 0,
// which the search never gives, marks an empty slot.
class NearestColorCache
{
    static constexpr int slotBits = 16;

public:
    static constexpr size_t bytes = (size_t(1) << slotBits) * sizeof(uint32_t);

    explicit NearestColorCache(const GifColorTable &table)
        : m_table(table)
        , m_slots(size_t(1) << slotBits, 0)
    { }

    int nearest(const uint8_t *pixel)
    {
        const uint32_t colour
            = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
        uint32_t &slot = m_slots[(colour * goldenRatioMultiplier) >> (32 - slotBits)];
        if ((slot & 0xFF) != 0 && slot >> 8 == colour)
            return int(slot & 0xFF);
        int bestIndex = 1;
        int bestDistance = unreachedDistance;
        m_table.nearestColor(pixel[0], pixel[1], pixel[2], bestIndex, bestDistance, 1);
        slot = colour << 8 | uint32_t(bestIndex);
        return bestIndex;
    }

private:
    // 2^32 divided by the golden ratio: spreads neighbouring colours over the slots.
    static constexpr uint32_t goldenRatioMultiplier = 2654435761u;
    const GifColorTable &m_table;
    std::vector<uint32_t> m_slots;
};

// Maps pixels onto the table into out. With a previous frame (the same memory as out), a pixel
// showing the same colour as before keeps it under the transparent index 0.
void mapFrameToTable(const uint8_t *previous, const uint8_t *pixels, uint8_t *out, int width,
                     int height, const GifColorTable &table)
{
    NearestColorCache cache(table);
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *pixel = pixels + i * 4;
        uint8_t *target = out + i * 4;
        if (previous && std::memcmp(pixel, previous + i * 4, 3) == 0) {
            target[3] = 0;
            continue;
        }
        const int index = cache.nearest(pixel);
        target[0] = table.red[index];
        target[1] = table.green[index];
        target[2] = table.blue[index];
        target[3] = uint8_t(index);
    }
}

// The LZW string table: cell (code, index) holds the code of that string followed by that
// index, 0 when empty. A clear empties only the cells filled since the last one, at most one
// per code, instead of the whole 2 MiB.
class LzwDictionary
{
public:
    LzwDictionary()
        : m_cells(dictionaryCodes * dictionaryIndexes, 0)
    {
        m_filled.reserve(dictionaryCodes);
    }

    uint16_t code(int current, int index) const { return m_cells[cell(current, index)]; }

    void add(int current, int index, int code)
    {
        const size_t at = cell(current, index);
        m_cells[at] = uint16_t(code);
        m_filled.push_back(at);
    }

    static constexpr size_t bytes
        = dictionaryCodes * dictionaryIndexes * sizeof(uint16_t) + dictionaryCodes * sizeof(size_t);

    void clear()
    {
        for (size_t at : m_filled)
            m_cells[at] = 0;
        m_filled.clear();
    }

private:
    static size_t cell(int current, int index)
    {
        return size_t(current) * dictionaryIndexes + size_t(index);
    }

    std::vector<uint16_t> m_cells;
    std::vector<size_t> m_filled;
};

void writeLzwData(FILE *file, const uint8_t *frame, size_t count, int depth)
{
    const int clearCode = 1 << depth;
    const int endCode = clearCode + 1;
    int codeSize = depth + 1;
    int lastCode = endCode;
    LzwDictionary dictionary;
    LzwBitWriter writer;
    writer.writeCode(file, unsigned(clearCode), codeSize);
    int current = -1;
    for (size_t i = 0; i < count; ++i) {
        const int index = frame[i * 4 + 3];
        if (current < 0) {
            current = index;
            continue;
        }
        if (const int code = dictionary.code(current, index)) {
            current = code;
            continue;
        }
        writer.writeCode(file, unsigned(current), codeSize);
        dictionary.add(current, index, ++lastCode);
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        if (lastCode == maxCode) {
            writer.writeCode(file, unsigned(clearCode), codeSize);
            dictionary.clear();
            codeSize = depth + 1;
            lastCode = endCode;
        }
        current = index;
    }
    writer.writeCode(file, unsigned(current), codeSize);
    writer.writeCode(file, unsigned(clearCode), codeSize);
    writer.writeCode(file, unsigned(endCode), depth + 1);
    writer.finish(file);
    putByte(file, 0);
}

void writeLzwImage(FILE *file, const uint8_t *frame, int width, int height, int delay,
                   const GifColorTable &table)
{
    writeGraphicControl(file, delay);
    writeImageDescriptor(file, width, height, table.bitDepth);
    table.write(file);
    putByte(file, table.bitDepth); // minimum code size
    writeLzwData(file, frame, size_t(width) * size_t(height), table.bitDepth);
}

} // namespace

GifEncoder::~GifEncoder()
{
    if (m_file)
        fclose(m_file);
}

bool GifEncoder::fitsFormat(int width, int height)
{
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide;
}

size_t GifEncoder::heldBytes(int width, int height)
{
    return 2 * keptBytes(width, height) + LzwDictionary::bytes + NearestColorCache::bytes;
}

size_t GifEncoder::keptBytes(int width, int height)
{
    return size_t(width) * size_t(height) * 4;
}

bool GifEncoder::open(const char *path, int width, int height, int delay)
{
    if (m_file || !fitsFormat(width, height))
        return false;
    return open(fopen(path, "wb"), width, height, delay);
}

bool GifEncoder::open(FILE *file, int width, int height, int delay)
{
    if (!file)
        return false;
    if (m_file || !fitsFormat(width, height)) {
        fclose(file);
        return false;
    }
    m_file = file;
    m_width = width;
    m_height = height;
    m_frameBuffer.assign(size_t(width) * size_t(height) * 4, 0);
    m_firstFrame = true;
    writeHeader(m_file, width, height);
    if (delay != 0)
        writeLoopingBlock(m_file);
    return true;
}

bool GifEncoder::writeFrame(const uint8_t *pixels, int width, int height, int delay, int depth)
{
    if (!m_file || width != m_width || height != m_height || depth < 1 || depth > maxDepth)
        return false;
    const uint8_t *previous = m_firstFrame ? nullptr : m_frameBuffer.data();
    m_firstFrame = false;
    GifColorTable table;
    buildColorTable(previous, pixels, width, height, depth, table);
    mapFrameToTable(previous, pixels, m_frameBuffer.data(), width, height, table);
    writeLzwImage(m_file, m_frameBuffer.data(), width, height, delay, table);
    return true;
}

bool GifEncoder::close()
{
    if (!m_file)
        return false;
    putByte(m_file, 0x3B);
    const bool written = !ferror(m_file);
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    m_frameBuffer = {};
    return written && closed;
}
