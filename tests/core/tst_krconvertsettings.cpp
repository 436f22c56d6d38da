/*
 * Checks KRConvertSettings: that the shared instance takes its JPEG and WebP qualities from
 * KRSettings but not its overwrite flag, and starts every other field at fixed defaults. It also
 * checks how format codes map to file suffixes and rotate modes map to angles, with out-of-range
 * codes falling back, and where placeBox puts a box on a 100 x 80 image for each position code.
 * Each _data table feeds the test function of the same name through QFETCH, one row at a time.
 */
#include "krtestmain.h"

#include "krconvertsettings.h"
#include "krsettings.h"

class TestKRConvertSettings : public QObject
{
    Q_OBJECT

private slots:
    void instanceLoadsStoredValuesButNotOverwrite();
    void fileSuffix_data();
    void fileSuffix();
    void rotateAngle_data();
    void rotateAngle();
    void placeBox_data();
    void placeBox();
};

void TestKRConvertSettings::instanceLoadsStoredValuesButNotOverwrite()
{
    // KRSettings stores overwrite as 1 here, yet the record must hold false, so overwrite is the
    // one stored value the instance leaves at its default.
    KRSettings::instance()->setQuality(70);
    KRSettings::instance()->setWebpQuality(60);
    KRSettings::instance()->setOverwrite(1);
    KRConvertSettings *record = KRConvertSettings::instance();
    // A second call must return the same pointer, so every caller shares one record.
    QCOMPARE(KRConvertSettings::instance(), record);
    QCOMPARE(record->jpegQuality, 70);
    QCOMPARE(record->webpQuality, 60);
    QCOMPARE(record->overwrite, false);
    QCOMPARE(record->outputDir, KRSettings::fallbackFolder());
    QCOMPARE(record->format, 0);
    QCOMPARE(record->duration, 100);
    QCOMPARE(record->resolution, 96);
    QCOMPARE(record->textPosition, int(KRConvertSettings::BottomRight));
    QCOMPARE(record->borderColor, QColor(Qt::black));
    QVERIFY(record->resizeEnabled && record->renameEnabled && record->rotateEnabled
            && record->borderEnabled && record->textEnabled && record->stampEnabled);
}

void TestKRConvertSettings::fileSuffix_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("suffix");
    // Both out-of-range codes, -1 and 5, give "jpg", the same as code 0.
    QTest::newRow("-1") << -1 << "jpg";
    QTest::newRow("jpeg") << 0 << "jpg";
    QTest::newRow("png") << 1 << "png";
    QTest::newRow("bmp") << 2 << "bmp";
    QTest::newRow("gif") << 3 << "gif";
    QTest::newRow("webp") << 4 << "webp";
    QTest::newRow("5") << 5 << "jpg";
}

void TestKRConvertSettings::fileSuffix()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    KRConvertSettings record;
    record.format = format;
    QCOMPARE(record.fileSuffix(), suffix);
}

void TestKRConvertSettings::rotateAngle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("angle");
    QTest::newRow("none") << 0 << 0.0;
    // Mode 1 turns left, which comes out as 270 degrees; mode 2 turns right, 90 degrees. Codes
    // outside 0 to 3 give no turn.
    QTest::newRow("left") << 1 << 270.0;
    QTest::newRow("right") << 2 << 90.0;
    QTest::newRow("180") << 3 << 180.0;
    QTest::newRow("4") << 4 << 0.0;
    QTest::newRow("-1") << -1 << 0.0;
}

void TestKRConvertSettings::rotateAngle()
{
    QFETCH(int, mode);
    QFETCH(double, angle);
    KRConvertSettings record;
    record.rotateMode = mode;
    QCOMPARE(record.rotateAngle(), angle);
}

void TestKRConvertSettings::placeBox_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("topLeft");
    // On a 100 x 80 image; custom is (7, 9).
    QTest::newRow("top left") << 0 << QSize(20, 10) << QPoint(0, 0);
    QTest::newRow("bottom left") << 1 << QSize(20, 10) << QPoint(0, 70);
    // Centred: x = (100 - 21) / 2 = 39, with the half dropped, and y = (80 - 11) / 2 = 34.
    QTest::newRow("center") << 2 << QSize(21, 11) << QPoint(39, 34);
    QTest::newRow("top right") << 3 << QSize(20, 10) << QPoint(80, 0);
    // Bottom right puts the box's far corner on the image's far corner: (100 - 20, 80 - 10) = (80,
    // 70).
    QTest::newRow("bottom right") << 4 << QSize(20, 10) << QPoint(80, 70);
    QTest::newRow("top center") << 5 << QSize(20, 10) << QPoint(40, 0);
    QTest::newRow("bottom center") << 6 << QSize(20, 10) << QPoint(40, 70);
    QTest::newRow("custom") << 7 << QSize(20, 10) << QPoint(7, 9);
    // Codes past 7 fall back to the top left corner.
    QTest::newRow("unknown 8") << 8 << QSize(20, 10) << QPoint(0, 0);
    QTest::newRow("unknown 9") << 9 << QSize(20, 10) << QPoint(0, 0);
    // A box larger than the image goes negative: (100 - 151) / 2 = -25 under C++ integer division,
    // and (80 - 81) / 2 = 0.
    QTest::newRow("overhang at center") << 2 << QSize(151, 81) << QPoint(-25, 0);
    // (100 - 103) / 2 and (80 - 83) / 2 both truncate to -1 rather than rounding down to -2.
    QTest::newRow("overhang truncates toward zero") << 2 << QSize(103, 83) << QPoint(-1, -1);
}

void TestKRConvertSettings::placeBox()
{
    QFETCH(int, position);
    QFETCH(QSize, box);
    QFETCH(QPoint, topLeft);
    // Every row passes the custom point (7, 9), but only position 7 returns it.
    QCOMPARE(KRConvertSettings::placeBox(position, QSize(100, 80), box, QPoint(7, 9)), topLeft);
}

KR_TEST_MAIN(TestKRConvertSettings)
#include "tst_krconvertsettings.moc"
