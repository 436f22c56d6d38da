#pragma once

#include <QEventLoop>
#include <QThread>

namespace krtest {

// Runs a per-job worker on its own thread, as the pages do, and returns once it has finished;
// every signal it sent before finishing has been delivered by then. The worker deletes itself.
inline void runWorker(QThread *worker)
{
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    loop.exec();
}

} // namespace krtest
