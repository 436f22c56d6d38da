/*
 * Checks fixedSin and fixedCos, which take angles in units where 1024 is a full turn and return
 * fixed-point values that peak at 1023. Exact results are pinned for angles beyond a full turn and
 * for negative angles. neverZero sweeps two full turns in each direction.
 */
#include "krtestmain.h"

#include "flowfixedpoint.h"

class TestFlowFixedPoint : public QObject
{
    Q_OBJECT

private slots:
    void sineAndCosine_data();
    void sineAndCosine();
    void neverZero();
};

void TestFlowFixedPoint::sineAndCosine_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("sine");
    QTest::addColumn<int>("cosine");
    // Results are not exact zeros: sine of 0 is 3 and cosine of a quarter turn is -4. Angles
    // between table entries such as 8 still give settled values.
    QTest::newRow("0") << 0 << 3 << 1023;
    QTest::newRow("70 degrees") << 199 << 961 << 347;
    QTest::newRow("-70 degrees") << -199 << -960 << 352;
    QTest::newRow("quarter turn") << 256 << 1023 << -4;
    QTest::newRow("between table entries") << 8 << 53 << 1021;
    QTest::newRow("a full turn later") << 1024 + 199 << 961 << 347;
    QTest::newRow("negative turns") << -1024 - 199 << -960 << 352;
}

void TestFlowFixedPoint::sineAndCosine()
{
    QFETCH(int, angle);
    QFETCH(int, sine);
    QFETCH(int, cosine);
    QCOMPARE(fixedSin(angle), sine);
    QCOMPARE(fixedCos(angle), cosine);
}

void TestFlowFixedPoint::neverZero()
{
    // Every whole angle from -2048 to 2048 must give a nonzero sine, which matches the 3 returned
    // at angle 0.
    for (int angle = -2048; angle <= 2048; ++angle)
        QVERIFY2(fixedSin(angle) != 0, qPrintable(QString::number(angle)));
}

KR_TEST_MAIN(TestFlowFixedPoint)
#include "tst_flowfixedpoint.moc"
