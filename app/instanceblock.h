#pragma once

#include <QtGlobal>

#include <cstddef>

// The block every instance meets in shared memory, laid out the same in every process of the
// program (native byte order). Valid when checksum is the ISO 3309 CRC-16 of the bytes before it.
struct InstanceBlock
{
    bool primary;
    quint32 secondaryCount;
    qint64 primaryProcessId;
    char primaryUserName[128]; // UTF-8, NUL-terminated
    quint16 checksum;
};

static_assert(sizeof(InstanceBlock) == 152, "the shared block is 152 bytes");
static_assert(offsetof(InstanceBlock, secondaryCount) == 4, "");
static_assert(offsetof(InstanceBlock, primaryProcessId) == 8, "");
static_assert(offsetof(InstanceBlock, primaryUserName) == 16, "");
static_assert(offsetof(InstanceBlock, checksum) == 144, "");
