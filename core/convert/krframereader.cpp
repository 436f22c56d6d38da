#include "krframereader.h"

#include "krdefinedimage.h"
#include "krimagelimits.h"

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

KRFrameReader::KRFrameReader(const QString &path)
    : m_reader(path)
    , m_tiffBlocks(m_reader.device())
{
    KRImageLimits::passOverRefusingGifReader(m_reader);
    m_reader.setAutoTransform(true);
    // Asked before anything else: Qt's ICO reader looks for its header where counting left the
    // file, its PNG reader tells no more once asked the size of a file it cannot read.
    m_readable = m_reader.canRead();
    // Other formats are checked frame by frame: asking a TIFF its size first spoils its count.
    const bool checkedFirst = KRImageLimits::decodesWhenAsked(m_reader.format());
    m_refused = m_readable && checkedFirst && KRImageLimits::declaresOversizedImage(m_reader);
    m_readable = m_readable && !m_refused;
    // Kept, so that every frame is checked as the reader's own: once the file has been read
    // from, Qt's ICO reader no longer finds its header to tell its format.
    if (m_readable)
        m_reader.setFormat(m_reader.format());
    m_count = m_refused ? -1 : m_reader.imageCount();
}

QImage KRFrameReader::readFrame(int frame)
{
    if (m_refused)
        return QImage();
    m_reader.jumpToImage(frame - 1);
    if (!m_header)
        m_header = KRImageLimits::fileHeader(m_reader);
    return KRImageLimits::readWithinLimit(m_reader, &m_tiffBlocks, &*m_header);
}

qint64 KRFrameReader::largestTiffBlock()
{
    return m_readable && m_reader.format() == "tiff" ? m_tiffBlocks.largestBlock() : 0;
}

bool KRFrameReader::mapsFile() const
{
    return m_readable && m_reader.format() == "tiff";
}

bool KRFrameReader::decodesRawData() const
{
    return m_readable && m_reader.format() == "raw";
}

// The images of a multi-image file are looked at one after another, without decoding, and the
// reader is put back where it was.
qint64 KRFrameReader::largestDecodeBytes()
{
    if (!m_readable)
        return 0;
    if (m_reader.format() == "tiff")
        return m_tiffBlocks.largestHeldBytes();
    qint64 largest = KRImageLimits::decodeBytes(m_reader);
    if (m_count <= 1)
        return largest;
    const int current = m_reader.currentImageNumber();
    for (int image = 0; image < m_count && m_reader.jumpToImage(image); ++image)
        largest = std::max(largest, KRImageLimits::decodeBytes(m_reader));
    m_reader.jumpToImage(current);
    return largest;
}

int KRFrameReader::framePixelBytes() const
{
    const QImage::Format format = m_readable ? m_reader.imageFormat() : QImage::Format_Invalid;
    return std::max(4,
                    format == QImage::Format_Invalid
                        ? 0
                        : int(QImage::toPixelFormat(format).bitsPerPixel() / 8));
}

QSize KRFrameReader::orientedSize() const
{
    const QSize stored = storedSize();
    const bool turned = stored.isValid() && orientation() & QImageIOHandler::TransformationRotate90;
    return turned ? stored.transposed() : stored;
}

bool KRFrameReader::readStoredOrientation()
{
    if (m_reader.format() != "jpeg")
        return false;
    m_reader.setAutoTransform(false);
    return true;
}

void KRFrameReader::Memory::trim()
{
    // 32 megapixels: every camera photograph of the sample images fits.
    constexpr qsizetype ordinaryPhotoBytes = qsizetype(32'000'000) * 4;
    if (size <= ordinaryPhotoBytes)
        return;
    bytes.reset();
    size = 0;
}

namespace {

// In huge pages where the system offers them: a photograph's first decode then costs a few dozen
// page faults instead of tens of thousands, each page cleared and mapped on its own, which with
// several workers at once was most of the system's time. Freed with std::free.
uchar *allocateDecodeMemory(qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr size_t hugePage = 2 * 1024 * 1024;
    const size_t rounded = (size_t(bytes) + hugePage - 1) / hugePage * hugePage;
    void *block = std::aligned_alloc(hugePage, rounded);
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
    return static_cast<uchar *>(block);
#else
    return static_cast<uchar *>(std::malloc(size_t(bytes)));
#endif
}

} // namespace

qint64 KRFrameReader::pixelsReadIntoMemory() const
{
    const QSize size = m_readable ? storedSize() : QSize();
    return m_reader.format() == "jpeg" && !size.isEmpty() ? qint64(size.width()) * size.height()
                                                          : 0;
}

QImage KRFrameReader::readFirstFrame(Memory &memory)
{
    const QSize size = storedSize();
    // Qt's JPEG reader is known to decode into an image it is given, once what decoding holds
    // beside it (a progressive picture's coefficients) is counted.
    if (m_reader.format() != "jpeg" || size.isEmpty())
        return readFrame(1);
    m_reader.jumpToImage(0);
    if (KRImageLimits::declaresOversizedImage(m_reader))
        return QImage();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (memory.size < bytes) {
        memory.bytes.reset(allocateDecodeMemory(bytes));
        memory.size = memory.bytes ? bytes : 0;
    }
    if (!memory.bytes)
        return readFrame(1);
    // The reader decodes into an image of the right size and format instead of a new one.
    QImage image(memory.bytes.get(), size.width(), size.height(), size.width() * 4,
                 QImage::Format_RGB32);
    // A grey JPEG comes back in an image of Qt's own, its rows padded as the memory held them.
    if (!m_reader.read(&image))
        return QImage();
    // A photograph turned upright is a copy: the memory it was decoded into is not held beside
    // the rest of the conversion.
    if (image.constBits() != memory.bytes.get())
        memory = Memory();
    return KRDefinedImage::defined(std::move(image));
}
