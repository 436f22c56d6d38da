#pragma once

#include <QApplication>

#include <memory>

class SingleApplicationPrivate;

// The application object that lets one instance run per user. A later instance announces itself
// to the first and ends its process with exit code 0 inside the constructor, unless secondary
// instances are allowed; a failure of the shared block ends the process with exit code 1.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    enum Option {
        User = 1, // one instance per system user; the channel admits only that user
        SecondaryNotification = 4, // a secondary that stays announces itself as well
        ExcludeAppVersion = 8,
        ExcludeAppPath = 16,
    };

    SingleApplication(int &argc, char *argv[], bool allowSecondary = false, int options = User,
                      int timeout = 1000, const QString &extraKey = QString());
    ~SingleApplication() override;

    bool runsAsPrimary() const;
    bool runsAsSecondary() const;
    quint32 instanceNumber() const;
    qint64 primaryProcessId() const;
    QString primaryUserName() const;
    QString currentUserName() const;
    QStringList extraKeys() const;

    // Delivers message to the primary as one receivedMessage; false in the primary itself.
    bool sendToPrimary(const QByteArray &message, int timeout);

signals:
    void instanceStarted();
    void receivedMessage(uint instanceId, QByteArray message);

private:
    void openBlock();
    void lockBlock(const char *failure);
    void unlockBlock(const char *failure);
    void settleInstance(bool allowSecondary, int timeout);
    [[noreturn]] void endAsNewInstance(int timeout);
    [[noreturn]] void abortOnBlockError();

    friend class SingleApplicationPrivate;
    std::unique_ptr<SingleApplicationPrivate> d;
};
