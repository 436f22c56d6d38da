#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace Ui {
class QColorWidget;
}

// A compact colour chooser: caption, swatch and red/green/blue boxes above a colour field and a
// hue strip. The field's hue, saturation and value are the one colour; the other parts show it.
class QColorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QColorWidget(QWidget *parent = nullptr);
    ~QColorWidget() override;

    void setLabelText(const QString &text);
    QColor color() const;
    // Sets every part without announcing the colour.
    void setColor(const QColor &color);

signals:
    void colorChanged(QColor);

public slots:
    void onRGBChanged();
    void onHSVChanged();
    void onColorChanged();

private:
    void wire();
    void blockAllSignals(bool block);
    void showRgb(const QColor &color);

    std::unique_ptr<Ui::QColorWidget> ui;
};
