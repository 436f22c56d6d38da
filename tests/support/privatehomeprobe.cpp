// A test program that writes into every folder a test may touch and says where each one is, one
// line each: "home <path>", then "location <path>". tst_krtestmain starts it as a person would.
#include "krtestmain.h"

#include "krtestfiles.h"

#include <cstdio>

class PrivateHomeProbe : public QObject
{
    Q_OBJECT

private slots:
    void writesIntoEveryLocation();
};

void PrivateHomeProbe::writesIntoEveryLocation()
{
    std::printf("home %s\n", qPrintable(QDir::homePath()));
    for (const auto location :
         { QStandardPaths::PicturesLocation, QStandardPaths::AppDataLocation,
           QStandardPaths::ConfigLocation, QStandardPaths::CacheLocation,
           QStandardPaths::DownloadLocation, QStandardPaths::RuntimeLocation }) {
        const QString folder = QStandardPaths::writableLocation(location);
        QVERIFY(QDir().mkpath(folder));
        krtest::writeFile(folder + "/probe.txt", "written by a test");
        std::printf("location %s\n", qPrintable(folder));
    }
    std::fflush(stdout);
}

KR_TEST_MAIN(PrivateHomeProbe)
#include "privatehomeprobe.moc"
