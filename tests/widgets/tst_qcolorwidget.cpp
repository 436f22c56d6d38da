/*
 * Checks QColorWidget through the RGB spin boxes, hue slider, colour square, preview and label it
 * holds as named children, and checks QColorSquare and QGradientSlider on their own. init shows
 * and exposes a fresh widget for each test and cleanup drops it; child finds parts by type and
 * object name. A user edit must emit colorChanged exactly once and setColor none, and results are
 * compared per channel with a tolerance because moving between RGB and HSV rounds.
 */
#include "krtestmain.h"

#include "qcolorpreview.h"
#include "qcolorsquare.h"
#include "qcolorwidget.h"
#include "qgradientslider.h"

#include <QLabel>
#include <QSpinBox>

namespace {

// True when every RGB channel differs by at most tolerance, with alpha ignored; for example (128,
// 128, 130) is near (128, 128, 128) at the default 3.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestQColorWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_widget.reset(); }
    void userChangeEmitsOnce_data();
    void userChangeEmitsOnce();
    void typedRedMovesTheSelectorOnly();
    void setColorEmitsNothing();
    void labelText();
    void greyThenHueGivesGrey();
    void dragClampsToTheEdges();
    void squareColours_data();
    void squareColours();
    void squarePixelsInHueMode();
    void gradientColours();

private:
    // Searches all descendants for a T with that object name and returns null when none matches.
    template<typename T>
    T *child(const char *name) const
    {
        return m_widget->findChild<T *>(name);
    }

    std::unique_ptr<QColorWidget> m_widget;
};

void TestQColorWidget::init()
{
    m_widget = std::make_unique<QColorWidget>();
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

// Each row is one edit from the default colour and the colour its single emission should carry; a
// red box at 255 giving pure red shows the start has no green or blue, and a hue change alone then
// leaves black.
void TestQColorWidget::userChangeEmitsOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QColor>("emitted");
    QTest::newRow("red box") << "r" << QColor(255, 0, 0);
    QTest::newRow("blue box") << "b" << QColor(0, 0, 255);
    QTest::newRow("hue strip") << "hue" << QColor(0, 0, 0);
    QTest::newRow("click on the field") << "click" << QColor(255, 0, 0);
}

void TestQColorWidget::userChangeEmitsOnce()
{
    QFETCH(QString, change);
    QFETCH(QColor, emitted);
    QSignalSpy spy(m_widget.get(), &QColorWidget::colorChanged);
    if (change == "r")
        child<QSpinBox>("rSpinBox")->setValue(255);
    else if (change == "b")
        child<QSpinBox>("bSpinBox")->setValue(255);
    else if (change == "hue")
        child<QGradientSlider>("hueSlider")->setValue(120);
    else {
        auto *square = child<QColorSquare>("colorSquareWidget");
        // Clicks at (width, height), the bottom-right corner, which must select full red.
        QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(square->width(), square->height()));
    }
    // Exactly one emission, near the expected colour, and color() must equal the emitted value
    // exactly.
    QCOMPARE(spy.count(), 1);
    QVERIFY(near(spy.first().first().value<QColor>(), emitted));
    QCOMPARE(m_widget->color(), spy.first().first().value<QColor>());
}

void TestQColorWidget::typedRedMovesTheSelectorOnly()
{
    // Typing 255 into red must move the square to full saturation and value and the preview to
    // pure red, while the hue slider stays at 0, red's own hue.
    child<QSpinBox>("rSpinBox")->setValue(255);
    auto *square = child<QColorSquare>("colorSquareWidget");
    QCOMPARE(square->saturation(), 1.0);
    QCOMPARE(square->value(), 1.0);
    QCOMPARE(child<QColorPreview>("colorPreviewWidget")->color().rgb(), QColor(Qt::red).rgb());
    QCOMPARE(child<QGradientSlider>("hueSlider")->value(), 0);
}

void TestQColorWidget::setColorEmitsNothing()
{
    // setColor updates every child without emitting: the boxes hold the exact RGB, the slider the
    // colour's hue, and color() may differ by 1 per channel.
    QSignalSpy spy(m_widget.get(), &QColorWidget::colorChanged);
    const QColor green(20, 200, 40);
    m_widget->setColor(green);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(child<QSpinBox>("rSpinBox")->value(), 20);
    QCOMPARE(child<QSpinBox>("gSpinBox")->value(), 200);
    QCOMPARE(child<QSpinBox>("bSpinBox")->value(), 40);
    QCOMPARE(child<QGradientSlider>("hueSlider")->value(), green.hue());
    QVERIFY(near(m_widget->color(), green, 1));
    QCOMPARE(child<QColorPreview>("colorPreviewWidget")->color(), green);
}

void TestQColorWidget::labelText()
{
    // An empty text hides the label; a non-empty one shows it again with that text.
    auto *label = child<QLabel>("colorDescLabel");
    m_widget->setLabelText(QString());
    QVERIFY(label->isHidden());
    m_widget->setLabelText("Color:");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), QString("Color:"));
}

void TestQColorWidget::greyThenHueGivesGrey()
{
    // Setting all boxes to 128 makes a grey; the spy starts afterwards so only the hue change
    // counts, and with saturation 0 the hue cannot change the colour.
    for (const char *box : { "rSpinBox", "gSpinBox", "bSpinBox" })
        child<QSpinBox>(box)->setValue(128);
    QSignalSpy spy(m_widget.get(), &QColorWidget::colorChanged);
    child<QGradientSlider>("hueSlider")->setValue(200);
    QCOMPARE(spy.count(), 1);
    const QColor grey = spy.first().first().value<QColor>();
    QCOMPARE(grey.saturation(), 0);
    QVERIFY(near(grey, QColor(128, 128, 128), 1));
}

void TestQColorWidget::dragClampsToTheEdges()
{
    auto *square = child<QColorSquare>("colorSquareWidget");
    QSignalSpy squareSpy(square, &QColorSquare::colorSelected);
    QSignalSpy spy(m_widget.get(), &QColorWidget::colorChanged);
    // 40 pixels past the bottom-right corner, outside the square.
    const QPoint outside(square->width() + 40, square->height() + 40);
    // Pressing alone must emit nothing; after moving out and releasing, colorChanged must match
    // the square's colorSelected count, at least once, with saturation and value clamped to 1.0,
    // which is full red here.
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 0);
    QTest::mouseMove(square, outside);
    QTest::mouseRelease(square, Qt::LeftButton, {}, outside);
    QCOMPARE(spy.count(), squareSpy.count());
    QVERIFY(spy.count() >= 1);
    QCOMPARE(square->saturation(), 1.0);
    QCOMPARE(square->value(), 1.0);
    QVERIFY(near(spy.last().first().value<QColor>(), Qt::red));
}

void TestQColorWidget::squareColours_data()
{
    // channel is the letter given to setCheckedColor; x and y run from 0 to 1 across the square.
    QTest::addColumn<char>("channel");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QColor>("expected");
    // The field's hue is 1/3 (green) and its colour a dark green: (0, 0.5, 0).
    QTest::newRow("H top edge") << 'H' << 0.5 << 0.0 << QColor(0, 0, 0);
    // In hue mode, black along the top, white at bottom-left and the hue's full green at
    // bottom-right mean x acts as saturation and y as value.
    QTest::newRow("H bottom left") << 'H' << 0.0 << 1.0 << QColor(255, 255, 255);
    QTest::newRow("H bottom right") << 'H' << 1.0 << 1.0 << QColor(0, 255, 0);
    // In S and V modes x picks the hue: 0 gives red, and 2/3 gives blue at half intensity, (0, 0,
    // 128).
    QTest::newRow("S left") << 'S' << 0.0 << 1.0 << QColor(255, 0, 0);
    QTest::newRow("V middle") << 'V' << 2.0 / 3 << 1.0 << QColor(0, 0, 128);
    // In R, G and B modes the checked channel keeps the field's value, 0, 128 and 0 for (0, 0.5,
    // 0), while x and y set the other two channels.
    QTest::newRow("R") << 'R' << 1.0 << 0.0 << QColor(0, 255, 0);
    QTest::newRow("G") << 'G' << 1.0 << 1.0 << QColor(255, 128, 255);
    QTest::newRow("B") << 'B' << 0.0 << 1.0 << QColor(0, 255, 0);
}

void TestQColorWidget::squareColours()
{
    QFETCH(char, channel);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QColor, expected);
    QColorSquare square;
    // Hue 1/3 at value 0.5 is (0, 128, 0); colorAt is read without showing the square.
    square.setColor(QColor::fromHsvF(1.0 / 3, 1.0, 0.5));
    square.setCheckedColor(channel);
    // On failure the message gives the actual colour's name.
    QVERIFY2(near(square.colorAt(x, y), expected, 2), qPrintable(square.colorAt(x, y).name()));
}

void TestQColorWidget::squarePixelsInHueMode()
{
    QColorSquare square;
    // Pure blue sets hue 2/3; the 100x80 grab is sampled one pixel in from its edges, with
    // tolerance 8 for rendering.
    square.setColor(QColor(0, 0, 255));
    square.resize(100, 80);
    const QImage picture = square.grab().toImage();
    QVERIFY(near(picture.pixelColor(50, 1), Qt::black, 8));
    QVERIFY(near(picture.pixelColor(1, 79), Qt::white, 8));
    QVERIFY(near(picture.pixelColor(99, 79), Qt::blue, 8));
    // Near the middle, the expected pixel is hue 2/3 at half saturation and half value.
    QVERIFY(near(picture.pixelColor(51, 41), QColor::fromHsvF(2.0 / 3, 0.5, 0.5), 8));
}

void TestQColorWidget::gradientColours()
{
    // By default the slider is horizontal and black to white; three colours get evenly spaced
    // stops, the middle at 0.5, and the gradient ends at (1, 0).
    QGradientSlider slider;
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    QCOMPARE(slider.colors(), (QVector<QColor> { Qt::black, Qt::white }));
    slider.setColors({ Qt::red, Qt::green, Qt::blue });
    const QGradientStops stops = slider.gradient().stops();
    QCOMPARE(stops.size(), 3);
    QCOMPARE(stops.at(1).first, 0.5);
    QCOMPARE(slider.gradient().finalStop(), QPointF(1, 0));
    // setFirstColor replaces the whole list with that one colour; setLastColor then makes cyan the
    // last.
    slider.setFirstColor(Qt::yellow);
    QCOMPARE(slider.colors(), QVector<QColor> { Qt::yellow });
    slider.setLastColor(Qt::cyan);
    QCOMPARE(slider.lastColor(), QColor(Qt::cyan));
    // An empty list leaves both first and last colours invalid.
    slider.setColors({});
    QVERIFY(!slider.firstColor().isValid());
    QVERIFY(!slider.lastColor().isValid());
    QLinearGradient gradient;
    gradient.setColorAt(0.2, Qt::red);
    gradient.setColorAt(0.9, Qt::blue);
    // setGradient keeps the stop colours but not their positions 0.2 and 0.9: colors() gives only
    // red and blue.
    slider.setGradient(gradient);
    QCOMPARE(slider.colors(), (QVector<QColor> { Qt::red, Qt::blue }));
}

KR_TEST_MAIN(TestQColorWidget)
#include "tst_qcolorwidget.moc"
