/*
 * Declares the gradient slider's properties over a plain colour list and a background brush;
 * gradient, firstColor and lastColor all read or edit that one list.
 */
#pragma once

#include <QBrush>
#include <QLinearGradient>
#include <QSlider>
#include <QVector>

// A slider whose groove is a linear gradient through evenly spaced colours, painted over a
// background brush that shows through translucent colours.
class QGradientSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QBrush background READ background WRITE setBackground)
    Q_PROPERTY(QVector<QColor> colors READ colors WRITE setColors)
    Q_PROPERTY(QLinearGradient gradient READ gradient WRITE setGradient)
    Q_PROPERTY(QColor firstColor READ firstColor WRITE setFirstColor)
    Q_PROPERTY(QColor lastColor READ lastColor WRITE setLastColor)

public:
    explicit QGradientSlider(QWidget *parent = nullptr);

    QBrush background() const { return m_background; }
    void setBackground(const QBrush &background);
    QVector<QColor> colors() const { return m_colors; }
    void setColors(const QVector<QColor> &colors);
    QLinearGradient gradient() const;
    // Reads only the colours of the stops.
    void setGradient(const QGradient &gradient);
    QColor firstColor() const;
    void setFirstColor(const QColor &color);
    QColor lastColor() const;
    // Appends rather than replaces.
    void setLastColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The value's position in the range, 0..1.
    double handleFraction() const;
    void paintBar(QPainter &painter, const QRect &bar);
    void paintVertical(QPainter &painter);
    void paintHorizontal(QPainter &painter);

    // Black to white until colours are set.
    QVector<QColor> m_colors { Qt::black, Qt::white };
    // A dark grey cross-hatch, seen only through translucent colours.
    QBrush m_background { Qt::darkGray, Qt::DiagCrossPattern };
};
