#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkReply>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;

namespace Ui {
class Downloader;
}

// A small window that fetches one update package with progress, checks its digest, stores it
// under its own name and offers to start it. A mandatory update quits the application when the
// user declines, cancels or the transfer fails.
class Downloader : public QWidget
{
    Q_OBJECT

public:
    explicit Downloader(QWidget *parent = nullptr);
    ~Downloader() override;

    void setDownloadDir(const QString &downloadDir);
    QString getDownloadDir() const;
    bool getUseCustomInstallProcedures() const;

    // The texts of the progress labels: an amount of bytes, and an estimate in seconds.
    static QString sizeText(qint64 bytes);
    static QString timeText(float seconds);

signals:
    void downloadFinished(const QString &url, const QString &filepath);

public slots:
    void setUrlId(const QString &url);
    void startDownload(const QUrl &url);
    void setFileName(const QString &file);
    void setUserAgentString(const QString &agent);
    void setUseCustomInstallProcedures(bool custom);
    void setMandatoryUpdate(bool mandatory_update);
    // Hex SHA-256 the package must have; a package without a matching digest is never started.
    void setPackageSha256(const QString &sha256);

private slots:
    void finished();
    bool openDownload();
    void installUpdate();
    void cancelDownload();
    void updateProgress(qint64 received, qint64 total);
    void onError(QNetworkReply::NetworkError error);
    void clearUp();
    void followRedirect(const QUrl &location);

private:
    void beginTransfer(const QUrl &url);
    void resetLabels();
    QSize textsSize();
    void growToTexts();
    void showUnknownSize();
    void calculateSizes(qint64 received, qint64 total);
    void calculateTimeRemaining(qint64 received, qint64 total);
    void writeFile();
    bool isRedirect() const;
    void completeTransfer();
    bool storePackage();
    void failTransfer();
    void offerOpen();
    void showError(const QString &text);
    void quitIfMandatory();
    QString packagePath() const;
    QString partialPath() const;

    QString m_urlId;
    qint64 m_startTime = 0;
    QDir m_downloadDir;
    QString m_fileName;
    std::unique_ptr<Ui::Downloader> m_ui;
    QNetworkReply *m_reply = nullptr;
    QString m_userAgent;
    bool m_useCustomInstallProcedures = false;
    bool m_mandatoryUpdate = false;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QString m_packageSha256;
    QCryptographicHash m_hash { QCryptographicHash::Sha256 };
    int m_redirects = 0;
};
