// Reads files as the tile list and the viewer do, for the memory their reads take (run it under
// /usr/bin/time -v): "tiles" starts one thumbnail job per file on a pool of five threads, as a
// tile-list page does; "viewer" reads each file in turn with the editing page's read worker and
// steps through an animation's frames as the viewer shows them. Prints one line per file.
//   krread tiles|viewer FILE...

#include "kriconreadthread.h"
#include "krimagefile.h"
#include "krimagereadthread.h"
#include "qmovieproxy.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>
#include <QThreadPool>

#include <memory>

namespace {

void readTiles(const QStringList &paths, QTextStream &out)
{
    QThreadPool pool;
    pool.setMaxThreadCount(5);
    std::vector<std::unique_ptr<KRIconReadThread>> jobs;
    for (int index = 0; index < paths.size(); ++index) {
        jobs.push_back(std::make_unique<KRIconReadThread>(paths.at(index), index));
        KRIconReadThread *job = jobs.back().get();
        job->setAutoDelete(false);
        QObject::connect(job, &KRIconReadThread::readFinished,
                         [&out, &paths](const QIcon &, int row, QSize originalSize) {
                             out << paths.at(row) << " tile, size " << originalSize.width() << 'x'
                                 << originalSize.height() << '\n';
                         });
        pool.start(job);
    }
    pool.waitForDone();
    QCoreApplication::processEvents();
}

// The worker runs on its own thread while this one waits, as the editing page does.
void readInViewer(const QString &path, QTextStream &out)
{
    KRImageFile record(path);
    auto *worker = new KRImageReadThread(&record, false);
    QObject::connect(worker, &KRImageReadThread::readStaticFinished,
                     [&](KRImageFile *, const QImage &image) {
                         out << path << " still " << image.width() << 'x' << image.height() << '\n';
                     });
    QObject::connect(worker, &KRImageReadThread::readAnimationFinished,
                     [&](KRImageFile *, QMovieProxy *movie) {
                         const std::unique_ptr<QMovieProxy> owned(movie);
                         int shown = 0;
                         for (int frame = 0; frame < movie->frameCount(); ++frame, ++shown) {
                             movie->jumpToFrame(frame);
                             movie->currentImage();
                         }
                         out << path << " animation, frames shown " << shown << '\n';
                     });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qRegisterMetaType<KRImageFile *>("KRImageFile*");
    qRegisterMetaType<QMovieProxy *>("QMovieProxy*");
    QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    const QString mode = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if ((mode != "tiles" && mode != "viewer") || arguments.isEmpty()) {
        QTextStream(stderr) << "usage: krread tiles|viewer FILE...\n";
        return 2;
    }
    if (mode == "tiles") {
        readTiles(arguments, out);
        return 0;
    }
    for (const QString &path : std::as_const(arguments))
        readInViewer(path, out);
    return 0;
}
