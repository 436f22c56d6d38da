/*
 * Fills memory the allocator hands out with a pattern while a MemoryHoldingPattern lives, and
 * measures peak resident growth: ResidentPeak resets the peak and reads the resident size when
 * made, and growth() subtracts that size from the later peak.
 */
#include "krtestmemory.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace krtest {

MemoryHoldingPattern::MemoryHoldingPattern(std::size_t blockBytes, char pattern)
{
#ifdef __GLIBC__
    mallopt(M_PERTURB, static_cast<unsigned char>(pattern));
#endif
    std::array<void *, 64> blocks {};
    for (void *&block : blocks)
        block = std::memset(std::malloc(blockBytes), pattern, blockBytes);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
}

namespace {

// A field of /proc/self/status in bytes (the file gives kB), or -1.
long long statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Matches only a line that starts with the field; stoll skips the spaces and stops at "
        // kB", so "VmHWM:  2048 kB" gives 2097152.
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field))) * 1024;
    }
    return -1;
}

} // namespace

ResidentPeak::ResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 resets VmHWM; if the write fails, m_start stays -1.
    if (clear << '5' << std::flush)
        m_start = statusBytes("VmRSS:");
}

long long ResidentPeak::growth() const
{
    return statusBytes("VmHWM:") - m_start;
}

MemoryHoldingPattern::~MemoryHoldingPattern()
{
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0);
#endif
}

} // namespace krtest
