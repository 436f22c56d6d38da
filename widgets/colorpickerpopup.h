#pragma once

#include <QColor>
#include <QFrame>
#include <QMap>

class ColorPickerButton;
class ColorPickerItem;
class QEventLoop;
class QGridLayout;

// The colour picker's drop-down: a grid of colour cells, optionally closed by a cell that opens
// the colour dialog. The grid is rebuilt from the item list on every change.
class ColorPickerPopup : public QFrame
{
    Q_OBJECT

public:
    ColorPickerPopup(int columns, bool withColorDialog, QWidget *parent = nullptr);
    ~ColorPickerPopup() override;

    void addItem(const QColor &color, const QString &text, int index = -1);
    ColorPickerItem *find(const QColor &color) const;
    QColor color(int index) const;
    QColor lastSelected() const { return m_lastSelected; }
    // Shows the popup and returns when it hides.
    void exec();

signals:
    void selected(const QColor &color);
    void hid();

public slots:
    void getColorFromDialog();
    void updateSelected();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Cell
    {
        int row = 0;
        int column = 0;
    };

    void rebuildGrid();
    int gridColumns() const;
    void placeInGrid(QWidget *widget, Cell &next);
    QWidget *widgetAt(int row, int column) const;
    int lastRow() const;
    Cell focusedCell() const;
    Cell neighbour(Cell cell, int key) const;
    Cell below(Cell cell) const;
    void choose(ColorPickerItem *item);
    void deselectAllBut(const ColorPickerItem *keep);

    QMap<int, QMap<int, QWidget *>> m_cells;
    QList<ColorPickerItem *> m_items;
    QGridLayout *m_grid = nullptr;
    ColorPickerButton *m_dialogButton = nullptr;
    QEventLoop *m_eventLoop = nullptr;
    int m_columns;
    int m_gridColumns = 1;
    QColor m_lastSelected;
};
