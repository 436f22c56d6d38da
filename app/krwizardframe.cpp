/*
 * Sets the start page's translated texts and turns a click on Import into the select_file signal,
 * leaving the file choice to its listener.
 */
#include "krwizardframe.h"

#include "ui_krwizardframe.h"

KRWizardFrame::KRWizardFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::KRWizardFrame)
{
    ui->setupUi(this);
    ui->importButn->setText(tr("IDS_IMPORT"));
    ui->orLabel->setText(tr("IDS_OR"));
    ui->dragLabel->setText(tr("IDS_DARGDROP"));
}

KRWizardFrame::~KRWizardFrame() = default;

void KRWizardFrame::on_importButn_clicked()
{
    emit select_file();
}
