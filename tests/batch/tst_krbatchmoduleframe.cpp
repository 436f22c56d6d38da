/*
 * Checks behaviour that all six batch module pages share. Each page is built by name, and its
 * on/off flag is read from the one KRConvertSettings record. createPage and enabledField map the
 * same names to a page and to that page's flag, so a test can set the flag before a page exists
 * and read it after the page's check box is clicked. switchedOffWidgets lists which editors a page
 * has disabled, and recordValuesWithoutFlags snapshots the other record values to show that the
 * header check touches nothing else. Each test function starts after init has called resetRecord.
 */
#include "krtestmain.h"

#include "krborderframe.h"
#include "krimagestampframe.h"
#include "krrenameframe.h"
#include "krresizeframe.h"
#include "krrotateframe.h"
#include "krtextframe.h"
#include "recordsnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <memory>

namespace {

// Any name other than the five listed falls through to the image stamp page, which is how the
// "stamp" rows reach it; keep these names in step with enabledField.
std::unique_ptr<KRBatchModuleFrame> createPage(const QString &name)
{
    if (name == "resize")
        return std::make_unique<KRResizeFrame>();
    if (name == "rename")
        return std::make_unique<KRRenameFrame>();
    if (name == "rotate")
        return std::make_unique<KRRotateFrame>();
    if (name == "border")
        return std::make_unique<KRBorderFrame>();
    if (name == "text")
        return std::make_unique<KRTextFrame>();
    return std::make_unique<KRImageStampFrame>();
}

// Returns a reference into the shared record, so callers can both read the flag and assign it
// before a page is built; an unknown name lands on stampEnabled, matching createPage.
bool &enabledField(const QString &name)
{
    KRConvertSettings *record = KRConvertSettings::instance();
    if (name == "resize")
        return record->resizeEnabled;
    if (name == "rename")
        return record->renameEnabled;
    if (name == "rotate")
        return record->rotateEnabled;
    if (name == "border")
        return record->borderEnabled;
    if (name == "text")
        return record->textEnabled;
    return record->stampEnabled;
}

// The widgets switched off themselves, not those off only because a parent is.
QStringList switchedOffWidgets(QWidget *page)
{
    QStringList names;
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Qt also sets WA_Disabled on the children of a disabled widget, so the parent test keeps
        // only the outermost disabled widgets; unnamed widgets are skipped because they could not
        // be compared by name.
        if (widget->testAttribute(Qt::WA_Disabled) && !widget->objectName().isEmpty()
            && (!widget->parentWidget() || widget->parentWidget()->isEnabled()))
            names << widget->objectName();
    }
    // Sorted so the result can be compared with the alphabetical editor lists in
    // moduleSwitch_data, whatever order findChildren returns.
    names.sort();
    return names;
}

QCheckBox *moduleCheck(QWidget *page)
{
    return page->findChild<QCheckBox *>("moduleCheck");
}

} // namespace

class TestKRBatchModuleFrame : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetRecord(); }
    void fitHeight_data();
    void fitHeight();
    void moduleSwitch_data();
    void moduleSwitch();
    void constructionKeepsEnabledFlag_data();
    void constructionKeepsEnabledFlag();
    // Reuses the moduleSwitch rows; only their page column is fetched.
    void headerLooksTheSameOnEveryPage_data() { moduleSwitch_data(); }
    void headerLooksTheSameOnEveryPage();
    void customPositionShowsTheXYRow_data();
    void customPositionShowsTheXYRow();
};

void TestKRBatchModuleFrame::fitHeight_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("minimumHeight");
    // The expected minimum is the given height less both margins: 600 - 0 - 0 gives 600, and 600 -
    // 50 - 50 gives 500.
    QTest::newRow("no margins") << 0 << 0 << 600;
    QTest::newRow("50 and 50") << 50 << 50 << 500;
}

void TestKRBatchModuleFrame::fitHeight()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, minimumHeight);
    KRBatchModuleFrame page;
    page.fitHeight(600, top, bottom);
    QCOMPARE(page.minimumHeight(), minimumHeight);
}

void TestKRBatchModuleFrame::moduleSwitch_data()
{
    QTest::addColumn<QString>("page");
    // Each list is the exact, sorted set of named widgets the header check must switch off; a page
    // that disables one more or one fewer editor fails.
    QTest::addColumn<QStringList>("editors");
    QTest::newRow("resize") << "resize"
                            << QStringList { "enlargeCheck", "heightEdit", "modeComboBox",
                                             "resolutionEdit", "widthEdit" };
    QTest::newRow("rename") << "rename"
                            << QStringList { "newNameEdit", "prefixEdit", "startSpinBox",
                                             "suffixEdit" };
    QTest::newRow("rotate") << "rotate"
                            << QStringList { "radioButton_1", "radioButton_2", "radioButton_3",
                                             "radioButton_4" };
    QTest::newRow("border") << "border" << QStringList { "colorWidget", "widthSpinBox" };
    QTest::newRow("text") << "text"
                          << QStringList { "angelSlider",      "colorButn",     "fontComboBox",
                                           "fontSizeComboBox", "plainTextEdit", "positionComboBox",
                                           "sizeComboBox",     "styleComboBox", "xSpinBox",
                                           "ySpinBox" };
    QTest::newRow("image stamp") << "stamp"
                                 << QStringList { "angelSlider", "opacitySlider",
                                                  "positionComboBox", "scaleSlider", "selectButn" };
}

void TestKRBatchModuleFrame::moduleSwitch()
{
    QFETCH(QString, page);
    QFETCH(QStringList, editors);
    std::unique_ptr<KRBatchModuleFrame> frame = createPage(page);
    // The test needs the page to start switched on, with every editor enabled.
    QVERIFY(enabledField(page));
    QVERIFY(switchedOffWidgets(frame.get()).isEmpty());
    const QVariantList before = recordValuesWithoutFlags(*KRConvertSettings::instance());

    // Clicking the header check must clear the flag and disable exactly the listed editors, while
    // the check and the module name label stay enabled so the module can be turned back on.
    moduleCheck(frame.get())->click();
    QVERIFY(!enabledField(page));
    QCOMPARE(switchedOffWidgets(frame.get()), editors);
    QVERIFY(moduleCheck(frame.get())->isEnabled());
    QVERIFY(frame->findChild<QLabel *>("moduleNameLabel")->isEnabled());
    // No other setting may change when the module is switched off or back on.
    QCOMPARE(recordValuesWithoutFlags(*KRConvertSettings::instance()), before);

    moduleCheck(frame.get())->click();
    QVERIFY(enabledField(page));
    QVERIFY(switchedOffWidgets(frame.get()).isEmpty());
    QCOMPARE(recordValuesWithoutFlags(*KRConvertSettings::instance()), before);
}

void TestKRBatchModuleFrame::constructionKeepsEnabledFlag_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("enabled");
    for (const char *page : { "resize", "rename", "rotate", "border", "text", "stamp" }) {
        QTest::addRow("%s on", page) << page << true;
        QTest::addRow("%s off", page) << page << false;
    }
}

void TestKRBatchModuleFrame::constructionKeepsEnabledFlag()
{
    QFETCH(QString, page);
    QFETCH(bool, enabled);
    // The flag is set before construction, so the page must read it rather than overwrite it; each
    // page is tried both on and off.
    enabledField(page) = enabled;
    std::unique_ptr<KRBatchModuleFrame> frame = createPage(page);
    QCOMPARE(enabledField(page), enabled);
    QCOMPARE(moduleCheck(frame.get())->isChecked(), enabled);
    // Editors are disabled exactly when the module is off.
    QCOMPARE(switchedOffWidgets(frame.get()).isEmpty(), enabled);
}

void TestKRBatchModuleFrame::headerLooksTheSameOnEveryPage()
{
    QFETCH(QString, page);
    std::unique_ptr<KRBatchModuleFrame> frame = createPage(page);
    QCheckBox *check = moduleCheck(frame.get());
    QVERIFY(check->text().isEmpty());
    // The check shows only its on/off picture, which must exist in the resources along with its
    // off counterpart.
    QVERIFY(check->styleSheet().contains("url(:/vp/icon/check_on.png)"));
    QVERIFY(QFile::exists(":/vp/icon/check_on.png"));
    QVERIFY(QFile::exists(":/vp/icon/check_off.png"));
    QCOMPARE(frame->findChild<QFrame *>("moduleLine")->styleSheet(),
             QString("background-color: black;"));
    QVERIFY(!frame->findChild<QLabel *>("moduleNameLabel")->text().isEmpty());
    QVERIFY(frame->findChild<QLabel *>("moduleNameLabel")->font().bold());
}

void TestKRBatchModuleFrame::customPositionShowsTheXYRow_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("text") << "text";
    QTest::newRow("image stamp") << "stamp";
}

// Both watermark pages: the x/y row shows for Custom only, and keeps its values when hidden.
void TestKRBatchModuleFrame::customPositionShowsTheXYRow()
{
    QFETCH(QString, page);
    std::unique_ptr<KRBatchModuleFrame> frame = createPage(page);
    auto *positions = frame->findChild<QComboBox *>("positionComboBox");
    auto *xyRow = frame->findChild<QWidget *>("positionWidget");
    // Eight position choices; their indexes line up with the KRConvertSettings position values, as
    // the setCurrentIndex calls with Custom and Center rely on.
    QCOMPARE(positions->count(), 8);
    positions->setCurrentIndex(KRConvertSettings::Custom);
    QVERIFY(!xyRow->isHidden());
    frame->findChild<QSpinBox *>("xSpinBox")->setValue(30);
    frame->findChild<QSpinBox *>("ySpinBox")->setValue(40);
    // Leaving Custom hides the row, but the record keeps the x and y of 30 and 40, while the
    // position itself becomes Center.
    positions->setCurrentIndex(KRConvertSettings::Center);
    QVERIFY(xyRow->isHidden());

    const KRConvertSettings *record = KRConvertSettings::instance();
    const bool text = page == "text";
    QCOMPARE(text ? record->textPosition : record->stampPosition, int(KRConvertSettings::Center));
    QCOMPARE(text ? record->textX : record->stampX, 30);
    QCOMPARE(text ? record->textY : record->stampY, 40);
}

KR_TEST_MAIN(TestKRBatchModuleFrame)
#include "tst_krbatchmoduleframe.moc"
