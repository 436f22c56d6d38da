#pragma once

#include <QRunnable>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class QImage;
class KRConvertEngine;
class KRFrameReader;
class KROutputFiles;
struct KRConvertSettings;

// Runs one batch conversion: reads every file of the list (every frame of a multi-image file),
// runs it through the engine, names the output from the rename settings and writes it with the
// saving helper of the output format. Runs as a thread or as a pool job. The settings are read
// live, without a lock: the GUI waits in a modal dialog while a batch runs.
class KRConvertThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    // Takes ownership of the engine.
    KRConvertThread(const QStringList &files, KRConvertSettings *settings, KRConvertEngine *engine);
    ~KRConvertThread() override;

    void run() override;

    static QString outputFilePath(const QString &base, const QString &ext, bool ownName, int number,
                                  const KRConvertSettings &settings);
    static QString frameFilePath(const QString &base, const QString &ext, bool ownName, int number,
                                 int frame, const KRConvertSettings &settings);
    static QString uniqueFilePath(const QString &folder, const QString &fileName);
    static QString composeFrameName(const QString &base, const QString &prefix,
                                    const QString &suffix, const QString &ext, int number);

signals:
    void convertStart(int count);
    void converting(int index, QString file);
    void convertEnd(QStringList files);
    // Once, just before convertEnd, when files could not be read or written (a GIF under
    // 16 x 16 pixels included), so that the page can warn once after the run.
    void convertFailed(QStringList files);

public slots:
    void stop();

private:
    enum class Outcome { Written, Unreadable, Unwritten, Stopped };
    struct Output;

    Outcome convertFile(const QString &path, const Output &output);
    Outcome readAndWrite(const QString &path, const Output &output, KROutputFiles &files);
    bool writeStill(const QImage &image, const Output &output, KROutputFiles &files);
    bool writeFrames(KRFrameReader &reader, const QImage &first, int count, const Output &output,
                     KROutputFiles &files);
    bool writeAnimation(KRFrameReader &reader, const QImage &first, int count, const Output &output,
                        KROutputFiles &files);

    QStringList m_files;
    KRConvertSettings *m_settings;
    std::unique_ptr<KRConvertEngine> m_engine;
    std::atomic_bool m_stop { false };
};
