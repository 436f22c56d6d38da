#pragma once

#include <QImage>
#include <QRunnable>
#include <QThread>

class KRImageFile;

// Converts the image the editing page shows with the current convert settings, for the preview.
class KRPictomerandeThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    // The record names the file the image came from; the conversion needs only the image.
    KRPictomerandeThread(KRImageFile *imageFile, const QImage &image);

    // A null image gives no signal.
    void run() override;

signals:
    void convertFinished(QImage convertedImage);

private:
    QImage m_image;
};
