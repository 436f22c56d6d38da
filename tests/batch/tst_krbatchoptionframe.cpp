/*
 * Drives the option column that holds the six module pages behind a row of icon radio buttons,
 * with one page showing at a time. radioNames and pagesOf list the modules in the same order, so
 * an index from 0 (resize) to 5 (image stamp) names both a radio and its page. Tests click radios
 * and then read which pages are not hidden. They also check that switching leaves the record
 * alone, that pages track the column height and that the column width holds in every language.
 * Finally each page is rendered light and dark to look for cut-off text.
 */
#include "krtestcuttext.h"
#include "krtestmain.h"

#include "krbatchoptionframe.h"
#include "krborderframe.h"
#include "krimagestampframe.h"
#include "krrenameframe.h"
#include "krresizeframe.h"
#include "krrotateframe.h"
#include "krtestlanguages.h"
#include "krtextframe.h"
#include "recordsnapshot.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// The order here is the module index used across this file, including test row names and
// screenshot file names; pagesOf must keep the same order.
const char *const radioNames[]
    = { "resizeRadio", "renameRadio", "rotateRadio", "borderRadio", "textRadio", "stampRadio" };

QList<KRBatchModuleFrame *> pagesOf(const KRBatchOptionFrame &frame)
{
    // Each page is found by its type, so each page class is expected once in the column.
    return { frame.findChild<KRResizeFrame *>(), frame.findChild<KRRenameFrame *>(),
             frame.findChild<KRRotateFrame *>(), frame.findChild<KRBorderFrame *>(),
             frame.findChild<KRTextFrame *>(),   frame.findChild<KRImageStampFrame *>() };
}

QList<int> visiblePages(const KRBatchOptionFrame &frame)
{
    QList<int> visible;
    const QList<KRBatchModuleFrame *> pages = pagesOf(frame);
    for (int i = 0; i < pages.size(); ++i) {
        // isHidden reads the explicit hidden state, so this works even while the column has never
        // been shown.
        if (!pages.at(i)->isHidden())
            visible << i;
    }
    return visible;
}

QRadioButton *radio(const KRBatchOptionFrame &frame, int module)
{
    return frame.findChild<QRadioButton *>(radioNames[module]);
}

// The application's dark look, near enough to judge the pages before its style sheet lands.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#222222"));
    palette.setColor(QPalette::WindowText, QColor("#d6d6d6"));
    palette.setColor(QPalette::Base, QColor("#2b2b2b"));
    palette.setColor(QPalette::Text, QColor("#d6d6d6"));
    palette.setColor(QPalette::Button, QColor("#333333"));
    palette.setColor(QPalette::ButtonText, QColor("#d6d6d6"));
    palette.setColor(QPalette::Highlight, QColor("#439cf3"));
    // Disabled roles get a dimmer grey, so switched-off editors on a module page look different in
    // the dark shots.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#707070"));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#707070"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#707070"));
    return palette;
}

} // namespace

class TestKRBatchOptionFrame : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetRecord(); }
    void startsOnTheResizePage();
    void iconsAndTooltips();
    void switching_data();
    void switching();
    void switchingChangesNoSetting();
    void pagesFitTheFrameHeight();
    void columnKeepsItsWidth_data();
    void columnKeepsItsWidth();
    void screenshots_data();
    void screenshots();
};

void TestKRBatchOptionFrame::startsOnTheResizePage()
{
    KRBatchOptionFrame frame;
    QCOMPARE(visiblePages(frame), QList<int> { 0 });
    QVERIFY(radio(frame, 0)->isChecked());
}

void TestKRBatchOptionFrame::iconsAndTooltips()
{
    const char *const icons[] = { "resize", "rename", "rotate", "border", "text", "stamp" };
    const char *const tooltips[] = { "IDS_RESIZE", "IDS_RENAME",     "IDS_ROTATE",
                                     "IDS_BORDER", "IDS_TEXT_STAMP", "IDS_IMAGE_STAMP" };
    KRBatchOptionFrame frame;
    for (int module = 0; module < 6; ++module) {
        const QString icon = QString(":/vp/icon/icon_%1").arg(icons[module]);
        const QString styleSheet = radio(frame, module)->styleSheet();
        QVERIFY(styleSheet.contains("url(" + icon + ".png)"));
        QVERIFY(styleSheet.contains("url(" + icon + "_highlight.png)"));
        // Both icon states are 24 by 24 pixels; the header check pictures below are 24 by 14.
        QCOMPARE(QImage(icon + ".png").size(), QSize(24, 24));
        QCOMPARE(QImage(icon + "_highlight.png").size(), QSize(24, 24));
        QCOMPARE(radio(frame, module)->toolTip(), QString(tooltips[module]));
    }
    QCOMPARE(QImage(":/vp/icon/check_on.png").size(), QSize(24, 14));
    QCOMPARE(QImage(":/vp/icon/check_off.png").size(), QSize(24, 14));
}

void TestKRBatchOptionFrame::switching_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("shown");
    QTest::newRow("rename") << QList<int> { 1 } << 1;
    QTest::newRow("image stamp") << QList<int> { 5 } << 5;
    QTest::newRow("text then border") << QList<int> { 4, 3 } << 3;
    // Clicking the radio that is already checked must leave its page showing; the last row checks
    // the way back to the first page.
    QTest::newRow("checked icon again") << QList<int> { 2, 2 } << 2;
    QTest::newRow("back to resize") << QList<int> { 1, 0 } << 0;
}

void TestKRBatchOptionFrame::switching()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, shown);
    KRBatchOptionFrame frame;
    for (int module : clicks)
        radio(frame, module)->click();
    QCOMPARE(visiblePages(frame), QList<int> { shown });
    QVERIFY(radio(frame, shown)->isChecked());
}

void TestKRBatchOptionFrame::switchingChangesNoSetting()
{
    KRBatchOptionFrame frame;
    KRConvertSettings *record = KRConvertSettings::instance();
    // Rotate is switched off first, so the test also shows that visiting the rotate page, the last
    // click, does not turn it back on.
    record->rotateEnabled = false;
    const QVariantList values = recordValuesWithoutFlags(*record);
    for (int module : { 5, 4, 3, 2, 1, 0, 2 })
        radio(frame, module)->click();
    QCOMPARE(recordValuesWithoutFlags(*record), values);
    QVERIFY(!record->rotateEnabled);
    QVERIFY(record->resizeEnabled && record->renameEnabled && record->borderEnabled
            && record->textEnabled && record->stampEnabled);
}

void TestKRBatchOptionFrame::pagesFitTheFrameHeight()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // No margins, so the frame's height equals the window's at each step.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new KRBatchOptionFrame;
    layout->addWidget(frame);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The heights grow and then shrink below the first, so pages that kept an old minimum height
    // would stop the frame from reaching 640.
    for (int height : { 700, 820, 640 }) {
        window.resize(330, height);
        QTRY_COMPARE(frame->height(), height);
        // Pending events are run and the height is checked again, so a later relayout that moves
        // it still fails the test.
        QCoreApplication::processEvents();
        QCOMPARE(frame->height(), height);
        for (KRBatchModuleFrame *page : pagesOf(*frame))
            QCOMPARE(page->minimumHeight(), frame->height());
    }
}

void TestKRBatchOptionFrame::columnKeepsItsWidth_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : krtest::languageCodes())
        QTest::newRow(qPrintable(language)) << language;
}

// Beside the tile list, the column must not jump when another module is shown.
void TestKRBatchOptionFrame::columnKeepsItsWidth()
{
    QFETCH(QString, language);
    QTranslator translator;
    QVERIFY(translator.load(":/qm/language_" + language));
    // The translator is in place only while the frame is built, so its texts take that language's
    // lengths.
    QCoreApplication::installTranslator(&translator);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *tileList = new QWidget;
    // The expanding tile list takes the spare width, leaving the frame at the width its own hints
    // give it.
    tileList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(tileList);
    auto *frame = new KRBatchOptionFrame;
    QCoreApplication::removeTranslator(&translator);
    layout->addWidget(frame);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int width = frame->width();
    QVERIFY(width >= frame->minimumWidth());
    // Every other module is shown in turn, ending back on resize, and the width must never move.
    for (int module : { 1, 2, 3, 4, 5, 0 }) {
        radio(*frame, module)->click();
        QCoreApplication::processEvents();
        QCOMPARE(frame->width(), width);
    }
}

void TestKRBatchOptionFrame::screenshots_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("dark");
    for (int module = 0; module < 6; ++module) {
        QTest::addRow("%s light", radioNames[module]) << module << false;
        QTest::addRow("%s dark", radioNames[module]) << module << true;
    }
}

// Renders the column with each page, which must show every widget and text whole; set
// KR_SCREENSHOT_DIR to keep the pictures for a look.
void TestKRBatchOptionFrame::screenshots()
{
    QFETCH(int, module);
    QFETCH(bool, dark);
    // A fixed font and pixel size, plus the English texts, mean the text sizes judged here do not
    // depend on the system font or language.
    QFont arial("Arial");
    arial.setPixelSize(13);
    QApplication::setFont(arial);
    QTranslator english;
    QVERIFY(english.load(":/qm/language_en"));
    QCoreApplication::installTranslator(&english);
    KRBatchOptionFrame frame;
    QCoreApplication::removeTranslator(&english);
    if (dark) {
        frame.setPalette(darkPalette());
        // Without autofill, the palette's Window colour would not be painted behind the column.
        frame.setAutoFillBackground(true);
    }
    radio(frame, module)->click();
    // As wide as the tile list makes the column.
    const int width = frame.sizeHint().width();
    frame.resize(width, 640);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QImage shot = frame.grab().toImage();
    QCOMPARE(shot.size(), QSize(width, 640));
    const QString folder = qEnvironmentVariable("KR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(shot.save(
            QString("%1/%2-%3.png").arg(folder, radioNames[module], dark ? "dark" : "light")));
    // cutTexts lists texts that don't fit; any that are found are printed, one per line, as the
    // failure message.
    const QStringList cut = krtest::cutTexts(&frame);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

KR_TEST_MAIN(TestKRBatchOptionFrame)
#include "tst_krbatchoptionframe.moc"
