/*
 * Drives a QtColorPicker through its popup in a live window. It checks the grid of colour cells
 * and the dialog button that follows them, arrow-key focus moves, Escape, mouse picks, picks made
 * through a colour dialog, and the static pickColor call. init builds and shows a fresh picker for
 * every test and cleanup destroys it, so no test sees cells added by another. Helpers read grid
 * positions back from the popup's QGridLayout, add colours from a fixed table, open the popup, and
 * register an answer for the next modal dialog before the click that opens it.
 */
#include "krtestmain.h"
#include "krtestmodal.h"

#include "colorpickerbutton.h"
#include "colorpickeritem.h"
#include "colorpickerpopup.h"
#include "qtcolorpicker.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QScreen>

namespace {

using Cell = QPair<int, int>;

// Reads the row and column a widget holds in its parent's grid layout; only the position is
// returned and the spans are dropped.
Cell cellOf(QWidget *widget)
{
    auto *grid = qobject_cast<QGridLayout *>(widget->parentWidget()->layout());
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return { row, column };
}

// Returns the widget in a given grid cell of the popup, or nullptr when that cell is empty, for
// example past the last colour.
QWidget *widgetAt(ColorPickerPopup *popup, Cell cell)
{
    auto *grid = qobject_cast<QGridLayout *>(popup->layout());
    QLayoutItem *item = grid->itemAtPosition(cell.first, cell.second);
    return item ? item->widget() : nullptr;
}

// Five colours, so addColors takes counts up to five only; the colour at index i is named "colour
// i".
const QColor someColors[] = { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta };

} // namespace

class TestQtColorPicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_picker.reset(); }
    void startsBlack();
    void grid_data();
    void grid();
    void keyboard_data();
    void keyboard();
    void escapeUnchecks();
    void clickingACellPicksIt();
    void dialogPickAddsOneCell_data();
    void dialogPickAddsOneCell();
    void cancelledDialogChangesNothing();
    void popupStaysOnTheScreen();
    void pickColorOffersTheStandardColours_data();
    void pickColorOffersTheStandardColours();

private:
    // Looks the popup up as a child of the picker on each call instead of holding a pointer to it.
    ColorPickerPopup *popup() const { return m_picker->findChild<ColorPickerPopup *>(); }
    void addColors(int count);
    void openPopup();
    void pickThroughDialog(const QColor &color);

    std::unique_ptr<QtColorPicker> m_picker;
};

void TestQtColorPicker::init()
{
    // A new picker for each test, shown and exposed before the test starts, so clicks and focus
    // reach a real window.
    m_picker = std::make_unique<QtColorPicker>(nullptr, -1, true);
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
}

void TestQtColorPicker::addColors(int count)
{
    for (int i = 0; i < count; ++i)
        m_picker->addColor(someColors[i], QString("colour %1").arg(i));
}

void TestQtColorPicker::openPopup()
{
    // Clicking toggles the picker's checked state, and the popup appears only after that, so its
    // visibility is polled.
    m_picker->click();
    QVERIFY(m_picker->isChecked());
    QTRY_VERIFY(popup()->isVisible());
}

void TestQtColorPicker::pickThroughDialog(const QColor &color)
{
    // The answer is registered before the click because the dialog runs modally and the click does
    // not return until it closes. It also checks that the dialog offers an alpha channel.
    krtest::answerNextModal([color](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(color);
        dialog->accept();
    });
    QTest::mouseClick(popup()->findChild<ColorPickerButton *>(), Qt::LeftButton);
}

void TestQtColorPicker::startsBlack()
{
    QCOMPARE(m_picker->currentColor(), QColor(Qt::black));
    QCOMPARE(m_picker->text(), QString("Black"));
    QVERIFY(m_picker->isCheckable());
    QVERIFY(popup()->findChildren<ColorPickerItem *>().isEmpty());
    // With no colours, the dialog button sits alone in the first cell.
    QCOMPARE(cellOf(popup()->findChild<ColorPickerButton *>()), Cell(0, 0));
}

void TestQtColorPicker::grid_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<Cell>("lastItem");
    QTest::addColumn<Cell>("dialogButton");
    // Each row gives the expected cells of the last colour and of the dialog button. Two colours
    // fill (0,0) and (0,1) and push the button to (1,0). Five fill a row of three plus (1,0) and
    // (1,1), leaving the button at (1,2). The lastItem of row "0" is never read.
    QTest::newRow("0") << 0 << Cell(-1, -1) << Cell(0, 0);
    QTest::newRow("1") << 1 << Cell(0, 0) << Cell(1, 0);
    QTest::newRow("2") << 2 << Cell(0, 1) << Cell(1, 0);
    QTest::newRow("4") << 4 << Cell(1, 1) << Cell(2, 0);
    QTest::newRow("5") << 5 << Cell(1, 1) << Cell(1, 2);
}

void TestQtColorPicker::grid()
{
    QFETCH(int, items);
    addColors(items);
    const QList<ColorPickerItem *> cells = popup()->findChildren<ColorPickerItem *>();
    QCOMPARE(cells.size(), items);
    // Without cells there is no last cell whose position could be checked.
    if (items > 0)
        QTEST(cellOf(cells.last()), "lastItem");
    QTEST(cellOf(popup()->findChild<ColorPickerButton *>()), "dialogButton");
    for (int i = 0; i < items; ++i)
        QCOMPARE(m_picker->color(i), someColors[i]);
    // An index one past the added colours yields an invalid colour.
    QVERIFY(!m_picker->color(items).isValid());
}

void TestQtColorPicker::keyboard_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<Cell>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Cell>("to");
    // With five colours the rows are three wide and the dialog button is the sixth cell, at (1,2).
    // With four they are two wide and the button starts a third row at (2,0). At an edge a move
    // stays put, while Left and Right wrap across the ends of rows.
    QTest::newRow("down to the dialog cell") << 5 << Cell(0, 2) << int(Qt::Key_Down) << Cell(1, 2);
    QTest::newRow("down on the last row") << 5 << Cell(1, 1) << int(Qt::Key_Down) << Cell(1, 1);
    QTest::newRow("down to a shorter row") << 4 << Cell(1, 1) << int(Qt::Key_Down) << Cell(2, 0);
    QTest::newRow("left wraps up") << 5 << Cell(1, 0) << int(Qt::Key_Left) << Cell(0, 2);
    QTest::newRow("left at the start") << 5 << Cell(0, 0) << int(Qt::Key_Left) << Cell(0, 0);
    QTest::newRow("right") << 5 << Cell(0, 0) << int(Qt::Key_Right) << Cell(0, 1);
    QTest::newRow("right wraps down") << 5 << Cell(0, 2) << int(Qt::Key_Right) << Cell(1, 0);
    QTest::newRow("right at the end") << 5 << Cell(1, 2) << int(Qt::Key_Right) << Cell(1, 2);
    QTest::newRow("up") << 5 << Cell(1, 1) << int(Qt::Key_Up) << Cell(0, 1);
    QTest::newRow("up on the first row") << 5 << Cell(0, 2) << int(Qt::Key_Up) << Cell(0, 0);
}

void TestQtColorPicker::keyboard()
{
    QFETCH(int, items);
    QFETCH(Cell, from);
    QFETCH(int, key);
    addColors(items);
    openPopup();
    QWidget *start = widgetAt(popup(), from);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // Keys reach the focused cell; the dialog cell hands arrows on to the popup.
    QTest::keyClick(start, Qt::Key(key));
    // The result is read from whichever widget holds focus after the key, located by its grid
    // cell.
    QTEST(cellOf(QApplication::focusWidget()), "to");
}

void TestQtColorPicker::escapeUnchecks()
{
    addColors(2);
    openPopup();
    QTest::keyClick(popup(), Qt::Key_Escape);
    QVERIFY(!popup()->isVisible());
    QVERIFY(!m_picker->isChecked());
    // Closing with Escape hands focus back to the picker button, which may take a turn of the
    // event loop.
    QTRY_VERIFY(m_picker->hasFocus());
}

void TestQtColorPicker::clickingACellPicksIt()
{
    addColors(3);
    QSignalSpy spy(m_picker.get(), &QtColorPicker::colorChanged);
    openPopup();
    QTest::mouseClick(widgetAt(popup(), { 0, 1 }), Qt::LeftButton);
    // Cell (0,1) holds the second added colour, so picking it changes the colour once and puts
    // that colour's name on the button.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_picker->currentColor(), someColors[1]);
    QCOMPARE(m_picker->text(), QString("colour 1"));
    QVERIFY(!popup()->isVisible());
    QVERIFY(!m_picker->isChecked());
}

void TestQtColorPicker::dialogPickAddsOneCell_data()
{
    QTest::addColumn<QColor>("picked");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QString>("text");
    // A colour that is not yet current emits once, and the expected button text is empty.
    QTest::newRow("translucent blue") << QColor(10, 20, 200, 90) << 1 << "";
    // Black is already current: a cell is added, but nothing changes.
    QTest::newRow("black") << QColor(Qt::black) << 0 << "Black";
}

void TestQtColorPicker::dialogPickAddsOneCell()
{
    QFETCH(QColor, picked);
    QSignalSpy spy(m_picker.get(), &QtColorPicker::colorChanged);
    openPopup();
    pickThroughDialog(picked);
    QTEST(spy.count(), "emitted");
    QTEST(m_picker->text(), "text");
    QCOMPARE(m_picker->currentColor(), picked);
    const QList<ColorPickerItem *> cells = popup()->findChildren<ColorPickerItem *>();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first()->color(), picked);
    QCOMPARE(cellOf(cells.first()), Cell(0, 0));
    QCOMPARE(cellOf(popup()->findChild<ColorPickerButton *>()), Cell(1, 0));

    // Picking the same colour again through the dialog must not add a second cell for it.
    openPopup();
    pickThroughDialog(picked);
    QCOMPARE(popup()->findChildren<ColorPickerItem *>().size(), 1);
}

void TestQtColorPicker::cancelledDialogChangesNothing()
{
    QSignalSpy spy(m_picker.get(), &QtColorPicker::colorChanged);
    openPopup();
    // Rejecting the colour dialog must leave the colour, the signal count and the cells untouched.
    krtest::answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    QTest::mouseClick(popup()->findChild<ColorPickerButton *>(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(popup()->findChildren<ColorPickerItem *>().isEmpty());
}

void TestQtColorPicker::popupStaysOnTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    addColors(5);
    // One corner lies beyond the top left of the available area and the other near its bottom
    // right, so on either side the popup must be pulled back onto the screen.
    for (const QPoint &corner :
         { screen.topLeft() + QPoint(-30, -30), screen.bottomRight() - QPoint(10, 5) }) {
        m_picker->move(corner);
        openPopup();
        QVERIFY2(screen.contains(popup()->frameGeometry()),
                 qPrintable(QString("%1,%2").arg(popup()->x()).arg(popup()->y())));
        // Closes the popup so that the next openPopup click opens it again instead of closing it.
        QTest::keyClick(popup(), Qt::Key_Escape);
    }
}

void TestQtColorPicker::pickColorOffersTheStandardColours_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QColor>("picked");
    QTest::newRow("first cell") << QList<int> { Qt::Key_Return } << QColor(Qt::black);
    QTest::newRow("second cell") << QList<int> { Qt::Key_Right, Qt::Key_Return }
                                 << QColor(Qt::white);
    // Black starts out selected, but closing the popup is no choice.
    QTest::newRow("escape") << QList<int> { Qt::Key_Escape } << QColor();
}

void TestQtColorPicker::pickColorOffersTheStandardColours()
{
    QFETCH(QList<int>, keys);
    QStringList names;
    // pickColor blocks in its own event loop, so this zero timer runs inside that loop. It records
    // the names of the popup's cells and then types the keys into the focused cell.
    QTimer::singleShot(0, [&names, keys] {
        QWidget *shown = QApplication::activePopupWidget();
        QVERIFY(shown);
        const QList<ColorPickerItem *> cells = shown->findChildren<ColorPickerItem *>();
        for (ColorPickerItem *cell : cells)
            names << cell->text();
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    });
    // Return on the first cell picks black, Right then Return picks white, and Escape gives an
    // invalid colour.
    QTEST(QtColorPicker::pickColor(QPoint(10, 10)), "picked");
    QCOMPARE(names.size(), 17);
    QCOMPARE(names.first(), QString("Black"));
    QCOMPARE(names.last(), QString("Light gray"));
    // Once pickColor returns, no popup is left open.
    QVERIFY(!QApplication::activePopupWidget());
}

KR_TEST_MAIN(TestQtColorPicker)
#include "tst_qtcolorpicker.moc"
