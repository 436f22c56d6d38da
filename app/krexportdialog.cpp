#include "krexportdialog.h"

#include "krconvertsettings.h"
#include "krexportthread.h"
#include "krfileutils.h"
#include "krimagefile.h"
#include "kroutputfiles.h"
#include "krsettings.h"
#include "ui_krexportdialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

// Format names are shown as they are, in every language.
const QStringList stillFormats = { "JPEG", "PNG", "BMP", "GIF", "WEBP" };
const QStringList animationFormats = { "GIF", "WEBP" };
// The first format index of the animation list.
const int firstAnimationFormat = KRConvertSettings::Gif;

// Characters that no file name may hold on any platform the program runs on.
const QString nameExpression = QStringLiteral(R"([^\\/:*?"<>|]*)");

} // namespace

KRExportDialog::KRExportDialog(KRImageFile *imageFile, const KRExportSettings &settings,
                               QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KRExportDialog)
    , imageFile(imageFile)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(tr("IDS_EXPORT"));
    this->settings = settings;
    initUi();
}

KRExportDialog::~KRExportDialog() = default;

void KRExportDialog::exportSettings(KRExportSettings &out) const
{
    out = settings;
}

// Every value set here passes through the slots connected by name, as a user's change would.
void KRExportDialog::initUi()
{
    ui->outputLabel->setText(tr("IDS_OUTPUT"));
    ui->selectButton->setText(tr("IDS_SELECT"));
    ui->nameLabel->setText(tr("IDS_NAME"));
    ui->optionLabel->setText(tr("IDS_OPTION"));
    ui->formatLabel->setText(tr("IDS_FORMAT"));
    ui->qualityDescLabel->setText(tr("IDS_QUALITY"));
    ui->durationLabel->setText(tr("IDS_DURATION"));
    ui->applyCheckBox->setText(tr("IDS_APPLY_SETTINGS"));
    ui->cancelButton->setText(tr("IDS_CANCEL"));
    ui->convertButton->setText(tr("IDS_EXPORT"));
    ui->optionComboBox->addItems({ tr("IDS_EXPORT_CURRENT_FRAME"), tr("IDS_EXPORT_ALL_FRAME"),
                                   tr("IDS_EXPORT_AS_ANIMATION") });

    const bool still = imageFile->type() == DocumentInfo::Still;
    ui->optionLabel->setVisible(!still);
    ui->optionComboBox->setVisible(!still);

    moveQualitySlider(settings.jpegQuality);
    ui->durationSpinBox->setRange(50, 1000);
    ui->durationSpinBox->setValue(settings.duration);
    // A duration out of range is shown clamped, and no change is reported when the box held
    // the clamped value already: the request takes what the box shows.
    settings.duration = ui->durationSpinBox->value();
    ui->durationFrame->hide();

    ui->nameEdit->setText(settings.name);
    ui->nameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(nameExpression), ui->nameEdit));
    ui->outputEdit->setText(exportOutputFolder);

    ui->applyCheckBox->setChecked(settings.applySettings);
    on_optionComboBox_currentIndexChanged(KRExportSettings::CurrentFrame);
}

void KRExportDialog::on_optionComboBox_currentIndexChanged(int index)
{
    settings.option = index;
    if (index == KRExportSettings::CurrentFrame || index == KRExportSettings::AllFrames)
        fillFormats(stillFormats);
    else if (index == KRExportSettings::Animation)
        fillFormats(animationFormats);
}

void KRExportDialog::fillFormats(const QStringList &formats)
{
    ui->formatComboBox->clear();
    ui->formatComboBox->addItems(formats);
    ui->formatComboBox->setCurrentIndex(0);
}

void KRExportDialog::on_formatComboBox_currentIndexChanged(int index)
{
    // The box is cleared before it is filled again: no format then.
    if (index < 0 || index >= ui->formatComboBox->count())
        return;
    const bool animation = settings.option == KRExportSettings::Animation;
    settings.format = animation ? index + firstAnimationFormat : index;

    const bool jpeg = settings.format == KRConvertSettings::Jpeg;
    const bool webp = settings.format == KRConvertSettings::Webp;
    const bool noOptions
        = settings.format == KRConvertSettings::Png || settings.format == KRConvertSettings::Bmp;
    ui->formatOptionFrame->setVisible(!noOptions);
    ui->qualityFrame->setVisible(jpeg || webp);
    ui->durationFrame->setVisible(animation && imageFile->type() == DocumentInfo::Animated);
    if (jpeg)
        moveQualitySlider(settings.jpegQuality);
    else if (webp)
        moveQualitySlider(settings.webpQuality);
}

// A quality the slider cannot show (the batch dialog allows lower ones) is kept until the slider
// moves; the label shows the slider's value also when setting it changed nothing.
void KRExportDialog::moveQualitySlider(int quality)
{
    ui->qualitySlider->setValue(quality);
    ui->qualityLabel->setNum(ui->qualitySlider->value());
}

void KRExportDialog::on_qualitySlider_valueChanged(int value)
{
    if (settings.format == KRConvertSettings::Jpeg)
        settings.jpegQuality = value;
    else if (settings.format == KRConvertSettings::Webp)
        settings.webpQuality = value;
    ui->qualityLabel->setNum(value);
}

void KRExportDialog::on_durationSpinBox_valueChanged(int value)
{
    settings.duration = value;
}

void KRExportDialog::on_applyCheckBox_stateChanged(int state)
{
    settings.applySettings = state == Qt::Checked;
}

void KRExportDialog::on_nameEdit_textChanged(const QString &text)
{
    settings.name = text;
    ui->convertButton->setEnabled(!text.isEmpty());
}

void KRExportDialog::on_selectButton_clicked()
{
    QString folder;
    if (KRFileUtils::selectFolder(this, folder, exportOutputFolder) != QDialog::Accepted)
        return;
    ui->outputEdit->setText(folder);
    exportOutputFolder = folder;
    ui->outputEdit->setToolTip(folder);
    KRSettings::instance()->setLastSaveDir(folder);
}

void KRExportDialog::on_convertButton_clicked()
{
    const QFileInfo folder(exportOutputFolder);
    if (!folder.exists())
        warn(tr("IDS_DIRECTORY_NOT_EXIST"));
    else if (!folder.isWritable())
        warn(tr("IDS_DIRECTORY_NOT_WRITEABLE"));
    else if (replacingAllowed())
        accept();
}

// The defaults name the source itself, so an export left as it is would replace it. A folder or
// a pipe in the way, or a link to one, is not asked about: the export leaves it alone and reports
// the failure. A link to nothing is asked about: the export replaces it. What stands under the
// names is noted before the question: a Yes answers for that, not for what comes while it waits.
bool KRExportDialog::replacingAllowed()
{
    const QStringList paths = KRExportThread::outputPaths(settings, imageFile->absoluteFilePath());
    askedAbout = KROutputFiles::standingsAt(paths);
    const auto existing = std::find_if(paths.cbegin(), paths.cend(), &KROutputFiles::replacesEntry);
    if (existing == paths.cend())
        return true;
    const QString question = tr("IDS_FILE_EXISTS_REPLACE").arg(QFileInfo(*existing).fileName());
    return QMessageBox::question(this, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

KROutputFiles::Standings KRExportDialog::standingsAskedAbout() const
{
    return askedAbout;
}

void KRExportDialog::on_cancelButton_clicked()
{
    reject();
}

void KRExportDialog::warn(const QString &text)
{
    QMessageBox::warning(this, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}
