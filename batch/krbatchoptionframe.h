#pragma once

#include <QFrame>
#include <QList>

#include <memory>

class KRBatchModuleFrame;
class KRBorderFrame;
class KRImageStampFrame;
class KRRenameFrame;
class KRResizeFrame;
class KRRotateFrame;
class KRTextFrame;
class QButtonGroup;
class QRadioButton;

namespace Ui {
class KRBatchOptionFrame;
}

// The option column of the tile list: a strip of six module icons beside a stack of the six
// module pages, one visible at a time. Which page shows has no effect on a conversion.
class KRBatchOptionFrame : public QFrame
{
    Q_OBJECT

public:
    explicit KRBatchOptionFrame(QWidget *parent = nullptr);
    ~KRBatchOptionFrame() override;

    void showModule(int index);
    // As wide as the widest page, shown or not: the column keeps its width on every switch.
    QSize sizeHint() const override;
    // As tall as the icon strip needs: the pages' fitted heights follow the frame, so counting
    // them would keep the frame (and its window) from ever getting smaller again.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupModules();
    void createPages();
    void setUpButtons();
    void on_group_toggled(int id, bool status);

    std::unique_ptr<Ui::KRBatchOptionFrame> ui;
    QButtonGroup *group = nullptr;
    QList<KRBatchModuleFrame *> pages;
    KRResizeFrame *resizeFrame = nullptr;
    KRRenameFrame *renameFrame = nullptr;
    KRRotateFrame *rotateFrame = nullptr;
    KRBorderFrame *borderFrame = nullptr;
    KRTextFrame *textFrame = nullptr;
    KRImageStampFrame *imageStampFrame = nullptr;
    int current = 0;
};
