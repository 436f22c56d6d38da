#include "krexportthread.h"

#include "kranimationwriter.h"
#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "krframereader.h"
#include "krgifsavinghelper.h"
#include "krimagefile.h"
#include "krimagesavinghelper.h"
#include "krimageutils.h"
#include "kroutputfiles.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

KRExportThread::KRExportThread(KRImageFile *imageFile, const QImage &image,
                               const KRExportSettings &settings)
    : m_imageFile(imageFile)
    , m_settings(settings)
    , m_image(image)
{
    KRImageUtils::createImagePlugins();
}

QString KRExportThread::fileSuffix(int format)
{
    return KRConvertSettings::suffixOfFormat(format);
}

QStringList KRExportThread::outputPaths(const KRExportSettings &settings, int imageCount)
{
    const QString suffix = fileSuffix(settings.format);
    if (settings.option != KRExportSettings::AllFrames)
        return { exportOutputFolder + '/' + settings.name + '.' + suffix };
    QStringList paths;
    // A reader that counts no frames still gives one.
    const int frames = imageCount < 0 ? 0 : std::max(imageCount, 1);
    for (int frame = 1; frame <= frames; ++frame)
        paths << exportOutputFolder + '/'
                + KRConvertThread::composeFrameName(settings.name, QString(), QString(), suffix,
                                                    frame);
    return paths;
}

QStringList KRExportThread::outputPaths(const KRExportSettings &settings, const QString &sourcePath)
{
    const bool counted = settings.option == KRExportSettings::AllFrames;
    return outputPaths(settings, counted ? KRFrameReader(sourcePath).imageCount() : 1);
}

// Every file is written whole first and delivered only once the input is read: exporting under
// the input's own name, or over a file a full disk could cut, changes nothing until it can.
void KRExportThread::run()
{
    KROutputFiles files(m_imageFile->absoluteFilePath());
    QString path;
    bool written = false;
    try {
        written = exportAsAsked(path, files);
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Out of memory:" << m_imageFile->absoluteFilePath();
    }
    written = files.finish(written);
    emit saveFinished(m_imageFile, path, written);
}

bool KRExportThread::exportAsAsked(QString &path, KROutputFiles &files)
{
    switch (m_settings.option) {
    case KRExportSettings::CurrentFrame:
        return exportCurrentFrame(path, files);
    case KRExportSettings::AllFrames:
        return exportAllFrames(path, files);
    case KRExportSettings::Animation:
        return exportAnimation(path, files);
    }
    return false;
}

void KRExportThread::setAskedAbout(const KROutputFiles::Standings &standings)
{
    m_askedAbout = standings;
}

// What stood under a name when the export dialog asked, or else when the export began, may be
// replaced; any other name is only ever made anew.
void KRExportThread::replaceOnlyWhatStands(const QStringList &paths, KROutputFiles &files) const
{
    files.replaceOnly(m_askedAbout ? *m_askedAbout : KROutputFiles::standingsAt(paths));
}

bool KRExportThread::exportCurrentFrame(QString &path, KROutputFiles &files)
{
    path = outputPaths(m_settings, 1).constFirst();
    replaceOnlyWhatStands({ path }, files);
    const bool written
        = outputHolds(m_image.size(), path) && writeStill(converted(m_image), path, files);
    emit saving(1);
    return written;
}

// A frame that fails does not stop the others, but fails the export.
bool KRExportThread::exportAllFrames(QString &path, KROutputFiles &files)
{
    KRFrameReader reader(m_imageFile->absoluteFilePath());
    const QStringList paths = outputPaths(m_settings, reader.imageCount());
    replaceOnlyWhatStands(paths, files);
    bool written = !paths.isEmpty();
    for (int frame = 1; frame <= paths.size(); ++frame) {
        path = paths.at(frame - 1);
        written = writeStill(converted(reader.readFrame(frame)), path, files) && written;
        emit saving(frame);
    }
    return written;
}

// The first converted frame's size is the canvas; the first frame that cannot be read or added
// ends the animation there and fails the export. The file is ended in every case.
bool KRExportThread::exportAnimation(QString &path, KROutputFiles &files)
{
    path = outputPaths(m_settings, 1).constFirst();
    replaceOnlyWhatStands({ path }, files);
    const int format = m_settings.format;
    if (format != KRConvertSettings::Gif && format != KRConvertSettings::Webp)
        return false;
    KRFrameReader reader(m_imageFile->absoluteFilePath());
    const int count = reader.imageCount();
    if (!outputHolds(reader.orientedSize(), path))
        return false;
    const QImage first = converted(reader.readFrame(1));
    if (first.isNull())
        return false;
    KRAnimationWriter writer(format, m_settings.duration, m_settings.webpQuality);
    bool added = false;
    const bool whole = files.write(path, [&](std::unique_ptr<QFile> file) {
        added = writer.begin(first.size(), std::move(file)) && addFrame(writer, first);
        emit saving(1);
        for (int frame = 2; added && frame <= count; ++frame) {
            added = addFrame(writer, converted(reader.readFrame(frame)));
            if (added)
                emit saving(frame);
        }
        return writer.end();
    });
    return whole && added;
}

bool KRExportThread::addFrame(KRAnimationWriter &writer, const QImage &image) const
{
    QImage frame = image;
    return !frame.isNull() && writer.addFrame(frame);
}

bool KRExportThread::writeStill(const QImage &image, const QString &path,
                                KROutputFiles &files) const
{
    return files.write(path, [&](std::unique_ptr<QFile> file) {
        if (m_settings.format == KRConvertSettings::Gif)
            return KRGifSavingHelper::saveImage(image, *file, 0);
        const int quality = m_settings.format == KRConvertSettings::Webp ? m_settings.webpQuality
                                                                         : m_settings.jpegQuality;
        return KRImageSavingHelper(QString(), quality).save(image, *file, fileSuffix(m_settings.format));
    });
}

// What the export makes of an image of that size, converted when asked, known before it is
// decoded or converted; a size not known yet is left to the writer.
bool KRExportThread::outputHolds(const QSize &source, const QString &path) const
{
    if (source.isEmpty())
        return true;
    const KRConvertSettings &convert = *KRConvertSettings::instance();
    const QSize size = m_settings.applySettings
        ? KRConvertEngine::outputSize(source.width(), source.height(), convert)
        : source;
    return !KRSavingHeler::warnsUnwritable(m_settings.format, size, path);
}

QImage KRExportThread::converted(const QImage &image) const
{
    if (!m_settings.applySettings)
        return image;
    return KRConvertEngine(KRConvertSettings::instance()).convert(image);
}
