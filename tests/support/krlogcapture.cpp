/*
 * Routes Qt log messages into one mutex-guarded list while a capture lives, and puts the displaced
 * handler back when it ends. The list is emptied before the handler goes in, so a capture sees
 * only the messages logged since it began. count() counts exact whole-message matches.
 */
#include "krlogcapture.h"

#include <QMutex>

namespace {

QMutex capturedMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&capturedMutex);
    captured << message;
}

} // namespace

const QString KRLogCapture::pixmapOutsideGuiThread
    = QStringLiteral("QPixmap: It is not safe to use pixmaps outside the GUI thread");

KRLogCapture::KRLogCapture()
{
    QMutexLocker locker(&capturedMutex);
    captured.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
}

KRLogCapture::~KRLogCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList KRLogCapture::messages() const
{
    QMutexLocker locker(&capturedMutex);
    return captured;
}

int KRLogCapture::count(const QString &message) const
{
    return messages().count(message);
}
