#include "appconstants.h"
#include "krquitsignals.h"
#include "krversion.h"
#include "mainwindow.h"
#include "qheicmovie.h"
#include "qstdmovie.h"
#include "singleapplication.h"
#include "startup.h"
#include "updateplatform.h"

#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

namespace {

void setApplicationFont()
{
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(13);
    QApplication::setFont(font);
}

// The middle of the whole virtual desktop, whatever its top-left corner.
void centreOnDesktop(QWidget &window)
{
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    window.move(centredPosition(desktop, window.geometry().size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // Without an executable version resource the build supplies the version, before the
    // single-instance key, the updater and the About box read it.
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTOMERANDE_VERSION));
    // A second instance of the same user ends in here with exit code 0.
    SingleApplication app(argc, argv, false, SingleApplication::User, 1000);
    setApplicationFont();
    QGuiApplication::setApplicationDisplayName(appDisplayName());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    installTranslators();
    qRegisterMetaType<QHEICMovie>("QHEICMovie");
    qRegisterMetaType<QStdMovie>("QStdMovie");

    // Outlives the window: a signal while the window goes down finds its handler still there.
    KRQuitSignals quitSignals;
    MainWindow window;
    // SIGTERM, SIGINT and SIGHUP end the program the way File > Exit does.
    QObject::connect(&quitSignals, &KRQuitSignals::received, &window, &MainWindow::closeWhenIdle);
    // The download window is not held back by a batch's progress dialog: quitting for an update
    // must not end the event loop under a running batch either.
    UpdatePlatform::setQuitHandler([&window] { window.closeWhenIdle(); });
    window.show();
    QTimer::singleShot(10, &window, &MainWindow::checkUpdate);
    centreOnDesktop(window);
    return app.exec();
}
