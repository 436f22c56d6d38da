#include "krtestmain.h"

#include "krimageutils.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <elf.h>
#include <link.h>
#include <unistd.h>

namespace {

// The dynamic loader named by this program, the same for every executable of the build.
QString dynamicLoader()
{
    QString loader;
    // The program itself comes first.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            for (int index = 0; index < info->dlpi_phnum; ++index) {
                const auto &header = info->dlpi_phdr[index];
                if (header.p_type == PT_INTERP)
                    *static_cast<QString *>(found) = QFile::decodeName(
                        reinterpret_cast<const char *>(info->dlpi_addr + header.p_vaddr));
            }
            return 1;
        },
        &loader);
    return loader;
}

// The files that the loader binds malloc to when it loads the executable. The loader only lists
// what it loads and resolves every symbol: the executable does not run.
QStringList mallocProviders(const QString &executable)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_DEBUG_OUTPUT");
    environment.remove("LD_PRELOAD");
    environment.insert("LD_TRACE_LOADED_OBJECTS", "1");
    environment.insert("LD_WARN", "1");
    environment.insert("LD_BIND_NOW", "1");
    environment.insert("LD_DEBUG", "bindings");
    QProcess loader;
    loader.setProcessEnvironment(environment);
    loader.start(dynamicLoader(), { executable });
    if (!loader.waitForFinished(-1) || loader.exitCode() != 0)
        return {};
    static const QRegularExpression binding(
        "binding file .+ to (\\S+) \\[\\d+\\]: normal symbol `malloc'");
    QStringList providers;
    auto matches = binding.globalMatch(QString::fromLocal8Bit(loader.readAllStandardError()));
    while (matches.hasNext())
        providers << QFileInfo(matches.next().captured(1)).fileName();
    providers.removeDuplicates();
    return providers;
}

// What this process holds in memory, in bytes.
qint64 residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Blocks the size of a resized photograph, every page of them written, then freed, all on a
// thread of their own: jemalloc keeps what they held in that thread's arena.
void allocateTouchAndFreeOnAWorker(qint64 bytes)
{
    std::unique_ptr<QThread> worker(QThread::create([bytes] {
        const int blockSize = 4 << 20;
        QVector<QByteArray> blocks;
        for (qint64 allocated = 0; allocated < bytes; allocated += blockSize)
            blocks << QByteArray(blockSize, '\1');
    }));
    worker->start();
    worker->wait();
}

#ifdef KR_LINKS_JEMALLOC
const bool linksJemalloc = true;
#else
const bool linksJemalloc = false;
#endif

} // namespace

class TestAllocator : public QObject
{
    Q_OBJECT

private slots:
    void everyExecutableRunsOnTheBuildsAllocator_data();
    void everyExecutableRunsOnTheBuildsAllocator();
    void releaseGivesBackWhatAWorkerFreed();
};

// Every executable target of the build, as the build listed them.
void TestAllocator::everyExecutableRunsOnTheBuildsAllocator_data()
{
    QTest::addColumn<QString>("executable");
    QFile list(KR_EXECUTABLE_LIST);
    QVERIFY2(list.open(QIODevice::ReadOnly), KR_EXECUTABLE_LIST);
    const QStringList executables
        = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(executables.size() > 1);
    for (const QString &executable : executables)
        QTest::newRow(qPrintable(QFileInfo(executable).fileName())) << executable;
}

// jemalloc replaces malloc for the whole process, also where only a library allocates. The
// sanitizer builds keep the allocator their runtime replaces.
void TestAllocator::everyExecutableRunsOnTheBuildsAllocator()
{
    QFETCH(QString, executable);
    QVERIFY2(QFileInfo(executable).isExecutable(), qPrintable(executable));
    const QStringList providers = mallocProviders(executable);
    QVERIFY2(!providers.isEmpty(), "the loader could not load it, or bound no malloc");
    static const QRegularExpression jemalloc("^libjemalloc\\.so");
    for (const QString &provider : providers)
        QVERIFY2(jemalloc.match(provider).hasMatch() == linksJemalloc,
                 qPrintable("malloc comes from " + provider));
}

// jemalloc keeps what a thread freed for three seconds; the release must not wait for that.
void TestAllocator::releaseGivesBackWhatAWorkerFreed()
{
    if (!linksJemalloc)
        QSKIP("the sanitizer builds keep the allocator their runtime replaces");
    const qint64 megabyte = 1 << 20;
    const qint64 before = residentBytes();
    allocateTouchAndFreeOnAWorker(256 * megabyte);
    KRImageUtils::releaseFreedMemory();
    const qint64 kept = residentBytes() - before;
    QVERIFY2(kept < 64 * megabyte, qPrintable(QString("%1 MB kept").arg(kept / megabyte)));
}

KR_TEST_MAIN(TestAllocator)
#include "tst_allocator.moc"
