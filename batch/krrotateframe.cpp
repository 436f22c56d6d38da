/*
 * Rotate page: four exclusive radio buttons use the rotation enum values as their group ids, so a
 * checked button's id is stored directly as the mode. The header switch enables the buttons and
 * the module together.
 */
#include "krrotateframe.h"

#include "krconvertsettings.h"
#include "ui_krrotateframe.h"

#include <QButtonGroup>

KRRotateFrame::KRRotateFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRRotateFrame)
{
    ui->setupUi(this);
    initUi();
}

KRRotateFrame::~KRRotateFrame() = default;

void KRRotateFrame::initUi()
{
    ui->radioButton_1->setText(tr("IDS_BASIC_ROTATE_NO"));
    ui->radioButton_2->setText(tr("IDS_BASIC_ROTATE_LEFT"));
    ui->radioButton_3->setText(tr("IDS_BASIC_ROTATE_RIGHT"));
    ui->radioButton_4->setText(tr("180"));

    group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->radioButton_1, KRConvertSettings::RotateNone);
    group->addButton(ui->radioButton_2, KRConvertSettings::RotateLeft);
    group->addButton(ui->radioButton_3, KRConvertSettings::RotateRight);
    group->addButton(ui->radioButton_4, KRConvertSettings::Rotate180);
    // Checked before the connection: the page opens on "No" without writing the mode.
    group->button(KRConvertSettings::RotateNone)->setChecked(true);
    // The group is connected by hand because it is created after setupUi, so no automatic
    // connection reaches it.
    connect(group, &QButtonGroup::idToggled, this, &KRRotateFrame::on_mode_toggled);

    const bool enabled = KRConvertSettings::instance()->rotateEnabled;
    setUpHeader(ui->moduleNameLabel, tr("IDS_ROTATE_UPPER"), ui->moduleCheck, ui->moduleLine,
                enabled);
    // This call is needed because setting the header switch to the state it already has emits
    // nothing.
    setEditorsEnabled(enabled);
}

void KRRotateFrame::setEditorsEnabled(bool on)
{
    setWidgetsEnabled(
        { ui->radioButton_1, ui->radioButton_2, ui->radioButton_3, ui->radioButton_4 }, on);
}

void KRRotateFrame::on_mode_toggled(int id, bool status)
{
    // Both the unchecked and the newly checked button report the toggle; only the checked one
    // writes, so each switch stores exactly one mode.
    if (status)
        KRConvertSettings::instance()->rotateMode = id;
}

void KRRotateFrame::on_moduleCheck_stateChanged(int state)
{
    KRConvertSettings::instance()->rotateEnabled = state == Qt::Checked;
    setEditorsEnabled(state == Qt::Checked);
}
