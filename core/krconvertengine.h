#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

class QFont;
class QPainter;
class QRect;
struct KRConvertSettings;

// The image pipeline: rotate and flip, resize, border, text watermark, image watermark,
// resolution, as the shared settings say at the moment of each call. One thread at a time;
// draws on QImage only, so any thread may run it.
class KRConvertEngine : public QObject
{
    Q_OBJECT

public:
    explicit KRConvertEngine(KRConvertSettings *settings);
    ~KRConvertEngine() override;

    // An image handed over whole (moved in) is changed in place where it can be: setting the
    // resolution on an image shared with the caller would copy every pixel. Throws
    // std::bad_alloc when a copy could not be made.
    QImage convert(QImage image);

    // The most bytes the pipeline holds beside an image of that size, of pixelBytes a pixel: each
    // of its steps makes a new image (the mirror and the quarter turn at the input's size, the
    // scale at the output's) and frees the one before; a drawing is made on a 32-bit copy of an
    // image QPainter cannot draw on, and on an image shared with its reader's canvas.
    static qint64 heldBytes(const QSize &input, int pixelBytes, const KRConvertSettings &settings);
    static QSize resizedSize(int width, int height, const KRConvertSettings &settings);
    static QSize outputSize(int width, int height, const KRConvertSettings &settings);

    void drawBorder(QPainter &painter, const QImage &image);
    void drawTextStamp(QPainter &painter, const QImage &image);
    void fitTextSize(QPainter &painter, const QRect &rect, int target, const QString &text,
                     QFont font);
    void drawImageStamp(QPainter &painter, const QImage &image);

private:
    QImage turned(QImage image) const;
    void drawStamps(QImage &image);
    void applyResolution(QImage &image) const;
    const QImage &stampCache();

    KRConvertSettings *m_settings;
    // The scaled, opacity-masked watermark picture, built once per engine.
    std::unique_ptr<QImage> m_stampCache;
};
