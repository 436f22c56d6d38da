#pragma once

#include <QMessageBox>
#include <QQueue>
#include <QTimer>
#include <QVector>

#include <functional>

struct SeenBox
{
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Answers the modal message boxes that the code under test runs, in order, and records each
// one. A box without a queued answer is closed with its escape button. An answer may wait until
// a condition holds, so that a test can act while the box is open.
class MessageBoxAnswerer : public QObject
{
    Q_OBJECT

public:
    MessageBoxAnswerer();

    void answer(QMessageBox::StandardButton button, std::function<bool()> when = {});
    const QVector<SeenBox> &seen() const { return m_seen; }

private:
    void answerOpenBox();

    QTimer m_timer;
    struct Answer
    {
        QMessageBox::StandardButton button;
        std::function<bool()> when;
    };

    QQueue<Answer> m_answers;
    QVector<SeenBox> m_seen;
};
