#pragma once

#include <QDialog>

namespace Ui {
class QWaitingDialog;
}

// The small translucent box with a spinner shown modally while a worker reads or converts. It
// cannot be dismissed: it ends when its worker finishes, which closes it from code.
class QWaitingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QWaitingDialog(QWidget *parent = nullptr);
    ~QWaitingDialog() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::QWaitingDialog *ui;
};
