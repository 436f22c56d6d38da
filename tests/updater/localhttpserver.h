#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QVector>

class QTcpSocket;

struct HttpResponse
{
    int status = 200;
    QByteArray body;
    QVector<QPair<QByteArray, QByteArray>> headers;
    bool sendContentLength = true;
    // Bytes of the body sent before the connection is held open; -1 sends everything.
    int holdAfter = -1;
};

// A minimal HTTP/1.1 server on 127.0.0.1 (any free port): one response per path, one request
// per connection. Unknown paths answer 404.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    QUrl url(const QString &path) const;
    void setResponse(const QString &path, const HttpResponse &response);
    QStringList requestedPaths() const { return m_requestedPaths; }
    QByteArray lastHeader(const QByteArray &name) const;
    // Sends the rest of every held response and closes those connections.
    void releaseHeld();
    // Held responses whose client is still connected.
    int openHeldConnections() const;

signals:
    void responseHeld();

private:
    struct HeldResponse
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QByteArray &request);

    QTcpServer m_server;
    QHash<QString, HttpResponse> m_responses;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_requestedPaths;
    QList<QByteArray> m_requests;
    QList<HeldResponse> m_held;
};
