/*
 * Decides at start-up whether this process is the primary instance, using a shared memory block
 * and a local server that share one name built from the application's identity. The block is
 * opened with its lock held, and settleInstance reads it under that lock. It then makes the
 * process primary or secondary, or announces it and exits, and it unlocks on each path that keeps
 * running. A failure to create or attach the block, or to lock it, ends the process with exit code
 * 1.
 */
#include "singleapplication.h"

#include "instanceblock.h"
#include "singleapplicationprivate.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QSharedMemory>

#include <cstdlib>

namespace {
// How long a block may stay inconsistent before its writer is taken for dead.
const int inconsistentBlockLimit = 5000;
} // namespace

SingleApplication::SingleApplication(int &argc, char *argv[], bool allowSecondary, int options,
                                     int timeout, const QString &extraKey)
    : QApplication(argc, argv)
    , d(std::make_unique<SingleApplicationPrivate>(this))
{
    // Options and extra key must be set before makeBlockName, which hashes both into the name. The
    // random pause spreads out instances started at the same moment.
    d->options = options;
    d->addExtraKey(extraKey);
    d->makeBlockName();
    SingleApplicationPrivate::randomPause();
    openBlock();
    settleInstance(allowSecondary, timeout);
}

SingleApplication::~SingleApplication() = default;

void SingleApplication::openBlock()
{
    d->memory = std::make_unique<QSharedMemory>(d->blockName);
    // Creation succeeds only for the first process. Its fresh block is locked and reset so that
    // the checksum is valid before anyone reads it.
    if (d->memory->create(sizeof(InstanceBlock))) {
        lockBlock("SingleApplication: Unable to lock memory block after create.");
        d->resetBlock();
        return;
    }
    if (d->memory->error() != QSharedMemory::AlreadyExists) {
        qCritical("SingleApplication: Unable to create block.");
        abortOnBlockError();
    }
    if (!d->memory->attach()) {
        qCritical("SingleApplication: Unable to attach to shared memory block.");
        abortOnBlockError();
    }
    // Both paths leave the block locked, which settleInstance expects on entry.
    lockBlock("SingleApplication: Unable to lock memory block after attach.");
}

void SingleApplication::lockBlock(const char *failure)
{
    // Never returns without the lock: a failure ends the process.
    if (d->memory->lock())
        return;
    qCritical("%s", failure);
    abortOnBlockError();
}

void SingleApplication::unlockBlock(const char *failure)
{
    if (d->memory->unlock())
        return;
    qDebug("%s", failure);
    qDebug("%s", qUtf8Printable(d->memory->errorString()));
}

void SingleApplication::settleInstance(bool allowSecondary, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    forever {
        if (d->blockIsValid()) {
            if (d->block()->primary && !d->primaryProcessAlive()) {
                qWarning("SingleApplication: The primary instance (process %lld) is gone. "
                         "Taking over its block.",
                         d->block()->primaryProcessId);
                // A primary whose process is gone still marks the block as taken; the reset clears
                // that mark, so the next check makes this process primary.
                d->resetBlock();
            }
            if (!d->block()->primary) {
                d->becomePrimary();
                unlockBlock("SingleApplication: Unable to unlock memory after primary start.");
                return;
            }
            if (!allowSecondary)
                endAsNewInstance(timeout);
            d->becomeSecondary();
            if (d->options & SecondaryNotification)
                d->connectPrimary(timeout, SingleApplicationPrivate::SecondaryInstance);
            unlockBlock("SingleApplication: Unable to unlock memory after secondary start.");
            return;
        }
        if (clock.elapsed() > inconsistentBlockLimit) {
            qWarning("SingleApplication: Shared memory block has been in an inconsistent state "
                     "from more than 5s. Assuming primary instance failure.");
            // An invalid checksum is waited out with the lock released so its writer can finish.
            // After 5000 ms since settleInstance began, the block is reset and the next pass finds
            // it valid.
            d->resetBlock();
        }
        unlockBlock("SingleApplication: Unable to unlock memory for random wait.");
        SingleApplicationPrivate::randomPause();
        lockBlock("SingleApplication: Unable to lock memory after random wait.");
    }
}

void SingleApplication::endAsNewInstance(int timeout)
{
    unlockBlock("SingleApplication: Unable to unlock memory at end of execution.");
    // Whether the primary heard us or not, this instance ends here.
    d->connectPrimary(timeout, SingleApplicationPrivate::NewInstance);
    // std::exit skips the destructors of this object while it is still under construction. The
    // private part is therefore destroyed by hand, which closes the socket and detaches from the
    // block.
    d.reset();
    std::exit(EXIT_SUCCESS);
}

void SingleApplication::abortOnBlockError()
{
    qCritical("SingleApplication: %d %s", int(d->memory->error()),
              qUtf8Printable(d->memory->errorString()));
    d.reset();
    std::exit(EXIT_FAILURE);
}

bool SingleApplication::runsAsPrimary() const
{
    // The server exists only after becomePrimary, so this and runsAsSecondary always give opposite
    // answers.
    return d->server != nullptr;
}

bool SingleApplication::runsAsSecondary() const
{
    return d->server == nullptr;
}

quint32 SingleApplication::instanceNumber() const
{
    return d->instanceNumber;
}

qint64 SingleApplication::primaryProcessId() const
{
    // Other processes write the block, so even a single field is read under its lock.
    d->memory->lock();
    const qint64 pid = d->block()->primaryProcessId;
    d->memory->unlock();
    return pid;
}

QString SingleApplication::primaryUserName() const
{
    d->memory->lock();
    // qstrnlen keeps the read inside the array even if no terminator is stored.
    const char *stored = d->block()->primaryUserName;
    const QString name
        = QString::fromUtf8(stored, int(qstrnlen(stored, sizeof(InstanceBlock::primaryUserName))));
    d->memory->unlock();
    return name;
}

QString SingleApplication::currentUserName() const
{
    return SingleApplicationPrivate::systemUserName();
}

QStringList SingleApplication::extraKeys() const
{
    return d->extraKeys;
}

bool SingleApplication::sendToPrimary(const QByteArray &message, int timeout)
{
    if (runsAsPrimary())
        return false;
    // Once connected the socket stays open, so only the first call sends an init message of kind
    // Reconnect; later calls go straight to the message frame.
    if (!d->connectPrimary(timeout, SingleApplicationPrivate::Reconnect))
        return false;
    return d->sendFramed(timeout, message);
}
