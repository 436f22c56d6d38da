/*
 * Tests the rename page by driving its child widgets by object name and checking what they show
 * and what the page writes into the shared KRConvertSettings record. Each test gets a new
 * KRRenameFrame built after the record is reset. The tests cover characters the name edits refuse,
 * the length cap of each edit, the sample name shown in startIndexNoteLabel, and clamping of the
 * start number.
 */
#include "krtestmain.h"

#include "krrenameframe.h"
#include "recordsnapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

class TestKRRenameFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Destroying the page here lets the next init build a new one over a freshly reset record.
    void cleanup() { m_page.reset(); }
    void refusedCharacters_data();
    void refusedCharacters();
    void lengthLimits_data();
    void lengthLimits();
    void sample_data();
    void sample();
    void sampleIsEmptyUntilTheFirstEdit();
    void startNumberStaysWithinRange_data();
    void startNumberStaysWithinRange();

private:
    template<typename T>
    T *child(const char *name) const
    {
        // findChild returns null when no descendant has this type and object name.
        return m_page->findChild<T *>(name);
    }

    std::unique_ptr<KRRenameFrame> m_page;
};

void TestKRRenameFrame::init()
{
    // The record is reset before the page is built, so that values written by an earlier test
    // can't show up in this one's record checks.
    resetRecord();
    m_page = std::make_unique<KRRenameFrame>();
}

void TestKRRenameFrame::refusedCharacters_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // "a/b:c" loses the slash and the colon and keeps "abc".
    QTest::newRow("slash and colon") << "prefixEdit"
                                     << "a/b:c"
                                     << "abc";
    QTest::newRow("all nine") << "suffixEdit"
                              << "x\\/:*?\"<>|y"
                              << "xy";
    // Dots, spaces, '%' and digits pass through unchanged.
    QTest::newRow("dots, spaces, percent stay") << "newNameEdit"
                                                << "a. b%1"
                                                << "a. b%1";
}

void TestKRRenameFrame::refusedCharacters()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // keyClicks sends one key event per character, so every character goes through the edit's
    // input handling as if typed.
    QTest::keyClicks(child<QLineEdit>(qPrintable(edit)), typed);
    QCOMPARE(child<QLineEdit>(qPrintable(edit))->text(), kept);
    const KRConvertSettings *record = KRConvertSettings::instance();
    // Picks the record field that matches the edit; any name other than prefixEdit or suffixEdit
    // reads newName.
    const QString stored = edit == "prefixEdit" ? record->prefix
        : edit == "suffixEdit"                  ? record->suffix
                                                : record->newName;
    QCOMPARE(stored, kept);
}

void TestKRRenameFrame::lengthLimits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");
    // Prefix and suffix are capped at 32 characters; the new name is capped at 64.
    QTest::newRow("prefix") << "prefixEdit" << 32;
    QTest::newRow("suffix") << "suffixEdit" << 32;
    QTest::newRow("new name") << "newNameEdit" << 64;
}

void TestKRRenameFrame::lengthLimits()
{
    QFETCH(QString, edit);
    QFETCH(int, limit);
    // One character more than the limit is typed; for example, 33 'n's into prefixEdit leave 32.
    QTest::keyClicks(child<QLineEdit>(qPrintable(edit)), QString(limit + 1, 'n'));
    QCOMPARE(child<QLineEdit>(qPrintable(edit))->text().size(), limit);
}

void TestKRRenameFrame::sample_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("sample");
    // The sample is prefix, new name and suffix, then '_' and the start number: "x_" + "trip" +
    // "_y" + "_5".
    QTest::newRow("all fields") << "x_"
                                << "trip"
                                << "_y" << 5 << "x_trip_y_5";
    // An empty new name is shown as "-----".
    QTest::newRow("prefix only") << "x_"
                                 << ""
                                 << "" << 1 << "x_-----_1";
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << 3 << "-----_3";
    // A '%' the user types is shown as typed, never taken for a placeholder.
    QTest::newRow("placeholders typed") << "%1"
                                        << "%2"
                                        << "%3" << 7 << "%1%2%3_7";
    // "%4" inside the name stays literal.
    QTest::newRow("percent in name") << "50%"
                                     << "off%4"
                                     << "" << 2 << "50%off%4_2";
}

void TestKRRenameFrame::sample()
{
    QFETCH(QString, prefix);
    QFETCH(QString, newName);
    QFETCH(QString, suffix);
    QFETCH(int, start);
    // setText is used here rather than typing, so the sample must follow programmatic changes too.
    child<QLineEdit>("prefixEdit")->setText(prefix);
    child<QLineEdit>("newNameEdit")->setText(newName);
    child<QLineEdit>("suffixEdit")->setText(suffix);
    child<QSpinBox>("startSpinBox")->setValue(start);
    // Both the static sampleName() and the label text are checked against the same "sample"
    // column.
    QTEST(KRRenameFrame::sampleName(), "sample");
    QTEST(child<QLabel>("startIndexNoteLabel")->text(), "sample");
}

void TestKRRenameFrame::sampleIsEmptyUntilTheFirstEdit()
{
    // A freshly built page shows no sample; one keystroke into the suffix fills it in with the
    // start number 1, giving "-----s_1".
    QVERIFY(child<QLabel>("startIndexNoteLabel")->text().isEmpty());
    QTest::keyClicks(child<QLineEdit>("suffixEdit"), "s");
    QCOMPARE(child<QLabel>("startIndexNoteLabel")->text(), QString("-----s_1"));
}

void TestKRRenameFrame::startNumberStaysWithinRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    // The start number is held within 1 to 99: 0 becomes 1 and 150 becomes 99.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("99") << 99 << 99;
    QTest::newRow("150") << 150 << 99;
}

void TestKRRenameFrame::startNumberStaysWithinRange()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    // Setting 50 first means every row's value is a real change for the spin box, even 0, which is
    // clamped to 1. This makes the record compare test the page's write.
    child<QSpinBox>("startSpinBox")->setValue(50);
    child<QSpinBox>("startSpinBox")->setValue(value);
    QCOMPARE(child<QSpinBox>("startSpinBox")->value(), stored);
    QCOMPARE(KRConvertSettings::instance()->startNumber, stored);
}

KR_TEST_MAIN(TestKRRenameFrame)
#include "tst_krrenameframe.moc"
