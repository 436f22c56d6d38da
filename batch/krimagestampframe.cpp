/*
 * Image watermark page. A file dialog picks the picture, which is read under the image limits,
 * stored in the shared settings and previewed. Sliders, a position list and custom x/y spin boxes
 * write the stamp's opacity, scale, angle and placement as soon as they change. The x/y row
 * appears only for the custom position, and the header switch turns the editors and the module on
 * or off together.
 */
#include "krimagestampframe.h"

#include "krconvertsettings.h"
#include "krimagelimits.h"
#include "labelcolumn.h"
#include "ui_krimagestampframe.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// Linux file dialogs match patterns case-sensitively: list LOGO.PNG beside logo.png.
QString caseBlindFilter(const QString &filter)
{
#ifdef Q_OS_WIN
    return filter;
#else
    // Each "*.ext" is matched, and the greedy \w+ takes all of "jpeg" rather than stopping early.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    QString result;
    int copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(filter);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // This copies the text up to the end of the match and then adds the upper-case twin; for
        // example, "PNG (*.png)" becomes "PNG (*.png *.PNG)", and "*.jpg *.jpeg" becomes "*.jpg
        // *.JPG *.jpeg *.JPEG".
        result += filter.mid(copied, match.capturedEnd() - copied);
        result += QStringLiteral(" *.") + match.captured(1).toUpper();
        copied = match.capturedEnd();
    }
    // The text after the last match, such as a closing bracket, is appended; a filter with no
    // pattern comes back unchanged.
    return result + filter.mid(copied);
#endif
}

} // namespace

KRImageStampFrame::KRImageStampFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRImageStampFrame)
{
    ui->setupUi(this);
    initUi();
}

KRImageStampFrame::~KRImageStampFrame() = default;

void KRImageStampFrame::initUi()
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    setUpHeader(ui->moduleNameLabel, tr("IDS_IMAGE_STAMP"), ui->moduleCheck, ui->moduleLine,
                settings->stampEnabled);
    ui->selectButn->setText(tr("IDS_OPEN"));

    ui->opacitylDescLabel->setText(tr("IDS_IMAGE_OPACITY"));
    ui->opacitylValueLabel->setText(QString::number(settings->stampOpacity));
    ui->opacitySlider->setValue(settings->stampOpacity);

    ui->scaleDescLabel->setText(tr("IDS_IMAGE_SCALE"));
    ui->scaleValueLabel->setText(QString::number(settings->stampScale) + '%');
    ui->scaleSlider->setValue(settings->stampScale);

    ui->angelDescLabel->setText(tr("IDS_IMAGE_ANGEL"));
    ui->angelValueLabel->setText(QString::number(settings->stampAngle));
    ui->angelSlider->setValue(settings->stampAngle);

    ui->positionDescLabel->setText(tr("IDS_IMAGE_POSITION"));
    // Filling the empty list makes the first entry current, and its signal reaches the position
    // slot, which stores index 0 and hides the x/y row.
    ui->positionComboBox->addItems({ tr("IDS_TOP_LEFT"), tr("IDS_BOTTOM_LEFT"), tr("IDS_CENTER"),
                                     tr("IDS_TOP_RIGHT"), tr("IDS_BOTTOM_RIGHT"),
                                     tr("IDS_TOP_MIDDLE"), tr("IDS_BOTTOM_CENTER"),
                                     tr("IDS_CUSTOM") });
    ui->positionWidget->hide();
    ui->xDescLabel->setText(tr("IDS_X"));
    ui->yDescLabel->setText(tr("IDS_Y"));

    fitLabelColumn(
        { ui->opacitylDescLabel, ui->scaleDescLabel, ui->angelDescLabel, ui->positionDescLabel });
    setEditorsEnabled(settings->stampEnabled);
}

void KRImageStampFrame::setEditorsEnabled(bool on)
{
    setWidgetsEnabled({ ui->selectButn, ui->opacitySlider, ui->scaleSlider, ui->angelSlider,
                        ui->positionComboBox },
                      on);
}

void KRImageStampFrame::on_selectButn_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(
        nullptr, tr("IDS_SELECT_WATERMARK"), QString(),
        caseBlindFilter(QStringLiteral("All images(*.jpg *.jpeg *.png *.bmp);;JPEG (*.jpg "
                                       "*.jpeg);;PNG (*.png);;Bitmap (*.bmp)")));
    // A cancelled dialog returns an empty name, which leaves the watermark as it is.
    if (!fileName.isEmpty())
        loadWatermark(fileName);
}

void KRImageStampFrame::loadWatermark(const QString &fileName)
{
    // Read in pixels and within the pixel budget, as every picture the engine takes.
    QImageReader reader(fileName);
    KRImageLimits::passOverRefusingGifReader(reader);
    const QImage image = KRImageLimits::readWithinLimit(reader);
    // Any failure to produce an image ends here, and stampImage and the preview keep their
    // previous state.
    if (image.isNull()) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(), tr("IDS_OPEN_FAILED"),
                             QMessageBox::Ok);
        return;
    }
    // The image is stored before the preview is drawn; the preview is for display only.
    KRConvertSettings::instance()->stampImage = image;
    showPreview(image);
}

void KRImageStampFrame::showPreview(const QImage &image)
{
    // The picture is scaled to the label's size at this moment, keeping its aspect ratio; for
    // example, a 400×200 picture in a 100×100 label shows as 100×50, while the stored image keeps
    // its full size.
    const QPixmap preview = QPixmap::fromImage(image).scaled(
        ui->watermarkLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui->watermarkLabel->setAlignment(Qt::AlignCenter);
    ui->watermarkLabel->setPixmap(preview);
}

void KRImageStampFrame::on_opacitySlider_valueChanged(int value)
{
    KRConvertSettings::instance()->stampOpacity = value;
    ui->opacitylValueLabel->setText(QString::number(value));
}

void KRImageStampFrame::on_scaleSlider_valueChanged(int value)
{
    KRConvertSettings::instance()->stampScale = value;
    // The scale is shown with a percent sign, as initUi shows it.
    ui->scaleValueLabel->setText(QString::number(value) + '%');
}

void KRImageStampFrame::on_angelSlider_valueChanged(int value)
{
    KRConvertSettings::instance()->stampAngle = value;
    ui->angelValueLabel->setText(QString::number(value));
}

void KRImageStampFrame::on_positionComboBox_currentIndexChanged(int index)
{
    KRConvertSettings::instance()->stampPosition = index;
    // Only the custom entry shows the x/y row; stampX and stampY keep their values while the row
    // is hidden.
    ui->positionWidget->setVisible(index == KRConvertSettings::Custom);
}

void KRImageStampFrame::on_xSpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->stampX = value;
}

void KRImageStampFrame::on_ySpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->stampY = value;
}

void KRImageStampFrame::on_moduleCheck_stateChanged(int state)
{
    // A checked switch enables the file button, the sliders and the position list, and marks the
    // stamp for the run.
    setEditorsEnabled(state == Qt::Checked);
    KRConvertSettings::instance()->stampEnabled = state == Qt::Checked;
}
