#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class KRWizardFrame;
}

// The start page: a large Import button over "Or" and "Drag your photos here". The button only
// announces the wish to pick files, and drops are left to the window underneath.
class KRWizardFrame : public QFrame
{
    Q_OBJECT

public:
    explicit KRWizardFrame(QWidget *parent = nullptr);
    ~KRWizardFrame() override;

signals:
    void select_file();

private slots:
    void on_importButn_clicked();

private:
    std::unique_ptr<Ui::KRWizardFrame> ui;
};
