#pragma once

#include <QImageIOHandler>

#include <memory>

class RawHandlerState;

// Reads camera RAW files through LibRaw from a copy in memory: the embedded preview when it is
// larger than the size asked for, the fully processed raw data otherwise. Reads only; one
// handler serves one reader on one thread.
class RawIOHandler : public QImageIOHandler
{
public:
    RawIOHandler();
    ~RawIOHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // Whether LibRaw opens the device's contents.
    static bool probe(QIODevice *device);

private:
    std::unique_ptr<RawHandlerState> d;
};
