#include "qtcolorpicker.h"

#include "colorpickeritem.h"
#include "colorpickerpopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

struct NamedColor
{
    Qt::GlobalColor color;
    const char *name;
};

// Shown as they are: these names have no catalogue entries.
const NamedColor standardColors[] = {
    { Qt::black, "Black" },
    { Qt::white, "White" },
    { Qt::red, "Red" },
    { Qt::darkRed, "Dark red" },
    { Qt::green, "Green" },
    { Qt::darkGreen, "Dark green" },
    { Qt::blue, "Blue" },
    { Qt::darkBlue, "Dark blue" },
    { Qt::cyan, "Cyan" },
    { Qt::darkCyan, "Dark cyan" },
    { Qt::magenta, "Magenta" },
    { Qt::darkMagenta, "Dark magenta" },
    { Qt::yellow, "Yellow" },
    { Qt::darkYellow, "Dark yellow" },
    { Qt::gray, "Gray" },
    { Qt::darkGray, "Dark gray" },
    { Qt::lightGray, "Light gray" },
};

} // namespace

QtColorPicker::QtColorPicker(QWidget *parent, int columns, bool enableColorDialog)
    : QPushButton(parent)
    , m_withColorDialog(enableColorDialog)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAutoDefault(false);
    setAutoFillBackground(true);
    setCheckable(true);
    setText(standardColors[0].name);

    m_popup = new ColorPickerPopup(columns, enableColorDialog, this);
    connect(m_popup, &ColorPickerPopup::selected, this, &QtColorPicker::setCurrentColor);
    connect(m_popup, &ColorPickerPopup::hid, this, &QtColorPicker::popupClosed);
    connect(this, &QtColorPicker::toggled, this, &QtColorPicker::buttonPressed);
    // The swatch takes room beside the name: it must be there before the first layout, or the
    // button is sized for the name alone and cuts it.
    refreshIcon();
}

QtColorPicker::~QtColorPicker() = default;

void QtColorPicker::addColor(const QColor &color, const QString &text, int index)
{
    m_popup->addItem(color, text, index);
    if (m_firstInserted)
        return;
    m_currentColor = color;
    setText(text);
    m_iconDirty = true;
    m_firstInserted = true;
    update();
}

void QtColorPicker::addNamedColors()
{
    for (const NamedColor &named : standardColors)
        addColor(named.color, named.name);
}

QColor QtColorPicker::color(int index) const
{
    return m_popup->color(index);
}

void QtColorPicker::setColorDialogEnabled(bool enabled)
{
    m_withColorDialog = enabled;
}

QColor QtColorPicker::pickColor(const QPoint &point, bool allowCustomColors)
{
    // Owned here, so it is gone once the choice is made.
    ColorPickerPopup popup(-1, allowCustomColors);
    int index = 0;
    for (const NamedColor &named : standardColors)
        popup.addItem(named.color, named.name, index++);
    // The first cell starts out selected: only a choice made while the popup is open counts,
    // so that closing it without one is not taken for black.
    QColor chosen;
    connect(&popup, &ColorPickerPopup::selected,
            [&chosen](const QColor &color) { chosen = color; });
    popup.move(point);
    popup.exec();
    return chosen;
}

void QtColorPicker::setCurrentColor(const QColor &color)
{
    if (color == m_currentColor || !color.isValid())
        return;
    ColorPickerItem *item = m_popup->find(color);
    if (!item) {
        addColor(color, QString());
        item = m_popup->find(color);
    }
    m_currentColor = color;
    setText(item->text());
    m_iconDirty = true;
    m_popup->hide();
    repaint();
    item->setSelected(true);
    emit colorChanged(color);
}

// Under the button, kept inside the primary screen's available area on both axes.
QPoint QtColorPicker::popupPosition() const
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize hint = m_popup->sizeHint();
    QPoint position = mapToGlobal(QPoint(0, height() - 1));
    position.setX(qMax(screen.left(), qMin(position.x(), screen.right() + 1 - hint.width())));
    position.setY(qMax(screen.top(), qMin(position.y(), screen.bottom() + 1 - hint.height())));
    return position;
}

void QtColorPicker::buttonPressed(bool toggled)
{
    if (!toggled)
        return;
    m_popup->move(popupPosition());
    if (ColorPickerItem *item = m_popup->find(m_currentColor))
        item->setSelected(true);
    clearFocus();
    update();
    m_popup->setFocus();
    m_popup->show();
}

void QtColorPicker::popupClosed()
{
    setChecked(false);
    setFocus();
}

void QtColorPicker::refreshIcon()
{
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap swatch(side, side);
    swatch.fill(palette().button().color());
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    painter.setBrush(m_currentColor);
    painter.drawRect(QRect(QPoint(2, 2), QPoint(side - 4, side - 4)));
    painter.end();
    setIcon(QIcon(swatch));
    m_iconDirty = false;
}

// The swatch is drawn on the button's colour: drawn again in a new palette or style.
void QtColorPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_iconDirty = true;
    QPushButton::changeEvent(event);
}

void QtColorPicker::paintEvent(QPaintEvent *event)
{
    if (m_iconDirty)
        refreshIcon();
    QPushButton::paintEvent(event);
}
