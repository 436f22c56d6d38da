#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class KRBatchDialog;
}

// Asks for the batch output choices before a run: folder, format, quality, frame duration and
// the overwrite rule. Every control writes the shared convert settings the moment it changes,
// so the choices stay in the record whether the dialog ends with Convert or with Cancel.
// Convert checks the folder and stores both qualities; only an accepted dialog starts a run.
class KRBatchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KRBatchDialog(QWidget *parent = nullptr);
    ~KRBatchDialog() override;

private slots:
    void on_convertButton_clicked();
    void on_cancelButton_clicked();
    void on_overwriteCheck_stateChanged(int state);
    void on_selectButton_clicked();
    void on_formatComboBox_currentIndexChanged(int index);
    void on_qualitySlider_valueChanged(int value);
    void on_durationSpinBox_valueChanged(int value);

private:
    void initUi();
    void showOutputDir();
    void showQuality(int quality);
    void warn(const QString &text);

    std::unique_ptr<Ui::KRBatchDialog> ui;
};
