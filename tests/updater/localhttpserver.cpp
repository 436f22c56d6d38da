/*
 * Serves canned responses on loopback. acceptConnections wires up each new socket, readRequest
 * gathers its bytes in m_pending until the blank line that ends the head, and respond records the
 * request and its path and looks up the response by path. respond either sends everything and
 * closes, or sends the head, later the first part, and keeps the rest in m_held until releaseHeld.
 * Sockets delete themselves on disconnect, and their destroyed signal drops any unfinished
 * request.
 */
#include "localhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {
const int firstPartDelayMs = 250;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

QByteArray responseHead(const HttpResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    // Without Content-Length the client can only find the body's end when the connection closes,
    // which the Connection: close header announces.
    if (response.sendContentLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}
} // namespace

LocalHttpServer::LocalHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::acceptConnections);
    // Port 0 lets the system choose a free port; url() reads it back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    // The sockets are children of m_server, which outlives the members declared after it; they
    // go first, while the bookkeeping their destroyed signal updates still exists.
    qDeleteAll(m_server.findChildren<QTcpSocket *>());
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::setResponse(const QString &path, const HttpResponse &response)
{
    m_responses.insert(path, response);
}

QByteArray LocalHttpServer::lastHeader(const QByteArray &name) const
{
    if (m_requests.isEmpty())
        return {};
    const QList<QByteArray> lines = m_requests.last().split('\n');
    for (const QByteArray &line : lines) {
        // Header names are matched case-insensitively; trimming drops the carriage return each
        // line keeps after splitting on newlines, and colon > 0 skips lines without a name.
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void LocalHttpServer::releaseHeld()
{
    for (const HeldResponse &held : qAsConst(m_held)) {
        // A held socket is deleted after its client disconnects, which leaves the QPointer null.
        if (!held.socket)
            continue;
        held.socket->write(held.rest);
        held.socket->disconnectFromHost();
    }
    m_held.clear();
}

int LocalHttpServer::openHeldConnections() const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [](const HeldResponse &held) {
        return held.socket && held.socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void LocalHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    }
}

void LocalHttpServer::readRequest(QTcpSocket *socket)
{
    QByteArray &request = m_pending[socket];
    request += socket->readAll();
    if (request.contains("\r\n\r\n"))
        respond(socket, m_pending.take(socket));
}

void LocalHttpServer::respond(QTcpSocket *socket, const QByteArray &request)
{
    m_requests << request;
    // The path is the second space-separated field of the request line: "GET /dl/pkg.bin HTTP/1.1"
    // gives "/dl/pkg.bin".
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    m_requestedPaths << path;

    // Paths without a set response fall back to this 404.
    HttpResponse response { 404, "not found", {}, true, -1 };
    response = m_responses.value(path, response);
    const QByteArray head = responseHead(response);
    if (response.holdAfter < 0) {
        socket->write(head + response.body);
        socket->disconnectFromHost();
        return;
    }
    // Qt reports download progress at most every 100 ms after the headers: the first part of
    // the body comes later, so that the client reports it before the connection is held.
    socket->write(head);
    const QByteArray firstPart = response.body.left(response.holdAfter);
    // The socket is the timer's context, so the delayed part is dropped if the socket is gone
    // first.
    QTimer::singleShot(firstPartDelayMs, Qt::PreciseTimer, socket, [this, socket, firstPart] {
        socket->write(firstPart);
        emit responseHeld();
    });
    m_held.append({ socket, response.body.mid(response.holdAfter) });
}
