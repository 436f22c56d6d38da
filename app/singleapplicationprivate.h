/*
 * Declares the private half of SingleApplication: the block helpers, the client side that connects
 * and sends frames, and the primary's per-peer state machine driven by the Stage values.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QSharedMemory;
class SingleApplication;
struct InstanceBlock;

// What the key of the shared block and the local server is made of.
struct InstanceIdentity
{
    QString applicationName;
    QString organizationName;
    QString organizationDomain;
    QStringList extraKeys;
    QString applicationVersion;
    QString applicationFilePath;
    QString userName;
};

// One accepted peer socket of the primary.
struct PeerConnection
{
    // Length announced by the last header read; the body counts as complete once this many bytes
    // are buffered.
    qint64 frameLength = 0;
    // Set from the init message; 0 until then.
    quint32 instanceId = 0;
    // Holds a Stage value; the default 0 is InitHeader.
    quint8 stage = 0;
};

class SingleApplicationPrivate : public QObject
{
    Q_OBJECT

public:
    // Sent in the init message. NewInstance always triggers instanceStarted in the primary;
    // SecondaryInstance does so only with SecondaryNotification.
    enum ConnectionKind : qint8 { NewInstance = 1, SecondaryInstance = 2, Reconnect = 3 };
    // Stages advance InitHeader, InitBody, MessageHeader, MessageBody, then return to
    // MessageHeader after each message.
    enum Stage : quint8 { InitHeader = 0, InitBody = 1, MessageHeader = 2, MessageBody = 3 };

    // Longest frame the primary takes; a longer or negative announced length ends the connection.
    static constexpr qint64 maxFrameLength = 1024 * 1024;

    explicit SingleApplicationPrivate(SingleApplication *application);
    ~SingleApplicationPrivate() override;

    static QString blockNameFor(const InstanceIdentity &identity, int options);
    static QString systemUserName();
    static void randomPause();

    void addExtraKey(const QString &key);
    void makeBlockName();

    // The shared block; every use lies between lock and unlock of memory.
    InstanceBlock *block() const;
    quint16 computeBlockChecksum() const;
    bool blockIsValid() const;
    void resetBlock();
    bool primaryProcessAlive() const;
    void becomePrimary();
    void becomeSecondary();

    bool connectPrimary(int msecs, ConnectionKind kind);
    bool sendFramed(int msecs, const QByteArray &message);
    bool sendFrame(int msecs, const QByteArray &bytes);

    SingleApplication *q;
    std::unique_ptr<QSharedMemory> memory;
    std::unique_ptr<QLocalSocket> socket;
    // Non-null only in the primary, which is how the two roles are told apart.
    std::unique_ptr<QLocalServer> server;
    // 0 in the primary; otherwise the secondary count at the time this instance joined.
    quint32 instanceNumber = 0;
    QString blockName;
    int options = 0;
    // Keyed by socket; an entry is removed when its socket is destroyed.
    QMap<QLocalSocket *, PeerConnection> connections;
    QStringList extraKeys;

public slots:
    void slotConnectionEstablished();
    void slotDataAvailable(QLocalSocket *peer, uint instanceId);
    void slotClientConnectionClosed(QLocalSocket *peer, uint instanceId);

private:
    QByteArray initMessage(ConnectionKind kind) const;
    void dispatch(QLocalSocket *peer);
    bool frameComplete(QLocalSocket *peer) const;
    void readFrameHeader(QLocalSocket *peer, Stage next);
    void readInitBody(QLocalSocket *peer);
    void deliverMessage(QLocalSocket *peer, uint instanceId, const QByteArray &message);
    bool acceptInitMessage(const QByteArray &body, QLocalSocket *peer);
    void sealBlock();
    void releaseBlock();
};
