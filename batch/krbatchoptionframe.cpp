/*
 * Builds the option column. Six module pages are created hidden in one layout, and six icon radio
 * buttons join an exclusive group whose ids are the page indices. A toggle on a button shows the
 * matching page, and current holds the index of the one visible page. The size hints keep the
 * column as wide as the widest page and let it shrink to the icon strip's height. Every resize
 * fits each page to the frame's full height.
 */
#include "krbatchoptionframe.h"

#include "krborderframe.h"
#include "krimagestampframe.h"
#include "krrenameframe.h"
#include "krresizeframe.h"
#include "krrotateframe.h"
#include "krtextframe.h"
#include "ui_krbatchoptionframe.h"

#include <QButtonGroup>

namespace {

QString iconStyleSheet(const QString &icon)
{
    // Every %1 takes the icon name, so "icon_resize" gives icon_resize_highlight.png when checked
    // and icon_resize.png when not.
    return QStringLiteral("QRadioButton::indicator {width:24px;height:24px;border-radius:0px}"
                          "QRadioButton::indicator:checked {image: "
                          "url(:/vp/icon/%1_highlight.png);}"
                          "QRadioButton::indicator:unchecked {image: url(:/vp/icon/%1.png);}")
        .arg(icon);
}

// The width the page layout asks for a shown page.
int preferredWidth(const QWidget *page)
{
    const int hint = qMax(page->sizeHint().width(), page->minimumSizeHint().width());
    // The hint is clamped to the page's own limits; for example, minimum 200, hint 260 and maximum
    // 240 give 240.
    return qBound(page->minimumWidth(), hint, page->maximumWidth());
}

} // namespace

KRBatchOptionFrame::KRBatchOptionFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::KRBatchOptionFrame)
{
    ui->setupUi(this);
    setupModules();
}

KRBatchOptionFrame::~KRBatchOptionFrame() = default;

void KRBatchOptionFrame::setupModules()
{
    ui->line->setStyleSheet("background-color: black;");
    ui->line_control->setStyleSheet("background-color: black;");
    createPages();
    setUpButtons();
    if (!pages.isEmpty())
        showModule(0);
}

void KRBatchOptionFrame::createPages()
{
    resizeFrame = new KRResizeFrame(this);
    renameFrame = new KRRenameFrame(this);
    rotateFrame = new KRRotateFrame(this);
    borderFrame = new KRBorderFrame(this);
    textFrame = new KRTextFrame(this);
    imageStampFrame = new KRImageStampFrame(this);
    // The order of this list is each page's index, and it must match the button ids handed out in
    // setUpButtons.
    for (KRBatchModuleFrame *page : std::initializer_list<KRBatchModuleFrame *> {
             resizeFrame, renameFrame, rotateFrame, borderFrame, textFrame, imageStampFrame }) {
        page->hide();
        ui->subFrameLayout->addWidget(page);
        pages.append(page);
    }
}

void KRBatchOptionFrame::setUpButtons()
{
    const struct
    {
        QRadioButton *button;
        const char *icon;
        QString tooltip;
    } modules[] = {
        { ui->resizeRadio, "icon_resize", tr("IDS_RESIZE") },
        { ui->renameRadio, "icon_rename", tr("IDS_RENAME") },
        { ui->rotateRadio, "icon_rotate", tr("IDS_ROTATE") },
        { ui->borderRadio, "icon_border", tr("IDS_BORDER") },
        { ui->textRadio, "icon_text", tr("IDS_TEXT_STAMP") },
        { ui->stampRadio, "icon_stamp", tr("IDS_IMAGE_STAMP") },
    };
    group = new QButtonGroup(this);
    group->setExclusive(true);
    int id = 0;
    for (const auto &module : modules) {
        module.button->setStyleSheet(iconStyleSheet(QLatin1String(module.icon)));
        module.button->setToolTip(module.tooltip);
        // Ids run from 0 to 5 in the order of modules, which is the same order as pages.
        group->addButton(module.button, id++);
    }
    // Checked before the connection: the first page is shown below, not through a toggle.
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, &KRBatchOptionFrame::on_group_toggled);
}

void KRBatchOptionFrame::showModule(int index)
{
    if (index < 0 || index >= pages.size())
        return;
    // When index equals current, as in the first call from setupModules, the same page is hidden
    // and shown again.
    KRBatchModuleFrame *old = pages.at(current);
    current = index;
    old->hide();
    old->deactivate();
    pages.at(index)->activate();
    pages.at(index)->show();
}

void KRBatchOptionFrame::on_group_toggled(int id, bool status)
{
    // idToggled also fires for the button that loses its check; only the newly checked button
    // switches the page.
    if (status)
        showModule(id);
}

QSize KRBatchOptionFrame::sizeHint() const
{
    QSize hint = QFrame::sizeHint();
    // Before any page has been shown, the base hint is returned unchanged.
    if (pages.isEmpty() || pages.at(current)->isHidden())
        return hint;
    int widest = 0;
    for (const KRBatchModuleFrame *page : pages)
        widest = qMax(widest, preferredWidth(page));
    // The base hint already includes the shown page's width, so only the difference is added; for
    // example, shown 250 and widest 310 widen the hint by 60.
    hint.rwidth() += widest - preferredWidth(pages.at(current));
    return hint;
}

QSize KRBatchOptionFrame::minimumSizeHint() const
{
    return { QFrame::minimumSizeHint().width(), ui->moduleWidget->minimumSizeHint().height() };
}

void KRBatchOptionFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Each page's minimum height becomes the frame's whole height, with no margins taken off.
    for (KRBatchModuleFrame *page : qAsConst(pages))
        page->fitHeight(height(), 0, 0);
}
