#pragma once

#include "krbatchmoduleframe.h"

#include <memory>

namespace Ui {
class KRRenameFrame;
}

// The rename module: prefix, suffix, new base name and first sequence number, with a sample.
class KRRenameFrame : public KRBatchModuleFrame
{
    Q_OBJECT

public:
    explicit KRRenameFrame(QWidget *parent = nullptr);
    ~KRRenameFrame() override;

    // The output name the current fields give, as the sample shows it.
    static QString sampleName();

private slots:
    void on_moduleCheck_stateChanged(int state);
    void on_prefixEdit_textChanged(const QString &text);
    void on_suffixEdit_textChanged(const QString &text);
    void on_newNameEdit_textChanged(const QString &text);
    void on_startSpinBox_valueChanged(int value);

private:
    void initUi();
    void setEditorsEnabled(bool on);
    void updateSample();

    std::unique_ptr<Ui::KRRenameFrame> ui;
};
