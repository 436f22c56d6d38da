/*
 * Tests KRSettings, the single store reached through instance(), which keeps its values in
 * KRSettings.ini under the application data folder. The test functions run in declaration order
 * against that one store and file, so later ones see what earlier ones wrote. Each setter must
 * leave its value as text on disk and read back as the same number. Folder getters must fall back
 * to fallbackFolder once the stored folder is gone. storedText reads the file through a separate
 * QSettings, so it shows only what has actually reached the disk.
 */
#include "krtestmain.h"

#include "krsettings.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {
QString settingsFilePath()
{
    // This is the file the tests expect the store to write; initTestCase requires it to be absent
    // at the start.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/KRSettings.ini";
}

// What is on disk right now, read past the store.
QString storedText(const QString &key)
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).value(key).toString();
}
} // namespace

class TestKRSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsWithoutFile();
    void valuesAreTextOnDiskAfterEachSetter_data();
    void valuesAreTextOnDiskAfterEachSetter();
    void nonNumericTextReadsZero();
    void deletedFolderFallsBack();
    void existingFolderIsKept();
    void fallbackPrefersAnExistingPicturesFolder();
};

// The run's own home is new: no stored settings yet.
void TestKRSettings::initTestCase()
{
    QVERIFY(!QFileInfo::exists(settingsFilePath()));
}

void TestKRSettings::defaultsWithoutFile()
{
    KRSettings *store = KRSettings::instance();
    // Just getting the instance is enough for the file's folder to exist, before any value has
    // been written.
    QVERIFY(QFileInfo(settingsFilePath()).dir().exists());
    QCOMPARE(store->quality(), 90);
    QCOMPARE(store->webpQuality(), 90);
    QCOMPARE(store->showGuide(), 1);
    QCOMPARE(store->overwrite(), 1);
    QCOMPARE(store->combineAsGif(), 1);
    // With nothing stored, the save folder is empty, while the open and batch folders fall back.
    QCOMPARE(store->lastSaveDir(), QString());
    QCOMPARE(store->lastOpenDir(), KRSettings::fallbackFolder());
    QCOMPARE(store->lastBatchDir(), KRSettings::fallbackFolder());
}

void TestKRSettings::valuesAreTextOnDiskAfterEachSetter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("quality") << "batch/quality" << 77 << "77";
    QTest::newRow("webp quality") << "batch/webpquality" << 55 << "55";
    // Booleans go through the int setter and are stored as 1 or 0.
    QTest::newRow("overwrite on") << "batch/overwrite" << int(true) << "1";
    QTest::newRow("overwrite off") << "batch/overwrite" << int(false) << "0";
    QTest::newRow("combine as gif") << "batch/combineAsGif" << 0 << "0";
    QTest::newRow("show guide") << "app/showGuide" << 0 << "0";
}

void TestKRSettings::valuesAreTextOnDiskAfterEachSetter()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, text);
    using Setter = void (KRSettings::*)(int);
    using Getter = int (KRSettings::*)() const;
    // Maps each key to its setter and getter member pointers, so one data-driven test covers every
    // int setting.
    const QHash<QString, QPair<Setter, Getter>> accessors = {
        { "batch/quality", { &KRSettings::setQuality, &KRSettings::quality } },
        { "batch/webpquality", { &KRSettings::setWebpQuality, &KRSettings::webpQuality } },
        { "batch/overwrite", { &KRSettings::setOverwrite, &KRSettings::overwrite } },
        { "batch/combineAsGif", { &KRSettings::setCombineAsGif, &KRSettings::combineAsGif } },
        { "app/showGuide", { &KRSettings::setShowGuide, &KRSettings::showGuide } },
    };
    KRSettings *store = KRSettings::instance();
    (store->*accessors[key].first)(value);
    // The text must be on disk straight after the setter, without any sync called by the test.
    QCOMPARE(storedText(key), text);
    QCOMPARE((store->*accessors[key].second)(), value);
}

void TestKRSettings::nonNumericTextReadsZero()
{
    KRSettings *store = KRSettings::instance();
    {
        QSettings file(settingsFilePath(), QSettings::IniFormat);
        // Writes text that is not a number behind the store's back; this QSettings object flushes
        // it when it goes out of scope at the closing brace.
        file.setValue("batch/quality", "abc");
    }
    // The store rereads a file changed by someone else on its next sync.
    store->setWebpQuality(90);
    // Text that does not parse as an int reads as 0, not as the default of 90.
    QCOMPARE(store->quality(), 0);
}

void TestKRSettings::deletedFolderFallsBack()
{
    KRSettings *store = KRSettings::instance();
    QString folder;
    {
        QTemporaryDir dir;
        folder = dir.path();
        store->setLastOpenDir(folder);
        store->setLastBatchDir(folder);
        // The keys show that lastBatchDir is stored under the batch group and lastOpenDir under
        // app.
        QCOMPARE(storedText("batch/lastBatchDir"), folder);
        QCOMPARE(store->lastOpenDir(), folder);
    }
    // The temporary folder is deleted by now, so both getters give the fallback even though the
    // file still holds the old path.
    QCOMPARE(store->lastOpenDir(), KRSettings::fallbackFolder());
    QCOMPARE(store->lastBatchDir(), KRSettings::fallbackFolder());
    QCOMPARE(storedText("app/lastOpenDir"), folder);
}

void TestKRSettings::existingFolderIsKept()
{
    QTemporaryDir dir;
    KRSettings::instance()->setLastSaveDir(dir.path());
    QCOMPARE(KRSettings::instance()->lastSaveDir(), dir.path());
    QCOMPARE(storedText("app/lastSaveDir"), dir.path());
}

void TestKRSettings::fallbackPrefersAnExistingPicturesFolder()
{
    const QString pictures
        = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).last();
    // Only a Pictures folder this test makes in the run's own home is ever removed.
    QVERIFY2(pictures.startsWith(QDir::homePath() + '/'), qPrintable(pictures));
    QVERIFY2(!QFileInfo::exists(pictures), qPrintable(pictures));
    // Without a Pictures folder, the fallback is the home folder.
    QCOMPARE(KRSettings::fallbackFolder(), QDir::homePath());
    QVERIFY(QDir().mkpath(pictures));
    QCOMPARE(KRSettings::fallbackFolder(), pictures);
    // Both folder getters fall back in the same way while their stored folder is gone.
    QCOMPARE(KRSettings::instance()->lastOpenDir(), KRSettings::instance()->lastBatchDir());
    // This removes only the folder made above, which the checks before it showed to be new and
    // inside the home folder.
    QVERIFY(QDir(pictures).removeRecursively());
}

KR_TEST_MAIN(TestKRSettings)
#include "tst_krsettings.moc"
