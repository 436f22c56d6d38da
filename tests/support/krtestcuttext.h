#pragma once

#include <QStringList>

class QWidget;

namespace krtest {

// What a person cannot see whole in a window: every visible widget that reaches past the left or
// right edge of a container, and every visible label, button, check box, radio button and group
// box title whose text needs more room than the widget has. Each is told as
// "objectName (class): text".
QStringList cutTexts(const QWidget *window);

} // namespace krtest
