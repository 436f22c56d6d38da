/*
 * Shared defaults and helpers for the module pages: a minimum height fitted to a given height,
 * empty show and hide hooks, the styling of the header every page shares, and switching a page's
 * editors on or off in one call.
 */
#include "krbatchmoduleframe.h"

#include <QCheckBox>
#include <QLabel>

KRBatchModuleFrame::KRBatchModuleFrame(QWidget *parent)
    : QFrame(parent)
{ }

void KRBatchModuleFrame::fitHeight(int height, int top, int bottom)
{
    // The minimum is the height less both margins; for example, 600, 10 and 10 give a minimum of
    // 580.
    setMinimumHeight(height - top - bottom);
}

void KRBatchModuleFrame::activate() { }

void KRBatchModuleFrame::deactivate() { }

void KRBatchModuleFrame::setUpHeader(QLabel *title, const QString &text, QCheckBox *moduleCheck,
                                     QFrame *moduleLine, bool enabled)
{
    title->setText(text);
    moduleCheck->setStyleSheet(
        "QCheckBox::indicator {width:24px;height:14px;border-radius:0px}"
        "QCheckBox::indicator:checked {image: url(:/vp/icon/check_on.png);}"
        "QCheckBox::indicator:unchecked {image: url(:/vp/icon/check_off.png);}");
    moduleCheck->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This emits stateChanged only when the state really changes, so each page still sets its
    // editors' enabled state itself.
    moduleCheck->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
    moduleLine->setStyleSheet("background-color: black;");
}

void KRBatchModuleFrame::setWidgetsEnabled(const QList<QWidget *> &widgets, bool on)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(on);
}
