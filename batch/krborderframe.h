#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

namespace Ui {
class KRBorderFrame;
}

// The border module: width and colour; the colour's alpha is the opacity slider's value.
class KRBorderFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRBorderFrame(QWidget *parent = nullptr);
    ~KRBorderFrame() override;

private slots:
    void on_widthSpinBox_valueChanged(int value);
    void on_opacitySlider_valueChanged(int value);
    void on_moduleCheck_stateChanged(int state);

private:
    void initUi();
    void setEditorsEnabled(bool on);
    void on_color_changed(const QColor &color);

    std::unique_ptr<Ui::KRBorderFrame> ui;
    int opacity = 255;
};
