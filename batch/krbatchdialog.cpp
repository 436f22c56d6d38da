/*
 * Batch conversion dialog that edits the shared KRConvertSettings record live, one field per
 * control. It copies the qualities and the overwrite flag into KRSettings. The option rows shown
 * follow the selected format through formatRows, which is indexed by combo box position. Convert
 * is accepted only when the output folder exists and is writable.
 */
#include "krbatchdialog.h"

#include "krconvertsettings.h"
#include "krfileutils.h"
#include "krsettings.h"
#include "ui_krbatchdialog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// Which option rows a format shows: quality for JPEG and WebP, frame duration for the
// animated formats; PNG and BMP have no options.
struct FormatRows
{
    bool options;
    bool quality;
    bool duration;
};

// Indexed by the combo box position, so the order must follow the items added in initUi.
const FormatRows formatRows[] = {
    { true, true, false }, // JPEG
    { false, false, false }, // PNG
    { false, false, false }, // BMP
    { true, false, true }, // GIF
    { true, true, true }, // WEBP
};

} // namespace

KRBatchDialog::KRBatchDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KRBatchDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(tr("IDS_BATCH"));
    initUi();
}

KRBatchDialog::~KRBatchDialog() = default;

// Runs after the form has connected the slots: the values set here pass through them.
void KRBatchDialog::initUi()
{
    const KRConvertSettings *settings = KRConvertSettings::instance();
    ui->outputLabel->setText(tr("IDS_OUTPUT"));
    ui->selectButton->setText(tr("IDS_SELECT"));
    ui->formatLabel->setText(tr("IDS_FORMAT"));
    ui->cancelButton->setText(tr("IDS_CANCEL"));
    ui->convertButton->setText(tr("IDS_CONVERT"));
    ui->overwriteCheck->setText(tr("IDS_OVERWRITE"));
    // Runs on_overwriteCheck_stateChanged when the stored value differs from the unchecked
    // default, writing it back to KRSettings.
    ui->overwriteCheck->setChecked(settings->overwrite);

    ui->qualityDescLabel->setText(tr("IDS_QUALITY"));
    showQuality(settings->jpegQuality);

    ui->durationLabel->setText(tr("IDS_DURATION"));
    ui->durationSpinBox->setRange(50, 1000);
    // After setRange the box holds 50, so this change reaches the slot and resets the stored
    // duration to 100 on every opening.
    ui->durationSpinBox->setValue(100);
    // Stays hidden until addItems below makes JPEG current. That runs the format slot, which
    // records the format, shows its rows and sets the slider to the JPEG quality.
    ui->durationFrame->hide();

    // Format names are shown as they are; the first item selects JPEG.
    ui->formatComboBox->addItems({ "JPEG", "PNG", "BMP", "GIF", "WEBP" });
    showOutputDir();
}

void KRBatchDialog::showOutputDir()
{
    const QString &folder = KRConvertSettings::instance()->outputDir;
    ui->outputEdit->setText(folder);
    ui->outputEdit->setToolTip(folder);
}

// The dialog opens on JPEG whatever format the record still holds from the last run: the
// slider shows the JPEG quality without writing it to the quality of that other format.
void KRBatchDialog::showQuality(int quality)
{
    const QSignalBlocker blocker(ui->qualitySlider);
    ui->qualitySlider->setValue(quality);
    ui->qualityLabel->setText(QString::number(ui->qualitySlider->value()));
}

void KRBatchDialog::warn(const QString &text)
{
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

void KRBatchDialog::on_convertButton_clicked()
{
    const KRConvertSettings *settings = KRConvertSettings::instance();
    const QFileInfo folder(settings->outputDir);
    // Existence is checked before writability so each case gets its own warning. On either warning
    // nothing is stored and the dialog stays open.
    if (!folder.exists()) {
        warn(tr("IDS_DIRECTORY_NOT_EXIST"));
    } else if (!folder.isWritable()) {
        warn(tr("IDS_DIRECTORY_NOT_WRITEABLE"));
    } else {
        KRSettings::instance()->setQuality(settings->jpegQuality);
        KRSettings::instance()->setWebpQuality(settings->webpQuality);
        accept();
    }
}

void KRBatchDialog::on_cancelButton_clicked()
{
    reject();
}

void KRBatchDialog::on_overwriteCheck_stateChanged(int state)
{
    // A partially checked state counts as not overwriting.
    const bool overwrite = state == Qt::Checked;
    KRConvertSettings::instance()->overwrite = overwrite;
    KRSettings::instance()->setOverwrite(overwrite ? 1 : 0);
}

void KRBatchDialog::on_selectButton_clicked()
{
    QString folder;
    // On cancel the current folder stays as it is.
    if (KRFileUtils::selectFolder(this, folder, KRSettings::instance()->lastBatchDir())
        != QDialog::Accepted)
        return;
    KRConvertSettings::instance()->outputDir = folder;
    showOutputDir();
    KRSettings::instance()->setLastBatchDir(folder);
}

void KRBatchDialog::on_formatComboBox_currentIndexChanged(int index)
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    // Stored before the range check, so -1 from an emptied combo box is recorded too.
    settings->format = index;
    if (index < 0 || index >= int(std::size(formatRows)))
        return;
    const FormatRows &rows = formatRows[index];
    ui->formatOptionFrame->setVisible(rows.options);
    ui->qualityFrame->setVisible(rows.quality);
    ui->durationFrame->setVisible(rows.duration);
    // The format is already updated, so the valueChanged this causes stores the value under the
    // new format. For example, switching to WEBP with webpQuality 70 moves the slider and label to
    // 70.
    if (index == KRConvertSettings::Jpeg)
        ui->qualitySlider->setValue(settings->jpegQuality);
    else if (index == KRConvertSettings::Webp)
        ui->qualitySlider->setValue(settings->webpQuality);
}

void KRBatchDialog::on_qualitySlider_valueChanged(int value)
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    // Formats without a quality setting update only the label.
    if (settings->format == KRConvertSettings::Jpeg)
        settings->jpegQuality = value;
    else if (settings->format == KRConvertSettings::Webp)
        settings->webpQuality = value;
    ui->qualityLabel->setText(QString::number(value));
}

void KRBatchDialog::on_durationSpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->duration = value;
}
