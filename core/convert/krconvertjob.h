#pragma once

#include "krframereader.h"
#include "krworkingfile.h"

#include <QString>

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

class QFile;
class QImage;
class KRConvertEngine;
struct KRConvertSettings;

// Converts one input of a batch into whole working files in the output folder.
// The batch gives them their final names afterwards, in file order, so that several inputs can
// be converted at once. A job runs on one thread, with an engine no other thread uses meanwhile.
class KRConvertJob
{
public:
    enum class Outcome { Written, Unreadable, Unwritten, Stopped };
    // One per output file of the input: each frame of a multi-image still, else the one file.
    struct Output
    {
        KRWorkingFile file;
        bool whole = false;
    };

    KRConvertJob(const QString &path, const KRConvertSettings &settings);

    // What open() answers for a file whose size is not known before it is decoded (an icon in
    // JPEG 2000 tells it in no header read here, a GIF whose screen has a side of 0 only in its
    // first frame): the whole budget, so that the file runs alone.
    static constexpr qint64 unknownSize = std::numeric_limits<qint64>::max();

    // The most pixels decoding the file holds, or its converted size, as far as the file tells
    // before it is decoded, in the budget's 32-bit pixels: its declared size, the converted size,
    // or what decoding any of its images holds (at the bytes a pixel of the format decoded to; libmng
    // keeps an MNG's objects besides its frame; libtiff a TIFF's strips or tiles; each page,
    // entry and top-level image counts), whichever is the largest; unknownSize when the file does
    // not tell; 0 when it is refused before decoding (no reader can read it, it declares a size
    // over the pixel limit, or decoding one of its images holds more than the budget: unreadable;
    // or its converted size is more than the output format holds, or than the pixel limit:
    // unwritten, as it would be once decoded; or its memory ran out). May open the file for run.
    qint64 open();
    // What converting the file holds at most, known once open() has answered, in the budget's
    // pixels: decoding, the engine's copies and the writer of the output format, whichever phase
    // holds the most, with the canvas a reader composes frames on kept beside them. As open()
    // for a refused file or one of unknown size.
    qint64 conversionPixels() const { return m_conversionPixels; }
    // The pixels of the file's first frame that run() decodes into the memory it is given.
    qint64 pixelsReadIntoMemory() const
    {
        return m_reader && !m_refused ? m_reader->pixelsReadIntoMemory() : 0;
    }
    // True, with a warning, when what converting the file holds is over that many pixels: it is
    // then refused as unreadable, run() leaves it so.
    bool refusesPast(qint64 pixels);
    // Converts the file, and closes it. Stops between frames once stop is set. memory is the
    // calling thread's, for the first frame. A file whose memory runs out fails whole, unwritten.
    void run(KRConvertEngine &engine, const std::atomic_bool &stop, KRFrameReader::Memory &memory);
    Outcome outcome() const { return m_outcome; }
    // The outputs are named with their frame number.
    bool perFrame() const { return m_perFrame; }
    std::vector<Output> &outputs() { return m_outputs; }
    // Removes whatever working files are left.
    void discard();

private:
    qint64 measure();
    void failOutOfMemory();
    bool outputsTakeTheSizeOfFrameOne(const KRImageLimits::HeaderImage &header) const;
    qint64 readerBytes() const;
    qint64 conversionBytes(const QSize &declared, qint64 decodingBytes,
                           const KRImageLimits::HeaderImage &header) const;
    qint64 rawDataBytes(const QSize &declared) const;
    Outcome readAndConvert(KRConvertEngine &engine, const std::atomic_bool &stop,
                           KRFrameReader::Memory &memory);
    QImage readFirst(KRFrameReader &reader, KRFrameReader::Memory &memory) const;
    QSize shrunkBeforeTurning(KRFrameReader &reader) const;
    qint64 uprightCopyBytes(const QSize &declared) const;
    // The first frame is handed on whole, so that the engine changes it in place.
    Outcome convert(QImage first, int count, KRConvertEngine &engine, const std::atomic_bool &stop);
    // A new working file for the next output, open for writing, or null when none can be made.
    std::unique_ptr<QFile> addOutput();
    void writeStill(const QImage &image);
    // Frames after the first come from the reader, kept for a file of several.
    bool writeFrames(QImage first, int count, KRConvertEngine &engine,
                     const std::atomic_bool &stop);
    bool writeAnimation(QImage first, int count, KRConvertEngine &engine,
                        const std::atomic_bool &stop);

    QString m_path;
    const KRConvertSettings &m_settings;
    std::unique_ptr<KRFrameReader> m_reader;
    Outcome m_outcome = Outcome::Unreadable;
    qint64 m_conversionPixels = 0;
    bool m_refused = false;
    bool m_perFrame = false;
    std::vector<Output> m_outputs;
};
