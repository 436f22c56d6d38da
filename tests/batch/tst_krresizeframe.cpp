/*
 * Tests the resize page. A four-entry mode combo picks by width, by height, by percentage or free.
 * widthEdit holds the first value of whichever mode is chosen, and the height row is shown only in
 * free mode. Each test starts from a reset record and a new KRResizeFrame. The tests check the
 * starting widgets and record, where a mode switch writes, the labels and rows each mode shows,
 * how the edits filter typed digits, and the enlarge check box.
 */
#include "krtestmain.h"

#include "krresizeframe.h"
#include "recordsnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class TestKRResizeFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_page.reset(); }
    void initialState();
    void modeSwitch_data();
    void modeSwitch();
    void modeRows_data();
    void modeRows();
    void heightEditKeepsItsTextAcrossModes();
    void typedValues_data();
    void typedValues();
    void emptiedResolutionStoresZero();
    void enlargeCheckWrites();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_page->findChild<T *>(name);
    }
    // Mode indices follow the combo entries: 0 by width, 1 by height, 2 percentage, 3 free.
    void chooseMode(int mode) { child<QComboBox>("modeComboBox")->setCurrentIndex(mode); }
    void type(const char *edit, const QString &text)
    {
        // Selecting first makes the typed text replace the current contents instead of adding to
        // them, for example the "96" that resolutionEdit starts with.
        child<QLineEdit>(edit)->selectAll();
        QTest::keyClicks(child<QLineEdit>(edit), text);
    }

    std::unique_ptr<KRResizeFrame> m_page;
};

void TestKRResizeFrame::init()
{
    resetRecord();
    m_page = std::make_unique<KRResizeFrame>();
}

void TestKRResizeFrame::initialState()
{
    const KRConvertSettings *record = KRConvertSettings::instance();
    QCOMPARE(child<QComboBox>("modeComboBox")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("modeComboBox")->count(), 4);
    QVERIFY(child<QLineEdit>("widthEdit")->text().isEmpty());
    // isHidden is used rather than isVisible because the page is never shown, and isVisible would
    // be false for every child.
    QVERIFY(child<QLineEdit>("heightEdit")->isHidden());
    QCOMPARE(child<QLineEdit>("resolutionEdit")->text(), QString("96"));
    QVERIFY(!child<QCheckBox>("enlargeCheck")->isChecked());
    QCOMPARE(record->resizeMode, 0);
    QCOMPARE(record->resolution, 96);
    // After the page is built, the record is expected to have resizing turned on.
    QVERIFY(record->resizeEnabled);
}

void TestKRResizeFrame::modeSwitch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("percentage");
    // The mode is written before the edit is cleared: the clearing lands in the new field.
    QTest::newRow("width 800 to percentage") << 0 << "800" << 2 << 800 << 0 << 0;
    QTest::newRow("width 800 to height") << 0 << "800" << 1 << 800 << 0 << 100;
    QTest::newRow("height 500 to free") << 1 << "500" << 3 << 0 << 500 << 100;
    // The 50 stays in resizePercentage, and clearing the edit under the width mode writes 0 into
    // resizeWidth.
    QTest::newRow("percentage 50 to width") << 2 << "50" << 0 << 0 << 0 << 50;
    // Clearing an edit that is already empty is no change, so resizePercentage keeps the reset
    // record's 100.
    QTest::newRow("empty edit writes nothing") << 0 << "" << 2 << 0 << 0 << 100;
}

void TestKRResizeFrame::modeSwitch()
{
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(int, to);
    chooseMode(from);
    type("widthEdit", typed);
    chooseMode(to);
    const KRConvertSettings *record = KRConvertSettings::instance();
    QCOMPARE(record->resizeMode, to);
    // The shared edit is emptied on every mode switch.
    QVERIFY(child<QLineEdit>("widthEdit")->text().isEmpty());
    QTEST(record->resizeWidth, "width");
    QTEST(record->resizeHeight, "height");
    QTEST(record->resizePercentage, "percentage");
}

void TestKRResizeFrame::modeRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("heightRowShown");
    QTest::addColumn<bool>("enlargeShown");
    // Labels are compared as the raw IDS_ keys the page sets. Only percentage mode shows "%" and
    // hides the enlarge check.
    QTest::newRow("by width") << 0 << "IDS_WIDTH"
                              << "IDS_PIXEL" << false << true;
    QTest::newRow("by height") << 1 << "IDS_HEIGHT"
                               << "IDS_PIXEL" << false << true;
    QTest::newRow("percentage") << 2 << "IDS_PERCENTAGE"
                                << "%" << false << false;
    QTest::newRow("free") << 3 << "IDS_WIDTH"
                          << "IDS_PIXEL" << true << true;
}

void TestKRResizeFrame::modeRows()
{
    QFETCH(int, mode);
    QFETCH(bool, heightRowShown);
    QFETCH(bool, enlargeShown);
    chooseMode(mode);
    QTEST(child<QLabel>("widthDescLabel")->text(), "firstLabel");
    QTEST(child<QLabel>("widthPixelLabel")->text(), "unit");
    // All three widgets of the height row are shown or hidden together.
    for (const char *name : { "heightDescLabel", "heightEdit", "heightPixelLabel" })
        QCOMPARE(!child<QWidget>(name)->isHidden(), heightRowShown);
    QCOMPARE(!child<QCheckBox>("enlargeCheck")->isHidden(), enlargeShown);
}

// Free mode writes 800 and 600, then "500" in height mode goes to resizeHeight. Back in free mode,
// clearing widthEdit writes width 0, while heightEdit still shows "600" though the record holds
// 500.
void TestKRResizeFrame::heightEditKeepsItsTextAcrossModes()
{
    chooseMode(3);
    type("widthEdit", "800");
    type("heightEdit", "600");
    chooseMode(1);
    type("widthEdit", "500");
    chooseMode(3);
    const KRConvertSettings *record = KRConvertSettings::instance();
    QCOMPARE(record->resizeWidth, 0);
    QCOMPARE(record->resizeHeight, 500);
    QCOMPARE(child<QLineEdit>("heightEdit")->text(), QString("600"));
}

void TestKRResizeFrame::typedValues_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // Values below the validator's bottom are still written; extra digits and signs are not.
    QTest::newRow("width 5") << "widthEdit"
                             << "5"
                             << "5" << 5;
    // Width is capped at four digits, so the fifth digit of "12345" is refused.
    QTest::newRow("width fifth digit") << "widthEdit"
                                       << "12345"
                                       << "1234" << 1234;
    // The minus sign is refused and only "7" is kept.
    QTest::newRow("width sign") << "widthEdit"
                                << "-7"
                                << "7" << 7;
    // Letters are refused; "8a0" becomes "80".
    QTest::newRow("width letters") << "widthEdit"
                                   << "8a0"
                                   << "80" << 80;
    QTest::newRow("height 5") << "heightEdit"
                              << "5"
                              << "5" << 5;
    QTest::newRow("resolution 300") << "resolutionEdit"
                                    << "300"
                                    << "300" << 300;
    // Resolution is capped at three digits.
    QTest::newRow("resolution fourth digit") << "resolutionEdit"
                                             << "3001"
                                             << "300" << 300;
    QTest::newRow("resolution 5") << "resolutionEdit"
                                  << "5"
                                  << "5" << 5;
}

void TestKRResizeFrame::typedValues()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    // Free mode is chosen so that heightEdit is in use and widthEdit writes resizeWidth.
    chooseMode(3);
    type(qPrintable(edit), typed);
    QTEST(child<QLineEdit>(qPrintable(edit))->text(), "shown");
    const KRConvertSettings *record = KRConvertSettings::instance();
    // Any edit other than widthEdit or heightEdit is read as resolution.
    const int value = edit == "widthEdit" ? record->resizeWidth
        : edit == "heightEdit"            ? record->resizeHeight
                                          : record->resolution;
    QCOMPARE(value, stored);
}

void TestKRResizeFrame::emptiedResolutionStoresZero()
{
    child<QLineEdit>("resolutionEdit")->selectAll();
    // Delete removes the selected "96", leaving the edit empty.
    QTest::keyClick(child<QLineEdit>("resolutionEdit"), Qt::Key_Delete);
    QVERIFY(child<QLineEdit>("resolutionEdit")->text().isEmpty());
    QCOMPARE(KRConvertSettings::instance()->resolution, 0);
}

void TestKRResizeFrame::enlargeCheckWrites()
{
    // Each click toggles the check, and each toggle is written to enlargeSmall.
    child<QCheckBox>("enlargeCheck")->click();
    QVERIFY(KRConvertSettings::instance()->enlargeSmall);
    child<QCheckBox>("enlargeCheck")->click();
    QVERIFY(!KRConvertSettings::instance()->enlargeSmall);
}

KR_TEST_MAIN(TestKRResizeFrame)
#include "tst_krresizeframe.moc"
