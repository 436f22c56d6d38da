#pragma once

#include <QRunnable>
#include <QStringList>
#include <QThread>

class QThreadPool;

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class KRConvertEngine;
class KRConvertJob;
class KRPixelBudget;
struct KRConvertSettings;

// Runs one batch conversion: reads every file of the list (every frame of a multi-image file),
// runs it through the engine, names the output from the rename settings and writes it with the
// saving helper of the output format. Runs as a thread or as a pool job. The settings are read
// live, without a lock: the GUI waits in a modal dialog while a batch runs.
// Several files are converted at once, each into working files; this thread then names and
// puts them in place in file order, so names, numbers, signals and bytes are those of a run
// that converts one file after another.
class KRConvertThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    // Takes ownership of the engine.
    KRConvertThread(const QStringList &files, KRConvertSettings *settings, KRConvertEngine *engine);
    ~KRConvertThread() override;

    void run() override;
    // Files converted at once; all cores unless set before the run.
    void setThreadCount(int count);
    // For tests: the pixels the workers may hold at once; unless set, one image of the largest
    // size the program reads.
    void setPixelBudget(qint64 pixels);
    // For tests: the workers that can go no further now (waiting for a file to take or for its
    // pixels, or done), so that a test knows when a run has started all it may.
    int stalledWorkers() const;

    static QString outputFilePath(const QString &base, const QString &ext, bool ownName, int number,
                                  const KRConvertSettings &settings);
    static QString frameFilePath(const QString &base, const QString &ext, bool ownName, int number,
                                 int frame, const KRConvertSettings &settings);
    static QString uniqueFilePath(const QString &folder, const QString &fileName);
    static QString composeFrameName(const QString &base, const QString &prefix,
                                    const QString &suffix, const QString &ext, int number);

signals:
    void convertStart(int count);
    void converting(int index, QString file);
    void convertEnd(QStringList files);
    // Once, just before convertEnd, when files could not be read or written (a GIF under
    // 16 x 16 pixels included), so that the page can warn once after the run.
    void convertFailed(QStringList files);

public slots:
    void stop();

private:
    struct Output;

    void startWorkers(QThreadPool &pool, std::vector<std::unique_ptr<KRConvertEngine>> &engines);
    class KeptMemory;

    void work(KRConvertEngine &engine);
    void convertWithinBudget(KRConvertJob &job, int index, KRConvertEngine &engine,
                             KeptMemory &kept);
    int takeNext(std::unique_lock<std::mutex> &lock, KeptMemory &kept);
    void waitUntil(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready,
                   KeptMemory &kept);
    KRConvertJob &waitFor(int index);
    void markHandled(int index);
    bool commit(KRConvertJob &job, const Output &output) const;
    QString pathOf(const KRConvertJob &job, const Output &output, int k) const;
    void closeRun(QThreadPool &pool, int firstUnplaced);

    QStringList m_files;
    KRConvertSettings *m_settings;
    std::unique_ptr<KRConvertEngine> m_engine;
    std::atomic_bool m_stop { false };
    int m_threadCount;
    qint64 m_pixelBudget;

    // Shared with the workers during a run, under m_mutex.
    std::vector<std::unique_ptr<KRConvertJob>> m_jobs;
    std::vector<bool> m_done;
    std::vector<bool> m_heldBack;
    std::unique_ptr<KRPixelBudget> m_budget;
    int m_next = 0;
    int m_handled = 0;
    int m_stalled = 0;
    bool m_closing = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};
