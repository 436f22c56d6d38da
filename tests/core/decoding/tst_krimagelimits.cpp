#include "krtestmain.h"

#include "krimagelimits.h"

#include <limits>

using KRImageLimits::HeaderImage;

class TestKRImageLimits : public QObject
{
    Q_OBJECT

private slots:
    void headerOverTheBudget_data();
    void headerOverTheBudget();
};

void TestKRImageLimits::headerOverTheBudget_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("exceeds");
    const qint64 limit = KRImageLimits::maxDecodeBytes;
    QTest::newRow("nothing told") << QSize() << qint64(0) << false;
    QTest::newRow("the largest square, 32-bit")
        << QSize(16384, 16384) << qint64(16384) * 16384 * 4 << false;
    QTest::newRow("one column more") << QSize(16385, 16384) << qint64(0) << true;
    QTest::newRow("the widest") << QSize(65535, 16) << qint64(65535) * 16 * 4 << false;
    QTest::newRow("one column wider") << QSize(65536, 16) << qint64(0) << true;
    QTest::newRow("one row higher") << QSize(16, 65536) << qint64(0) << true;
    QTest::newRow("held: exactly the budget") << QSize(16, 16) << limit << false;
    QTest::newRow("held: a byte more") << QSize(16, 16) << limit + 1 << true;
    // 16-bit samples: 8 bytes a pixel.
    QTest::newRow("11585 x 11585 in 16-bit samples")
        << QSize(11585, 11585) << qint64(11585) * 11585 * 8 << false;
    QTest::newRow("11586 x 11586 in 16-bit samples")
        << QSize(11586, 11586) << qint64(11586) * 11586 * 8 << true;
    QTest::newRow("held past any count") << QSize() << std::numeric_limits<qint64>::max() << true;
}

// The pixel limit and the decode budget each let through what is at them, and nothing more.
void TestKRImageLimits::headerOverTheBudget()
{
    QFETCH(QSize, size);
    QFETCH(qint64, bytes);
    QFETCH(bool, exceeds);
    QCOMPARE(KRImageLimits::exceedsPixelLimit(HeaderImage { "png", size, bytes }), exceeds);
}

KR_TEST_MAIN(TestKRImageLimits)
#include "tst_krimagelimits.moc"
