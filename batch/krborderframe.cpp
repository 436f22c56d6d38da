/*
 * Border page: its controls write the width, colour and on/off switch into the shared settings.
 * The opacity slider's value is cached so that a newly picked colour takes it as its alpha.
 */
#include "krborderframe.h"

#include "krconvertsettings.h"
#include "labelcolumn.h"
#include "ui_krborderframe.h"

KRBorderFrame::KRBorderFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRBorderFrame)
{
    ui->setupUi(this);
    initUi();
}

KRBorderFrame::~KRBorderFrame() = default;

void KRBorderFrame::initUi()
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    ui->widthDescLabel->setText(tr("IDS_BORDER_WIDTH"));
    ui->widthDescLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->pixelLabel->setText(tr("IDS_PIXEL"));
    ui->colorLabel->setText(tr("IDS_BORDER_COLOR"));

    ui->colorWidget->setLabelText(QString());
    connect(ui->colorWidget, &QColorWidget::colorChanged, this, &KRBorderFrame::on_color_changed);
    ui->colorWidget->setMaximumWidth(200);

    ui->opacityLabel->setText(tr("IDS_OPACITY"));
    // The slider starts from the stored colour's alpha; setValue emits valueChanged only if this
    // differs from the slider's current value.
    opacity = settings->borderColor.alpha();
    ui->opacitySlider->setValue(opacity);
    ui->opacityValueLabel->setText(QString::number(opacity));

    setUpHeader(ui->moduleNameLabel, tr("IDS_BASIC_BORDER"), ui->moduleCheck, ui->moduleLine,
                settings->borderEnabled);
    fitLabelColumn({ ui->widthDescLabel, ui->colorLabel, ui->opacityLabel });
    // This call is needed because the header emits nothing when the switch already has the saved
    // state.
    setEditorsEnabled(settings->borderEnabled);
}

void KRBorderFrame::setEditorsEnabled(bool on)
{
    setWidgetsEnabled({ ui->colorWidget, ui->widthSpinBox }, on);
}

void KRBorderFrame::on_color_changed(const QColor &color)
{
    QColor &borderColor = KRConvertSettings::instance()->borderColor;
    borderColor = color;
    // The picker's own alpha is replaced; for example, with the slider at 128, picking red stores
    // (255, 0, 0, 128).
    borderColor.setAlpha(opacity);
}

void KRBorderFrame::on_widthSpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->borderWidth = value;
}

void KRBorderFrame::on_opacitySlider_valueChanged(int value)
{
    KRConvertSettings::instance()->borderColor.setAlpha(value);
    // The value is kept so that on_color_changed can apply it to the next colour picked.
    opacity = value;
    ui->opacityValueLabel->setText(QString::number(value));
}

void KRBorderFrame::on_moduleCheck_stateChanged(int state)
{
    // A checked switch enables the colour and width editors and turns the module on for a run.
    setEditorsEnabled(state == Qt::Checked);
    KRConvertSettings::instance()->borderEnabled = state == Qt::Checked;
}
