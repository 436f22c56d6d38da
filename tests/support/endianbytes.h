#pragma once

#include <QByteArray>
#include <QtEndian>

// Appending fixed-size numbers to file bytes in either byte order.
namespace EndianBytes {

template<typename T>
void appendLittle(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

template<typename T>
void appendBig(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToBigEndian(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

} // namespace EndianBytes
