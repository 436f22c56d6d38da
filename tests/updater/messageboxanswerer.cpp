/*
 * A 10 ms timer polls the top-level widgets for a visible QMessageBox. Each poll either waits on
 * the condition of the answer at the head of the queue, or records the box in m_seen and clicks
 * the queued button, sending Escape when no answer is queued.
 */
#include "messageboxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {
QMessageBox *openBox()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}
} // namespace

MessageBoxAnswerer::MessageBoxAnswerer()
{
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
    m_timer.start(10);
}

void MessageBoxAnswerer::answer(QMessageBox::StandardButton button, std::function<bool()> when)
{
    m_answers.enqueue({ button, std::move(when) });
}

void MessageBoxAnswerer::answerOpenBox()
{
    QMessageBox *box = openBox();
    if (!box)
        return;
    // While the condition fails the box is neither recorded nor answered, so a box that waits on a
    // condition is recorded only on the poll that answers it.
    if (!m_answers.isEmpty() && m_answers.head().when && !m_answers.head().when())
        return;
    m_seen.append({ box->windowTitle(), box->text(), box->informativeText(), box->icon(),
                    box->standardButtons() });
    if (m_answers.isEmpty()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
        return;
    }
    QAbstractButton *button = box->button(m_answers.dequeue().button);
    // If the box lacks the queued button, its first button is clicked instead.
    if (!button)
        button = box->buttons().value(0);
    button->click();
}
