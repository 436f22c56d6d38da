#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class KRRotateFrame;
}

// The rotate module: no turn, a quarter turn left or right, or a half turn.
class KRRotateFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRRotateFrame(QWidget *parent = nullptr);
    ~KRRotateFrame() override;

private slots:
    void on_moduleCheck_stateChanged(int state);

private:
    void initUi();
    void setEditorsEnabled(bool on);
    void on_mode_toggled(int id, bool status);

    std::unique_ptr<Ui::KRRotateFrame> ui;
    QButtonGroup *group = nullptr;
};
