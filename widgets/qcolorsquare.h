#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The colour field: holds a colour as hue, saturation and value and lets the mouse pick the two
// components that the held channel leaves free.
class QColorSquare : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double hue READ hue WRITE setHue)
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation)
    Q_PROPERTY(double value READ value WRITE setValue)

public:
    explicit QColorSquare(QWidget *parent = nullptr);

    // Always opaque.
    QColor color() const;
    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double value() const { return m_value; }

    // The colour of the field at (x, y), each a fraction 0..1 from the left and top.
    QColor colorAt(double x, double y) const;

public slots:
    void setColor(const QColor &color);
    void setHue(double hue);
    void setSaturation(double saturation);
    void setValue(double value);
    void setCheckedColor(char channel);

signals:
    void colorChanged(QColor);
    void colorSelected(QColor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pickAt(const QPoint &position);
    void setComponents(double x, double y);
    void rebuildImage();
    void changeComponent(double &component, double value);

    double m_hue = 0;
    double m_saturation = 0;
    double m_value = 0;
    double m_selectorX = 0;
    double m_selectorY = 0;
    QImage m_squareImage;
    char m_heldChannel = 'H';
};
