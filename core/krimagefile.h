#pragma once

#include "documentinfo.h"

#include <QMetaType>
#include <QRecursiveMutex>

#include <memory>

class QImageReader;

// One file of the editing page's list: the identified document plus what the viewer reports
// while it is shown. Records cross threads as "KRImageFile*"; workers never delete them.
class KRImageFile : public DocumentInfo
{
public:
    explicit KRImageFile(const QString &path);
    virtual ~KRImageFile();

    // Whether Qt can read the file; the reader is created on the first call and kept.
    bool canRead();

    // Written by the editing page from the viewer's report.
    int frameCount = 0;
    // Milliseconds per frame; the default animation duration of an export.
    int duration = 100;

private:
    QRecursiveMutex m_mutex; // guards m_reader and m_readable
    std::unique_ptr<QImageReader> m_reader;
    bool m_readable = false;
};

Q_DECLARE_METATYPE(KRImageFile *)
