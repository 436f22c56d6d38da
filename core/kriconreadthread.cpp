#include "kriconreadthread.h"

#include "krfileutils.h"
#include "krimageutils.h"

#include <QDebug>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

namespace {

const QRect thumbnailBox(0, 0, 240, 240);
const QRect pictureBox(10, 0, 220, 220);

// The thumbnail as an image, so that the worker makes no pixmap; the pixmap icon that shows it
// is made on first use, on the thread that paints it.
class ThumbnailIconEngine : public QIconEngine
{
public:
    explicit ThumbnailIconEngine(const QImage &thumbnail)
        : m_thumbnail(thumbnail)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override
    {
        return { m_thumbnail.size() };
    }

    QIconEngine *clone() const override { return new ThumbnailIconEngine(m_thumbnail); }

private:
    const QIcon &icon()
    {
        if (m_icon.isNull())
            m_icon = QIcon(QPixmap::fromImage(m_thumbnail));
        return m_icon;
    }

    QImage m_thumbnail;
    QIcon m_icon;
};

// Fitted into the thumbnail box, never enlarged; a very long, thin picture keeps one pixel.
QSize decodeSize(const QSize &original)
{
    double width = 0;
    double height = 0;
    KRImageUtils::fitScale(original, thumbnailBox, &width, &height);
    const QSize fitted { int(width), int(height) };
    return original.isEmpty() ? fitted : fitted.expandedTo(QSize(1, 1));
}

// Scaled down to fit the picture box, never enlarged, and centred in it.
QRect pictureRect(const QSize &size)
{
    QSize fitted = size;
    if (fitted.width() > pictureBox.width() || fitted.height() > pictureBox.height())
        fitted.scale(pictureBox.size(), Qt::KeepAspectRatio);
    fitted = fitted.expandedTo(QSize(1, 1));
    const QPoint topLeft(pictureBox.x() + (pictureBox.width() - fitted.width()) / 2,
                         pictureBox.y() + (pictureBox.height() - fitted.height()) / 2);
    return QRect(topLeft, fitted);
}

QImage thumbnail(const QImage &picture)
{
    QImage thumbnail(thumbnailBox.size(), QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    if (!picture.isNull()) {
        const QRect rect = pictureRect(picture.size());
        QPainter painter(&thumbnail);
        painter.drawImage(
            rect.topLeft(),
            picture.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    thumbnail.setDevicePixelRatio(qApp->devicePixelRatio());
    return thumbnail;
}

} // namespace

KRIconReadThread::KRIconReadThread(const QString &path, int index)
    : m_path(path)
    , m_index(index)
{ }

void KRIconReadThread::abort()
{
    m_aborted = true;
}

void KRIconReadThread::run()
{
    if (m_aborted)
        return;
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    QSize originalSize;
    const QImage picture = KRFileUtils::isHeic(m_path) ? readHeif(reader, originalSize)
                                                       : readScaled(reader, originalSize);
    if (m_aborted) {
        qDebug() << "abort:" << m_path;
        return;
    }
    emit readFinished(QIcon(new ThumbnailIconEngine(thumbnail(picture))), m_index, originalSize);
}

// The HEIF reader cannot decode smaller: the whole picture is decoded, then scaled, unless the
// job was aborted meanwhile.
QImage KRIconReadThread::readHeif(QImageReader &reader, QSize &originalSize) const
{
    const QImage picture = reader.read();
    originalSize = picture.size();
    if (m_aborted || picture.isNull())
        return QImage();
    return picture.scaled(decodeSize(originalSize), Qt::KeepAspectRatioByExpanding,
                          Qt::SmoothTransformation);
}

// Decoded at the thumbnail's size: JPEG decodes at a reduced scale, RAW takes its preview.
QImage KRIconReadThread::readScaled(QImageReader &reader, QSize &originalSize)
{
    originalSize = reader.size();
    reader.setScaledSize(decodeSize(originalSize));
    return reader.read();
}
