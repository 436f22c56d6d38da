#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the place of the desktop's browser for the given schemes while it lives.
class BrowserSpy : public QObject
{
    Q_OBJECT

public:
    explicit BrowserSpy(const QStringList &schemes = { "http", "https", "file", "ftp" });
    ~BrowserSpy() override;

    QList<QUrl> openedUrls;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
