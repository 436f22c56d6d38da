/*
 * Runs the convert engine on the kept image with the current settings and emits the result. Memory
 * running out is logged and emits a null image instead.
 */
#include "krpictomerandethread.h"

#include "krconvertengine.h"
#include "krconvertsettings.h"

#include <QDebug>

KRPictomerandeThread::KRPictomerandeThread(KRImageFile *imageFile, const QImage &image)
    : m_image(image)
{
    Q_UNUSED(imageFile)
}

void KRPictomerandeThread::run()
{
    if (m_image.isNull())
        return;
    QImage converted;
    try {
        converted = KRConvertEngine(KRConvertSettings::instance()).convert(m_image);
    } catch (const std::bad_alloc &) {
        qWarning() << "Out of memory: the preview of" << m_image.size();
    }
    emit convertFinished(converted);
}
