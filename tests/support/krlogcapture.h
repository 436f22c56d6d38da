#pragma once

#include <QStringList>

// Collects the Qt log messages of every thread while it lives, instead of printing them.
// One capture at a time.
class KRLogCapture
{
public:
    KRLogCapture();
    ~KRLogCapture();
    KRLogCapture(const KRLogCapture &) = delete;
    KRLogCapture &operator=(const KRLogCapture &) = delete;

    QStringList messages() const;
    int count(const QString &message) const;

    // What Qt logs when a pixmap is made off the GUI thread on a platform that does not allow it.
    static const QString pixmapOutsideGuiThread;
};
