#include "krpictomerandethread.h"

#include "krconvertengine.h"
#include "krconvertsettings.h"

KRPictomerandeThread::KRPictomerandeThread(KRImageFile *imageFile, const QImage &image)
    : m_image(image)
{
    Q_UNUSED(imageFile)
}

void KRPictomerandeThread::run()
{
    if (m_image.isNull())
        return;
    emit convertFinished(KRConvertEngine(KRConvertSettings::instance()).convert(m_image));
}
