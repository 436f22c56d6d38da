#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class KRGuideDialog;
}

// A guide above a "Don't show again" box and a Close button. The box is written to the settings
// store at every change.
class KRGuideDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KRGuideDialog(QWidget *parent = nullptr);
    ~KRGuideDialog() override;

private slots:
    void on_okButn_clicked();
    void on_showAgainChckButn_stateChanged(int arg1);

private:
    std::unique_ptr<Ui::KRGuideDialog> ui;
};
