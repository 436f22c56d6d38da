/*
 * Resize page. A mode list decides what the first row's edit means (width, height or percentage)
 * and whether the height row and the enlarge option are shown. Each edit writes through its
 * validator into the shared settings. The width edit routes its value by the stored mode, so the
 * mode must be in the record before that edit changes.
 */
#include "krresizeframe.h"

#include "krconvertsettings.h"
#include "labelcolumn.h"
#include "ui_krresizeframe.h"
#include "validatedint.h"

#include <QIntValidator>

KRResizeFrame::KRResizeFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRResizeFrame)
{
    ui->setupUi(this);
    initUi();
}

KRResizeFrame::~KRResizeFrame() = default;

void KRResizeFrame::initUi()
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    ui->modeDescLabel->setText(tr("IDS_MODE"));
    ui->modeDescLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->modeComboBox->addItems(
        { tr("IDS_BY_WIDTH"), tr("IDS_BY_HEIGHT"), tr("IDS_BY_PERCENTAGE"), tr("IDS_FREE") });
    ui->modeComboBox->setCurrentIndex(settings->resizeMode);

    ui->widthDescLabel->setText(tr("IDS_WIDTH"));
    ui->widthPixelLabel->setText(tr("IDS_PIXEL"));
    // Width and height accept 10 to 1000, and resolution accepts 10 to 100.
    ui->widthEdit->setValidator(new QIntValidator(10, 1000, this));

    ui->heightDescLabel->setText(tr("IDS_HEIGHT"));
    ui->heightPixelLabel->setText(tr("IDS_PIXEL"));
    ui->heightEdit->setValidator(new QIntValidator(10, 1000, this));

    ui->resolutionDescLabel->setText(tr("IDS_RESOLUTION"));
    ui->dpiLabel->setText(tr("IDS_RESOLUTION_DPI"));
    ui->resolutionEdit->setValidator(new QIntValidator(10, 100, this));
    ui->resolutionEdit->setText(QString::number(settings->resolution));

    for (QLabel *label : { ui->widthDescLabel, ui->widthPixelLabel, ui->heightDescLabel,
                           ui->heightPixelLabel, ui->resolutionDescLabel, ui->dpiLabel })
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The percentage text and "%" are passed as well, because the first row's labels switch to
    // them in percentage mode.
    fitLabelColumn(
        { ui->modeDescLabel, ui->widthDescLabel, ui->heightDescLabel, ui->resolutionDescLabel },
        { tr("IDS_PERCENTAGE") });
    fitLabelColumn({ ui->widthPixelLabel, ui->heightPixelLabel }, { tr("%") });
    ui->enlargeCheck->setText(tr("IDS_ENLARGE_SMALL"));

    setUpHeader(ui->moduleNameLabel, tr("IDS_RESIZE_UPPER"), ui->moduleCheck, ui->moduleLine,
                settings->resizeEnabled);
    setEditorsEnabled(settings->resizeEnabled);
}

void KRResizeFrame::setEditorsEnabled(bool on)
{
    setWidgetsEnabled(
        { ui->widthEdit, ui->heightEdit, ui->resolutionEdit, ui->modeComboBox, ui->enlargeCheck },
        on);
}

QString KRResizeFrame::firstRowLabel(int mode) const
{
    // Free keeps the width label, as does any unknown mode.
    switch (mode) {
    case KRConvertSettings::ByHeight:
        return tr("IDS_HEIGHT");
    case KRConvertSettings::ByPercentage:
        return tr("IDS_PERCENTAGE");
    default:
        return tr("IDS_WIDTH");
    }
}

QString KRResizeFrame::unitLabel(int mode) const
{
    return mode == KRConvertSettings::ByPercentage ? tr("%") : tr("IDS_PIXEL");
}

void KRResizeFrame::on_modeComboBox_currentIndexChanged(int index)
{
    // Written first, so that clearing the width edit below lands in the new mode's field.
    KRConvertSettings::instance()->resizeMode = index;
    // An index outside the four modes, such as -1 from an emptied list, is still stored but leaves
    // the widgets untouched.
    if (index < KRConvertSettings::ByWidth || index > KRConvertSettings::Free)
        return;
    const bool free = index == KRConvertSettings::Free;
    ui->heightDescLabel->setVisible(free);
    ui->heightEdit->setVisible(free);
    ui->heightPixelLabel->setVisible(free);
    ui->widthDescLabel->setText(firstRowLabel(index));
    // Clearing emits textChanged, which resets the field of the newly chosen mode; for ByHeight,
    // that field is resizeHeight.
    ui->widthEdit->clear();
    ui->widthPixelLabel->setText(unitLabel(index));
    // Percentage mode hides the enlarge option; the width, height and free modes show it.
    ui->enlargeCheck->setVisible(index != KRConvertSettings::ByPercentage);
}

void KRResizeFrame::on_widthEdit_textChanged(const QString &text)
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    const int value = validatedInt(ui->widthEdit->validator(), text);
    // In Free mode the width edit holds the width and heightEdit the height; in the other modes it
    // holds the single value that mode uses. A mode outside the enum writes nothing.
    switch (settings->resizeMode) {
    case KRConvertSettings::ByWidth:
    case KRConvertSettings::Free:
        settings->resizeWidth = value;
        break;
    case KRConvertSettings::ByHeight:
        settings->resizeHeight = value;
        break;
    case KRConvertSettings::ByPercentage:
        settings->resizePercentage = value;
        break;
    default:
        break;
    }
}

void KRResizeFrame::on_heightEdit_textChanged(const QString &text)
{
    // The height is written whenever the text changes, even though the row is shown only in Free
    // mode.
    KRConvertSettings::instance()->resizeHeight = validatedInt(ui->heightEdit->validator(), text);
}

void KRResizeFrame::on_resolutionEdit_textChanged(const QString &text)
{
    KRConvertSettings::instance()->resolution = validatedInt(ui->resolutionEdit->validator(), text);
}

void KRResizeFrame::on_enlargeCheck_stateChanged(int state)
{
    KRConvertSettings::instance()->enlargeSmall = state == Qt::Checked;
}

void KRResizeFrame::on_moduleCheck_stateChanged(int state)
{
    setEditorsEnabled(state == Qt::Checked);
    KRConvertSettings::instance()->resizeEnabled = state == Qt::Checked;
}
