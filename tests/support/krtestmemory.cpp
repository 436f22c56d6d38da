#include "krtestmemory.h"

#include <array>
#include <cstdlib>
#include <cstring>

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

MemoryHoldingPattern::~MemoryHoldingPattern()
{
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0);
#endif
}

} // namespace krtest
