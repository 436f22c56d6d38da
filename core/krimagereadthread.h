#pragma once

#include <QImage>
#include <QRunnable>
#include <QThread>

class KRImageFile;
class QImageReader;
class QMovieProxy;

// Loads the file the editing page shows: a still as a 32-bit image (optionally converted with
// the current convert settings), an animation (GIF, WebP, APNG, a HEIF with several top-level
// images) as a source for the viewer. Builds QImage only: no pixmap leaves this thread.
class KRImageReadThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    KRImageReadThread(KRImageFile *imageFile, bool apply);

    void run() override;

    // Kind 2, or a HEIF file with several top-level images.
    static bool isAnimated(KRImageFile *imageFile);

signals:
    void readStaticFinished(KRImageFile *imageFile, QImage image, QImage convertedImage,
                            bool update);
    // The receiver takes ownership of movie.
    void readAnimationFinished(KRImageFile *imageFile, QMovieProxy *movie);

private:
    // Memory that runs out while reading gives a null still.
    void read(const QString &path);
    bool refusesToShow(QImageReader &reader) const;
    bool readHeifAnimation(const QString &path);
    void readStaticImage(const QString &path);

    KRImageFile *m_imageFile;
    bool m_apply;
    bool m_update = false;
};
