#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. Its LLVMFuzzerInitialize makes a headless Qt application and
// quietens the message log (the readers' diagnostics would drown the fuzzer's); readers that
// open paths get a scratch file.
namespace fuzzsupport {

QByteArray bytes(const uint8_t *data, size_t size);

// Writes the bytes to a scratch file with the given suffix and answers its path.
QString writeScratchFile(const QString &suffix, const QByteArray &bytes);

} // namespace fuzzsupport
