#pragma once

#include <QImageIOHandler>

#include <memory>

// Reads HEIF/HEIC files through libheif (every top-level image, the primary one first) and
// writes a QImage as HEIC through libheif's HEVC encoder. One handler serves one reader or
// writer on one thread.
class QHeifHandler : public QImageIOHandler
{
public:
    QHeifHandler();
    ~QHeifHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    bool write(const QImage &image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;
    // Steps to the next top-level image; no wrap after the last one.
    bool jumpToNextImage() override;
    bool jumpToImage(int imageNumber) override;
    int loopCount() const override;
    int imageCount() const override;
    int nextImageDelay() const override;
    int currentImageNumber() const override;

    // The format name of the device's HEIF brand ("heic", "heics", "heif", "heifs"), or empty
    // when it is not HEIF. Reads nothing off the device.
    static QByteArray checkBrand(QIODevice *device);

private:
    struct Context;

    void loadContext() const;
    QImage decodeCurrent() const;

    // Loaded on demand by const queries such as imageCount() and option().
    mutable std::unique_ptr<Context> m_context;
    int m_quality = 50;
};
