/*
 * Declares the resize page, whose auto-connected slots store each control's value in the shared
 * settings as it changes, and whose private helpers choose the first row's label and unit for a
 * given mode.
 */
#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

namespace Ui {
class KRResizeFrame;
}

// The resize module: mode, target width, height or percentage, resolution, enlarging.
class KRResizeFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRResizeFrame(QWidget *parent = nullptr);
    ~KRResizeFrame() override;

private slots:
    void on_modeComboBox_currentIndexChanged(int index);
    void on_widthEdit_textChanged(const QString &text);
    void on_heightEdit_textChanged(const QString &text);
    void on_resolutionEdit_textChanged(const QString &text);
    void on_enlargeCheck_stateChanged(int state);
    void on_moduleCheck_stateChanged(int state);

private:
    void initUi();
    void setEditorsEnabled(bool on);
    // Both helpers take a resize mode index as it stands in the mode list.
    QString firstRowLabel(int mode) const;
    QString unitLabel(int mode) const;

    std::unique_ptr<Ui::KRResizeFrame> ui;
};
