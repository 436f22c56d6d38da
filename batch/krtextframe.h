/*
 * Declares a KRBatchModuleFrame whose widgets come from a designer form held in ui. Its private
 * slots follow Qt's on_<object>_<signal> naming, so the form's setup connects them by name.
 * on_color_changed is a plain private method and is not connected that way.
 */
#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

namespace Ui {
class KRTextFrame;
}

// The text watermark module: text, font, style, colour, pixel size, angle and position.
class KRTextFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRTextFrame(QWidget *parent = nullptr);
    // Declared here and defined out of line, so that unique_ptr deletes Ui::KRTextFrame where that
    // type is complete.
    ~KRTextFrame() override;

private slots:
    void on_plainTextEdit_textChanged();
    void on_fontComboBox_currentFontChanged(const QFont &font);
    void on_styleComboBox_currentIndexChanged(int index);
    void on_fontSizeComboBox_currentTextChanged(const QString &text);
    void on_fontSizeComboBox_currentIndexChanged(int index);
    void on_angelSlider_valueChanged(int value);
    void on_positionComboBox_currentIndexChanged(int index);
    void on_xSpinBox_valueChanged(int value);
    void on_ySpinBox_valueChanged(int value);
    void on_moduleCheck_stateChanged(int state);

private:
    void initUi();
    void fillFontSizes();
    void fillPositions();
    void setEditorsEnabled(bool on);
    void on_color_changed(const QColor &color);

    std::unique_ptr<Ui::KRTextFrame> ui;
};
