#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace krtest {

// Runs answer on the next modal window of type T as soon as it shows, from inside its own event
// loop: the way a test closes a message box or picks in a dialog that a static call opened.
// Modal windows of other types (a progress dialog under the box, say) are left alone. The watch
// ends without an answer once wanted says false.
template<typename T>
void answerNext(
    std::function<void(T *)> answer, std::function<bool()> wanted = [] { return true; })
{
    // Owned by the application, so a watch whose window never came goes with it at the end.
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer, wanted] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool stillWanted = wanted();
        if (stillWanted && (!modal || !modal->isVisible()))
            return;
        poll->stop();
        poll->deleteLater();
        if (stillWanted)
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
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Records the next message box and closes it with the button given (or with 0 when the box has
// no such button); stops watching when the record goes.
inline std::shared_ptr<SeenBox> answerNextBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenBox>();
    const std::weak_ptr<SeenBox> record = seen;
    answerNext<QMessageBox>(
        [record, button](QMessageBox *box) {
            *record.lock() = {
                true,        box->windowTitle(),     box->text(),
                box->icon(), box->standardButtons(), box->standardButton(box->defaultButton())
            };
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->done(0);
        },
        [record] { return !record.expired(); });
    return seen;
}

inline std::shared_ptr<SeenBox> acceptNextBox()
{
    return answerNextBox(QMessageBox::Ok);
}

} // namespace krtest
