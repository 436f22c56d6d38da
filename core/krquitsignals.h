#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal received, on the thread that owns the
// object, so that a program can end the way its own Quit does. The handler only writes the
// signal's number into a socket pair, open for the process's life, whose other end a notifier
// watches. A signal that was ignored when the object came (nohup, a background job) stays
// ignored. One object at a time; the handlers found are put back when it goes. Does nothing
// where there are no POSIX signals.
class KRQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit KRQuitSignals(QObject *parent = nullptr);
    ~KRQuitSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignals();

    // Null unless this object watches the signals.
    QSocketNotifier *m_notifier = nullptr;
};
