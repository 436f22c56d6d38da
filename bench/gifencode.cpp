// Times the GIF encoder alone: every input is decoded first (all frames, EXIF orientation
// applied), then written as GIF through KRGifSavingHelper while the clock runs.
//   gifencode [--repeat N] --out DIR FILE...
// Prints one line per file and a summary with the encoding seconds and megapixels per second.

#include "krgifsavinghelper.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace {

struct Arguments
{
    QString outputDir;
    QStringList files;
    int repeat = 1;
    QString error;
};

Arguments parseArguments(const QStringList &arguments)
{
    Arguments parsed;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--out" && hasValue) {
            parsed.outputDir = arguments.at(++i);
        } else if (argument == "--repeat" && hasValue) {
            parsed.repeat = arguments.at(++i).toInt();
            if (parsed.repeat < 1)
                parsed.error = "--repeat needs a positive number";
        } else if (argument.startsWith("--")) {
            parsed.error = "bad option: " + argument;
        } else {
            parsed.files << argument;
        }
    }
    if (parsed.error.isEmpty() && !QFileInfo(parsed.outputDir).isDir())
        parsed.error = "--out must name an existing folder";
    if (parsed.error.isEmpty() && parsed.files.isEmpty())
        parsed.error = "no input files";
    return parsed;
}

// Counted first and read by index, as the batch does: some readers hand out their one image
// again on every further read.
QVector<QImage> readFrames(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const int count = std::max(reader.imageCount(), 1);
    QVector<QImage> frames;
    for (int index = 0; index < count; ++index) {
        reader.jumpToImage(index);
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append(frame);
    }
    return frames;
}

// Encodes the frames once at 100 ms each; returns the seconds taken, or -1 on failure.
double encode(QVector<QImage> frames, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    KRGifSavingHelper gif;
    const QSize canvas = frames.first().size();
    bool written = gif.begin(canvas.width(), canvas.height(), path, 10);
    for (QImage &frame : frames)
        written = gif.addFrame(frame, 10) && written;
    written = gif.end() && written;
    return written ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Arguments arguments = parseArguments(app.arguments());
    if (!arguments.error.isEmpty()) {
        QTextStream(stderr) << "gifencode: " << arguments.error
                            << "\nusage: gifencode [--repeat N] --out DIR FILE...\n";
        return 2;
    }
    QTextStream out(stdout);
    double totalSeconds = 0;
    double totalMegapixels = 0;
    for (const QString &file : arguments.files) {
        const QVector<QImage> frames = readFrames(file);
        if (frames.isEmpty())
            continue;
        const QSize canvas = frames.first().size();
        const double megapixels = canvas.width() * double(canvas.height()) * frames.size() / 1e6;
        const QString path = arguments.outputDir + '/' + QFileInfo(file).fileName() + ".gif";
        // The fastest of the repeats: the machine is shared, slower runs measure the others.
        double best = -1;
        for (int round = 0; round < arguments.repeat; ++round) {
            const double seconds = encode(frames, path);
            if (seconds >= 0 && (best < 0 || seconds < best))
                best = seconds;
        }
        if (best < 0) {
            out << QString::asprintf("%-48s failed\n", qPrintable(QFileInfo(file).fileName()));
            continue;
        }
        totalSeconds += best;
        totalMegapixels += megapixels;
        out << QString::asprintf("%-48s %4d frames %8.2f MP %9.3f s\n",
                                 qPrintable(QFileInfo(file).fileName()), int(frames.size()),
                                 megapixels, best);
    }
    out << QString::asprintf("total %.2f MP in %.3f s: %.2f MP/s\n", totalMegapixels, totalSeconds,
                             totalSeconds > 0 ? totalMegapixels / totalSeconds : 0);
    return 0;
}
