#pragma once

#include <QBuffer>

// An image I/O handler reading the given bytes through its own open buffer.
template<typename Handler>
struct HandlerOnBytes
{
    explicit HandlerOnBytes(const QByteArray &data)
        : bytes(data)
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        handler.setDevice(&buffer);
    }
    QByteArray bytes;
    QBuffer buffer;
    Handler handler;
};
