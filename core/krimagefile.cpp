/*
 * Checks once, under a mutex, whether Qt can read the file, keeping both the reader and the
 * answer.
 */
#include "krimagefile.h"

#include <QImageReader>

KRImageFile::KRImageFile(const QString &path)
    : DocumentInfo(path)
{ }

KRImageFile::~KRImageFile() = default;

bool KRImageFile::canRead()
{
    QMutexLocker locker(&m_mutex);
    if (!m_reader) {
        m_reader = std::make_unique<QImageReader>(absoluteFilePath());
        m_readable = m_reader->canRead();
    }
    return m_readable;
}
