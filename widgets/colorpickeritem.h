/*
 * Declares a colour cell that holds a colour, a tooltip text and a selected flag, with setters
 * that repaint.
 */
#pragma once

#include <QColor>
#include <QFrame>

// One colour cell of the colour picker's popup.
class ColorPickerItem : public QFrame
{
    Q_OBJECT

public:
    ColorPickerItem(const QColor &color = Qt::white, const QString &text = QString(),
                    QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    // Only stores the flag and repaints. It emits nothing, so callers deselect the other cells
    // themselves.
    void setSelected(bool selected);

public slots:
    void setColor(const QColor &color, const QString &text = QString());

signals:
    void clicked();
    void selected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_text;
    bool m_selected = false;
};
