#include "krconvertjob.h"

#include "documentinfo.h"
#include "kranimationwriter.h"
#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krframereader.h"
#include "krimagelimits.h"
#include "krimagesavinghelper.h"
#include "kroutputfiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

qint64 pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// In the budget's unit, 4 bytes a pixel, rounded up.
qint64 budgetPixels(qint64 bytes)
{
    return bytes / 4 + (bytes % 4 != 0);
}

bool writesAnimation(const KRConvertSettings &settings)
{
    return settings.format == KRConvertSettings::Gif || settings.format == KRConvertSettings::Webp;
}

// Qt's GIF reader, and its WebP reader for an animation, compose each frame on a canvas they keep,
// and hand the frame on sharing it: a file of several frames keeps it beside what converts them.
bool keepsCanvas(const QString &path, const QByteArray &format)
{
    if (format == "webp")
        return DocumentInfo::isAnimatedWebp(path);
    // Given its format, the reader counts the frames without laying out the screen.
    return format == "gif" && QImageReader(path, format).imageCount() > 1;
}

// What such a reader keeps while the file converts: Qt's GIF reader, beside its screen, what
// frames to be restored cover, which the header counts with it.
qint64 keptCanvasBytes(const QString &path, const KRImageLimits::HeaderImage &header,
                       const QSize &declared)
{
    if (!keepsCanvas(path, header.format))
        return 0;
    const qint64 canvas = KRImageLimits::decodedBytes(declared, 4);
    return header.format == "gif" ? std::max(canvas, header.bytes) : canvas;
}

bool turnsQuarter(const KRConvertSettings &settings)
{
    const double angle = settings.rotateAngle();
    return settings.rotateEnabled && (angle == 90.0 || angle == 270.0);
}

// The image upright, in the order Qt's reader applies an orientation.
QImage upright(const QImage &stored, QImageIOHandler::Transformations orientation)
{
    const QImage mirrored = stored.mirrored(orientation & QImageIOHandler::TransformationMirror,
                                            orientation & QImageIOHandler::TransformationFlip);
    if (!(orientation & QImageIOHandler::TransformationRotate90))
        return mirrored;
    return mirrored.transformed(QTransform().rotate(90), Qt::FastTransformation);
}

} // namespace

KRConvertJob::KRConvertJob(const QString &path, const KRConvertSettings &settings)
    : m_path(path)
    , m_settings(settings)
{ }

// A GIF or WebP is measured from its header without a reader: Qt's readers lay their canvas out
// before anything could be reserved for it. So are an MNG and an ICNS file, whose readers tell
// no size before decoding.
qint64 KRConvertJob::open()
{
    try {
        return measure();
    } catch (const std::bad_alloc &) {
        failOutOfMemory();
        return 0;
    }
}

qint64 KRConvertJob::measure()
{
    const KRImageLimits::HeaderImage header = KRImageLimits::headerImage(m_path);
    QSize declared = header.size;
    if (!header.measured()) {
        m_reader = std::make_unique<KRFrameReader>(m_path);
        if (!m_reader->canRead())
            return 0;
        declared = m_reader->orientedSize();
    }
    // A size over the pixel budget, or a file's only image that decoding holds more for, is
    // refused before anything is decoded. A file of several images, one of them over the budget,
    // runs alone: its other images are converted, that one refused when it is read. An unknown
    // size may be any until the image is decoded and checked, so that file runs alone too.
    const qint64 decodeBytes = readerBytes();
    m_conversionPixels = 0;
    const bool onlyImageOverBudget
        = decodeBytes > KRImageLimits::maxDecodeBytes && m_reader->imageCount() <= 1;
    if (KRImageLimits::exceedsPixelLimit(declared) || KRImageLimits::exceedsPixelLimit(header)
        || onlyImageOverBudget)
        return 0;
    if (declared.isEmpty())
        return m_conversionPixels = unknownSize;
    const QSize converted
        = KRConvertEngine::outputSize(declared.width(), declared.height(), m_settings);
    if (outputsTakeTheSizeOfFrameOne(header)
        && KRSavingHeler::warnsUnwritable(m_settings.format, converted, m_path)) {
        m_outcome = Outcome::Unwritten;
        m_refused = true;
        m_reader.reset();
        return 0;
    }
    // An image that decoding holds more than the budget for is refused when it is read.
    const qint64 decodingBytes = std::min(
        std::max({ KRImageLimits::decodedBytes(declared, 4), header.bytes, decodeBytes }),
        KRImageLimits::maxDecodeBytes);
    const qint64 conversion = conversionBytes(declared, decodingBytes, header);
    qDebug().noquote() << "Counted:" << m_path << conversion << "bytes";
    m_conversionPixels = budgetPixels(conversion);
    return std::max({ pixelsOf(declared), pixelsOf(converted), budgetPixels(header.bytes),
                      budgetPixels(decodeBytes) });
}

// Decoding holds its count at once; then the engine holds the frame and its copies, then the
// writer the converted frame and its own buffers. What an animation's writer keeps from frame to
// frame is held meanwhile, and a reader's canvas and the file a reader maps throughout; but a
// file of one image lets its reader, and the file it maps, go once the image is read, and its
// writer keeps nothing before the image is converted.
qint64 KRConvertJob::conversionBytes(const QSize &declared, qint64 decodingBytes,
                                     const KRImageLimits::HeaderImage &header) const
{
    const int pixelBytes = m_reader ? m_reader->framePixelBytes() : 4;
    const QSize converted
        = KRConvertEngine::outputSize(declared.width(), declared.height(), m_settings);
    const qint64 canvas = keptCanvasBytes(m_path, header, declared);
    const qint64 frame = KRImageLimits::decodedBytes(declared, pixelBytes);
    const bool animation = writesAnimation(m_settings);
    const bool still = m_reader && m_reader->imageCount() <= 1;
    const qint64 kept = animation && !still
        ? KRAnimationWriter::keptBytes(m_settings.format, converted)
        : 0;
    const qint64 writing = animation
        ? KRAnimationWriter::heldBytes(m_settings.format, converted, pixelBytes)
        : KRImageSavingHelper::heldBytes(converted, m_settings.fileSuffix(), pixelBytes);
    const qint64 engine = KRConvertEngine::heldBytes(declared, pixelBytes, m_settings);
    // Measured: the peak resident size is a quarter byte a pixel of the frame more than the
    // large blocks decoding, the engine and the writers make (the allocator's share beside them).
    const qint64 allocator = KRImageLimits::decodedBytes(declared, 1) / 4;
    // Where the reader maps the file, what it has read of it stays resident while it is kept.
    const qint64 mapped = m_reader && m_reader->mapsFile() ? QFileInfo(m_path).size() : 0;
    const qint64 mappedAfterDecoding = still ? 0 : mapped;
    using KRImageLimits::plusBytes;
    const qint64 phases = std::max(
        { plusBytes(plusBytes(decodingBytes, kept), mapped + uprightCopyBytes(declared)),
          rawDataBytes(declared),
          plusBytes(plusBytes(canvas, frame), plusBytes(engine, kept + mappedAfterDecoding)),
          plusBytes(canvas, plusBytes(writing, mappedAfterDecoding)) });
    return plusBytes(phases, allocator);
}

// LibRaw's buffers while it decodes raw data (the sensor's samples, its 4-channel image and the
// processed one) and the file the plug-in reads whole: 18.0 to 18.6 bytes a pixel of the output
// beside the file, measured on the corpus's camera files, counted at 19. Beyond the decoding
// budget, which would refuse camera files over 54 MP that convert: a file of 100 MP runs alone.
qint64 KRConvertJob::rawDataBytes(const QSize &declared) const
{
    constexpr int quartersAPixel = 76;
    if (!m_reader || !m_reader->decodesRawData())
        return 0;
    return KRImageLimits::plusBytes(KRImageLimits::decodedBytes(declared, quartersAPixel) / 4,
                                    QFileInfo(m_path).size());
}

// The canvas of an animation is frame 1 converted, and so is every frame of a GIF, WebP or MNG,
// whose readers give each at the size of the header; the frames of other files are sized each
// on its own. The header of an ICNS file gives its largest image, which need not come first.
bool KRConvertJob::outputsTakeTheSizeOfFrameOne(const KRImageLimits::HeaderImage &header) const
{
    if (header.measured())
        return header.format != "icns";
    return writesAnimation(m_settings) || m_reader->imageCount() <= 1;
}

// libtiff sets a TIFF's strips or tiles aside whole, however few pixels they make; a later page
// or top-level image may hold more than the first.
qint64 KRConvertJob::readerBytes() const
{
    return m_reader ? m_reader->largestDecodeBytes() : 0;
}

bool KRConvertJob::refusesPast(qint64 pixels)
{
    if (m_conversionPixels <= pixels || m_conversionPixels == unknownSize)
        return false;
    qWarning().noquote() << "Image too large:" << m_path << m_conversionPixels * 4
                         << "bytes held while converting";
    m_refused = true;
    m_reader.reset();
    return true;
}

void KRConvertJob::run(KRConvertEngine &engine, const std::atomic_bool &stop,
                       KRFrameReader::Memory &memory)
{
    // Refused before decoding, for an output it cannot be written to or what converting holds.
    if (m_refused)
        return;
    try {
        m_outcome = readAndConvert(engine, stop, memory);
    } catch (const std::bad_alloc &) {
        failOutOfMemory();
    }
    m_reader.reset();
    if (m_outcome == Outcome::Stopped)
        discard();
}

KRConvertJob::Outcome KRConvertJob::readAndConvert(KRConvertEngine &engine,
                                                   const std::atomic_bool &stop,
                                                   KRFrameReader::Memory &memory)
{
    if (!m_reader)
        m_reader = std::make_unique<KRFrameReader>(m_path);
    QImage first = readFirst(*m_reader, memory);
    const int count = m_reader->imageCount();
    // Qt's GIF and WebP readers hand a frame on sharing the canvas they compose it on: a file of
    // one frame lets its reader go first, so that the frame is changed in place, not copied.
    if (count <= 1)
        m_reader.reset();
    return convert(std::move(first), count, engine, stop);
}

// The file fails whole, unwritten; the batch goes on.
void KRConvertJob::failOutOfMemory()
{
    qWarning().noquote() << "Out of memory:" << m_path;
    m_outcome = Outcome::Unwritten;
    m_refused = true;
    m_outputs.clear();
    m_reader.reset();
}

void KRConvertJob::discard()
{
    m_outputs.clear();
}

// A photograph stored on its side is shrunk before it is turned upright: turning it at full size
// costs more than the rest of its conversion. The engine then has nothing left to scale.
QImage KRConvertJob::readFirst(KRFrameReader &reader, KRFrameReader::Memory &memory) const
{
    const QImageIOHandler::Transformations orientation = reader.orientation();
    const QSize shrunk = shrunkBeforeTurning(reader);
    if (!shrunk.isValid() || !reader.readStoredOrientation())
        return reader.readFirstFrame(memory);
    const QImage stored = reader.readFirstFrame(memory);
    if (stored.isNull())
        return stored;
    return upright(
        stored.scaled(shrunk.transposed(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        orientation);
}

// The size the stored photograph is shrunk to before it is turned upright, upright; invalid
// where it is read upright at full size.
QSize KRConvertJob::shrunkBeforeTurning(KRFrameReader &reader) const
{
    const QSize full = reader.orientedSize();
    if (!(reader.orientation() & QImageIOHandler::TransformationRotate90) || full.isEmpty()
        || reader.imageCount() > 1)
        return {};
    const QSize output = KRConvertEngine::outputSize(full.width(), full.height(), m_settings);
    const QSize shrunk = turnsQuarter(m_settings) ? output.transposed() : output;
    if (shrunk.width() >= full.width() || shrunk.height() >= full.height()
        || KRConvertEngine::outputSize(shrunk.width(), shrunk.height(), m_settings) != output)
        return {};
    return shrunk;
}

// Qt's reader turns or mirrors a photograph read upright at full size into a new image beside
// the one it decoded into.
qint64 KRConvertJob::uprightCopyBytes(const QSize &declared) const
{
    if (!m_reader || m_reader->orientation() == QImageIOHandler::TransformationNone
        || shrunkBeforeTurning(*m_reader).isValid())
        return 0;
    return KRImageLimits::decodedBytes(declared, 4);
}

KRConvertJob::Outcome KRConvertJob::convert(QImage first, int count, KRConvertEngine &engine,
                                            const std::atomic_bool &stop)
{
    if (first.isNull())
        return Outcome::Unreadable;
    if (stop)
        return Outcome::Stopped;
    bool written = false;
    if (writesAnimation(m_settings)) {
        written = writeAnimation(std::move(first), std::max(count, 1), engine, stop);
    } else if (count >= 2) {
        written = writeFrames(std::move(first), count, engine, stop);
    } else {
        writeStill(engine.convert(std::move(first)));
        written = m_outputs.front().whole;
    }
    if (stop)
        return Outcome::Stopped;
    return written ? Outcome::Written : Outcome::Unwritten;
}

std::unique_ptr<QFile> KRConvertJob::addOutput()
{
    Output &output = m_outputs.emplace_back(
        Output { KRWorkingFile::create(m_settings.outputDir, m_settings.fileSuffix(),
                                       m_settings.overwrite),
                 false });
    return output.file.isValid() ? output.file.openForWriting() : nullptr;
}

void KRConvertJob::writeStill(const QImage &image)
{
    const KRImageSavingHelper helper(m_settings.author, m_settings.jpegQuality);
    const std::unique_ptr<QFile> file = addOutput();
    m_outputs.back().whole = file && helper.save(image, *file, m_settings.fileSuffix());
}

bool KRConvertJob::writeFrames(QImage first, int count, KRConvertEngine &engine,
                               const std::atomic_bool &stop)
{
    m_perFrame = true;
    bool written = true;
    for (int frame = 1; frame <= count && !stop; ++frame) {
        writeStill(engine.convert(frame == 1 ? std::move(first) : m_reader->readFrame(frame)));
        written = m_outputs.back().whole && written;
    }
    return written;
}

// The canvas is the size of the first converted frame; later frames are fitted onto it. Each
// frame is let go once added: the writer keeps what it needs of it.
bool KRConvertJob::writeAnimation(QImage first, int count, KRConvertEngine &engine,
                                  const std::atomic_bool &stop)
{
    KRAnimationWriter writer(m_settings.format, m_settings.duration, m_settings.webpQuality);
    QImage converted = engine.convert(std::move(first));
    std::unique_ptr<QFile> file = addOutput();
    if (!file || !writer.begin(converted.size(), std::move(file)))
        return false;
    bool added = true;
    for (int frame = 1; frame <= count && !stop; ++frame) {
        QImage image
            = frame == 1 ? std::move(converted) : engine.convert(m_reader->readFrame(frame));
        added = writer.addFrame(image) && added;
    }
    m_outputs.back().whole = writer.end();
    return added && m_outputs.back().whole;
}
