/*
 * Lists the widgets of a window whose text or body cannot be seen whole. cutTexts walks every
 * child that is visible to the window. A widget is flagged when it pokes past a container's sides,
 * or when it shows text and the room test for its class fails. The room tests measure with the
 * widget's own font.
 */
#include "krtestcuttext.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace krtest {

namespace {

// A doubled ampersand is a literal one and a single one marks a shortcut, so doubles are parked as
// \x01 before the singles go: "Save && &Quit" becomes "Save & Quit".
QString plainText(QString text)
{
    return text.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

// Multi-line text is as wide as its widest line, so each line is measured alone.
int widestLine(const QWidget *widget, const QString &text)
{
    int widest = 0;
    for (const QString &line : plainText(text).split('\n'))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// A wrapping label is cut when the height it needs at its present width exceeds the height it has.
bool labelIsCut(const QLabel *label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) > label->height();
    return label->sizeHint().width() > label->width();
}

// A push button's size hint has a floor of its own; what counts is the room inside its frame
// and padding for the text beside the icon.
bool pushButtonIsCut(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect contents
        = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return widestLine(button, button->text()) + icon > contents.width();
}

// QPushButton is tested before QAbstractButton because a push button is one too and would
// otherwise get the cruder size-hint test.
bool lacksRoom(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return labelIsCut(label);
    if (auto *button = qobject_cast<const QPushButton *>(widget))
        return pushButtonIsCut(button);
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->sizeHint().width() > button->width();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->minimumSizeHint().width() > box->width();
    return false;
}

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    return QString();
}

// Pages scroll up and down, never sideways: a widget reaching past the left or right edge of its
// parent, or of any container up to the window, is cut off there.
bool reachesPastContainers(const QWidget *widget, const QWidget *window)
{
    // The widget's left edge is mapped into each ancestor in turn: at x 10 with width 100, inside
    // a container 105 wide, 110 > 105 and it is cut.
    for (const QWidget *container = widget->parentWidget(); container;
         container = container->parentWidget()) {
        const int left = widget->mapTo(container, QPoint(0, 0)).x();
        if (left < 0 || left + widget->width() > container->width())
            return true;
        if (container == window)
            break;
    }
    return false;
}

QString describe(const QWidget *widget, const QString &text)
{
    return QString("%1 (%2): %3")
        .arg(widget->objectName(), widget->metaObject()->className(), text);
}

} // namespace

QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisibleTo asks about the window, not the screen, so the check works before the window
        // is shown and skips pages hidden within it.
        if (!widget->isVisibleTo(window))
            continue;
        const QString text = shownText(widget);
        if (reachesPastContainers(widget, window) || (!text.isEmpty() && lacksRoom(widget)))
            cut << describe(widget, text);
    }
    return cut;
}

} // namespace krtest
