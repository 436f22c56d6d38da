/*
 * Keeps the remembered choices in one INI file under the application-data folder, reached through
 * a single store made on first use. Numbers are written as text through setText, which syncs the
 * file after every value, and numeric getters parse the text back, using a default text when the
 * key is absent. Folder getters check that the remembered folder still exists, and otherwise offer
 * the Pictures folder, the home folder or the current one.
 */
#include "krsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString lastOpenDirKey = QStringLiteral("/app/lastOpenDir");
const QString lastSaveDirKey = QStringLiteral("/app/lastSaveDir");
const QString showGuideKey = QStringLiteral("/app/showGuide");
const QString qualityKey = QStringLiteral("/batch/quality");
const QString webpQualityKey = QStringLiteral("/batch/webpquality");
const QString overwriteKey = QStringLiteral("/batch/overwrite");
const QString combineAsGifKey = QStringLiteral("/batch/combineAsGif");
const QString lastBatchDirKey = QStringLiteral("/batch/lastBatchDir");
} // namespace

KRSettings *KRSettings::instance()
{
    // Created on first use and deliberately never freed: the store outlives every caller.
    static KRSettings *store = new KRSettings;
    return store;
}

KRSettings::KRSettings()
{
    open();
}

KRSettings::~KRSettings() = default;

void KRSettings::open()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A fresh account may lack the parents of the folder as well.
    QDir().mkpath(folder);
    m_settings = std::make_unique<QSettings>(folder + "/" + "KRSettings.ini", QSettings::IniFormat);
    // Atomic sync writes the file whole or not at all, so an interrupted sync leaves the previous
    // settings readable.
    m_settings->setAtomicSyncRequired(true);
}

QString KRSettings::fallbackFolder()
{
    const QStringList pictures
        = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return QDir::currentPath();
    // Only the last of the standard Pictures locations is tried, and only if it exists; otherwise
    // the home folder is used.
    if (QFileInfo(pictures.last()).isDir())
        return pictures.last();
    return QDir::homePath();
}

int KRSettings::number(const QString &key, const QString &defaultText) const
{
    // Text that is not a number, such as "abc", reads as 0 rather than as the default; the default
    // applies only when the key is absent.
    return m_settings->value(key, defaultText).toString().toInt();
}

void KRSettings::setNumber(const QString &key, int value)
{
    setText(key, QString::number(value));
}

QString KRSettings::folder(const QString &key) const
{
    const QString stored = m_settings->value(key).toString();
    // A folder removed since it was stored falls back rather than being offered.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return fallbackFolder();
}

void KRSettings::setText(const QString &key, const QString &text)
{
    m_settings->setValue(key, text);
    m_settings->sync();
}

QString KRSettings::lastOpenDir() const
{
    return folder(lastOpenDirKey);
}

void KRSettings::setLastOpenDir(const QString &dir)
{
    setText(lastOpenDirKey, dir);
}

QString KRSettings::lastSaveDir() const
{
    // Unlike the other folders, the save folder is returned as stored: empty when never set, and
    // not checked for existence.
    return m_settings->value(lastSaveDirKey).toString();
}

void KRSettings::setLastSaveDir(const QString &dir)
{
    setText(lastSaveDirKey, dir);
}

int KRSettings::showGuide() const
{
    return number(showGuideKey, "1");
}

void KRSettings::setShowGuide(int show)
{
    setNumber(showGuideKey, show);
}

int KRSettings::quality() const
{
    return number(qualityKey, "90");
}

void KRSettings::setQuality(int quality)
{
    setNumber(qualityKey, quality);
}

int KRSettings::webpQuality() const
{
    return number(webpQualityKey, "90");
}

void KRSettings::setWebpQuality(int quality)
{
    setNumber(webpQualityKey, quality);
}

int KRSettings::overwrite() const
{
    return number(overwriteKey, "1");
}

void KRSettings::setOverwrite(int overwrite)
{
    setNumber(overwriteKey, overwrite);
}

int KRSettings::combineAsGif() const
{
    return number(combineAsGifKey, "1");
}

void KRSettings::setCombineAsGif(int combine)
{
    setNumber(combineAsGifKey, combine);
}

QString KRSettings::lastBatchDir() const
{
    return folder(lastBatchDirKey);
}

void KRSettings::setLastBatchDir(const QString &dir)
{
    setText(lastBatchDirKey, dir);
}
