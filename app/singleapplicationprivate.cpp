/*
 * Implements the shared block and the messaging channel behind SingleApplication. The block
 * carries a CRC-16 over its bytes before the checksum field, so every writer reseals it and
 * readers treat a mismatch as a write in progress. The primary listens on a local server named
 * after the block. Later instances connect, send an init frame naming the block, then message
 * frames. Each frame is an 8-byte big-endian length followed by the body, and the sender waits for
 * the primary's one-byte answer before writing on.
 */
#include "singleapplicationprivate.h"

#include "instanceblock.h"
#include "singleapplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSharedMemory>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

const int frameHeaderSize = 8;
const char frameAnswer = '\n';
// The checksum covers every byte before the checksum field, so it never includes itself.
const int checksummedBlockSize = offsetof(InstanceBlock, checksum);

// Every framed value travels as QDataStream's Qt 5.6 format: big-endian, fixed widths.
void setStreamFormat(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_5_6);
}

quint16 crc16(const char *bytes, int size)
{
    return qChecksum(bytes, uint(size), Qt::ChecksumIso3309);
}

int remaining(int msecs, const QElapsedTimer &clock)
{
    // Time left of a budget, never negative: with 1000 ms and 1200 ms elapsed, the next wait gets
    // 0.
    return int(std::max<qint64>(0, msecs - clock.elapsed()));
}

void answerFrame(QLocalSocket *peer)
{
    peer->write(&frameAnswer, 1);
}

} // namespace

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication *application)
    : q(application)
{ }

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    if (socket) {
        socket->close();
        socket.reset();
    }
    if (memory)
        releaseBlock();
}

void SingleApplicationPrivate::releaseBlock()
{
    // The primary clears its fields and reseals under the lock, so a starting instance never reads
    // a half-cleared block; secondaryCount is left as it is.
    memory->lock();
    if (server) {
        // The peers die with the server; what they still hold is not delivered any more.
        for (QLocalSocket *peer : connections.keys())
            disconnect(peer, nullptr, this, nullptr);
        server->close();
        server.reset();
        InstanceBlock *instances = block();
        instances->primary = false;
        instances->primaryProcessId = -1;
        instances->primaryUserName[0] = '\0';
        sealBlock();
    }
    memory->unlock();
    memory.reset();
}

QString SingleApplicationPrivate::blockNameFor(const InstanceIdentity &identity, int options)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A fixed 17-byte prefix comes first, then each identity part as UTF-8; parts left out by the
    // options add nothing.
    hash.addData("SingleApplication", 17);
    hash.addData(identity.applicationName.toUtf8());
    hash.addData(identity.organizationName.toUtf8());
    hash.addData(identity.organizationDomain.toUtf8());
    if (!identity.extraKeys.isEmpty())
        hash.addData(identity.extraKeys.join(QString()).toUtf8());
    if (!(options & SingleApplication::ExcludeAppVersion))
        hash.addData(identity.applicationVersion.toUtf8());
    // The path is lowercased, so paths that differ only in letter case share one block.
    if (!(options & SingleApplication::ExcludeAppPath))
        hash.addData(identity.applicationFilePath.toLower().toUtf8());
    if (options & SingleApplication::User)
        hash.addData(identity.userName.toUtf8());
    // Base64 of the 32-byte digest is 44 characters. '/' is swapped for '_' because the name also
    // names the local server, where '/' would read as a path separator.
    return QString::fromLatin1(hash.result().toBase64()).replace('/', '_');
}

QString SingleApplicationPrivate::systemUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[257];
    DWORD size = 257;
    // On success size counts the terminating null, hence the minus one.
    if (GetUserNameW(name, &size))
        return QString::fromWCharArray(name, int(size) - 1);
    return qEnvironmentVariable("USERNAME");
#else
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit as -1; 16384 bytes is used then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry;
    passwd *found = nullptr;
    // Looks up the effective user; the environment is only a fallback when the lookup fails.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromUtf8(found->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
#endif
}

void SingleApplicationPrivate::randomPause()
{
    const quint64 value = QRandomGenerator::global()->generate();
    // generate() yields 32 bits, so (value * 5) >> 31 lies in 0..9 and the pause in 8..17 ms. For
    // example, value 2^31 gives 5, a 13 ms pause.
    QThread::msleep(8 + ((value * 5) >> 31));
}

void SingleApplicationPrivate::addExtraKey(const QString &key)
{
    if (!key.isEmpty())
        extraKeys.append(key);
}

void SingleApplicationPrivate::makeBlockName()
{
    InstanceIdentity identity;
    identity.applicationName = QCoreApplication::applicationName();
    identity.organizationName = QCoreApplication::organizationName();
    identity.organizationDomain = QCoreApplication::organizationDomain();
    identity.extraKeys = extraKeys;
    identity.applicationVersion = QCoreApplication::applicationVersion();
    identity.applicationFilePath = QCoreApplication::applicationFilePath();
    identity.userName = systemUserName();
    blockName = blockNameFor(identity, options);
}

InstanceBlock *SingleApplicationPrivate::block() const
{
    return static_cast<InstanceBlock *>(memory->data());
}

quint16 SingleApplicationPrivate::computeBlockChecksum() const
{
    return crc16(static_cast<const char *>(memory->constData()), checksummedBlockSize);
}

bool SingleApplicationPrivate::blockIsValid() const
{
    // False while another process is between a field write and its sealBlock, or after a writer
    // died at that point.
    return block()->checksum == computeBlockChecksum();
}

void SingleApplicationPrivate::sealBlock()
{
    block()->checksum = computeBlockChecksum();
}

void SingleApplicationPrivate::resetBlock()
{
    InstanceBlock *instances = block();
    instances->primary = false;
    // Also zeroes the secondary count, so numbering starts again after a takeover.
    instances->secondaryCount = 0;
    instances->primaryProcessId = -1;
    instances->primaryUserName[0] = '\0';
    sealBlock();
}

bool SingleApplicationPrivate::primaryProcessAlive() const
{
#ifdef Q_OS_UNIX
    // A System V segment outlives a killed primary; only its process id tells that it is gone.
    const qint64 pid = block()->primaryProcessId;
    // Rejects ids that do not fit pid_t, and ids of 0 or below, which kill would take as a process
    // group or as every process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH
    // counts as gone.
    return kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    // Elsewhere the block goes away with the last process that holds it.
    return true;
#endif
}

void SingleApplicationPrivate::becomePrimary()
{
    InstanceBlock *instances = block();
    instances->primary = true;
    instances->primaryProcessId = QCoreApplication::applicationPid();
    const QByteArray user = systemUserName().toUtf8();
    const size_t userSize = std::min<size_t>(user.size(), sizeof(instances->primaryUserName) - 1);
    std::memcpy(instances->primaryUserName, user.constData(), userSize);
    instances->primaryUserName[userSize] = '\0';
    sealBlock();
    // The primary is always instance 0; secondaries count from 1.
    instanceNumber = 0;

    // Clears a server left by a primary that was killed, which would otherwise make listen fail.
    QLocalServer::removeServer(blockName);
    server = std::make_unique<QLocalServer>();
    // Only the same user may talk to the primary, whatever the options say.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->listen(blockName);
    connect(server.get(), &QLocalServer::newConnection, this,
            &SingleApplicationPrivate::slotConnectionEstablished);
}

void SingleApplicationPrivate::becomeSecondary()
{
    InstanceBlock *instances = block();
    instances->secondaryCount += 1;
    sealBlock();
    // Read after the increment: with two secondaries already counted, this one becomes 3.
    instanceNumber = instances->secondaryCount;
}

QByteArray SingleApplicationPrivate::initMessage(ConnectionKind kind) const
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    setStreamFormat(out);
    // The block name travels with a 4-byte length prefix. The CRC-16 then covers every byte
    // written before it, which acceptInitMessage checks against body.size() - 2.
    out << blockName.toLatin1() << qint8(kind) << qint32(instanceNumber);
    out << crc16(body.constData(), body.size());
    return body;
}

bool SingleApplicationPrivate::connectPrimary(int msecs, ConnectionKind kind)
{
    QElapsedTimer clock;
    clock.start();
    if (!socket)
        socket = std::make_unique<QLocalSocket>();
    // An open connection is reused as it is, and no further init message is sent on it.
    if (socket->state() == QLocalSocket::ConnectedState)
        return true;
    // Retries with random pauses until connected or until msecs have passed; a connection still
    // pending is waited on rather than restarted.
    forever {
        randomPause();
        if (socket->state() != QLocalSocket::ConnectingState)
            socket->connectToServer(blockName, QIODevice::ReadWrite);
        if (socket->state() == QLocalSocket::ConnectingState)
            socket->waitForConnected(remaining(msecs, clock));
        if (socket->state() == QLocalSocket::ConnectedState)
            break;
        if (clock.elapsed() >= msecs)
            return false;
    }
    return sendFramed(remaining(msecs, clock), initMessage(kind));
}

bool SingleApplicationPrivate::sendFramed(int msecs, const QByteArray &message)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    setStreamFormat(out);
    // The header is an 8-byte big-endian length, the size readFrameHeader waits for; a 5-byte
    // message goes as 00 00 00 00 00 00 00 05, then its 5 bytes.
    out << qint64(message.size());
    // The body is sent only after the primary has answered the header.
    if (!sendFrame(remaining(msecs, clock), header))
        return false;
    return sendFrame(remaining(msecs, clock), message);
}

bool SingleApplicationPrivate::sendFrame(int msecs, const QByteArray &bytes)
{
    socket->write(bytes);
    socket->flush();
    // Waits for the primary's one-byte answer unless it is already buffered; a timeout reports
    // failure.
    if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(msecs))
        return false;
    char answer;
    // Consumes that answer so the next frame waits for its own.
    socket->read(&answer, 1);
    return true;
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    QLocalSocket *peer = server->nextPendingConnection();
    if (!peer)
        return;
    connections[peer] = PeerConnection();
    // The instance id is looked up when the socket closes, not now, so it is the one the init
    // message set.
    connect(peer, &QLocalSocket::aboutToClose, this,
            [this, peer] { slotClientConnectionClosed(peer, connections[peer].instanceId); });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // The record lives until the socket object is deleted after disconnecting.
    connect(peer, &QObject::destroyed, this, [this, peer] { connections.remove(peer); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { dispatch(peer); });
}

void SingleApplicationPrivate::dispatch(QLocalSocket *peer)
{
    const PeerConnection &record = connections[peer];
    // One step per readyRead. sendFrame waits for the answer to each frame before writing the
    // next, so a peer using it has at most one frame unread.
    switch (record.stage) {
    case InitHeader:
        readFrameHeader(peer, InitBody);
        break;
    case InitBody:
        readInitBody(peer);
        break;
    case MessageHeader:
        readFrameHeader(peer, MessageBody);
        break;
    case MessageBody:
        slotDataAvailable(peer, record.instanceId);
        break;
    default:
        break;
    }
}

bool SingleApplicationPrivate::frameComplete(QLocalSocket *peer) const
{
    const auto record = connections.constFind(peer);
    // constFind leaves connections untouched. A frame counts as complete once the announced length
    // is buffered.
    return record != connections.constEnd() && peer->bytesAvailable() >= record->frameLength;
}

void SingleApplicationPrivate::readFrameHeader(QLocalSocket *peer, Stage next)
{
    if (!connections.contains(peer) || peer->bytesAvailable() < frameHeaderSize)
        return;
    QDataStream in(peer);
    setStreamFormat(in);
    qint64 frameLength = 0;
    in >> frameLength;
    // Ends a peer that announces more than maxFrameLength or a negative length, before any body is
    // buffered for it.
    if (frameLength < 0 || frameLength > maxFrameLength) {
        qWarning("SingleApplication: Frame length %lld out of range; connection closed.",
                 frameLength);
        peer->close();
        return;
    }
    PeerConnection &record = connections[peer];
    record.frameLength = frameLength;
    record.stage = next;
    answerFrame(peer);
    // An empty body carries no bytes, so no readyRead would ever announce it; waiting for one
    // would take the next header for this body.
    if (next == MessageBody && frameLength == 0)
        deliverMessage(peer, record.instanceId, QByteArray());
}

void SingleApplicationPrivate::readInitBody(QLocalSocket *peer)
{
    if (!frameComplete(peer))
        return;
    // A peer whose init message fails any check is closed and never reaches the message stages.
    if (!acceptInitMessage(peer->readAll(), peer))
        peer->close();
}

bool SingleApplicationPrivate::acceptInitMessage(const QByteArray &body, QLocalSocket *peer)
{
    QDataStream in(body);
    setStreamFormat(in);
    QByteArray name;
    qint8 kind = 0;
    qint32 number = 0;
    quint16 checksum = 0;
    in >> name >> kind >> number >> checksum;
    // A truncated body leaves the stream in a non-Ok status.
    if (in.status() != QDataStream::Ok)
        return false;
    // The name is compared up to its first null byte. The CRC covers everything except the
    // trailing 2-byte checksum.
    if (QString::fromLatin1(name.constData()) != blockName
        || crc16(body.constData(), body.size() - 2) != checksum)
        return false;

    PeerConnection &record = connections[peer];
    record.instanceId = quint32(number);
    record.stage = MessageHeader;
    // Reconnect announces nothing; a SecondaryInstance announces itself only when
    // SecondaryNotification is set.
    if (kind == NewInstance
        || (kind == SecondaryInstance && (options & SingleApplication::SecondaryNotification)))
        emit q->instanceStarted();
    answerFrame(peer);
    return true;
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *peer, uint instanceId)
{
    if (frameComplete(peer))
        deliverMessage(peer, instanceId, peer->readAll());
}

void SingleApplicationPrivate::deliverMessage(QLocalSocket *peer, uint instanceId,
                                              const QByteArray &message)
{
    // Emitted before the answer, so slots connected directly have run by the time the sender's
    // sendFramed returns.
    emit q->receivedMessage(instanceId, message);
    answerFrame(peer);
    connections[peer].stage = MessageHeader;
}

// Goes through slotDataAvailable and so through frameComplete, so a body cut short is dropped.
void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *peer, uint instanceId)
{
    // Only a message body the peer was entitled to send is delivered; bytes of a peer that
    // never passed the init message are not a message.
    if (peer->bytesAvailable() > 0 && connections[peer].stage == MessageBody)
        slotDataAvailable(peer, instanceId);
}
