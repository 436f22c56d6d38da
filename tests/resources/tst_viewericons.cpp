// The viewer's playback and back icons are embedded at the size they are shown, with a version
// at twice that size for high-density screens, light grey lines on a transparent ground.
#include "krtestmain.h"

#include <QIcon>

class TestViewerIcons : public QObject
{
    Q_OBJECT

private slots:
    void embeddedAtTheirSizes_data();
    void embeddedAtTheirSizes();
};

void TestViewerIcons::embeddedAtTheirSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");
    for (const char *name : { "play24", "pause24", "skip-backwards24", "skip-forward24" })
        QTest::newRow(name) << QString::fromLatin1(name) << 24;
    QTest::newRow("back") << QStringLiteral("back") << 12;
}

void TestViewerIcons::embeddedAtTheirSizes()
{
    QFETCH(QString, name);
    QFETCH(int, side);

    for (int scale : { 1, 2 }) {
        const QString path = QStringLiteral(":/vp/icon/%1%2.png")
                                 .arg(name, scale == 2 ? QStringLiteral("@2x") : QString());
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(side, side) * scale);
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        bool hasLine = false;
        for (int y = 0; y < icon.height() && !hasLine; ++y)
            for (int x = 0; x < icon.width() && !hasLine; ++x)
                hasLine = icon.pixel(x, y) == qRgba(0xd6, 0xd6, 0xd6, 255);
        QVERIFY2(hasLine, qPrintable(path));
    }
}

KR_TEST_MAIN(TestViewerIcons)
#include "tst_viewericons.moc"
