/*
 * Tests the rotate page, whose radio buttons radioButton_1 to radioButton_4 stand for rotation ids
 * 0 to 3 and write the chosen id into the record's rotateMode. Pages are built inside the tests,
 * after init has reset the record.
 */
#include "krtestmain.h"

#include "krrotateframe.h"
#include "recordsnapshot.h"

#include <QRadioButton>

class TestKRRotateFrame : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetRecord(); }
    void buildingKeepsAPresetMode();
    void choices_data();
    void choices();
    void leftThenNone();
    void clickingTheSelectedChoiceWritesNothing();

private:
    static QRadioButton *radio(QWidget *page, int id)
    {
        // Object names count from 1, so id 3 finds radioButton_4.
        return page->findChild<QRadioButton *>(QString("radioButton_%1").arg(id + 1));
    }
};

void TestKRRotateFrame::buildingKeepsAPresetMode()
{
    // A mode set before the page is built survives construction, though the first button still
    // starts checked.
    KRConvertSettings::instance()->rotateMode = KRConvertSettings::Rotate180;
    KRRotateFrame page;
    QCOMPARE(KRConvertSettings::instance()->rotateMode, int(KRConvertSettings::Rotate180));
    QVERIFY(radio(&page, 0)->isChecked());
}

void TestKRRotateFrame::choices_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("no") << 0 << "IDS_BASIC_ROTATE_NO";
    QTest::newRow("left") << 1 << "IDS_BASIC_ROTATE_LEFT";
    QTest::newRow("right") << 2 << "IDS_BASIC_ROTATE_RIGHT";
    QTest::newRow("180") << 3 << "180";
}

void TestKRRotateFrame::choices()
{
    QFETCH(int, id);
    KRRotateFrame page;
    QTEST(radio(&page, id)->text(), "text");
    // Clicking the next button first ((id + 1) % 4, so 3 goes to 0) makes the click on id a real
    // change of selection.
    radio(&page, (id + 1) % 4)->click();
    radio(&page, id)->click();
    QCOMPARE(KRConvertSettings::instance()->rotateMode, id);
}

void TestKRRotateFrame::leftThenNone()
{
    KRRotateFrame page;
    radio(&page, 1)->click();
    QCOMPARE(KRConvertSettings::instance()->rotateMode, int(KRConvertSettings::RotateLeft));
    radio(&page, 0)->click();
    QCOMPARE(KRConvertSettings::instance()->rotateMode, int(KRConvertSettings::RotateNone));
}

void TestKRRotateFrame::clickingTheSelectedChoiceWritesNothing()
{
    KRRotateFrame page;
    // The record is changed after building, while button 0 is still checked, so clicking it
    // toggles nothing and RotateRight stays.
    KRConvertSettings::instance()->rotateMode = KRConvertSettings::RotateRight;
    radio(&page, 0)->click();
    QCOMPARE(KRConvertSettings::instance()->rotateMode, int(KRConvertSettings::RotateRight));
}

KR_TEST_MAIN(TestKRRotateFrame)
#include "tst_krrotateframe.moc"
