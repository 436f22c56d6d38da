#include "labelcolumn.h"

#include <QLabel>

#include <algorithm>

namespace {

// The width a label needs for a text: its size hint, taken with the text set for a moment.
int neededWidth(QLabel *label, const QString &text)
{
    const QString shown = label->text();
    label->setText(text);
    const int width = label->sizeHint().width();
    label->setText(shown);
    return width;
}

} // namespace

void fitLabelColumn(const QList<QLabel *> &labels, const QStringList &laterTexts)
{
    if (labels.isEmpty())
        return;
    int width = 0;
    for (QLabel *label : labels) {
        label->ensurePolished();
        width = std::max({ width, label->minimumWidth(), label->sizeHint().width() });
    }
    for (const QString &text : laterTexts)
        width = qMax(width, neededWidth(labels.first(), text));
    for (QLabel *label : labels)
        label->setFixedWidth(width);
}
