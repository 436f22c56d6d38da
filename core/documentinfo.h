#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QMimeType>
#include <QString>

// One input file and what its content says it is: identified once, in the constructor, on the
// thread that creates the record.
class DocumentInfo
{
public:
    // The kind of a file.
    enum ImageType {
        Unknown = 0, // not identified: the path is not an existing file
        Still = 1,
        Animated = 2, // may have one frame: every GIF is animated
    };

    explicit DocumentInfo(const QString &path);

    QString absolutePath() const;
    QString absoluteFilePath() const;
    QString fileName() const;
    QString baseName() const;
    qint64 size() const;
    QDateTime lastModified() const;
    void refresh();

    int type() const;
    void setType(int type);
    // "jpg", "png", "apng", "gif", "webp", "bmp", or the lower-case suffix.
    QString format() const;
    QMimeType mimeType() const;
    // QImageIOHandler::Transformations flags from the file's EXIF orientation.
    int transformation() const;

    // True when the WebP container's VP8X chunk carries the animation flag.
    static bool isAnimatedWebp(const QString &path);

private:
    void detect();
    void detectPng();
    void readTransformation();
    static bool hasAnimationControl(const QString &path);

    QFileInfo m_fileInfo;
    int m_type = Unknown;
    int m_transformation = 0;
    QString m_format;
    QMimeType m_mime;
};
