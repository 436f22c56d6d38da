#pragma once

#include "krexportsettings.h"
#include "kroutputfiles.h"

#include <QDialog>

#include <memory>

class KRImageFile;

namespace Ui {
class KRExportDialog;
}

// Sets up one export of the file shown on the editing page: what to write, the format with its
// quality or frame duration, the name and the folder (exportOutputFolder). It edits a copy of
// the request and writes nothing itself; it asks before the export would replace a file.
class KRExportDialog : public QDialog
{
    Q_OBJECT

public:
    KRExportDialog(KRImageFile *imageFile, const KRExportSettings &settings,
                   QWidget *parent = nullptr);
    ~KRExportDialog() override;

    void exportSettings(KRExportSettings &out) const;
    // What stood under the export's names when the user was asked about replacing them.
    KROutputFiles::Standings standingsAskedAbout() const;

private slots:
    void on_convertButton_clicked();
    void on_cancelButton_clicked();
    void on_formatComboBox_currentIndexChanged(int index);
    void on_qualitySlider_valueChanged(int value);
    void on_durationSpinBox_valueChanged(int value);
    void on_optionComboBox_currentIndexChanged(int index);
    void on_selectButton_clicked();
    void on_nameEdit_textChanged(const QString &text);
    void on_applyCheckBox_stateChanged(int state);

private:
    void initUi();
    void fillFormats(const QStringList &formats);
    void moveQualitySlider(int quality);
    bool replacingAllowed();
    void warn(const QString &text);

    std::unique_ptr<Ui::KRExportDialog> ui;
    KRImageFile *imageFile; // not owned; its kind and path are read
    KRExportSettings settings;
    KROutputFiles::Standings askedAbout;
};
