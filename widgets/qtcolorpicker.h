#pragma once

#include <QColor>
#include <QPushButton>

class ColorPickerPopup;

// A checkable button showing the current colour as a swatch beside its name; checking it drops
// down a grid of colour cells, optionally ending in a cell that opens the colour dialog.
class QtColorPicker : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool colorDialog READ colorDialogEnabled WRITE setColorDialogEnabled)

public:
    explicit QtColorPicker(QWidget *parent = nullptr, int columns = -1,
                           bool enableColorDialog = true);
    ~QtColorPicker() override;

    void addColor(const QColor &color, const QString &text = QString(), int index = -1);
    void addNamedColors();
    QColor currentColor() const { return m_currentColor; }
    QColor color(int index) const;
    bool colorDialogEnabled() const { return m_withColorDialog; }
    void setColorDialogEnabled(bool enabled);

    // A modal chooser over the standard colours; an invalid colour when nothing was chosen.
    static QColor pickColor(const QPoint &point, bool allowCustomColors = true);

public slots:
    void setCurrentColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void buttonPressed(bool toggled);
    void popupClosed();

private:
    QPoint popupPosition() const;
    void refreshIcon();

    ColorPickerPopup *m_popup;
    QColor m_currentColor = Qt::black;
    bool m_withColorDialog;
    bool m_iconDirty = true;
    bool m_firstInserted = false;
};
