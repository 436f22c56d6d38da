/*
 * Converts a list of files one after another on a worker. run() numbers each input, convertFile()
 * stages its outputs in a KROutputFiles and commits or discards them, and readAndWrite() decodes
 * the first frame and picks a writer by output format. Multi-frame inputs become one animation for
 * GIF and WebP, or one file per frame for the other formats. Names come from outputName() and
 * pathInFolder(), which step around existing files unless overwrite is set. A stop request is
 * checked between files and between frames.
 */
#include "krconvertthread.h"

#include "kranimationwriter.h"
#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krframereader.h"
#include "krimagesavinghelper.h"
#include "kroutputfiles.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

// Returns path itself when nothing exists there; otherwise it asks numbered for counter 1, 2 and
// so on until a candidate names no existing file.
QString firstFreePath(const QString &path, const std::function<QString(int)> &numbered)
{
    QString candidate = path;
    for (int counter = 1; QFileInfo::exists(candidate); ++counter)
        candidate = numbered(counter);
    return candidate;
}

// folder/name.ext, or with overwrite off the first free folder/name_N.ext.
QString pathInFolder(const QString &folder, const QString &name, const QString &ext, bool overwrite)
{
    const QString path = folder + '/' + name + '.' + ext;
    if (overwrite)
        return path;
    // Example: with photo.jpg and photo_1.jpg present this gives photo_2.jpg. The counter goes
    // before the extension, after any prefix, suffix or batch number already in name.
    return firstFreePath(path, [&](int counter) {
        return folder + '/' + name + '_' + QString::number(counter) + '.' + ext;
    });
}

// Values are joined, never substituted into each other: a '%1' in a name stays as it is.
QString outputName(const QString &base, bool ownName, int number, const KRConvertSettings &settings)
{
    // Prefix and suffix apply only while renaming is on. Example: prefix "a_", base "cat", suffix
    // "_s" and number 3 under a shared new name give a_cat_s_3.
    const QString prefix = settings.renameEnabled ? settings.prefix : QString();
    const QString suffix = settings.renameEnabled ? settings.suffix : QString();
    const QString name = prefix + base + suffix;
    return ownName ? name : name + '_' + QString::number(number);
}

} // namespace

struct KRConvertThread::Output
{
    // Either the source's complete base name or the shared new name from the settings.
    QString base;
    QString ext;
    // True when base is the source's own name; such a name gets no batch number appended.
    bool ownName;
    int number;
};

KRConvertThread::KRConvertThread(const QStringList &files, KRConvertSettings *settings,
                                 KRConvertEngine *engine)
    : m_files(files)
    , m_settings(settings)
    , m_engine(engine)
{ }

KRConvertThread::~KRConvertThread() = default;

void KRConvertThread::stop()
{
    m_stop = true;
}

void KRConvertThread::run()
{
    emit convertStart(m_files.size());
    // The counter advances for every file that was read, whether or not it was written, so a
    // failed write uses up a number while an unreadable file does not. Example: start 5 with files
    // A (unreadable), B and C gives B_5 and C_6.
    int number = m_settings->renameEnabled ? m_settings->startNumber : 1;
    const QString ext = m_settings->fileSuffix();
    // With no new name set, each file keeps its own base name and is written without a number.
    const bool newName = m_settings->renameEnabled && !m_settings->newName.isEmpty();
    QStringList failed;
    for (int index = 0; index < m_files.size() && !m_stop; ++index) {
        const QString &path = m_files.at(index);
        emit converting(index, path);
        const Output output { newName ? m_settings->newName : QFileInfo(path).completeBaseName(),
                              ext, !newName, number };
        const Outcome outcome = convertFile(path, output);
        // A stop keeps the current file out of the failed list and skips the rest; convertEnd
        // still reports the whole input list.
        if (outcome == Outcome::Stopped)
            break;
        if (outcome != Outcome::Written)
            failed.append(path);
        if (outcome != Outcome::Unreadable)
            ++number;
    }
    if (!failed.isEmpty())
        emit convertFailed(failed);
    emit convertEnd(m_files);
}

KRConvertThread::Outcome KRConvertThread::convertFile(const QString &path, const Output &output)
{
    KROutputFiles files(path);
    Outcome outcome = readAndWrite(path, output, files);
    // finish() learns whether everything was written. If its commit fails, a Written outcome
    // becomes Unwritten; the other outcomes stay as they are.
    if (!files.finish(outcome == Outcome::Written) && outcome == Outcome::Written)
        outcome = Outcome::Unwritten;
    if (outcome == Outcome::Unreadable)
        qWarning().noquote() << "Cannot read:" << path;
    else if (outcome == Outcome::Unwritten)
        qWarning().noquote() << "Cannot write:" << path;
    return outcome;
}

KRConvertThread::Outcome KRConvertThread::readAndWrite(const QString &path, const Output &output,
                                                       KROutputFiles &files)
{
    KRFrameReader reader(path);
    const int count = reader.imageCount();
    // Frames are 1-based here, as in the frame loops below.
    const QImage first = reader.canRead() ? reader.readFrame(1) : QImage();
    if (first.isNull())
        return Outcome::Unreadable;
    // Checked after the first frame is decoded, so a stop requested during a slow read takes
    // effect before anything is staged.
    if (m_stop)
        return Outcome::Stopped;
    bool written = false;
    switch (m_settings->format) {
    case KRConvertSettings::Gif:
    case KRConvertSettings::Webp:
        // A reader that counts no frames still yields a one-frame animation built from the first
        // frame.
        written = writeAnimation(reader, first, std::max(count, 1), output, files);
        break;
    default:
        // From two frames on, non-animated formats get one numbered file per frame.
        written = count >= 2 ? writeFrames(reader, first, count, output, files)
                             : writeStill(first, output, files);
    }
    return written ? Outcome::Written : Outcome::Unwritten;
}

bool KRConvertThread::writeStill(const QImage &image, const Output &output, KROutputFiles &files)
{
    const QString path
        = outputFilePath(output.base, output.ext, output.ownName, output.number, *m_settings);
    const KRImageSavingHelper helper(m_settings->author, m_settings->jpegQuality);
    return helper.save(m_engine->convert(image), files.writePath(path));
}

bool KRConvertThread::writeFrames(KRFrameReader &reader, const QImage &first, int count,
                                  const Output &output, KROutputFiles &files)
{
    const KRImageSavingHelper helper(m_settings->author, m_settings->jpegQuality);
    bool written = true;
    for (int frame = 1; frame <= count && !m_stop; ++frame) {
        // Frame 1 reuses the image readAndWrite already decoded instead of reading it again.
        const QImage image = frame == 1 ? first : reader.readFrame(frame);
        const QString path = frameFilePath(output.base, output.ext, output.ownName, output.number,
                                           frame, *m_settings);
        // The save comes before the &&, so every frame is still attempted after one fails, but the
        // result stays false.
        written = helper.save(m_engine->convert(image), files.writePath(path)) && written;
    }
    return written;
}

// The canvas is the size of the first converted frame; later frames are fitted onto it.
bool KRConvertThread::writeAnimation(KRFrameReader &reader, const QImage &first, int count,
                                     const Output &output, KROutputFiles &files)
{
    const QString path
        = outputFilePath(output.base, output.ext, output.ownName, output.number, *m_settings);
    KRAnimationWriter writer(m_settings->format, m_settings->duration, m_settings->webpQuality);
    // The first converted frame fixes the canvas; if begin() fails, no frame is added.
    QImage converted = m_engine->convert(first);
    if (!writer.begin(converted.size(), files.writePath(path)))
        return false;
    bool added = writer.addFrame(converted);
    for (int frame = 2; frame <= count && !m_stop; ++frame) {
        QImage image = m_engine->convert(reader.readFrame(frame));
        added = writer.addFrame(image) && added;
    }
    // end() runs even after a failed frame or a stop, and its result counts alongside the frames
    // added.
    const bool ended = writer.end();
    return added && ended;
}

QString KRConvertThread::outputFilePath(const QString &base, const QString &ext, bool ownName,
                                        int number, const KRConvertSettings &settings)
{
    const QString path = pathInFolder(
        settings.outputDir, outputName(base, ownName, number, settings), ext, settings.overwrite);
    qDebug().noquote() << "File:" << path;
    return path;
}

QString KRConvertThread::frameFilePath(const QString &base, const QString &ext, bool ownName,
                                       int number, int frame, const KRConvertSettings &settings)
{
    // The frame index follows any batch number: base "cat", number 3 and frame 2 under a shared
    // new name give cat_3_2 before the extension.
    const QString name = outputName(base, ownName, number, settings) + '_' + QString::number(frame);
    return pathInFolder(settings.outputDir, name, ext, settings.overwrite);
}

QString KRConvertThread::uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QFileInfo info(fileName);
    // Here the name is split with QFileInfo, so "a.tar.gz" is numbered as a.tar_1.gz.
    return firstFreePath(folder + '/' + fileName, [&](int counter) {
        return folder + '/' + info.completeBaseName() + '_' + QString::number(counter) + '.'
            + info.suffix();
    });
}

QString KRConvertThread::composeFrameName(const QString &base, const QString &prefix,
                                          const QString &suffix, const QString &ext, int number)
{
    // A plain string join with no folder and no check for existing files; outputPaths in the
    // export thread calls it with an empty prefix and suffix.
    return prefix + base + suffix + '_' + QString::number(number) + '.' + ext;
}
