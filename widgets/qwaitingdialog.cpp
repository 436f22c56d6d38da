#include "qwaitingdialog.h"

#include "ui_qwaitingdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

QWaitingDialog::QWaitingDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::QWaitingDialog)
{
    ui->setupUi(this);
    ui->progressIndictor->setColor(Qt::white);
    ui->progressIndictor->startAnimation();
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
}

QWaitingDialog::~QWaitingDialog()
{
    ui->progressIndictor->stopAnimation();
    delete ui;
}

void QWaitingDialog::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(34, 34, 34, 128));
    painter.setPen(Qt::transparent);
    painter.drawRoundedRect(0, 0, width() - 1, height() - 1, 12, 12);
    QDialog::paintEvent(event);
}

// Escape would end the modal run while the worker still writes into its records.
void QWaitingDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window system's close request is refused for the same reason; close() from code (the
// worker's finished) still ends the dialog.
void QWaitingDialog::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
