#include "krconvertthread.h"

#include "krconvertengine.h"
#include "krconvertjob.h"
#include "krconvertsettings.h"
#include "krimagelimits.h"
#include "krimageutils.h"
#include "kroutputfiles.h"
#include "kroutputreach.h"
#include "krpixelbudget.h"

#include <QDebug>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <functional>

namespace {

// Files converted ahead of the one being named, per worker: a slow file keeps no worker idle.
constexpr int lookahead = 2;

// A name taken by anything, a dangling link included, is passed over: nothing is ever written
// through a link to where it leads.
QString firstFreePath(const QString &path, const std::function<QString(int)> &numbered)
{
    QString candidate = path;
    for (int counter = 1; !KROutputFiles::isFree(candidate); ++counter)
        candidate = numbered(counter);
    return candidate;
}

// folder/name.ext, or with overwrite off the first free folder/name_N.ext.
QString pathInFolder(const QString &folder, const QString &name, const QString &ext, bool overwrite)
{
    const QString path = folder + '/' + name + '.' + ext;
    if (overwrite)
        return path;
    return firstFreePath(path, [&](int counter) {
        return folder + '/' + name + '_' + QString::number(counter) + '.' + ext;
    });
}

// Values are joined, never substituted into each other: a '%1' in a name stays as it is.
QString outputName(const QString &base, bool ownName, int number, const KRConvertSettings &settings)
{
    const QString prefix = settings.renameEnabled ? settings.prefix : QString();
    const QString suffix = settings.renameEnabled ? settings.suffix : QString();
    const QString name = prefix + base + suffix;
    return ownName ? name : name + '_' + QString::number(number);
}

} // namespace

// A worker's decode memory, kept from file to file while the budget holds it: its pixels stay
// reserved between files, and memory and reservation are given back before the worker waits
// for anything, so that it never holds a later file back.
class KRConvertThread::KeptMemory
{
public:
    explicit KeptMemory(KRPixelBudget &budget)
        : m_budget(budget)
    { }
    ~KeptMemory() { giveBack(); }
    KeptMemory(const KeptMemory &) = delete;
    KeptMemory &operator=(const KeptMemory &) = delete;

    KRFrameReader::Memory &memory() { return m_memory; }
    qint64 reserved() const { return m_reserved; }
    void giveBack()
    {
        m_memory = KRFrameReader::Memory();
        m_budget.release(m_reserved);
        m_reserved = 0;
    }
    // After a file that held that many pixels of the budget, this memory's among them: the memory
    // kept stays reserved, the rest is released.
    void keepOf(qint64 held)
    {
        m_memory.trim();
        m_reserved = std::min(held, m_memory.size / 4 + (m_memory.size % 4 != 0));
        m_budget.release(held - m_reserved);
    }

private:
    KRPixelBudget &m_budget;
    KRFrameReader::Memory m_memory;
    qint64 m_reserved = 0;
};

struct KRConvertThread::Output
{
    QString base;
    QString ext;
    bool ownName;
    int number;
};

KRConvertThread::KRConvertThread(const QStringList &files, KRConvertSettings *settings,
                                 KRConvertEngine *engine)
    : m_files(files)
    , m_settings(settings)
    , m_engine(engine)
    , m_threadCount(std::max(QThread::idealThreadCount(), 1))
    , m_pixelBudget(KRImageLimits::maxImagePixels)
{
    KRImageUtils::createImagePlugins();
}

KRConvertThread::~KRConvertThread() = default;

void KRConvertThread::setThreadCount(int count)
{
    m_threadCount = std::max(count, 1);
}

void KRConvertThread::setPixelBudget(qint64 pixels)
{
    m_pixelBudget = pixels;
}

int KRConvertThread::stalledWorkers() const
{
    const std::lock_guard lock(m_mutex);
    return m_stalled + (m_budget ? m_budget->waiting() : 0);
}

void KRConvertThread::stop()
{
    m_stop = true;
}

void KRConvertThread::run()
{
    emit convertStart(m_files.size());
    int number = m_settings->renameEnabled ? m_settings->startNumber : 1;
    const QString ext = m_settings->fileSuffix();
    const bool newName = m_settings->renameEnabled && !m_settings->newName.isEmpty();
    std::vector<std::unique_ptr<KRConvertEngine>> engines;
    QThreadPool pool;
    startWorkers(pool, engines);
    QStringList failed;
    int index = 0;
    for (; index < m_files.size() && !m_stop; ++index) {
        const QString &path = m_files.at(index);
        emit converting(index, path);
        KRConvertJob &job = waitFor(index);
        if (job.outcome() == KRConvertJob::Outcome::Unreadable) {
            qWarning().noquote() << "Cannot read:" << path;
            failed.append(path);
            markHandled(index);
            continue;
        }
        if (m_stop)
            break;
        const Output output { newName ? m_settings->newName : QFileInfo(path).completeBaseName(),
                              ext, !newName, number };
        if (!commit(job, output) || job.outcome() != KRConvertJob::Outcome::Written) {
            qWarning().noquote() << "Cannot write:" << path;
            failed.append(path);
        }
        ++number;
        markHandled(index);
    }
    closeRun(pool, index);
    KRImageUtils::releaseFreedMemory();
    if (!failed.isEmpty())
        emit convertFailed(failed);
    emit convertEnd(m_files);
}

void KRConvertThread::startWorkers(QThreadPool &pool,
                                   std::vector<std::unique_ptr<KRConvertEngine>> &engines)
{
    const int count = int(m_files.size());
    m_jobs.clear();
    for (const QString &path : std::as_const(m_files))
        m_jobs.push_back(std::make_unique<KRConvertJob>(path, *m_settings));
    m_heldBack = KROutputReach(m_files, *m_settings).heldBack();
    {
        const std::lock_guard lock(m_mutex);
        m_budget = std::make_unique<KRPixelBudget>(m_pixelBudget);
        m_stalled = 0;
    }
    m_done.assign(count, false);
    m_next = 0;
    m_handled = 0;
    m_closing = false;
    const int workers = std::min(m_threadCount, count);
    pool.setMaxThreadCount(std::max(workers, 1));
    for (int worker = 0; worker < workers; ++worker) {
        // Each worker has its own engine: an engine keeps its watermark picture for itself.
        KRConvertEngine *engine = worker == 0
            ? m_engine.get()
            : engines.emplace_back(std::make_unique<KRConvertEngine>(m_settings)).get();
        pool.start([this, engine] { work(*engine); });
    }
}

// Together the workers hold no more than the budget: a file waits for its reservation before it
// is decoded.
void KRConvertThread::work(KRConvertEngine &engine)
{
    KeptMemory kept(*m_budget);
    std::unique_lock lock(m_mutex);
    for (int index = takeNext(lock, kept); index >= 0; index = takeNext(lock, kept)) {
        lock.unlock();
        convertWithinBudget(*m_jobs[index], index, engine, kept);
        lock.lock();
        m_done[index] = true;
        m_changed.notify_all();
    }
    // Done for good.
    ++m_stalled;
}

// A file whose conversion passes the budget runs alone, up to twice the budget. The worker's kept
// memory counts beside it, but for the first frame decoded into it; where both do not fit at
// once, the memory is given back before the worker waits.
void KRConvertThread::convertWithinBudget(KRConvertJob &job, int index, KRConvertEngine &engine,
                                          KeptMemory &kept)
{
    job.open();
    const qint64 needed = job.refusesPast(2 * m_pixelBudget) ? 0 : job.conversionPixels();
    const qint64 reused = std::min(kept.reserved(), job.pixelsReadIntoMemory());
    qint64 held = m_budget->tryReserve(index, needed - reused);
    if (held >= 0) {
        held += kept.reserved();
    } else {
        kept.giveBack();
        held = m_budget->reserve(index, needed);
    }
    if (held < 0)
        return;
    job.run(engine, m_stop, kept.memory());
    kept.keepOf(held);
}

// The next file to convert, or -1 when there is none. Files run only a few ahead of the one
// being named. An input that an earlier file's output may write is read only once every earlier
// file is in place, as it would be if the files went one after another.
int KRConvertThread::takeNext(std::unique_lock<std::mutex> &lock, KeptMemory &kept)
{
    const int count = int(m_jobs.size());
    waitUntil(
        lock,
        [&] {
            return m_closing || m_next >= count || m_next < m_handled + m_threadCount * lookahead;
        },
        kept);
    if (m_closing || m_next >= count)
        return -1;
    const int index = m_next++;
    waitUntil(
        lock, [&] { return m_closing || !m_heldBack[index] || m_handled >= index; }, kept);
    return m_closing ? -1 : index;
}

// A worker counts as stalled while it waits, and gives its kept memory back first.
void KRConvertThread::waitUntil(std::unique_lock<std::mutex> &lock,
                                const std::function<bool()> &ready, KeptMemory &kept)
{
    if (!ready())
        kept.giveBack();
    while (!ready()) {
        ++m_stalled;
        m_changed.wait(lock);
        --m_stalled;
    }
}

KRConvertJob &KRConvertThread::waitFor(int index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return bool(m_done[index]); });
    return *m_jobs[index];
}

void KRConvertThread::markHandled(int index)
{
    const std::lock_guard lock(m_mutex);
    m_handled = index + 1;
    m_changed.notify_all();
}

// Names each output as if it were written now, after every earlier file, and puts it there. With
// overwrite off a name taken by the time the output gets there is passed over like any other.
bool KRConvertThread::commit(KRConvertJob &job, const Output &output) const
{
    const auto replacing = m_settings->overwrite ? KROutputFiles::Replacing::Allowed
                                                 : KROutputFiles::Replacing::Never;
    bool placed = true;
    std::vector<KRConvertJob::Output> &files = job.outputs();
    for (std::size_t k = 0; k < files.size(); ++k) {
        auto delivery = KROutputFiles::Delivery::Failed;
        while (files[k].whole
               && (delivery = KROutputFiles::deliver(files[k].file, pathOf(job, output, int(k)),
                                                     replacing))
                   == KROutputFiles::Delivery::Taken) { }
        placed = delivery == KROutputFiles::Delivery::Delivered && placed;
        files[k].file.discard();
    }
    return placed;
}

// The path the output of index k gets, counted from 0, were it written now.
QString KRConvertThread::pathOf(const KRConvertJob &job, const Output &output, int k) const
{
    return job.perFrame()
        ? frameFilePath(output.base, output.ext, output.ownName, output.number, k + 1, *m_settings)
        : outputFilePath(output.base, output.ext, output.ownName, output.number, *m_settings);
}

// Files from firstUnplaced on are dropped, whatever their workers had written.
void KRConvertThread::closeRun(QThreadPool &pool, int firstUnplaced)
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    m_budget->close();
    pool.waitForDone();
    for (std::size_t index = firstUnplaced; index < m_jobs.size(); ++index)
        m_jobs[index]->discard();
    m_jobs.clear();
}

QString KRConvertThread::outputFilePath(const QString &base, const QString &ext, bool ownName,
                                        int number, const KRConvertSettings &settings)
{
    const QString path = pathInFolder(
        settings.outputDir, outputName(base, ownName, number, settings), ext, settings.overwrite);
    qDebug().noquote() << "File:" << path;
    return path;
}

QString KRConvertThread::frameFilePath(const QString &base, const QString &ext, bool ownName,
                                       int number, int frame, const KRConvertSettings &settings)
{
    const QString name = outputName(base, ownName, number, settings) + '_' + QString::number(frame);
    return pathInFolder(settings.outputDir, name, ext, settings.overwrite);
}

QString KRConvertThread::uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QFileInfo info(fileName);
    return firstFreePath(folder + '/' + fileName, [&](int counter) {
        return folder + '/' + info.completeBaseName() + '_' + QString::number(counter) + '.'
            + info.suffix();
    });
}

QString KRConvertThread::composeFrameName(const QString &base, const QString &prefix,
                                          const QString &suffix, const QString &ext, int number)
{
    return prefix + base + suffix + '_' + QString::number(number) + '.' + ext;
}
