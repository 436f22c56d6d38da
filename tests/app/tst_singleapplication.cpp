// The guard runs in real processes: the helper program is started as primary and secondary
// instances, and a raw local socket plays a hostile or foreign peer.
#include "krtestmain.h"
#include "krtestroot.h"

#include "singleapplication.h"
#include "singleapplicationprivate.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QUuid>

#include <QtEndian>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One bound, in milliseconds, for every wait on a helper process or a socket in this file. A test
// that reaches it fails instead of hanging.
const int patience = 15000;

// A fresh extra key for each test. Each test's helpers then derive their own block name and
// channel, so what one test leaves behind cannot make another test's helper a secondary.
QString uniqueKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The effective user's login name. It is mixed into the key under the User option, and a primary
// prints it after its process id.
QString userName()
{
    return QString::fromUtf8(getpwuid(geteuid())->pw_name);
}

// The ISO 3309 CRC-16 (X.25), written out bit by bit.
quint16 x25Checksum(const QByteArray &bytes)
{
    // Starts from all ones, takes the low bit first with the reflected polynomial 0x8408, and
    // inverts at the end. Over the nine ASCII digits "123456789" this gives 0x906E, which
    // firstInstanceRegistersInTheBlock checks before relying on it.
    quint16 crc = 0xFFFF;
    for (const char byte : bytes) {
        // Each byte enters the low eight bits, and is then shifted out one bit at a time.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return quint16(~crc);
}

// The key the helper must derive, worked out here from its identity: application name, path in
// lower case, the extra key and the user when asked for; no organisation and no version are set.
QString helperBlockName(const QString &extraKey, int options = SingleApplication::User)
{
    // The parts go in this order, and the same parts in another order would give another digest.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("SingleApplication");
    hash.addData("singleinstancehelper");
    hash.addData(extraKey.toUtf8());
    // The resolved path is taken in lower case, so a copy of the helper at a path differing only
    // in case gets the same key.
    hash.addData(QFileInfo(KR_INSTANCE_HELPER).canonicalFilePath().toLower().toUtf8());
    if (options & SingleApplication::User)
        hash.addData(userName().toUtf8());
    // SHA-256 gives 32 bytes, which Base64 turns into 44 characters. '/' is swapped out because
    // the name also serves as the local socket's file name in the temporary folder.
    return QString::fromLatin1(hash.result().toBase64()).replace('/', '_');
}

// The eight-byte frame header the guard reads before each body. QDataStream writes a qint64 most
// significant byte first, so 4 becomes 00 00 00 00 00 00 00 04.
QByteArray bigEndian(qint64 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned, so these bytes do not follow the default of whichever Qt runs
    // the test.
    out.setVersion(QDataStream::Qt_5_6);
    out << value;
    return bytes;
}

// A handshake body: the name as a QByteArray (a four-byte length, then the bytes), a one-byte kind
// and a four-byte instance number. A checksum over all of these follows.
QByteArray initBody(const QString &name, qint8 kind, qint32 instanceNumber)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << name.toLatin1() << kind << instanceNumber;
    // The checksum covers exactly the bytes written so far. Any change to the name, the kind or
    // the number therefore no longer matches it.
    out << x25Checksum(body);
    return body;
}

// The base of the block-name rows. Each row changes a single field of it.
InstanceIdentity someIdentity()
{
    InstanceIdentity identity;
    identity.applicationName = "pictomerande";
    identity.applicationVersion = "1.0.0.0";
    identity.applicationFilePath = "/opt/Vp/pictomerande";
    identity.userName = "alice";
    return identity;
}

enum InitDamage { Intact, ChecksumBitFlipped, ForeignName, CutShort };

// Builds a body for each InitDamage case, always with instance number 0.
QByteArray damagedInitBody(const QString &name, qint8 kind, InitDamage damage)
{
    // A foreign name still carries a checksum that matches, so the name alone is what gets
    // rejected.
    QByteArray body = initBody(damage == ForeignName ? "another-guard" : name, kind, 0);
    if (damage == ChecksumBitFlipped)
        body[body.size() - 1] = char(body.at(body.size() - 1) ^ 1);
    if (damage == CutShort)
        body.chop(7);
    return body;
}

// The helper prints message bodies in hex, so this is how the tests compare them.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// One helper process with the lines it has printed.
class Instance
{
public:
    // The helper starts at once; the environment defaults to this process's own.
    explicit Instance(const QStringList &arguments,
                      const QProcessEnvironment &environment
                      = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KR_INSTANCE_HELPER), arguments);
    }
    // Closing the helper's input is how it is asked to end. After the wait, a kill follows, and
    // the last wait reaps the process.
    ~Instance()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(patience))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Reading drains the channel, so all output since start is kept and split again on each call.
    // A last line without its newline is included.
    QStringList lines()
    {
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output).split('\n', Qt::SkipEmptyParts);
    }
    QString lineStartingWith(const QString &prefix)
    {
        for (const QString &line : lines()) {
            if (line.startsWith(prefix))
                return line;
        }
        return QString();
    }
    bool waitForLine(const QString &prefix)
    {
        // Polls through the private waitUntil, which also gives up once the helper has ended.
        return waitUntil([this, &prefix] { return !lineStartingWith(prefix).isEmpty(); });
    }
    // Ends a primary the normal way: its input closes and it leaves the event loop.
    bool finish()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(patience)
            && m_process.exitStatus() == QProcess::NormalExit;
    }
    bool waitForExit() { return m_process.waitForFinished(patience); }
    QProcess &process() { return m_process; }
    bool waitForError(const QString &text)
    {
        return waitUntil([this, &text] { return errors().contains(text); });
    }
    QString errors()
    {
        // Standard error collects in the same way as standard output.
        m_errors += m_process.readAllStandardError();
        return QString::fromUtf8(m_errors);
    }

private:
    // Checks done() once more after a timeout or an exit. Output that arrived just before the
    // process ended still counts.
    bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > patience || m_process.state() == QProcess::NotRunning)
                return done();
            // Blocks for at most 100 ms and returns as soon as new output can be read.
            m_process.waitForReadyRead(100);
        }
        return true;
    }

    QProcess m_process;
    // Everything printed since start, so that earlier lines stay searchable.
    QByteArray m_output;
    QByteArray m_errors;
};

// The options go over as the integer of the flags, and the secondary switch as "1" or "0".
QStringList helperArguments(const QString &key, int options = SingleApplication::User,
                            bool allowSecondary = false)
{
    return { "--key",
             key,
             "--options",
             QString::number(options),
             "--allow-secondary",
             allowSecondary ? "1" : "0" };
}

// A primary that has settled, ready for the next instance.
std::unique_ptr<Instance> startPrimary(const QString &key, int options = SingleApplication::User)
{
    // Null when "primary " does not appear, whether because the helper ended or because the
    // patience ran out.
    auto primary = std::make_unique<Instance>(helperArguments(key, options));
    if (!primary->waitForLine("primary "))
        return nullptr;
    return primary;
}

bool answered(QLocalSocket &socket)
{
    // The primary acknowledges each accepted step with a single newline byte. Exactly one byte is
    // read, so a later answer stays buffered for the next call.
    return socket.waitForReadyRead(patience) && socket.read(1) == "\n";
}

// The primary either answers the frame or closes the connection without a word.
bool frameTaken(QLocalSocket &socket, bool accepted)
{
    if (accepted)
        return answered(socket);
    // A socket that is already unconnected counts as closed without waiting.
    const bool closed
        = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(patience);
    return closed && socket.bytesAvailable() == 0;
}

// The environment of a helper that becomes another user: a runtime folder of that user's own in
// this run's private home. The inherited one is not the user's, and Qt would fall back to one in
// /tmp and leave it behind. Others may pass through the private folders, not list them.
QProcessEnvironment otherUserEnvironment(const char *userName)
{
    const QString home = QDir::homePath();
    const QString runtime = home + QStringLiteral("/runtime-") + QString::fromUtf8(userName);
    const QByteArray path = QFile::encodeName(runtime);
    // Others get the search bit on the private home and on its parent, so that user can reach its
    // runtime folder inside.
    for (const QString &folder : { QFileInfo(home).path(), home })
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
    const passwd *user = getpwnam(userName);
    // Gives back an empty environment on any failure, which the caller checks. The folder ends up
    // owned by that user with mode 0700.
    if (!user || !QDir().mkpath(runtime) || chown(path.constData(), user->pw_uid, user->pw_gid) != 0
        || chmod(path.constData(), S_IRWXU) != 0)
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    return environment;
}

bool connectPeer(QLocalSocket &socket, const QString &extraKey)
{
    // Connects through the name for the default User option; with that option the socket name
    // equals the block name.
    socket.connectToServer(helperBlockName(extraKey));
    return socket.waitForConnected(patience);
}

} // namespace

// Lets InstanceIdentity be a column type for QTest data rows.
Q_DECLARE_METATYPE(InstanceIdentity)

class TestSingleApplication : public QObject
{
    Q_OBJECT

private slots:
    void blockNameMixesTheIdentity_data();
    void blockNameMixesTheIdentity();
    void firstInstanceRegistersInTheBlock();
    void secondInstanceAnnouncesItselfAndExits();
    void silentPrimaryDoesNotHoldTheNewInstance_data();
    void silentPrimaryDoesNotHoldTheNewInstance();
    void secondariesSendMessages();
    void secondariesAnnounceThemselvesOnlyWhenAsked_data();
    void secondariesAnnounceThemselvesOnlyWhenAsked();
    void endedPrimaryFreesTheBlock();
    void killedPrimaryIsTakenOver();
    void inconsistentBlockIsTakenOver();
    void initMessagesAreChecked_data();
    void initMessagesAreChecked();
    void frameLengthsOutOfRangeCloseTheConnection_data();
    void frameLengthsOutOfRangeCloseTheConnection();
    void onlyMessagesAreDeliveredOnClose_data();
    void onlyMessagesAreDeliveredOnClose();
    void channelAdmitsOnlyTheUser_data();
    void channelAdmitsOnlyTheUser();
    void otherUserRunsItsOwnPrimary();
};

void TestSingleApplication::blockNameMixesTheIdentity_data()
{
    QTest::addColumn<InstanceIdentity>("other");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("same");

    const InstanceIdentity base = someIdentity();
    const int user = SingleApplication::User;
    auto changed = [&base](auto change) {
        InstanceIdentity identity = base;
        change(identity);
        return identity;
    };
    // With the user left out, options 0 keep the user name from the digest, so two users share one
    // name.
    QTest::newRow("another user") << changed([](InstanceIdentity &i) { i.userName = "bob"; })
                                  << user << false;
    QTest::newRow("user left out")
        << changed([](InstanceIdentity &i) { i.userName = "bob"; }) << 0 << true;
    // Only the path's case differs, and the path is lowered before hashing.
    QTest::newRow("path in other case")
        << changed([](InstanceIdentity &i) { i.applicationFilePath = "/OPT/vp/Pictomerande"; })
        << user << true;
    QTest::newRow("another path") << changed([](InstanceIdentity &i) {
        i.applicationFilePath = "/opt/copy/pictomerande";
    }) << user << false;
    QTest::newRow("path left out")
        << changed([](InstanceIdentity &i) { i.applicationFilePath = "/opt/copy/pictomerande"; })
        << (user | SingleApplication::ExcludeAppPath) << true;
    // The version is part of the name unless ExcludeAppVersion is given.
    QTest::newRow("another version")
        << changed([](InstanceIdentity &i) { i.applicationVersion = "1.0.0.1"; }) << user << false;
    QTest::newRow("version left out")
        << changed([](InstanceIdentity &i) { i.applicationVersion = "1.0.0.1"; })
        << (user | SingleApplication::ExcludeAppVersion) << true;
    QTest::newRow("extra key") << changed([](InstanceIdentity &i) {
        i.extraKeys = QStringList { "k" };
    }) << user << false;
    QTest::newRow("another organisation")
        << changed([](InstanceIdentity &i) { i.organizationName = "Vantrel"; }) << user << false;
}

void TestSingleApplication::blockNameMixesTheIdentity()
{
    QFETCH(InstanceIdentity, other);
    QFETCH(int, options);
    QFETCH(bool, same);
    const InstanceIdentity base = someIdentity();
    // Pure functions of identity and options, so the two names can be compared without starting
    // any process.
    const QString baseName = SingleApplicationPrivate::blockNameFor(base, options);
    const QString otherName = SingleApplicationPrivate::blockNameFor(other, options);
    QCOMPARE(baseName == otherName, same);
    // 44 characters: the Base64 of a 32-byte digest.
    QCOMPARE(otherName.size(), 44);
    // The name is used as a file name, so it may hold no '/'.
    QVERIFY(!otherName.contains('/'));
}

void TestSingleApplication::firstInstanceRegistersInTheBlock()
{
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);
    // A primary prints its process id and user name.
    QCOMPARE(primary->lineStartingWith("primary "),
             QString("primary %1 %2").arg(primary->process().processId()).arg(userName()));

    // Read the block as another process of the program would.
    QSharedMemory memory(helperBlockName(key));
    QVERIFY2(memory.attach(QSharedMemory::ReadOnly), qPrintable(memory.errorString()));
    QVERIFY(memory.lock());
    // Copies the first 152 bytes while holding the lock, so the primary cannot be halfway through
    // a write.
    const QByteArray block(static_cast<const char *>(memory.constData()), 152);
    memory.unlock();
    QCOMPARE(x25Checksum("123456789"), quint16(0x906E));
    // The same value the silent-primary test writes in order to pose as a live primary.
    QCOMPARE(block.at(0), char(1));
    QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 4), quint32(0));
    // The primary's process id, 64 bits little-endian, at offset 8.
    QCOMPARE(qFromLittleEndian<qint64>(block.constData() + 8), primary->process().processId());
    // The user name from offset 16, read up to its terminating zero byte.
    QCOMPARE(QString::fromUtf8(block.constData() + 16), userName());
    // The checksum over the first 144 bytes, stored little-endian at offset 144.
    QCOMPARE(qFromLittleEndian<quint16>(block.constData() + 144), x25Checksum(block.left(144)));
    QVERIFY(primary->finish());
}

void TestSingleApplication::secondInstanceAnnouncesItselfAndExits()
{
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);

    Instance second(helperArguments(key));
    QVERIFY(second.waitForExit());
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    // The second instance prints nothing at all: neither a "primary" nor a "secondary" line.
    QVERIFY2(second.lines().isEmpty(), qPrintable(second.lines().join('|')));
    QVERIFY(primary->waitForLine("started"));
    // Exactly one announcement for the one new instance.
    QCOMPARE(primary->lines().count("started"), 1);
    QVERIFY(primary->finish());
}

void TestSingleApplication::silentPrimaryDoesNotHoldTheNewInstance_data()
{
    QTest::addColumn<QString>("timeout");
    // With "0" the budget is already spent before the first wait, so the second instance must not
    // wait at all.
    QTest::newRow("budget spent before the first wait") << "0";
    QTest::newRow("short budget") << "300";
}

void TestSingleApplication::silentPrimaryDoesNotHoldTheNewInstance()
{
    QFETCH(QString, timeout);
    // This process poses as a live primary that takes connections and never answers.
    const QString key = uniqueKey();
    QSharedMemory memory(helperBlockName(key));
    QVERIFY2(memory.create(152), qPrintable(memory.errorString()));
    QVERIFY(memory.lock());
    std::array<char, 152> block {};
    // Mirrors the layout read in firstInstanceRegistersInTheBlock. Its own live process id keeps
    // the block from being taken over, and the checksum makes it consistent.
    block[0] = 1;
    qToLittleEndian<qint64>(QCoreApplication::applicationPid(), block.data() + 8);
    const quint16 checksum = x25Checksum(QByteArray::fromRawData(block.data(), 144));
    qToLittleEndian<quint16>(checksum, block.data() + 144);
    std::memcpy(memory.data(), block.data(), block.size());
    memory.unlock();
    QLocalServer silent;
    // This server takes connections but never reads or answers. The helper only leaves by its
    // --timeout budget.
    QVERIFY(silent.listen(helperBlockName(key)));

    Instance second(helperArguments(key) + QStringList { "--timeout", timeout });
    QVERIFY2(second.waitForExit(), "the wait for an answer must end with the budget");
    // Giving up on a silent primary still ends the second instance with code 0.
    QCOMPARE(second.process().exitCode(), 0);
}

void TestSingleApplication::secondariesSendMessages()
{
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);
    // Non-ASCII UTF-8 bytes and a newline. The hex output shows that the body arrives unchanged
    // and is not split at the newline.
    const QByteArray greeting = "gr\xc3\xbc\xc3\x9f"
                                "e\n";

    // An empty message has no body bytes; the message after it must still arrive whole.
    QStringList arguments = helperArguments(key, SingleApplication::User, true);
    Instance first(arguments + QStringList { "--send", "hello", "--send", "", "--send", greeting });
    QVERIFY(first.waitForExit());
    QCOMPARE(first.process().exitCode(), 0);
    // A secondary prints its instance number and the primary's process id, then one "sent 1" for
    // each --send.
    QCOMPARE(first.lines(),
             QStringList({ QString("secondary 1 %1").arg(primary->process().processId()), "sent 1",
                           "sent 1", "sent 1" }));
    QVERIFY(primary->waitForLine("message 1 " + hex(greeting)));
    QCOMPARE(
        primary->lines().filter("message "),
        QStringList({ "message 1 " + hex("hello"), "message 1 ", "message 1 " + hex(greeting) }));

    Instance second(arguments + QStringList { "--send", "again" });
    QVERIFY(second.waitForExit());
    // Secondaries are numbered upward: the next one is 2.
    QVERIFY(!second.lineStartingWith("secondary 2 ").isEmpty());
    QVERIFY(primary->waitForLine("message 2 " + hex("again")));
    QVERIFY(primary->finish());
}

void TestSingleApplication::secondariesAnnounceThemselvesOnlyWhenAsked_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("announced");
    QTest::newRow("plain") << int(SingleApplication::User) << false;
    QTest::newRow("with notification")
        << int(SingleApplication::User | SingleApplication::SecondaryNotification) << true;
}

void TestSingleApplication::secondariesAnnounceThemselvesOnlyWhenAsked()
{
    QFETCH(int, options);
    QFETCH(bool, announced);
    const QString key = uniqueKey();
    const auto primary = startPrimary(key, options);
    QVERIFY(primary);

    // The message comes after any announcement on the same connection.
    Instance secondary(helperArguments(key, options, true) + QStringList { "--send", "m" });
    QVERIFY(secondary.waitForExit());
    // The message follows any announcement, so once it is seen, a missing "started" is final.
    QVERIFY(primary->waitForLine("message 1 "));
    QCOMPARE(primary->lines().contains("started"), announced);
    QVERIFY(primary->finish());
}

void TestSingleApplication::endedPrimaryFreesTheBlock()
{
    const QString key = uniqueKey();
    auto primary = startPrimary(key);
    QVERIFY(primary);
    // A normal exit has to release the block, or the next helper would become a secondary.
    QVERIFY(primary->finish());
    QCOMPARE(primary->process().exitCode(), 0);

    const auto next = startPrimary(key);
    QVERIFY(next);
    QVERIFY(next->finish());
}

void TestSingleApplication::killedPrimaryIsTakenOver()
{
    const QString key = uniqueKey();
    auto primary = startPrimary(key);
    QVERIFY(primary);
    // SIGKILL gives the primary no chance to tidy the block or its socket.
    primary->process().kill();
    QVERIFY(primary->waitForExit());

    const auto next = startPrimary(key);
    QVERIFY(next);
    // The new primary reports on standard error that it took over from the dead one.
    QVERIFY2(next->waitForError("SingleApplication: The primary instance"),
             "the dead primary is recognised, not waited out");

    // The new primary serves the channel the old one left behind.
    Instance second(helperArguments(key));
    QVERIFY(second.waitForExit());
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY(next->waitForLine("started"));
    QVERIFY(next->finish());
}

void TestSingleApplication::inconsistentBlockIsTakenOver()
{
    const QString key = uniqueKey();
    QSharedMemory memory(helperBlockName(key));
    QVERIFY2(memory.create(152), qPrintable(memory.errorString()));
    QVERIFY(memory.lock());
    // Every byte is set to one value. The primary is expected to report the block inconsistent and
    // take it over, which its message says happens after 5 s, well within the patience.
    std::memset(memory.data(), 0x5A, 152);
    memory.unlock();

    const auto primary = startPrimary(key);
    QVERIFY(primary);
    QVERIFY(primary->waitForError(
        "SingleApplication: Shared memory block has been in an inconsistent state from more "
        "than 5s. Assuming primary instance failure."));
    QVERIFY(primary->finish());
}

void TestSingleApplication::initMessagesAreChecked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("announced");
    // Kind 1 is accepted and announced. Kind 3 is accepted but prints no "started".
    QTest::newRow("new instance") << 1 << int(Intact) << true << true;
    QTest::newRow("reconnection") << 3 << int(Intact) << true << false;
    QTest::newRow("checksum off by one bit") << 1 << int(ChecksumBitFlipped) << false << false;
    QTest::newRow("foreign name") << 1 << int(ForeignName) << false << false;
    QTest::newRow("cut short") << 1 << int(CutShort) << false << false;
}

void TestSingleApplication::initMessagesAreChecked()
{
    QFETCH(int, kind);
    QFETCH(int, damage);
    QFETCH(bool, accepted);
    QFETCH(bool, announced);
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);
    // The name inside the handshake is the primary's own block name; ForeignName replaces it.
    const QByteArray body = damagedInitBody(helperBlockName(key), qint8(kind), InitDamage(damage));

    QLocalSocket peer;
    QVERIFY2(connectPeer(peer, key), qPrintable(peer.errorString()));
    // The header goes first and is acknowledged before the body is sent.
    peer.write(bigEndian(body.size()));
    QVERIFY(answered(peer));
    peer.write(body);
    QVERIFY(frameTaken(peer, accepted));
    if (announced)
        QVERIFY(primary->waitForLine("started"));
    peer.disconnectFromServer();
    QVERIFY(primary->finish());
    // Checked after the primary has ended, so a late "started" would still be caught.
    QCOMPARE(primary->lines().contains("started"), announced);
}

void TestSingleApplication::frameLengthsOutOfRangeCloseTheConnection_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("accepted");
    // The length limit is 1 MiB inclusive. Negative lengths and anything above the limit close the
    // connection.
    QTest::newRow("negative") << qint64(-1) << false;
    QTest::newRow("one byte over 1 MiB") << qint64(1024 * 1024 + 1) << false;
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << false;
    // At exactly 1 MiB the header is answered, and no body follows.
    QTest::newRow("1 MiB") << qint64(1024 * 1024) << true;
}

void TestSingleApplication::frameLengthsOutOfRangeCloseTheConnection()
{
    QFETCH(qint64, length);
    QFETCH(bool, accepted);
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);

    QLocalSocket peer;
    QVERIFY(connectPeer(peer, key));
    peer.write(bigEndian(length));
    QVERIFY(frameTaken(peer, accepted));
    peer.disconnectFromServer();
    QVERIFY(primary->finish());
}

void TestSingleApplication::onlyMessagesAreDeliveredOnClose_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("handshake");
    QTest::addColumn<QByteArray>("lastBytes");
    QTest::addColumn<QStringList>("delivered");

    const QString key = uniqueKey();
    // The init message for the shared key; it only serves the row that reuses that key.
    const QByteArray init = initBody(helperBlockName(key), 3, 0);
    // Two bytes are fewer than the eight-byte header, so nothing is delivered.
    QTest::newRow("bytes shorter than a frame header")
        << uniqueKey() << false << QByteArray("hi") << QStringList();
    // A handshake sent whole and then closed upon is not delivered as a message.
    QTest::newRow("whole init message at once")
        << key << false << QByteArray(bigEndian(init.size()) + init) << QStringList();
    // After a handshake with instance number 0, a four-byte message is delivered as "message 0"
    // when the peer closes.
    QTest::newRow("whole message at once after the init message")
        << uniqueKey() << true << QByteArray(bigEndian(4) + "last")
        << QStringList { "message 0 " + hex("last") };
}

void TestSingleApplication::onlyMessagesAreDeliveredOnClose()
{
    QFETCH(QString, key);
    QFETCH(bool, handshake);
    QFETCH(QByteArray, lastBytes);
    QFETCH(QStringList, delivered);
    const auto primary = startPrimary(key);
    QVERIFY(primary);
    // Kind 3, so the handshake itself prints no "started".
    const QByteArray init = initBody(helperBlockName(key), 3, 0);

    QLocalSocket peer;
    QVERIFY(connectPeer(peer, key));
    if (handshake) {
        peer.write(bigEndian(init.size()));
        QVERIFY(answered(peer));
        peer.write(init);
        QVERIFY(answered(peer));
    }
    // Written in one go and left behind: what is still buffered when the peer closes.
    peer.write(lastBytes);
    // Pushes the bytes into the socket before the disconnect, so they are what the primary still
    // holds when the peer closes.
    peer.flush();
    peer.disconnectFromServer();
    // Rows that deliver nothing have nothing to wait for here. The later secondary shows that the
    // primary carried on.
    for (const QString &line : delivered)
        QVERIFY(primary->waitForLine(line));

    // A proper secondary's message afterwards comes next.
    Instance secondary(helperArguments(key, SingleApplication::User, true)
                       + QStringList { "--send", "real" });
    QVERIFY(secondary.waitForExit());
    QVERIFY(primary->waitForLine("message 1 "));
    // Exactly these lines: the closed peer adds nothing beyond what the row expects.
    QCOMPARE(primary->lines().filter("message "),
             delivered + QStringList { "message 1 " + hex("real") });
    QVERIFY(primary->finish());
}

void TestSingleApplication::channelAdmitsOnlyTheUser_data()
{
    QTest::addColumn<int>("options");
    QTest::newRow("per-user guard") << int(SingleApplication::User);
    QTest::newRow("guard without the user bit") << 0;
}

void TestSingleApplication::channelAdmitsOnlyTheUser()
{
    QFETCH(int, options);
    const QString key = uniqueKey();
    const auto primary = startPrimary(key, options);
    QVERIFY(primary);

    // The channel is a socket file in the temporary folder, named after the block.
    const QFileInfo channel(QDir::temp().filePath(helperBlockName(key, options)));
    QVERIFY2(channel.exists(), qPrintable(channel.filePath()));
    // In both rows, group and others get no permission bits on the channel.
    QCOMPARE(channel.permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QCOMPARE(channel.ownerId(), uint(geteuid()));
    QVERIFY(primary->finish());
}

void TestSingleApplication::otherUserRunsItsOwnPrimary()
{
    KR_REQUIRE_ROOT("needs root to start an instance as the user nobody");
    if (!getpwnam("nobody"))
        KR_ROOT_ROW_CANNOT_RUN("no user nobody to start an instance as");
    const QString key = uniqueKey();
    const auto primary = startPrimary(key);
    QVERIFY(primary);

    // A runtime folder of nobody's own, so Qt warns about no fallback folder.
    const QProcessEnvironment environment = otherUserEnvironment("nobody");
    QVERIFY(!environment.isEmpty());
    Instance other(helperArguments(key) + QStringList { "--as-user", "nobody" }, environment);
    QVERIFY2(other.waitForLine("primary "), qPrintable(other.errors()));
    // The user is mixed into the key, so nobody's helper gets another block and becomes a primary
    // of its own.
    QCOMPARE(other.lineStartingWith("primary "),
             QString("primary %1 nobody").arg(other.process().processId()));
    QVERIFY(other.finish());
    QVERIFY2(!other.errors().contains("QStandardPaths"), qPrintable(other.errors()));
    QVERIFY(primary->finish());
    // The first primary never heard from the other user's instance.
    QVERIFY(!primary->lines().contains("started"));
}

KR_TEST_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
