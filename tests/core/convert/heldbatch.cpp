// A batch run in a process of its own that stops just before it places its first output and
// waits there for its end: the tests end it as a crash or `kill -9` would.
// Arguments: "--overwrite" to replace what stands under the outputs' names, or "--unheld" to
// place every output without stopping (a test ends it when it chooses), the output folder, then
// the input files.

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krconvertthread.h"
#include "kroutputfiles.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString option = arguments.value(0);
    const bool overwrite = option == QLatin1String("--overwrite");
    const bool held = option != QLatin1String("--unheld");
    if (overwrite || !held)
        arguments.removeFirst();
    if (arguments.size() < 2)
        return 2;
    KRConvertSettings settings;
    settings.overwrite = overwrite;
    settings.outputDir = arguments.takeFirst();
    settings.format = KRConvertSettings::Png;
    if (held) {
        KROutputFiles::setBeforePlacing([](const QString &) {
            std::puts("placing");
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
    }
    KRConvertThread thread(arguments, &settings, new KRConvertEngine(&settings));
    thread.setThreadCount(2);
    thread.run();
    return 1;
}
