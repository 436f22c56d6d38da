#include "rawiohandler.h"

#include "krimageheaders.h"
#include "krimagelimits.h"
#include "rawcfapattern.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QTransform>
#include <QVariant>

#include <libraw/libraw.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using ProcessedPtr = std::unique_ptr<libraw_processed_image_t, decltype(&LibRaw::dcraw_clear_mem)>;

// LibRaw's flip: 3 half turn, 5 quarter turn counter-clockwise, 6 quarter turn clockwise.
QImage turnedByFlip(const QImage &image, int flip)
{
    const int angle = flip == 3 ? 180 : flip == 5 ? -90 : flip == 6 ? 90 : 0;
    if (angle == 0)
        return image;
    return image.transformed(QTransform().rotate(angle), Qt::FastTransformation);
}

int sampleValue(const uchar *sample, int bytesPerSample)
{
    if (bytesPerSample == 1)
        return *sample;
    quint16 value = 0;
    std::memcpy(&value, sample, sizeof value);
    return value >> 8;
}

QImage bitmapImage(const libraw_processed_image_t &processed)
{
    const int width = processed.width;
    const int height = processed.height;
    const int colors = processed.colors;
    const int bytesPerSample = processed.bits / 8;
    if ((processed.bits != 8 && processed.bits != 16) || colors < 1 || width < 1 || height < 1)
        return {};
    // The pixels must all be there before a single one is read.
    if (processed.data_size
        < quint64(width) * quint64(height) * quint64(colors) * quint64(bytesPerSample))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const uchar *sample = processed.data;
    const int pixelBytes = colors * bytesPerSample;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, sample += pixelBytes) {
            const int first = sampleValue(sample, bytesPerSample);
            line[x] = colors == 3
                ? qRgb(first, sampleValue(sample + bytesPerSample, bytesPerSample),
                       sampleValue(sample + 2 * bytesPerSample, bytesPerSample))
                : qRgb(first, first, first);
        }
    }
    return image;
}

// What libjpeg decodes a JPEG of the stored size to when the wanted one is smaller: the smallest
// of a half, a quarter or an eighth that is not smaller than wanted, which Qt's reader scales.
QSize dctScaledSize(const QSize &stored, const QSize &wanted)
{
    QSize decoded = stored;
    for (const int factor : { 2, 4, 8 }) {
        const QSize scaled((stored.width() + factor - 1) / factor,
                           (stored.height() + factor - 1) / factor);
        if (scaled.width() < wanted.width() || scaled.height() < wanted.height())
            break;
        decoded = scaled;
    }
    return decoded;
}

// What reading the JPEG at the size holds: the picture libjpeg decodes, the image scaled from
// it and, for a progressive file, the coefficients of the whole picture.
qint64 previewDecodeBytes(const KRImageHeaders::JpegFrame &frame, const QSize &stored,
                          const QSize &read)
{
    const QSize decoded = read == stored ? stored : dctScaledSize(stored, read);
    return KRImageLimits::plusBytes(
        KRImageLimits::plusBytes(KRImageLimits::decodedBytes(decoded, 4),
                                 KRImageLimits::decodedBytes(read, 4)),
        frame.coefficientBytes);
}

// The preview JPEG at the size it is wanted at, stored unturned: Qt's JPEG reader decodes a
// smaller picture itself, at a fraction of the memory. The size its own header tells counts,
// whatever LibRaw's thumbnail fields say; one whose decoding would hold more than the budget is
// refused.
QImage previewJpeg(const libraw_processed_image_t &processed, const QSize &wanted)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(processed.data),
                                               int(processed.data_size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const KRImageHeaders::JpegFrame frame = KRImageHeaders::jpegFrame(buffer);
    buffer.seek(0);
    QImageReader reader(&buffer, "JPEG");
    const QSize stored = reader.size();
    const bool smaller = wanted.width() <= stored.width() && wanted.height() <= stored.height();
    const QSize read = smaller ? wanted : stored;
    if (KRImageLimits::exceedsPixelLimit(read)
        || previewDecodeBytes(frame, stored, read) > KRImageLimits::maxDecodeBytes)
        return {};
    if (smaller)
        reader.setScaledSize(wanted);
    return reader.read();
}

QImage processedImage(const libraw_processed_image_t &processed, const QSize &wanted)
{
    if (processed.type == LIBRAW_IMAGE_JPEG)
        return previewJpeg(processed, wanted);
    if (processed.type == LIBRAW_IMAGE_BITMAP)
        return bitmapImage(processed);
    return {};
}

// LibRaw's flip: 5 and 6 are quarter turns.
bool turnsQuarter(int flip)
{
    return flip == 5 || flip == 6;
}

ProcessedPtr embeddedPreview(LibRaw &raw)
{
    qDebug("Using thumbnail");
    raw.unpack_thumb();
    return ProcessedPtr(raw.dcraw_make_mem_thumb(), LibRaw::dcraw_clear_mem);
}

// The size of the picture LibRaw makes of the opened file: the sensor's size turned by the
// file's orientation, stretched where the pixels are not square and turned back upright where
// the sensor is mounted at 45 degrees. Decoding gives exactly this size.
QSize outputSize(const LibRaw &raw)
{
    int width = 0;
    int height = 0;
    int colours = 0;
    int bitsPerSample = 0;
    raw.get_mem_image_format(&width, &height, &colours, &bitsPerSample);
    return QSize(width, height);
}

// LibRaw 0.20 allocates a maker's metadata block whole when it unpacks, at the length the file
// declares and without its memory limit (one damaged length asked for 3.2 GB in a 3 kB file). The
// block is read from the file: a longer one cannot be.
bool metadataLongerThanFile(LibRaw &raw, qint64 fileSize)
{
    return qint64(raw.get_internal_data_pointer()->unpacker_data.meta_length) > fileSize;
}

// LibRaw's stream over the file in memory, with a budget of reads and seeks. Some damaged files
// send LibRaw's parsers round a loop of billions of reads (a maker directory claiming billions
// of entries): past the budget the stream ends the parse the way LibRaw's own streams report a
// broken file, by throwing LibRaw's exception, which LibRaw catches and answers as an error.
// Whole files need a few reads per byte at most.
// The stream also counts the bytes it hands out, so that a decoder that gave up early shows.
class BudgetedStream : public LibRaw_buffer_datastream
{
public:
    explicit BudgetedStream(QByteArray &data)
        : LibRaw_buffer_datastream(data.data(), size_t(data.size()))
        , m_data(data)
        , m_budget(4 * 1000 * 1000 + 16 * qint64(data.size()))
    { }

    qint64 bytesRead() const { return m_bytesRead; }
    void resetBytesRead() { m_bytesRead = 0; }

    int read(void *target, size_t size, size_t count) override
    {
        spend();
        const int items = LibRaw_buffer_datastream::read(target, size, count);
        m_bytesRead += qint64(qMax(items, 0)) * qint64(size);
        return items;
    }
    int seek(INT64 offset, int whence) override
    {
        spend();
        return LibRaw_buffer_datastream::seek(offset, whence);
    }
    int get_char() override
    {
        spend();
        const int character = LibRaw_buffer_datastream::get_char();
        if (character >= 0)
            ++m_bytesRead;
        return character;
    }
    // libjpeg reads the rest of the buffer directly. It keeps a progressive picture's
    // coefficients whole (lossy raw data), however little of it the file holds: a picture that
    // would hold more than the budget is not handed over, which LibRaw takes as data it cannot
    // read, and which then shows as data read too little of.
    int jpeg_src(void *decompressor) override
    {
        if (jpegHoldsTooMuch())
            return -1;
        m_bytesRead += size() - tell();
        return LibRaw_buffer_datastream::jpeg_src(decompressor);
    }
    char *gets(char *text, int size) override
    {
        spend();
        return LibRaw_buffer_datastream::gets(text, size);
    }
    int scanf_one(const char *format, void *value) override
    {
        spend();
        return LibRaw_buffer_datastream::scanf_one(format, value);
    }

private:
    void spend()
    {
        if (--m_budget < 0)
            throw LIBRAW_EXCEPTION_IO_CORRUPT;
    }

    // The JPEG from where the stream stands: its coefficients and its picture at 4 bytes a pixel.
    bool jpegHoldsTooMuch()
    {
        const qint64 at = std::clamp<qint64>(tell(), 0, m_data.size());
        QByteArray rest = QByteArray::fromRawData(m_data.constData() + at, int(m_data.size() - at));
        QBuffer jpeg(&rest);
        jpeg.open(QIODevice::ReadOnly);
        const KRImageHeaders::JpegFrame frame = KRImageHeaders::jpegFrame(jpeg);
        return KRImageLimits::plusBytes(frame.coefficientBytes,
                                        KRImageLimits::decodedBytes(frame.size, 4))
            > KRImageLimits::maxDecodeBytes;
    }

    const QByteArray &m_data;
    qint64 m_budget;
    qint64 m_bytesRead = 0;
};

} // namespace

// The file in memory and LibRaw opened on it, loaded once per handler.
class RawHandlerState
{
public:
    bool load(QIODevice *device);

    // Destroyed in reverse order: LibRaw before its stream, the stream before the bytes.
    QByteArray data;
    std::unique_ptr<BudgetedStream> stream;
    std::unique_ptr<LibRaw> raw;
    QSize defaultSize { -1, -1 };
    QSize scaledSize { -1, -1 };
    // Set when LibRaw meets truncated or corrupted data while it unpacks.
    bool dataError = false;

private:
    static void noteDataError(void *state, const char *file, int offset);
    void setProcessingParameters();
    void forget();
};

bool RawHandlerState::load(QIODevice *device)
{
    if (!device || device->isSequential())
        return false;
    const qint64 position = device->pos();
    device->seek(0);
    if (raw)
        return true;
    data = device->readAll();
    if (!RawCfaPattern::isSound(data)) {
        device->seek(position);
        data.clear();
        return false;
    }
    // LibRaw takes a writable buffer.
    stream = std::make_unique<BudgetedStream>(data);
    raw = std::make_unique<LibRaw>();
    raw->set_dataerror_handler(noteDataError, this);
    setProcessingParameters();
    if (raw->open_datastream(stream.get()) != LIBRAW_SUCCESS
        || metadataLongerThanFile(*raw, data.size())) {
        device->seek(position);
        forget();
        return false;
    }
    defaultSize = outputSize(*raw);
    return true;
}

void RawHandlerState::setProcessingParameters()
{
    libraw_output_params_t &params = raw->imgdata.params;
    params.four_color_rgb = 1;
    params.use_camera_wb = 1;
    params.use_camera_matrix = 1;
    params.output_color = 1; // sRGB
    params.output_tiff = 0;
    params.use_fuji_rotate = 1;
    params.green_matching = 1;
}

void RawHandlerState::noteDataError(void *state, const char *, int)
{
    static_cast<RawHandlerState *>(state)->dataError = true;
}

void RawHandlerState::forget()
{
    raw.reset();
    stream.reset();
    data.clear();
}

namespace {

// Even losslessly compressed, raw data takes about a bit a pixel, and deflate packs no tighter
// than about 1:1000.
qint64 leastRawDataBytes(const LibRaw &raw)
{
    return qint64(raw.imgdata.sizes.raw_width) * raw.imgdata.sizes.raw_height / 1024;
}

// LibRaw allocates the whole sensor before it reads a byte of it, up to 2 GB: a file too small
// for the sensor it declares is refused first.
bool fileTooSmallForRawData(const RawHandlerState &state)
{
    return state.data.size() < leastRawDataBytes(*state.raw);
}

// A decoder that read less stopped early without a word (a stripped file) and left most of the
// picture as whatever the memory held.
bool tooLittleRawData(const RawHandlerState &state)
{
    return state.stream->bytesRead() < leastRawDataBytes(*state.raw);
}

// LibRaw's VNG interpolation, which four-colour RGB uses, walks its table with a pointer kept in
// a static variable: two interpolations at once corrupt each other and crash. Everything else
// decodes in parallel; the interpolation stage runs one at a time, entered and left as LibRaw
// reports its progress. The turn ends at the next stage, or with the object.
class InterpolationTurn
{
public:
    explicit InterpolationTurn(LibRaw &raw)
        : m_raw(raw)
    {
        raw.set_progress_handler(&InterpolationTurn::progress, this);
    }
    ~InterpolationTurn() { m_raw.set_progress_handler(nullptr, nullptr); }
    InterpolationTurn(const InterpolationTurn &) = delete;
    InterpolationTurn &operator=(const InterpolationTurn &) = delete;

private:
    static int progress(void *context, LibRaw_progress stage, int, int)
    {
        std::unique_lock<std::mutex> &turn = static_cast<InterpolationTurn *>(context)->m_turn;
        const bool interpolating = stage == LIBRAW_PROGRESS_INTERPOLATE;
        if (interpolating && !turn.owns_lock())
            turn.lock();
        else if (!interpolating && turn.owns_lock())
            turn.unlock();
        return 0;
    }

    static std::mutex s_interpolation;
    LibRaw &m_raw;
    std::unique_lock<std::mutex> m_turn { s_interpolation, std::defer_lock };
};

std::mutex InterpolationTurn::s_interpolation;

int processInTurn(LibRaw &raw)
{
    const InterpolationTurn turn(raw);
    return raw.dcraw_process();
}

// Damaged raw data would still come out as a picture of garbage: refuse it.
ProcessedPtr decodedRawData(RawHandlerState &state)
{
    qDebug("Decoding raw data");
    LibRaw &raw = *state.raw;
    state.dataError = false;
    state.stream->resetBytesRead();
    if (fileTooSmallForRawData(state) || raw.unpack() != LIBRAW_SUCCESS || state.dataError
        || tooLittleRawData(state) || processInTurn(raw) != LIBRAW_SUCCESS)
        return ProcessedPtr(nullptr, LibRaw::dcraw_clear_mem);
    return ProcessedPtr(raw.dcraw_make_mem_image(), LibRaw::dcraw_clear_mem);
}

} // namespace

RawIOHandler::RawIOHandler()
    : d(std::make_unique<RawHandlerState>())
{ }

RawIOHandler::~RawIOHandler() = default;

bool RawIOHandler::probe(QIODevice *device)
{
    RawHandlerState state;
    return state.load(device);
}

bool RawIOHandler::canRead() const
{
    if (!probe(device()))
        return false;
    setFormat("raw");
    return true;
}

bool RawIOHandler::read(QImage *image)
{
    if (!d->load(device()))
        return false;
    const QSize &scaled = d->scaledSize;
    const QSize target = scaled.width() >= 0 && scaled.height() >= 0 ? scaled : d->defaultSize;
    LibRaw &raw = *d->raw;
    const bool fromPreview = raw.imgdata.thumbnail.twidth > target.width()
        || raw.imgdata.thumbnail.theight > target.height();
    const ProcessedPtr processed = fromPreview ? embeddedPreview(raw) : decodedRawData(*d);
    if (!processed)
        return false;
    // The preview is stored unturned; the target is upright.
    const bool turned = fromPreview && turnsQuarter(raw.imgdata.sizes.flip);
    QImage decoded = processedImage(*processed, turned ? target.transposed() : target);
    if (decoded.isNull())
        return false;
    // LibRaw turns the processed raw data itself, but never the preview.
    if (fromPreview)
        decoded = turnedByFlip(decoded, raw.imgdata.sizes.flip);
    *image = decoded.size() == target
        ? decoded
        : decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

QVariant RawIOHandler::option(ImageOption option) const
{
    switch (option) {
    case Size:
        d->load(device());
        return d->defaultSize;
    case ScaledSize:
        return d->scaledSize;
    case ImageFormat:
        return QImage::Format_RGB32;
    default:
        return {};
    }
}

void RawIOHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ScaledSize)
        d->scaledSize = value.toSize();
}

bool RawIOHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize || option == ImageFormat;
}
