#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace krtest {

// Runs answer on the next modal window of type T as soon as it shows, from inside its own event
// loop: the way a test closes a message box or picks in a dialog that a static call opened.
// Modal windows of other types (a progress dialog under the box, say) are left alone.
template<typename T>
void answerNext(std::function<void(T *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

inline void answerNextModal(std::function<void(QWidget *)> answer)
{
    answerNext<QWidget>(std::move(answer));
}

struct SeenBox
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records the next message box and closes it with OK.
inline std::shared_ptr<SeenBox> acceptNextBox()
{
    auto seen = std::make_shared<SeenBox>();
    answerNext<QMessageBox>([seen](QMessageBox *box) {
        *seen = { true, box->windowTitle(), box->text(), box->icon(), box->standardButtons() };
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(0);
    });
    return seen;
}

} // namespace krtest
