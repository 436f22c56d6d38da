#pragma once

#include "krsavingheler.h"

#include <QString>

// Writes one still image in the format its file suffix names (JPEG, PNG, BMP, WebP).
class KRImageSavingHelper : public KRSavingHeler
{
public:
    explicit KRImageSavingHelper(const QString &author = QString(), int quality = 90);

    // True if the file was written; a failed write leaves no file behind.
    bool save(const QImage &image, const QString &path) const;

private:
    QString m_author;
    int m_quality;
};
