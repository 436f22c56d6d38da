#include "krguidedialog.h"

#include "krsettings.h"
#include "ui_krguidedialog.h"

KRGuideDialog::KRGuideDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KRGuideDialog)
{
    ui->setupUi(this);
    // A title bar without system buttons: Close (or Esc) is the way out.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->showAgainChckButn->setText(tr("IDS_AC_DONTSHOWAGAIN"));
    ui->okButn->setText(tr("IDS_AC_CLOSE"));
}

KRGuideDialog::~KRGuideDialog() = default;

void KRGuideDialog::on_okButn_clicked()
{
    accept();
}

void KRGuideDialog::on_showAgainChckButn_stateChanged(int)
{
    KRSettings::instance()->setShowGuide(ui->showAgainChckButn->checkState());
}
