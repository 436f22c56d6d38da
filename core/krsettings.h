#pragma once

#include <QString>

#include <memory>

class QSettings;

// The choices remembered between runs, in "KRSettings.ini" in the application-data folder.
// Values are stored as text; every setter writes the file at once. GUI thread only.
class KRSettings
{
public:
    static KRSettings *instance();

    QString lastOpenDir() const;
    void setLastOpenDir(const QString &dir);
    QString lastSaveDir() const;
    void setLastSaveDir(const QString &dir);
    int showGuide() const;
    void setShowGuide(int show);

    int quality() const;
    void setQuality(int quality);
    int webpQuality() const;
    void setWebpQuality(int quality);
    int overwrite() const;
    void setOverwrite(int overwrite);
    int combineAsGif() const;
    void setCombineAsGif(int combine);
    QString lastBatchDir() const;
    void setLastBatchDir(const QString &dir);

    // The folder offered when no remembered folder exists any more.
    static QString fallbackFolder();

private:
    KRSettings();
    ~KRSettings();
    void open();

    int number(const QString &key, const QString &defaultText) const;
    void setNumber(const QString &key, int value);
    QString folder(const QString &key) const;
    void setText(const QString &key, const QString &text);

    std::unique_ptr<QSettings> m_settings;
};
