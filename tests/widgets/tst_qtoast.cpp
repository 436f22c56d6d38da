/*
 * Checks QToast: how it is built over a parent or as its own window, its fade-in and fade-out
 * animations on an opacity effect, and how long it stays. It also checks where the toast is placed
 * and how its content widget is swapped and deleted. A fresh 400 by 300 window is shown before
 * each test and serves as the parent, so positions relative to the parent follow from that size.
 * Most checks poll with QTRY, because showing, fading and hiding run on timers.
 */
#include "krtestmain.h"

#include "qtoast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QGraphicsOpacityEffect *effectOf(const QToast &toast)
{
    // Casts without a check; the build test confirms that both animations target this effect.
    return static_cast<QGraphicsOpacityEffect *>(toast.graphicsEffect());
}

double opacityOf(const QToast &toast)
{
    return effectOf(toast)->opacity();
}

// Tells the two fades apart by their end value, 1.0 for the fade-in and 0.0 for the fade-out, and
// returns the first match or nullptr.
QPropertyAnimation *animationEndingAt(const QToast &toast, double endValue)
{
    for (auto *animation : toast.findChildren<QPropertyAnimation *>())
        if (animation->endValue().toDouble() == endValue)
            return animation;
    return nullptr;
}

} // namespace

class TestQToast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtInvisibleWithBothFades_data();
    void builtInvisibleWithBothFades();
    void fadesInStaysAndFadesOut();
    void withoutFadeOutHidesAtOnce();
    void plainShowPlacesAndTimesButStaysTransparent();
    void relativePositionCentresOverTheParent_data();
    void relativePositionCentresOverTheParent();
    void withoutParentCentresOnThePrimaryScreen();
    void nonPositiveDurationStaysUntilHidden_data();
    void nonPositiveDurationStaysUntilHidden();
    void deleteOnHideDeletesLater();
    void newContentReplacesTheOldAlone();
    void showingAgainFadesInFromTransparent();

private:
    std::unique_ptr<QWidget> window;
};

void TestQToast::init()
{
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestQToast::cleanup()
{
    window.reset();
}

void TestQToast::builtInvisibleWithBothFades_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("over a parent") << true;
    QTest::newRow("own window") << false;
}

void TestQToast::builtInvisibleWithBothFades()
{
    QFETCH(bool, withParent);
    QToast toast(withParent ? window.get() : nullptr);
    const Qt::WindowFlags expected
        = withParent ? Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint;
    // The window-type bits are masked off here and compared on their own below, because a window
    // type is one value and not a set of flags.
    QCOMPARE(toast.windowFlags() & ~Qt::WindowType_Mask, expected & ~Qt::WindowType_Mask);
    QCOMPARE(toast.windowType(), withParent ? Qt::Widget : Qt::Tool);
    QCOMPARE(toast.isWindow(), !withParent);
    QVERIFY(toast.testAttribute(Qt::WA_AlwaysStackOnTop));
    QVERIFY(toast.testAttribute(Qt::WA_TranslucentBackground));
    // A new toast is fully transparent until it fades in.
    QCOMPARE(opacityOf(toast), 0.0);

    QPropertyAnimation *fadeIn = animationEndingAt(toast, 1.0);
    QPropertyAnimation *fadeOut = animationEndingAt(toast, 0.0);
    QVERIFY(fadeIn && fadeOut);
    QCOMPARE(fadeIn->duration(), 200);
    QCOMPARE(fadeOut->duration(), 1000);
    for (QPropertyAnimation *animation : { fadeIn, fadeOut }) {
        QCOMPARE(animation->targetObject(), toast.graphicsEffect());
        QCOMPARE(animation->propertyName(), QByteArray("opacity"));
        QCOMPARE(animation->easingCurve().type(), QEasingCurve::Linear);
        // With no start value, an animation begins from the property's current value, so each fade
        // starts wherever the opacity happens to be.
        QVERIFY(!animation->startValue().isValid());
    }
}

void TestQToast::fadesInStaysAndFadesOut()
{
    QToast toast(window.get());
    toast.setDuration(1000);
    QVector<double> opacities;
    connect(effectOf(toast), &QGraphicsOpacityEffect::opacityChanged, this,
            [&opacities](qreal opacity) { opacities << opacity; });
    toast.StartShowAnimation();
    QVERIFY(toast.isVisible());
    // The longer timeout covers the fade-in, the one-second stay and the fade-out together.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 10000);

    // Up to opaque, then down to transparent, and only then hidden.
    const int peak = int(opacities.indexOf(1.0));
    // Needs at least one value below 1.0 before the first full opacity.
    QVERIFY(peak > 0);
    QVERIFY(std::is_sorted(opacities.begin(), opacities.begin() + peak + 1));
    // Reverse iterators run from the end back to the peak, so this checks that the values after
    // the peak never rise.
    QVERIFY(std::is_sorted(opacities.rbegin(), opacities.rend() - peak));
    QCOMPARE(opacities.last(), 0.0);
}

void TestQToast::withoutFadeOutHidesAtOnce()
{
    QToast toast(window.get());
    toast.setHideAnimated(false);
    toast.setDuration(300);
    toast.StartShowAnimation();
    // Without a fade-out, the toast hides at full opacity and the fade-out animation never runs.
    QTRY_COMPARE(opacityOf(toast), 1.0);
    QTRY_VERIFY(!toast.isVisible());
    QCOMPARE(opacityOf(toast), 1.0);
    QCOMPARE(animationEndingAt(toast, 0.0)->state(), QAbstractAnimation::Stopped);
}

void TestQToast::plainShowPlacesAndTimesButStaysTransparent()
{
    QToast toast(window.get());
    toast.resize(100, 40);
    toast.moveToCenter();
    toast.setHideAnimated(false);
    toast.setDuration(20);
    toast.show();
    // Centred in the 400 by 300 parent: (400 - 100) / 2 = 150 and (300 - 40) / 2 = 130. A plain
    // show places the toast and starts its timer but skips the fade-in, so the opacity stays 0.
    QCOMPARE(toast.pos(), QPoint(150, 130));
    QCOMPARE(opacityOf(toast), 0.0);
    QTRY_VERIFY(!toast.isVisible());
    QCOMPARE(opacityOf(toast), 0.0);
}

void TestQToast::relativePositionCentresOverTheParent_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("expected");
    // The fractions place the toast's centre on the parent. x 0.0 and y 1.0 give 0 - 50 = -50 and
    // 300 - 20 = 280. 1.7 is taken as 1, giving 400 - 50 = 350, and 0.25 gives 75 - 20 = 55. A
    // negative fraction on either axis leaves the toast where move put it.
    QTest::newRow("centre") << 0.5 << 0.5 << QPoint(150, 130);
    QTest::newRow("corners") << 0.0 << 1.0 << QPoint(-50, 280);
    QTest::newRow("beyond one is one") << 1.7 << 0.25 << QPoint(350, 55);
    QTest::newRow("negative x: not moved") << -0.2 << 1.7 << QPoint(13, 17);
    QTest::newRow("negative y: not moved") << 0.5 << -0.01 << QPoint(13, 17);
}

void TestQToast::relativePositionCentresOverTheParent()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, expected);
    QToast toast(window.get());
    toast.resize(100, 40);
    toast.move(13, 17);
    toast.setRelativePosition(x, y);
    // The relative position is applied only when the toast is shown.
    toast.StartShowAnimation();
    QCOMPARE(toast.pos(), expected);
}

void TestQToast::withoutParentCentresOnThePrimaryScreen()
{
    QToast toast;
    toast.resize(120, 50);
    toast.moveToCenter();
    toast.StartShowAnimation();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Uses the whole screen size, not the available area, so a 120 by 50 toast sits 60 and 25
    // pixels up and left of the screen centre.
    QCOMPARE(toast.pos(), QPoint(screen.width() / 2 - 60, screen.height() / 2 - 25));
}

void TestQToast::nonPositiveDurationStaysUntilHidden_data()
{
    QTest::addColumn<int>("duration");
    QTest::newRow("zero") << 0;
    QTest::newRow("default") << -1;
}

void TestQToast::nonPositiveDurationStaysUntilHidden()
{
    QFETCH(int, duration);
    QToast staying(window.get());
    // -1 stands for leaving the duration at its default.
    if (duration != -1)
        staying.setDuration(duration);
    staying.hideAfter(0);
    staying.StartShowAnimation();
    // A toast shown later with a short time marks how long the other has had.
    QToast timed(window.get());
    timed.setHideAnimated(false);
    timed.setDuration(10);
    timed.show();
    QTRY_VERIFY(!timed.isVisible());
    QTRY_COMPARE(opacityOf(staying), 1.0);
    QVERIFY(staying.isVisible());

    // A toast without a positive duration ends only on an explicit hide request.
    staying.StartHideAnimation();
    QTRY_VERIFY_WITH_TIMEOUT(!staying.isVisible(), 10000);
}

void TestQToast::deleteOnHideDeletesLater()
{
    QPointer<QToast> toast = new QToast(window.get());
    QPointer<QLabel> label = new QLabel("notice");
    toast->setContent(label);
    toast->setDeleteOnHide(true);
    toast->StartShowAnimation();
    // Hiding only schedules the deletion; the toast lives until deferred deletes are processed.
    toast->hide();
    QVERIFY(toast);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!toast);
    // The toast detaches the label as it goes, so the label outlives the first flush without a
    // parent, and only a second flush deletes it.
    QVERIFY(label && !label->parent());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!label);
}

void TestQToast::newContentReplacesTheOldAlone()
{
    QToast toast(window.get());
    // Null content builds no layout.
    toast.setContent(nullptr);
    QVERIFY(!toast.layout());

    QPointer<QLabel> first = new QLabel("first");
    toast.setContent(first);
    // Setting the same widget again keeps it as the content and does not schedule it for deletion.
    toast.setContent(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), &toast);

    QPointer<QLabel> second = new QLabel("second");
    toast.setContent(second);
    // The replaced widget is detached at once and deleted at the next flush of deferred deletes.
    QVERIFY(first && !first->parent());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    auto *box = qobject_cast<QVBoxLayout *>(toast.layout());
    QVERIFY(box);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemAt(0)->widget(), second.data());
    // The single content widget fills the toast, with no margins and no spacing.
    QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(box->spacing(), 0);
}

void TestQToast::showingAgainFadesInFromTransparent()
{
    QToast toast(window.get());
    toast.StartShowAnimation();
    QTRY_COMPARE(opacityOf(toast), 1.0);
    toast.StartHideAnimation();
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 10000);

    QSignalSpy opacitySpy(effectOf(toast), &QGraphicsOpacityEffect::opacityChanged);
    toast.StartShowAnimation();
    QTRY_COMPARE(opacityOf(toast), 1.0);
    QVERIFY(!opacitySpy.isEmpty());
    // The first value emitted by the second fade-in is below 0.5, so it rises from transparent
    // again instead of starting near full opacity.
    QVERIFY(opacitySpy.first().at(0).toDouble() < 0.5);
}

KR_TEST_MAIN(TestQToast)
#include "tst_qtoast.moc"
