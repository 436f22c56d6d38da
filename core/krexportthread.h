#pragma once

#include "krexportsettings.h"
#include "kroutputfiles.h"

#include <QImage>
#include <QRunnable>
#include <QThread>

#include <optional>

class KRAnimationWriter;
class KRImageFile;

// Writes one export request of the editing page: the shown frame, every frame of the file as a
// file of its own, or the whole file as a new GIF or WebP animation, optionally through the
// conversion engine. Success means every file was written. The convert settings and
// exportOutputFolder are read live: the GUI waits in a modal progress dialog meanwhile.
class KRExportThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    KRExportThread(KRImageFile *imageFile, const QImage &image, const KRExportSettings &settings);

    void run() override;
    // What stood under the output names when the user was asked about replacing it: that, and
    // nothing put there later, may be replaced. Unless set, what stands there as the export
    // begins.
    void setAskedAbout(const KROutputFiles::Standings &standings);

    // "jpg" for any index outside 0..4.
    static QString fileSuffix(int format);
    // Every file the export of settings writes into exportOutputFolder, in the order written.
    // imageCount is the source's frame count as KRFrameReader reports it; only an export of
    // all frames looks at it, and a negative count (unreadable source) writes nothing.
    static QStringList outputPaths(const KRExportSettings &settings, int imageCount);
    // The same for the source at sourcePath, which is opened only when its frames are counted.
    static QStringList outputPaths(const KRExportSettings &settings, const QString &sourcePath);

signals:
    void saving(int index);
    void saveFinished(KRImageFile *imageFile, QString file, bool successed);

private:
    void replaceOnlyWhatStands(const QStringList &paths, KROutputFiles &files) const;
    // Memory that runs out fails the export, which writes nothing then.
    bool exportAsAsked(QString &path, KROutputFiles &files);
    bool exportCurrentFrame(QString &path, KROutputFiles &files);
    bool exportAllFrames(QString &path, KROutputFiles &files);
    bool exportAnimation(QString &path, KROutputFiles &files);
    bool addFrame(KRAnimationWriter &writer, const QImage &image) const;
    bool writeStill(const QImage &image, const QString &path, KROutputFiles &files) const;
    bool outputHolds(const QSize &source, const QString &path) const;
    QImage converted(const QImage &image) const;

    KRImageFile *m_imageFile;
    KRExportSettings m_settings;
    QImage m_image;
    std::optional<KROutputFiles::Standings> m_askedAbout;
};
