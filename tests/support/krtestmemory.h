#pragma once

#include <cstddef>

namespace krtest {

// While it lives, blocks of memory handed out start out holding the pattern, so that bytes a
// decoder, a conversion or a writer leaves alone show it instead of the zeros of memory fresh from
// the system: blocks of blockBytes are filled with the pattern and freed first (jemalloc hands a
// freed block of a size out again before fresh memory), and where glibc allocates, new blocks
// beyond its per-thread cache of small ones hold the pattern's complement.
class MemoryHoldingPattern
{
public:
    MemoryHoldingPattern(std::size_t blockBytes, char pattern);
    ~MemoryHoldingPattern();
    MemoryHoldingPattern(const MemoryHoldingPattern &) = delete;
    MemoryHoldingPattern &operator=(const MemoryHoldingPattern &) = delete;
};

// How much the process's peak resident size grows while it lives, in bytes: Linux lets a process
// set its peak back to what it holds now (/proc/self/clear_refs), which this does when made.
// Where it cannot, valid() is false.
class ResidentPeak
{
public:
    ResidentPeak();
    bool valid() const { return m_start >= 0; }
    long long growth() const;

private:
    long long m_start = -1;
};

} // namespace krtest
