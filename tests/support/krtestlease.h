#pragma once

#include <QString>

#include <sys/types.h>

namespace krtest {

// Other processes holding a file: a lease, as a file server holds one for a client that caches it,
// or a lock.

// Another process holding a read lease on a file, as a file server holds one for a client that
// caches it: whatever opens the file for writing waits until the holder gives the lease back,
// which it does as soon as the kernel asks, having first moved the file to movedTo when that is
// given. Root, or the file's owner, only.
class ReadLease
{
public:
    explicit ReadLease(const QString &path, const QString &movedTo = QString());
    // Ends the holder if it still runs.
    ~ReadLease();
    ReadLease(const ReadLease &) = delete;
    ReadLease &operator=(const ReadLease &) = delete;

    // Empty once the lease is held, else why it is not.
    QString error() const { return m_error; }
    // Whether the holder was asked for the lease and gave it back, as far as anything that waited
    // for it can tell: without waiting.
    bool givenBack() const;

private:
    pid_t m_holder = -1;
    int m_answers = -1;
    QString m_error;
};

// Another process holding a shared lock on a file (flock), as a program that reads it does, until
// the object goes.
class HeldLock
{
public:
    explicit HeldLock(const QString &path);
    ~HeldLock();
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    // Empty once the lock is held, else why it is not.
    QString error() const { return m_error; }

private:
    pid_t m_holder = -1;
    int m_answers = -1;
    QString m_error;
};

} // namespace krtest
