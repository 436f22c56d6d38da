#pragma once

#include <QBuffer>

// A buffer that only streams, like a socket or a pipe.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};
