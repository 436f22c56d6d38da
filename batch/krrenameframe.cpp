/*
 * Rename page: three name fields share one file-name validator, and a spin box sets the start
 * number. Together they write the prefix, new name, suffix and first number into the shared
 * settings, and each change rebuilds the sample name from that record.
 */
#include "krrenameframe.h"

#include "krconvertsettings.h"
#include "labelcolumn.h"
#include "ui_krrenameframe.h"

#include <QRegularExpressionValidator>

KRRenameFrame::KRRenameFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRRenameFrame)
{
    ui->setupUi(this);
    initUi();
}

KRRenameFrame::~KRRenameFrame() = default;

void KRRenameFrame::initUi()
{
    // No path separator and no character that Windows forbids in a file name.
    auto *fileNameValidator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"([^\\/:*?"<>|]*)")), this);

    ui->prefixDescLabel->setText(tr("IDS_BASIC_PREFIX"));
    ui->suffixDescLabel->setText(tr("IDS_BASIC_SUFFIX"));
    ui->newNameDescLabel->setText(tr("IDS_BASIC_NEWNAME"));
    ui->startLabel->setText(tr("IDS_BASIC_START_WITH"));
    ui->sampleNameLabel->setText(tr("IDS_SAMPLE_NAME"));
    // One validator, owned by this page, serves all three edits.
    for (QLineEdit *edit : { ui->prefixEdit, ui->suffixEdit, ui->newNameEdit })
        edit->setValidator(fileNameValidator);
    fitLabelColumn({ ui->prefixDescLabel, ui->suffixDescLabel, ui->newNameDescLabel, ui->startLabel,
                     ui->sampleNameLabel });

    const bool enabled = KRConvertSettings::instance()->renameEnabled;
    setUpHeader(ui->moduleNameLabel, tr("IDS_BASIC_RENAME"), ui->moduleCheck, ui->moduleLine,
                enabled);
    setEditorsEnabled(enabled);
}

void KRRenameFrame::setEditorsEnabled(bool on)
{
    setWidgetsEnabled({ ui->prefixEdit, ui->suffixEdit, ui->newNameEdit, ui->startSpinBox }, on);
}

QString KRRenameFrame::sampleName()
{
    const KRConvertSettings *settings = KRConvertSettings::instance();
    // An empty new name is shown as dashes; for example, prefix "a", an empty name, suffix "c" and
    // start 1 read "a-----c_1".
    const QString name = settings->newName.isEmpty() ? QStringLiteral("-----") : settings->newName;
    // One pass, so a '%' typed in a field is shown as typed.
    return QStringLiteral("%1%2%3_%4")
        .arg(settings->prefix, name, settings->suffix, QString::number(settings->startNumber));
}

void KRRenameFrame::updateSample()
{
    // The sample is built from the record rather than from the fields, so it shows what the slots
    // have just stored.
    ui->startIndexNoteLabel->setText(sampleName());
}

void KRRenameFrame::on_moduleCheck_stateChanged(int state)
{
    setEditorsEnabled(state == Qt::Checked);
    KRConvertSettings::instance()->renameEnabled = state == Qt::Checked;
}

void KRRenameFrame::on_prefixEdit_textChanged(const QString &text)
{
    KRConvertSettings::instance()->prefix = text;
    updateSample();
}

void KRRenameFrame::on_suffixEdit_textChanged(const QString &text)
{
    KRConvertSettings::instance()->suffix = text;
    updateSample();
}

void KRRenameFrame::on_newNameEdit_textChanged(const QString &text)
{
    KRConvertSettings::instance()->newName = text;
    updateSample();
}

void KRRenameFrame::on_startSpinBox_valueChanged(int value)
{
    // Values outside 1 to 99 are stored at the nearer end, so 0 becomes 1 and 150 becomes 99.
    KRConvertSettings::instance()->startNumber = qBound(1, value, 99);
    updateSample();
}
