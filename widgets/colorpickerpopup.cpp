/*
 * Implements a popup frame that lays colour cells out in a grid, with the optional dialog button
 * as the last cell. The layout and the row/column cell map are rebuilt whenever an item is added.
 * Arrow keys move the focus through the map. Activation keys, or a cell's mouse release, record
 * the colour as last selected, emit selected and hide the popup. exec runs a nested event loop
 * that ends when the popup hides.
 */
#include "colorpickerpopup.h"

#include "colorpickerbutton.h"
#include "colorpickeritem.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>

#include <cmath>

ColorPickerPopup::ColorPickerPopup(int columns, bool withColorDialog, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_columns(columns)
{
    setFrameStyle(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (withColorDialog) {
        m_dialogButton = new ColorPickerButton(this);
        m_dialogButton->setFixedSize(24, 21);
        m_dialogButton->setFrameRect(QRect(QPoint(2, 2), QPoint(21, 18)));
        connect(m_dialogButton, &ColorPickerButton::clicked, this,
                &ColorPickerPopup::getColorFromDialog);
    }
    rebuildGrid();
}

ColorPickerPopup::~ColorPickerPopup()
{
    // If the popup is destroyed while exec is waiting, its loop is told to exit.
    if (m_eventLoop)
        m_eventLoop->exit();
}

ColorPickerItem *ColorPickerPopup::find(const QColor &color) const
{
    for (ColorPickerItem *item : m_items) {
        // Returns the first cell whose colour is exactly equal, alpha included.
        if (item->color() == color)
            return item;
    }
    return nullptr;
}

QColor ColorPickerPopup::color(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index)->color() : QColor();
}

void ColorPickerPopup::addItem(const QColor &color, const QString &text, int index)
{
    // A colour is never added twice. Its existing cell is focused and selected instead, and a
    // different previously selected cell is cleared.
    ColorPickerItem *existing = find(color);
    ColorPickerItem *lastItem = find(m_lastSelected);
    if (existing) {
        if (lastItem && lastItem != existing)
            lastItem->setSelected(false);
        existing->setFocus();
        existing->setSelected(true);
        return;
    }

    auto *item = new ColorPickerItem(color, text, this);
    // If a last-selected cell exists, it is deselected and the new cell is not selected. Only when
    // none exists is the new cell selected and recorded.
    if (lastItem) {
        lastItem->setSelected(false);
    } else {
        item->setSelected(true);
        m_lastSelected = color;
    }
    item->setFocus();
    connect(item, &ColorPickerItem::selected, this, &ColorPickerPopup::updateSelected);
    // An index of -1 appends the item. Any other value inserts it at that list position, and
    // rebuildGrid places cells in list order.
    m_items.insert(index == -1 ? m_items.size() : index, item);
    rebuildGrid();
    update();
}

void ColorPickerPopup::exec()
{
    show();
    // The loop lives on exec's stack. m_eventLoop lets hideEvent and the destructor end it, and it
    // is cleared once exec returns.
    QEventLoop loop;
    m_eventLoop = &loop;
    loop.exec();
    m_eventLoop = nullptr;
}

// Automatic columns make a square-ish grid; never fewer than one, so an empty grid still has
// a place for the dialog cell.
int ColorPickerPopup::gridColumns() const
{
    if (m_columns > 0)
        return m_columns;
    // Example: 5 items give ceil(sqrt 5) = 3 columns, and 0 items give 1. The dialog button is not
    // counted.
    return qMax(1, int(std::ceil(std::sqrt(float(m_items.size())))));
}

void ColorPickerPopup::rebuildGrid()
{
    // The cell map is rebuilt together with the layout, so arrow navigation matches what is shown.
    m_cells.clear();
    m_gridColumns = gridColumns();
    // The old layout must go first, because a widget holds only one layout. The cells stay
    // children of the popup and are added to the new one.
    delete m_grid;
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setSpacing(0);

    Cell next;
    for (ColorPickerItem *item : qAsConst(m_items))
        placeInGrid(item, next);
    if (m_dialogButton)
        placeInGrid(m_dialogButton, next);
    updateGeometry();
}

void ColorPickerPopup::placeInGrid(QWidget *widget, Cell &next)
{
    m_grid->addWidget(widget, next.row, next.column);
    m_cells[next.row][next.column] = widget;
    // With 3 columns, cells go to (0,0), (0,1), (0,2), then (1,0), and so on. Only the last row
    // can be short.
    if (++next.column == m_gridColumns) {
        next.column = 0;
        ++next.row;
    }
}

QWidget *ColorPickerPopup::widgetAt(int row, int column) const
{
    // A missing row or column yields null, which the navigation code treats as the edge of the
    // grid.
    return m_cells.value(row).value(column, nullptr);
}

int ColorPickerPopup::lastRow() const
{
    // QMap keeps its keys sorted, so lastKey is the highest row.
    return m_cells.isEmpty() ? 0 : m_cells.lastKey();
}

ColorPickerPopup::Cell ColorPickerPopup::focusedCell() const
{
    for (auto row = m_cells.cbegin(); row != m_cells.cend(); ++row) {
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
            if (cell.value()->hasFocus())
                return { row.key(), cell.key() };
        }
    }
    // When no cell has focus, navigation starts from (0,0).
    return {};
}

ColorPickerPopup::Cell ColorPickerPopup::neighbour(Cell cell, int key) const
{
    switch (key) {
    case Qt::Key_Left:
        // Left from column 0 wraps to the end of the previous row, which is always full.
        if (cell.column > 0)
            --cell.column;
        else if (cell.row > 0)
            cell = { cell.row - 1, m_gridColumns - 1 };
        return cell;
    case Qt::Key_Right:
        // Right moves while a next cell exists, and otherwise wraps to the start of the next row.
        // At the last cell it stays put.
        if (widgetAt(cell.row, cell.column + 1))
            ++cell.column;
        else if (cell.row < lastRow())
            cell = { cell.row + 1, 0 };
        return cell;
    case Qt::Key_Up:
        // Up in the top row jumps to that row's first cell.
        if (cell.row > 0)
            --cell.row;
        else
            cell.column = 0;
        return cell;
    case Qt::Key_Down:
        return below(cell);
    default:
        return cell;
    }
}

// The cell below, or the last filled cell of a shorter next row.
ColorPickerPopup::Cell ColorPickerPopup::below(Cell cell) const
{
    // Example with 3 columns and row 1 holding only columns 0 and 1: Down from (0,2) finds no
    // (1,2), counts firstEmpty as 2, and lands on (1,1).
    if (cell.row >= lastRow())
        return cell;
    const int next = cell.row + 1;
    if (widgetAt(next, cell.column))
        return { next, cell.column };
    int firstEmpty = 0;
    while (widgetAt(next, firstEmpty))
        ++firstEmpty;
    return firstEmpty > 0 ? Cell { next, firstEmpty - 1 } : cell;
}

void ColorPickerPopup::keyPressEvent(QKeyEvent *event)
{
    Cell cell = focusedCell();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        cell = neighbour(cell, event->key());
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cast skips the dialog button, which handles activation keys itself.
        if (auto *item = qobject_cast<ColorPickerItem *>(widgetAt(cell.row, cell.column)))
            choose(item);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        // Other keys are ignored so they propagate to the parent.
        event->ignore();
        return;
    }
    // The focus move also runs after choose or Escape has hidden the popup.
    if (QWidget *widget = widgetAt(cell.row, cell.column))
        widget->setFocus();
}

void ColorPickerPopup::choose(ColorPickerItem *item)
{
    item->setSelected(true);
    // m_lastSelected is set before the emit, so a receiver calling lastSelected() already sees the
    // new colour.
    deselectAllBut(item);
    m_lastSelected = item->color();
    emit selected(m_lastSelected);
    hide();
}

void ColorPickerPopup::deselectAllBut(const ColorPickerItem *keep)
{
    for (ColorPickerItem *item : qAsConst(m_items)) {
        if (item != keep)
            item->setSelected(false);
    }
}

void ColorPickerPopup::updateSelected()
{
    // sender() is the cell whose selected signal fired. Any other call only hides the popup.
    if (auto *item = qobject_cast<ColorPickerItem *>(sender())) {
        deselectAllBut(item);
        m_lastSelected = item->color();
        emit selected(m_lastSelected);
    }
    hide();
}

void ColorPickerPopup::mouseReleaseEvent(QMouseEvent *event)
{
    // A release at a position outside the frame hides it.
    if (!rect().contains(event->pos()))
        hide();
}

void ColorPickerPopup::showEvent(QShowEvent *)
{
    // Focus goes to the first selected cell found, scanning column by column. If none is selected,
    // it goes to the first cell, or else to the popup itself.
    for (int column = 0; column < m_gridColumns; ++column) {
        for (auto row = m_cells.cbegin(); row != m_cells.cend(); ++row) {
            auto *item = qobject_cast<ColorPickerItem *>(row->value(column, nullptr));
            if (item && item->isSelected()) {
                item->setFocus();
                return;
            }
        }
    }
    // The m_items check keeps the focus off the dialog button, which sits at (0,0) when there are
    // no colours.
    if (QWidget *first = m_items.isEmpty() ? nullptr : widgetAt(0, 0))
        first->setFocus();
    else
        setFocus();
}

void ColorPickerPopup::hideEvent(QHideEvent *)
{
    // Ends exec's loop, so exec returns however the popup was hidden.
    if (m_eventLoop)
        m_eventLoop->exit();
    setFocus();
    emit hid();
}

void ColorPickerPopup::getColorFromDialog()
{
    // Without an earlier selection the dialog starts at black, and ShowAlphaChannel lets the user
    // pick transparency.
    const QColor initial = m_lastSelected.isValid() ? m_lastSelected : QColor(Qt::black);
    const QColor chosen = QColorDialog::getColor(initial, parentWidget(), QString(),
                                                 QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour and changes nothing.
    if (!chosen.isValid())
        return;
    // addItem reuses a matching cell instead of duplicating it. m_lastSelected is set afterwards
    // because addItem keeps the old value when another cell was selected.
    addItem(chosen, QString(), -1);
    m_lastSelected = chosen;
    emit selected(chosen);
}
