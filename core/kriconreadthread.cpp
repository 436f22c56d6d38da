#include "kriconreadthread.h"

#include "krfileutils.h"
#include "krimagelimits.h"
#include "krimageutils.h"
#include "krpixelbudget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

namespace {

// Thumbnail jobs created and not done yet, of every page.
std::atomic_int pendingJobs { 0 };

const QRect thumbnailBox(0, 0, 240, 240);
const QRect pictureBox(10, 0, 220, 220);

// Fitted into the thumbnail box, never enlarged; a very long, thin picture keeps one pixel.
QSize decodeSize(const QSize &original)
{
    double width = 0;
    double height = 0;
    KRImageUtils::fitScale(original, thumbnailBox, &width, &height);
    const QSize fitted { int(width), int(height) };
    return original.isEmpty() ? fitted : fitted.expandedTo(QSize(1, 1));
}

// Scaled down to fit the picture box as the icon would scale it, but never to nothing: a very
// long, thin picture keeps one pixel.
QImage fittedToPictureBox(const QImage &picture)
{
    if (picture.width() <= pictureBox.width() && picture.height() <= pictureBox.height())
        return picture;
    const QSize fitted
        = picture.size().scaled(pictureBox.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture centred in the picture box by the icon's own rule, 10 pixels in from the sides,
// at the top. Pixmaps are safe off the GUI thread on the raster platforms.
QPixmap thumbnail(const QImage &picture, qreal pixelRatio)
{
    QPixmap thumbnail(thumbnailBox.size());
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QIcon icon(QPixmap::fromImage(fittedToPictureBox(picture)));
    icon.paint(&painter, pictureBox, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    painter.end();
    thumbnail.setDevicePixelRatio(pixelRatio);
    return thumbnail;
}

// What the reads of every page's thumbnails hold at once stays within the pixel budget: a picture
// its reader decodes whole, at its full size, waits for room. Granted in the order asked.
class WholeRead
{
public:
    explicit WholeRead(qint64 bytes)
        : m_reserved(needsRoom(bytes) ? budget().reserve(asked++, bytes) : 0)
    { }
    ~WholeRead() { budget().release(m_reserved); }
    WholeRead(const WholeRead &) = delete;
    WholeRead &operator=(const WholeRead &) = delete;

private:
    // A picture over the budget is refused without being decoded: it needs no room.
    static bool needsRoom(qint64 bytes)
    {
        return bytes > 0 && bytes <= KRImageLimits::maxDecodeBytes;
    }
    static KRPixelBudget &budget()
    {
        static KRPixelBudget budget(KRImageLimits::maxDecodeBytes);
        return budget;
    }

    static inline std::atomic_int asked { 0 };
    const qint64 m_reserved;
};

// The reader's picture decoded whole, with room for what decoding it holds as far as its file
// tells (an icon's directory, for one, tells its PNG entry's size as at most 256 x 256). The
// header is read once, for the room and the check.
QImage readWhole(QImageReader &reader)
{
    const KRImageLimits::HeaderImage header = KRImageLimits::fileHeader(reader);
    const WholeRead room(std::max(header.bytes, KRImageLimits::decodeBytes(reader)));
    return KRImageLimits::readWithinLimit(reader, nullptr, &header);
}

} // namespace

KRIconReadThread::KRIconReadThread(const QString &path, int index)
    : m_path(path)
    , m_index(index)
    // The screens change on the GUI thread, which creates the jobs.
    , m_pixelRatio(qApp->devicePixelRatio())
{
    KRImageUtils::createImagePlugins();
    // Qt hands the job to a pool thread in a way ThreadSanitizer cannot see; run reads the flag
    // first, which orders every field set here before anything it reads.
    m_aborted.store(false, std::memory_order_release);
}

void KRIconReadThread::abort()
{
    m_aborted = true;
}

// The job is done once the memory of its read is freed.
void KRIconReadThread::run()
{
    emitThumbnail();
    m_pending.done();
}

void KRIconReadThread::emitThumbnail()
{
    if (m_aborted)
        return;
    // Taken before the read: a file changed while it is read is read again next time.
    const auto source = KRThumbnailCache::Source::now(m_path, m_pixelRatio);
    std::optional<KRThumbnailCache::Thumbnail> thumbnail
        = KRThumbnailCache::instance().find(source);
    if (!thumbnail)
        thumbnail = readThumbnail(source);
    if (thumbnail)
        emit readFinished(QIcon(thumbnail->pixmap), m_index, thumbnail->originalSize);
}

// Nothing when the job was aborted while it read. An unreadable file is tried again next time.
std::optional<KRThumbnailCache::Thumbnail>
KRIconReadThread::readThumbnail(const KRThumbnailCache::Source &source) const
{
    QImageReader reader(m_path);
    KRImageLimits::passOverRefusingGifReader(reader);
    reader.setAutoTransform(true);
    QSize originalSize;
    QImage picture;
    try {
        picture = KRFileUtils::isHeic(m_path) ? readHeif(reader, originalSize)
                                              : readScaled(reader, originalSize);
    } catch (const std::bad_alloc &) {
        // The tile of an unreadable file, as for any picture that cannot be read.
        qWarning().noquote() << "Out of memory:" << m_path;
    }
    if (m_aborted) {
        qDebug() << "abort:" << m_path;
        return std::nullopt;
    }
    const KRThumbnailCache::Thumbnail made { thumbnail(picture, m_pixelRatio), originalSize };
    return picture.isNull() ? made : KRThumbnailCache::instance().keep(source, made);
}

KRIconReadThread::Pending::Pending()
{
    ++pendingJobs;
}

KRIconReadThread::Pending::~Pending()
{
    done();
}

void KRIconReadThread::Pending::done()
{
    if (!m_done.exchange(true) && --pendingJobs == 0)
        KRImageUtils::releaseFreedMemory();
}

// The HEIF reader cannot decode smaller: the whole picture is decoded, then scaled, unless the
// job was aborted meanwhile.
QImage KRIconReadThread::readHeif(QImageReader &reader, QSize &originalSize) const
{
    const QImage picture = readWhole(reader);
    originalSize = picture.size();
    if (m_aborted || picture.isNull())
        return QImage();
    return picture.scaled(decodeSize(originalSize), Qt::KeepAspectRatioByExpanding,
                          Qt::SmoothTransformation);
}

// Decoded at the thumbnail's size: JPEG decodes at a reduced scale, RAW takes its preview; a
// reader that cannot decodes whole and waits for room. A picture over the pixel budget is not
// decoded at all: its tile is that of an unreadable file.
QImage KRIconReadThread::readScaled(QImageReader &reader, QSize &originalSize)
{
    originalSize = KRImageLimits::declaredSize(reader);
    reader.setScaledSize(decodeSize(originalSize));
    return reader.supportsOption(QImageIOHandler::ScaledSize)
        ? KRImageLimits::readWithinLimit(reader)
        : readWhole(reader);
}
