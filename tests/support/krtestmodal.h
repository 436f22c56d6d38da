#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace krtest {

// Runs answer on the next modal window as soon as it shows, from inside its own event loop:
// the way a test closes a message box or picks in a dialog that a static call opened.
inline void answerNextModal(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

} // namespace krtest
