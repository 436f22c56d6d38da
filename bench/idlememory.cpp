// Memory the program keeps while idle, through the steps of a session in the window: tiles of
// photographs, batches over them, HEIF thumbnails added and removed, the editing page opened on
// the tiles and left. Prints one row per step: the resident size once the step's work is done,
// and the seconds the step took.
//   idlememory [--photos N] [--heif N] [--batches N] [--resize WIDTH] CORPUS_DIR
// The inputs are links to the photographs of CORPUS_DIR/jpeg_photos and the HEIF files of
// CORPUS_DIR/heif, repeated to N of each (500, 50 and 3 by default); the batches convert with the
// default settings, at full size unless --resize gives a width; outputs go to a temporary
// folder that is removed as each batch ends. Linux only: the size comes from /proc.

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "kreditingframe.h"
#include "krfilebrowserframe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

namespace {

struct Arguments
{
    int photos = 500;
    int heif = 50;
    int batches = 3;
    int resizeWidth = 0;
    QString corpus;
};

bool parseArguments(const QStringList &arguments, Arguments &parsed)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        bool ok = true;
        if (argument == "--photos" && i + 1 < arguments.size())
            parsed.photos = arguments.at(++i).toInt(&ok);
        else if (argument == "--heif" && i + 1 < arguments.size())
            parsed.heif = arguments.at(++i).toInt(&ok);
        else if (argument == "--batches" && i + 1 < arguments.size())
            parsed.batches = arguments.at(++i).toInt(&ok);
        else if (argument == "--resize" && i + 1 < arguments.size())
            parsed.resizeWidth = arguments.at(++i).toInt(&ok);
        else if (argument.startsWith("--") || !parsed.corpus.isEmpty())
            return false;
        else
            parsed.corpus = argument;
        if (!ok)
            return false;
    }
    return !parsed.corpus.isEmpty();
}

double residentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// count links in folder to the files of source, taken in turn.
QStringList links(const QString &source, int count, const QString &folder)
{
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files, QDir::Name);
    QStringList paths;
    for (int i = 0; i < count && !files.isEmpty(); ++i) {
        const QFileInfo &file = files.at(i % files.size());
        const QString path = QDir(folder).filePath(QString("%1-%2").arg(i).arg(file.fileName()));
        if (QFile::link(file.absoluteFilePath(), path))
            paths << path;
    }
    return paths;
}

// Runs the events until done answers true.
template<typename Done>
void runUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

bool allHaveToolTips(const QListWidget &list)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->toolTip().isEmpty())
            return false;
    }
    return true;
}

// The editing page's strip item loses its text when its thumbnail arrives.
bool allHaveThumbnails(const QListWidget &strip)
{
    for (int row = 0; row < strip.count(); ++row) {
        if (!strip.item(row)->text().isEmpty())
            return false;
    }
    return true;
}

// The tile list of the tile-list page, without its buttons and option column.
class TileList : public KRFileBrowserFrame
{
public:
    TileList() { initUi(); }

    void initUi() override
    {
        listWidget = new QListWidget(this);
        listWidget->setViewMode(QListView::IconMode);
        listWidget->setIconSize(QSize(120, 120));
        listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    }

    void addAndWait(const QStringList &files)
    {
        addFiles(files);
        runUntil([this] { return allHaveToolTips(*listWidget); });
        threadPool.waitForDone();
    }

    void removeFrom(int row)
    {
        listWidget->clearSelection();
        for (int last = listWidget->count() - 1; last >= row; --last)
            listWidget->item(last)->setSelected(true);
        removeSelected();
        threadPool.waitForDone();
    }

    int count() const { return listWidget->count(); }
};

void runBatch(const QStringList &files, int resizeWidth)
{
    QTemporaryDir out;
    KRConvertSettings settings;
    settings.outputDir = out.path();
    settings.resizeWidth = resizeWidth;
    auto *thread = new KRConvertThread(files, &settings, new KRConvertEngine(&settings));
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
}

class Report
{
public:
    Report()
    {
        m_out << "| step | resident MB | seconds |\n|---|---:|---:|\n";
        m_timer.start();
    }

    void row(const QString &step)
    {
        m_out << QString::asprintf("| %s | %.0f | %.2f |\n", qPrintable(step), residentMegabytes(),
                                   m_timer.nsecsElapsed() / 1e9);
        m_out.flush();
        m_timer.restart();
    }

private:
    QTextStream m_out { stdout };
    QElapsedTimer m_timer;
};

void openAndLeaveEditingPage(KREditingFrame &page, const QStringList &files, Report &report)
{
    auto *strip = page.findChild<QListWidget *>("fileListWidget");
    page.loadFiles(files, 0);
    runUntil([strip] { return allHaveThumbnails(*strip); });
    report.row(QString("editing page opened, %1 thumbnails in its strip").arg(strip->count()));
    page.findChild<QPushButton *>("backButton")->click();
    QCoreApplication::processEvents();
    report.row("editing page left");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Arguments arguments;
    if (!parseArguments(app.arguments(), arguments)) {
        QTextStream(stderr) << "usage: idlememory [--photos N] [--heif N] [--batches N] "
                               "[--resize WIDTH] CORPUS_DIR\n";
        return 2;
    }
    QTemporaryDir in;
    const QStringList photos
        = links(arguments.corpus + "/jpeg_photos", arguments.photos, in.path());
    const QStringList heif = links(arguments.corpus + "/heif", arguments.heif, in.path());

    Report report;
    TileList tiles;
    KREditingFrame editing;
    tiles.resize(1200, 800);
    tiles.show();
    report.row("started");
    tiles.addAndWait(photos);
    report.row(QString("%1 photo tiles").arg(photos.size()));
    for (int batch = 1; batch <= arguments.batches; ++batch) {
        runBatch(photos, arguments.resizeWidth);
        report.row(QString("batch %1 of %2 photos").arg(batch).arg(photos.size()));
    }
    tiles.addAndWait(heif);
    report.row(QString("%1 HEIF tiles added").arg(heif.size()));
    tiles.removeFrom(photos.size());
    report.row(QString("HEIF tiles removed, %1 tiles left").arg(tiles.count()));
    tiles.hide();
    editing.resize(1200, 800);
    editing.show();
    openAndLeaveEditingPage(editing, photos, report);
    openAndLeaveEditingPage(editing, photos, report);
    return 0;
}
