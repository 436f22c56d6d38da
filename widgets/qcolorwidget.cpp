/*
 * Ties a form's parts to one colour held by the colour square. The red, green and blue boxes and
 * the hue slider write into the square, and onColorChanged then copies the square's colour back to
 * the boxes and the swatch and announces it. The parts are written with every signal blocked, so
 * writing them does not re-enter the handlers.
 */
#include "qcolorwidget.h"

#include "ui_qcolorwidget.h"

QColorWidget::QColorWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::QColorWidget)
{
    ui->setupUi(this);
    wire();
}

QColorWidget::~QColorWidget() = default;

void QColorWidget::wire()
{
    for (QSpinBox *box : { ui->rSpinBox, ui->gSpinBox, ui->bSpinBox })
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &QColorWidget::onRGBChanged);
    connect(ui->hueSlider, &QSlider::valueChanged, this, &QColorWidget::onHSVChanged);

    QVector<QColor> hues;
    // Seven stops: hues 0 to 300 in steps of 60, then red again, so the strip ends on the hue it
    // starts with.
    for (int hue = 0; hue < 360; hue += 60)
        hues.append(QColor::fromHsv(hue, 255, 255, 255));
    hues.append(Qt::red);
    // 359 matches the 0..359 hue range of QColor::fromHsv.
    ui->hueSlider->setMaximum(359);
    ui->hueSlider->setColors(hues);
    ui->hueSlider->setValue(0);

    connect(ui->colorSquareWidget, &QColorSquare::colorSelected, this,
            &QColorWidget::onColorChanged);
}

void QColorWidget::setLabelText(const QString &text)
{
    ui->colorDescLabel->setText(text);
    // Empty text hides the caption.
    ui->colorDescLabel->setVisible(!text.isEmpty());
}

QColor QColorWidget::color() const
{
    return ui->colorSquareWidget->color();
}

void QColorWidget::setColor(const QColor &color)
{
    blockAllSignals(true);
    ui->hueSlider->setValue(color.hue());
    ui->colorSquareWidget->setColor(color);
    ui->colorPreviewWidget->setColor(color);
    showRgb(color);
    blockAllSignals(false);
}

void QColorWidget::onRGBChanged()
{
    // Also skips while this widget itself is blocked, as during setColor.
    if (signalsBlocked())
        return;
    const QColor typed(ui->rSpinBox->value(), ui->gSpinBox->value(), ui->bSpinBox->value());
    ui->colorSquareWidget->setColor(typed);
    onColorChanged();
}

void QColorWidget::onHSVChanged()
{
    if (signalsBlocked())
        return;
    const QColor current = ui->colorSquareWidget->color();
    // Keeps the square's saturation and value and replaces only the hue.
    ui->colorSquareWidget->setColor(
        QColor::fromHsv(ui->hueSlider->value(), current.saturation(), current.value(), 255));
    onColorChanged();
}

void QColorWidget::onColorChanged()
{
    const QColor current = ui->colorSquareWidget->color();
    blockAllSignals(true);
    showRgb(current);
    ui->colorPreviewWidget->setColor(current);
    // Unblocked before emitting, or the widget's own colorChanged would be dropped.
    blockAllSignals(false);
    emit colorChanged(current);
}

// Parts are written with every signal held back, so writing one part never echoes into another.
void QColorWidget::blockAllSignals(bool block)
{
    blockSignals(block);
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *descendant : descendants)
        descendant->blockSignals(block);
}

void QColorWidget::showRgb(const QColor &color)
{
    ui->rSpinBox->setValue(color.red());
    ui->gSpinBox->setValue(color.green());
    ui->bSpinBox->setValue(color.blue());
}
