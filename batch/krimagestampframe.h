#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

namespace Ui {
class KRImageStampFrame;
}

// The image watermark module: the picture, its opacity, scale, angle and position.
class KRImageStampFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRImageStampFrame(QWidget *parent = nullptr);
    ~KRImageStampFrame() override;

    // Takes the picture at fileName as the watermark; a file that is no readable image is
    // refused with a warning and changes nothing.
    void loadWatermark(const QString &fileName);

private slots:
    void on_selectButn_clicked();
    void on_opacitySlider_valueChanged(int value);
    void on_scaleSlider_valueChanged(int value);
    void on_angelSlider_valueChanged(int value);
    void on_positionComboBox_currentIndexChanged(int index);
    void on_xSpinBox_valueChanged(int value);
    void on_ySpinBox_valueChanged(int value);
    void on_moduleCheck_stateChanged(int state);

private:
    void initUi();
    void setEditorsEnabled(bool on);
    void showPreview(const QImage &image);

    std::unique_ptr<Ui::KRImageStampFrame> ui;
};
