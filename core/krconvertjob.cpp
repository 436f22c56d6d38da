#include "krconvertjob.h"

#include "kranimationwriter.h"
#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krframereader.h"
#include "krimagesavinghelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Hidden, and never a name the batch gives an output. The writers create the file themselves,
// so it gets the same permissions as a file written in place; a name taken by anything, a
// dangling link included, is passed over, so no write is led elsewhere.
QString temporaryPath(const KRConvertSettings &settings)
{
    static std::atomic_int counter { 0 };
    const QString start = settings.outputDir + QStringLiteral("/.krbatch-")
        + QString::number(QCoreApplication::applicationPid()) + '-';
    QString path;
    do {
        path = start + QString::number(counter++) + '.' + settings.fileSuffix();
    } while (QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    return path;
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

void KRConvertJob::run(KRConvertEngine &engine, const std::atomic_bool &stop,
                       KRFrameReader::Memory &memory)
{
    KRFrameReader reader(m_path);
    m_outcome = convert(reader, readFirst(reader, memory), engine, stop);
    if (m_outcome == Outcome::Stopped)
        discard();
}

void KRConvertJob::discard()
{
    for (const Output &output : std::as_const(m_outputs))
        QFile::remove(output.temporary);
    m_outputs.clear();
}

// A photograph stored on its side is shrunk before it is turned upright: turning it at full size
// costs more than the rest of its conversion. The engine then has nothing left to scale.
QImage KRConvertJob::readFirst(KRFrameReader &reader, KRFrameReader::Memory &memory) const
{
    if (!reader.canRead())
        return {};
    const QImageIOHandler::Transformations orientation = reader.orientation();
    const QSize full = reader.storedSize().transposed();
    if (!(orientation & QImageIOHandler::TransformationRotate90) || full.isEmpty()
        || reader.imageCount() > 1)
        return reader.readFirstFrame(memory);
    const QSize output = KRConvertEngine::outputSize(full.width(), full.height(), m_settings);
    const QSize shrunk = turnsQuarter(m_settings) ? output.transposed() : output;
    if (shrunk.width() >= full.width() || shrunk.height() >= full.height()
        || KRConvertEngine::outputSize(shrunk.width(), shrunk.height(), m_settings) != output
        || !reader.readStoredOrientation())
        return reader.readFirstFrame(memory);
    const QImage stored = reader.readFirstFrame(memory);
    if (stored.isNull())
        return stored;
    return upright(
        stored.scaled(shrunk.transposed(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        orientation);
}

KRConvertJob::Outcome KRConvertJob::convert(KRFrameReader &reader, const QImage &first,
                                            KRConvertEngine &engine, const std::atomic_bool &stop)
{
    const int count = reader.imageCount();
    if (first.isNull())
        return Outcome::Unreadable;
    if (stop)
        return Outcome::Stopped;
    bool written = false;
    switch (m_settings.format) {
    case KRConvertSettings::Gif:
    case KRConvertSettings::Webp:
        written = writeAnimation(reader, first, std::max(count, 1), engine, stop);
        break;
    default:
        if (count >= 2) {
            written = writeFrames(reader, first, count, engine, stop);
        } else {
            writeStill(engine.convert(first));
            written = m_outputs.first().whole;
        }
    }
    if (stop)
        return Outcome::Stopped;
    return written ? Outcome::Written : Outcome::Unwritten;
}

KRConvertJob::Output &KRConvertJob::addOutput()
{
    m_outputs.append({ temporaryPath(m_settings), false });
    return m_outputs.last();
}

void KRConvertJob::writeStill(const QImage &image)
{
    const KRImageSavingHelper helper(m_settings.author, m_settings.jpegQuality);
    Output &output = addOutput();
    output.whole = helper.save(image, output.temporary);
}

bool KRConvertJob::writeFrames(KRFrameReader &reader, const QImage &first, int count,
                               KRConvertEngine &engine, const std::atomic_bool &stop)
{
    m_perFrame = true;
    bool written = true;
    for (int frame = 1; frame <= count && !stop; ++frame) {
        writeStill(engine.convert(frame == 1 ? first : reader.readFrame(frame)));
        written = m_outputs.last().whole && written;
    }
    return written;
}

// The canvas is the size of the first converted frame; later frames are fitted onto it.
bool KRConvertJob::writeAnimation(KRFrameReader &reader, const QImage &first, int count,
                                  KRConvertEngine &engine, const std::atomic_bool &stop)
{
    KRAnimationWriter writer(m_settings.format, m_settings.duration, m_settings.webpQuality);
    QImage converted = engine.convert(first);
    Output &output = addOutput();
    if (!writer.begin(converted.size(), output.temporary))
        return false;
    bool added = writer.addFrame(converted);
    for (int frame = 2; frame <= count && !stop; ++frame) {
        QImage image = engine.convert(reader.readFrame(frame));
        added = writer.addFrame(image) && added;
    }
    output.whole = writer.end();
    return added && output.whole;
}
