/*
 * Text stamp page: the text, font, style, colour, size, angle and position controls each store
 * their value in the shared settings as they change. The font-size list is filled with standard
 * sizes and then made editable, so a size arrives either as a picked entry or as typed text. The
 * position list is filled with its signals blocked. The x/y row appears only for the custom
 * position.
 */
#include "krtextframe.h"

#include "krconvertsettings.h"
#include "labelcolumn.h"
#include "ui_krtextframe.h"
#include "validatedint.h"

#include <QFontDatabase>
#include <QIntValidator>
#include <QSignalBlocker>

KRTextFrame::KRTextFrame(QWidget *parent)
    : KRBatchModuleFrame(parent)
    , ui(new Ui::KRTextFrame)
{
    ui->setupUi(this);
    initUi();
}

KRTextFrame::~KRTextFrame() = default;

void KRTextFrame::initUi()
{
    KRConvertSettings *settings = KRConvertSettings::instance();
    setUpHeader(ui->moduleNameLabel, tr("IDS_TEXT_STAMP"), ui->moduleCheck, ui->moduleLine,
                settings->textEnabled);

    ui->textDescLabel->setText(tr("IDS_TEXT"));
    ui->fontDescLabel->setText(tr("IDS_TEXT_FONT"));
    ui->styleDescLabel->setText(tr("IDS_STYLE"));
    ui->styleComboBox->addItems({ tr("IDS_NORMAL"), tr("IDS_BOLD"), tr("IDS_ITALIC") });

    ui->colorDescLabel->setText(tr("IDS_TEXT_COLOR"));
    connect(ui->colorButn, &QtColorPicker::colorChanged, this, &KRTextFrame::on_color_changed);

    ui->sizeDescLabel->setText(tr("IDS_TEXT_SIZE"));
    ui->sizeComboBox->addItems({ tr("IDS_FREE"), tr("IDS_AUTO") });
    // The free/auto list stays hidden, but it is still switched by setEditorsEnabled.
    ui->sizeComboBox->hide();
    fillFontSizes();

    ui->angelDescLabel->setText(tr("IDS_TEXT_ANGEL"));
    ui->angelValueLabel->setText(QString::number(settings->textAngle));
    ui->angelSlider->setValue(settings->textAngle);

    ui->positionDescLabel->setText(tr("IDS_TEXT_POSITION"));
    fillPositions();
    ui->xDescLabel->setText(tr("IDS_X"));
    ui->yDescLabel->setText(tr("IDS_Y"));
    ui->positionWidget->hide();
    fitLabelColumn({ ui->textDescLabel, ui->fontDescLabel, ui->styleDescLabel, ui->colorDescLabel,
                     ui->sizeDescLabel, ui->angelDescLabel, ui->positionDescLabel });

    setEditorsEnabled(settings->textEnabled);
}

// Filling the list announces its first size; selecting the saved size writes it back.
void KRTextFrame::fillFontSizes()
{
    // The saved size is read before filling, because adding the first item already replaces
    // textSize in the record.
    const int savedSize = KRConvertSettings::instance()->textSize;
    const QList<int> sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        ui->fontSizeComboBox->addItem(QString::number(size));
    const int savedIndex = ui->fontSizeComboBox->findText(QString::number(savedSize));
    // A saved size that is not among the standard sizes gives -1, which leaves the first standard
    // size in the record.
    if (savedIndex >= 0)
        ui->fontSizeComboBox->setCurrentIndex(savedIndex);
    // The box is made editable only after filling; QComboBox applies a validator only to an
    // editable box's line edit, so this must come before setValidator.
    ui->fontSizeComboBox->setEditable(true);
    ui->fontSizeComboBox->setValidator(new QIntValidator(9, 300, this));
}

// Filled quietly: the record's position stays as it is.
void KRTextFrame::fillPositions()
{
    const QSignalBlocker blocker(ui->positionComboBox);
    ui->positionComboBox->addItems({ tr("IDS_TOP_LEFT"), tr("IDS_BOTTOM_LEFT"), tr("IDS_CENTER"),
                                     tr("IDS_TOP_RIGHT"), tr("IDS_BOTTOM_RIGHT"),
                                     tr("IDS_TOP_MIDDLE"), tr("IDS_BOTTOM_CENTER"),
                                     tr("IDS_CUSTOM") });
    // BottomRight is shown as the default; because signals are blocked, the x/y row stays hidden
    // from initUi and textPosition keeps its stored value.
    ui->positionComboBox->setCurrentIndex(KRConvertSettings::BottomRight);
}

void KRTextFrame::setEditorsEnabled(bool on)
{
    // The hidden size list and the x/y spin boxes are switched along with the other editors.
    setWidgetsEnabled({ ui->plainTextEdit, ui->styleComboBox, ui->fontComboBox, ui->colorButn,
                        ui->sizeComboBox, ui->fontSizeComboBox, ui->angelSlider,
                        ui->positionComboBox, ui->xSpinBox, ui->ySpinBox },
                      on);
}

void KRTextFrame::on_plainTextEdit_textChanged()
{
    // The whole text is copied on every edit, line breaks included.
    KRConvertSettings::instance()->text = ui->plainTextEdit->toPlainText();
}

void KRTextFrame::on_fontComboBox_currentFontChanged(const QFont &font)
{
    KRConvertSettings::instance()->textFont = font;
}

void KRTextFrame::on_styleComboBox_currentIndexChanged(int index)
{
    KRConvertSettings::instance()->textStyle = index;
}

void KRTextFrame::on_color_changed(const QColor &color)
{
    KRConvertSettings::instance()->textColor = color;
}

// Whatever stands in the field is kept within the validator's range...
void KRTextFrame::on_fontSizeComboBox_currentTextChanged(const QString &text)
{
    // The result is clamped, so a value of 5 from validatedInt is stored as 9 and 400 as 300.
    KRConvertSettings::instance()->textSize
        = qBound(9, validatedInt(ui->fontSizeComboBox->validator(), text), 300);
}

// ...while a size picked from the list is taken as it is, small standard sizes included.
void KRTextFrame::on_fontSizeComboBox_currentIndexChanged(int index)
{
    // The item texts come from the numbers of standardSizes, so toInt reads them directly.
    KRConvertSettings::instance()->textSize = ui->fontSizeComboBox->itemText(index).toInt();
}

void KRTextFrame::on_angelSlider_valueChanged(int value)
{
    KRConvertSettings::instance()->textAngle = value;
    ui->angelValueLabel->setText(QString::number(value));
}

void KRTextFrame::on_positionComboBox_currentIndexChanged(int index)
{
    KRConvertSettings::instance()->textPosition = index;
    // Only the custom entry shows the x/y row; textX and textY keep their values while the row is
    // hidden.
    ui->positionWidget->setVisible(index == KRConvertSettings::Custom);
}

void KRTextFrame::on_xSpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->textX = value;
}

void KRTextFrame::on_ySpinBox_valueChanged(int value)
{
    KRConvertSettings::instance()->textY = value;
}

void KRTextFrame::on_moduleCheck_stateChanged(int state)
{
    KRConvertSettings::instance()->textEnabled = state == Qt::Checked;
    setEditorsEnabled(state == Qt::Checked);
}
