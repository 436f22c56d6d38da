// Command-line driver of the batch worker, for benchmarks and end-to-end runs (krbatch --help
// tells its options). Prints one line per output written, then a summary.
// SIGTERM, SIGINT or SIGHUP stops the run as the program's stop does: outputs already in place
// are kept whole and no working file is left. The first one is told on stderr once read.
// Exit status: 0 after a whole run or --help, 2 for bad arguments, 128 + the signal's number
// when a signal stopped the run (143 SIGTERM, 130 SIGINT, 129 SIGHUP).

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "krimagelimits.h"
#include "krquitsignals.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// One line per option.
const char usage[]
    = "usage: krbatch [--threads N] [--set FIELD=VALUE]... --out DIR FILE...\n"
      "  --threads N        convert N files at once (default: all cores)\n"
      "  --set FIELD=VALUE  set a KRConvertSettings field, such as format=4 or overwrite=1;\n"
      "                     format: 0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 WebP\n"
      "  --out DIR          write the outputs into DIR, an existing folder\n"
      "  -h, --help         print this and exit\n";

using Setter = std::function<bool(KRConvertSettings &, const QString &)>;

// The word is lower-cased before matching, so YES and On count. result is written either way,
// false for anything but a true word. The return value tells whether the word was one of the eight
// at all, so maybe sets false and fails.
bool toBool(const QString &value, bool &result)
{
    static const QStringList trueWords = { "1", "true", "on", "yes" };
    static const QStringList falseWords = { "0", "false", "off", "no" };
    result = trueWords.contains(value.toLower());
    return result || falseWords.contains(value.toLower());
}

// Binds a pointer to a bool member into a Setter that parses the text into that member of
// whichever settings it is handed. The other field makers follow the same pattern, so the table
// names each field once.
Setter boolField(bool KRConvertSettings::*field)
{
    return [field](KRConvertSettings &settings, const QString &value) {
        return toBool(value, settings.*field);
    };
}

Setter intField(int KRConvertSettings::*field)
{
    // On text that is not a number the member still takes toInt's 0, but the setter answers false
    // and the argument is reported bad. Ranges are not checked here: format=9 is accepted.
    return [field](KRConvertSettings &settings, const QString &value) {
        bool ok = false;
        settings.*field = value.toInt(&ok);
        return ok;
    };
}

Setter stringField(QString KRConvertSettings::*field)
{
    // Any text is taken as it stands, further equals signs included: prefix=a=b sets a=b.
    return [field](KRConvertSettings &settings, const QString &value) {
        settings.*field = value;
        return true;
    };
}

Setter colourField(QColor KRConvertSettings::*field)
{
    // QColor parses names such as red or #ff0000. Text it cannot parse leaves an invalid colour
    // and fails the setting.
    return [field](KRConvertSettings &settings, const QString &value) {
        settings.*field = QColor(value);
        return (settings.*field).isValid();
    };
}

// Read as the watermark page reads its picture: in pixels, within the pixel budget, every pixel
// defined.
Setter imageField(QImage KRConvertSettings::*field)
{
    // The value is a path, and the picture is read while the arguments are parsed, before the run
    // starts. A null result makes the setting bad.
    return [field](KRConvertSettings &settings, const QString &value) {
        QImageReader reader(value);
        settings.*field = KRImageLimits::readWithinLimit(reader);
        return !(settings.*field).isNull();
    };
}

const QHash<QString, Setter> &setters()
{
    using S = KRConvertSettings;
    // The table is built on the first call. Keys are the exact field names, case included. Fields
    // left out, outputDir among them, cannot be given through --set.
    static const QHash<QString, Setter> table = {
        { "format", intField(&S::format) },
        { "overwrite", boolField(&S::overwrite) },
        { "duration", intField(&S::duration) },
        { "jpegQuality", intField(&S::jpegQuality) },
        { "webpQuality", intField(&S::webpQuality) },
        { "resizeEnabled", boolField(&S::resizeEnabled) },
        { "resizeMode", intField(&S::resizeMode) },
        { "resizeWidth", intField(&S::resizeWidth) },
        { "resizeHeight", intField(&S::resizeHeight) },
        { "resizePercentage", intField(&S::resizePercentage) },
        { "resolution", intField(&S::resolution) },
        { "enlargeSmall", boolField(&S::enlargeSmall) },
        { "renameEnabled", boolField(&S::renameEnabled) },
        { "prefix", stringField(&S::prefix) },
        { "suffix", stringField(&S::suffix) },
        { "newName", stringField(&S::newName) },
        { "startNumber", intField(&S::startNumber) },
        { "rotateEnabled", boolField(&S::rotateEnabled) },
        { "rotateMode", intField(&S::rotateMode) },
        { "flipHorizontal", boolField(&S::flipHorizontal) },
        { "flipVertical", boolField(&S::flipVertical) },
        { "borderEnabled", boolField(&S::borderEnabled) },
        { "borderWidth", intField(&S::borderWidth) },
        { "borderColor", colourField(&S::borderColor) },
        { "textEnabled", boolField(&S::textEnabled) },
        { "text", stringField(&S::text) },
        { "textColor", colourField(&S::textColor) },
        { "textSize", intField(&S::textSize) },
        { "textStyle", intField(&S::textStyle) },
        { "textAngle", intField(&S::textAngle) },
        { "textPosition", intField(&S::textPosition) },
        { "textX", intField(&S::textX) },
        { "textY", intField(&S::textY) },
        { "stampEnabled", boolField(&S::stampEnabled) },
        { "stampImage", imageField(&S::stampImage) },
        { "stampOpacity", intField(&S::stampOpacity) },
        { "stampScale", intField(&S::stampScale) },
        { "stampAngle", intField(&S::stampAngle) },
        { "stampPosition", intField(&S::stampPosition) },
        { "stampX", intField(&S::stampX) },
        { "stampY", intField(&S::stampY) },
    };
    return table;
}

// settings starts from KRConvertSettings' own defaults, and each --set changes one field in the
// order given, so a later one wins. error keeps only the last problem found.
struct Arguments
{
    KRConvertSettings settings;
    QStringList files;
    int threads = QThread::idealThreadCount();
    bool help = false;
    QString error;
};

bool applySetting(KRConvertSettings &settings, const QString &assignment)
{
    // The assignment splits at its first equals sign: format=4 gives the key format and the value
    // 4. =4 has its sign at 0 and fails. A bare format has none, and left(-1) yields the whole
    // word, so its key is found but equals > 0 fails. The setter runs only once both checks pass.
    const int equals = assignment.indexOf('=');
    const auto setter = setters().constFind(assignment.left(equals));
    return equals > 0 && setter != setters().constEnd()
        && (*setter)(settings, assignment.mid(equals + 1));
}

Arguments parseArguments(const QStringList &arguments)
{
    Arguments parsed;
    // Options and files may come in any order. An option given last, with no value after it, falls
    // through to the bad-option branch: a trailing --out reports bad option: --out.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        // Help wins at once: the arguments after it are not read, and errors already found are not
        // told.
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
            return parsed;
        } else if (argument == "--set" && hasValue) {
            if (!applySetting(parsed.settings, arguments.at(++i)))
                parsed.error = "bad setting: " + arguments.at(i);
        } else if (argument == "--threads" && hasValue) {
            // toInt gives 0 for text that is not a number, so --threads x is refused by the same
            // check as --threads 0.
            parsed.threads = arguments.at(++i).toInt();
            if (parsed.threads < 1)
                parsed.error = "--threads needs a number of at least 1";
        } else if (argument == "--out" && hasValue) {
            parsed.settings.outputDir = arguments.at(++i);
        } else if (argument.startsWith("--")) {
            parsed.error = "bad option: " + argument;
        } else {
            parsed.files << argument;
        }
    }
    // This check runs after the loop, so --out may follow the files. Only the first of these two
    // problems is kept, and neither replaces an error from the loop.
    if (parsed.error.isEmpty() && !QFileInfo(parsed.settings.outputDir).isDir())
        parsed.error = "--out must name an existing folder";
    if (parsed.error.isEmpty() && parsed.files.isEmpty())
        parsed.error = "no input files";
    return parsed;
}

// --help answers on stdout; bad arguments are told on stderr.
int printUsage(const Arguments &arguments)
{
    // main calls this only when help was asked or an error was found, so the second branch always
    // has an error to tell.
    if (arguments.help) {
        QTextStream(stdout) << usage;
        return 0;
    }
    QTextStream(stderr) << "krbatch: " << arguments.error << '\n' << usage;
    return 2;
}

using FileTimes = QHash<QString, QDateTime>;

FileTimes filesIn(const QString &folder)
{
    FileTimes times;
    // Only regular files are taken, and subfolders are not entered.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries)
        times.insert(entry.absoluteFilePath(), entry.lastModified());
    return times;
}

// The outputs are the files that are new or changed since the run started.
QStringList writtenFiles(const FileTimes &before, const FileTimes &after)
{
    QStringList written;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        // A file missing from before gives an invalid QDateTime, unequal to any real time, so a
        // new file counts. A file that was already there counts only when its time changed.
        if (before.value(it.key()) != it.value())
            written << it.key();
    }
    // The list is sorted because QHash hands its entries out in no fixed order.
    written.sort();
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    Arguments arguments = parseArguments(app.arguments());
    if (arguments.help || !arguments.error.isEmpty())
        return printUsage(arguments);

    // The folder is read before the thread starts, so files already there are told apart from the
    // run's outputs.
    const FileTimes before = filesIn(arguments.settings.outputDir);
    int failed = 0;
    // The thread is given the address of arguments.settings. That object lives until main returns,
    // and the thread is deleted before then.
    auto *thread = new KRConvertThread(arguments.files, &arguments.settings,
                                       new KRConvertEngine(&arguments.settings));
    thread->setThreadCount(arguments.threads);
    KRQuitSignals quitSignals;
    int stoppedBy = 0;
    // Each signal repeats the stop. stoppedBy keeps only the first signal for the exit status.
    QObject::connect(&quitSignals, &KRQuitSignals::received, [&](int signalNumber) {
        if (!stoppedBy) {
            stoppedBy = signalNumber;
            QTextStream(stderr) << "krbatch: stopping on signal " << signalNumber << Qt::endl;
        }
        thread->stop();
    });
    // failed takes the length of the list the signal carries. A later emission replaces it rather
    // than adding to it.
    QObject::connect(thread, &KRConvertThread::convertFailed,
                     [&](const QStringList &files) { failed = files.size(); });
    QObject::connect(thread, &QThread::finished, &app, &QCoreApplication::quit);
    QElapsedTimer timer;
    timer.start();
    thread->start();
    app.exec();
    // The time is read as soon as the loop ends, before the wait and the delete, so tearing down
    // is not timed. The images/s figure counts every input file, failed ones too.
    const double seconds = timer.nsecsElapsed() / 1e9;
    // finished is emitted just before the thread ends, so wait makes sure it has ended before it
    // is deleted.
    thread->wait();
    delete thread;

    const QStringList written = writtenFiles(before, filesIn(arguments.settings.outputDir));
    for (const QString &path : written)
        out << path << '\n';
    out << QString::asprintf(
        "files %d failed %d outputs %d threads %d seconds %.3f images/s %.2f\n",
        int(arguments.files.size()), failed, int(written.size()), arguments.threads, seconds,
        arguments.files.size() / seconds);
    return stoppedBy ? 128 + stoppedBy : 0;
}
