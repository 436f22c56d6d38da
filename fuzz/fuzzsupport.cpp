/*
 * Gives each fuzz target its input as bytes or as a file on disk, and sets up the process once: a
 * headless Qt application with all log messages dropped.
 */
#include "fuzzsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace fuzzsupport {

namespace {

void ignoreMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

QTemporaryDir &scratchFolder()
{
    // Made on first use and kept for the process, so every input overwrites the same file for its
    // suffix.
    static QTemporaryDir folder;
    return folder;
}

} // namespace

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

QString writeScratchFile(const QString &suffix, const QByteArray &bytes)
{
    const QString path = scratchFolder().filePath("input." + suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the scratch file");
    file.write(bytes);
    return path;
}

} // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // QGuiApplication keeps argc and argv by reference, so they must outlive it.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(fuzzsupport::ignoreMessage);
    new QGuiApplication(argc, argv); // lives as long as the process
    return 0;
}
