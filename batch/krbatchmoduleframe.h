#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;

// Base of the six module pages of the batch option column. Each page writes its module's
// fields of KRConvertSettings the moment a control changes; nothing is applied later.
class KRBatchModuleFrame : public QFrame
{
    Q_OBJECT

public:
    explicit KRBatchModuleFrame(QWidget *parent = nullptr);

    virtual void fitHeight(int height, int top, int bottom);
    // Called just before the page is shown.
    virtual void activate();
    // Called just after the page is hidden.
    virtual void deactivate();

protected:
    // The header every page shares: bold title, on/off switch, black separator. Setting the
    // switch's state reaches the page's own on_moduleCheck_stateChanged slot.
    static void setUpHeader(QLabel *title, const QString &text, QCheckBox *moduleCheck,
                            QFrame *moduleLine, bool enabled);
    static void setWidgetsEnabled(const QList<QWidget *> &widgets, bool on);
};
