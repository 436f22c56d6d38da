// A tiny program around SingleApplication for the guard's tests, which start it as real
// processes. It reports on stdout, one line each:
//   primary <primary process id> <primary user name>      once it is the primary
//   secondary <instance number> <primary process id>      once it stays as a secondary
//   sent <0|1>                                            after each --send
//   started                                               the primary saw a new instance
//   message <instance id> <hex bytes>                     the primary received a message
// A primary runs until its standard input closes.
#include "singleapplication.h"

#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

struct Arguments
{
    QString extraKey;
    int options = SingleApplication::User;
    int timeout = 10000;
    bool allowSecondary = false;
    QList<QByteArray> messages;
    const char *user = nullptr;
};

Arguments parseArguments(int argc, char **argv)
{
    Arguments arguments;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--key")
            arguments.extraKey = QString::fromUtf8(value);
        else if (name == "--options")
            arguments.options = std::atoi(value);
        else if (name == "--timeout")
            arguments.timeout = std::atoi(value);
        else if (name == "--allow-secondary")
            arguments.allowSecondary = std::strcmp(value, "1") == 0;
        else if (name == "--send")
            arguments.messages.append(QByteArray(value));
        else if (name == "--as-user")
            arguments.user = value;
    }
    return arguments;
}

// Run as another system user: the guard of that user is another one.
bool becomeUser(const char *name)
{
    const passwd *entry = getpwnam(name);
    return entry && setgroups(0, nullptr) == 0 && setgid(entry->pw_gid) == 0
        && setuid(entry->pw_uid) == 0;
}

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int runPrimary(SingleApplication &app)
{
    say(QStringLiteral("primary %1 %2").arg(app.primaryProcessId()).arg(app.primaryUserName()));
    QObject::connect(&app, &SingleApplication::instanceStarted, [] { say("started"); });
    QObject::connect(&app, &SingleApplication::receivedMessage,
                     [](uint instanceId, const QByteArray &message) {
                         say(QStringLiteral("message %1 %2")
                                 .arg(instanceId)
                                 .arg(QString::fromLatin1(message.toHex())));
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

int runSecondary(SingleApplication &app, const Arguments &arguments)
{
    say(QStringLiteral("secondary %1 %2").arg(app.instanceNumber()).arg(app.primaryProcessId()));
    for (const QByteArray &message : arguments.messages)
        say(QStringLiteral("sent %1").arg(app.sendToPrimary(message, arguments.timeout)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Arguments arguments = parseArguments(argc, argv);
    if (arguments.user && !becomeUser(arguments.user))
        return 2;
    SingleApplication app(argc, argv, arguments.allowSecondary, arguments.options,
                          arguments.timeout, arguments.extraKey);
    return app.runsAsPrimary() ? runPrimary(app) : runSecondary(app, arguments);
}
