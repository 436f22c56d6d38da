/*
 * Tests the text page, whose text edit, style, font, size, position, angle slider and colour
 * picker each write into the shared record. The tests check the starting state, how typed sizes
 * are clamped while picked sizes are taken as they are, the cap of 256 kept lines, and a layout
 * measured under the fixed font set in initTestCase. Each test builds a new KRTextFrame after the
 * record is reset.
 */
#include "krtestmain.h"

#include "krtextframe.h"
#include "qtcolorpicker.h"
#include "recordsnapshot.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

class TestKRTextFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_page.reset(); }
    void initialState();
    void size_data();
    void size();
    void keepsTheLast256Lines();
    void textEditTakesTheRowsWidth();
    void controlsWriteTheRecord();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_page->findChild<T *>(name);
    }

    std::unique_ptr<KRTextFrame> m_page;
};

// The application's font, which the page's layout is measured for.
void TestKRTextFrame::initTestCase()
{
    QFont arial("Arial");
    arial.setPixelSize(13);
    // The font is set once before any page is built, so the geometry checked in
    // textEditTakesTheRowsWidth doesn't depend on the platform's default font.
    QApplication::setFont(arial);
}

void TestKRTextFrame::init()
{
    resetRecord();
    m_page = std::make_unique<KRTextFrame>();
}

void TestKRTextFrame::initialState()
{
    const KRConvertSettings *record = KRConvertSettings::instance();
    QVERIFY(child<QPlainTextEdit>("plainTextEdit")->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>("styleComboBox")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("fontSizeComboBox")->currentText(), QString("28"));
    // Position starts at index 4 of 8, while positionWidget and sizeComboBox start hidden.
    QCOMPARE(child<QComboBox>("positionComboBox")->currentIndex(), 4);
    QCOMPARE(child<QComboBox>("positionComboBox")->count(), 8);
    QVERIFY(child<QWidget>("positionWidget")->isHidden());
    QVERIFY(child<QComboBox>("sizeComboBox")->isHidden());
    QCOMPARE(child<QtColorPicker>("colorButn")->currentColor(), QColor(Qt::black));
    QCOMPARE(record->textSize, 28);
    QCOMPARE(record->textPosition, 4);
    QCOMPARE(record->textStyle, 0);
    // The starting font in the record compares equal to a default-constructed QFont.
    QCOMPARE(record->textFont, QFont());
    QVERIFY(record->textEnabled);
}

void TestKRTextFrame::size_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // Typed sizes are kept within 9 ... 300; a size picked from the list is taken as it is.
    QTest::newRow("typed 350") << "350"
                               << ""
                               << "350" << 300;
    QTest::newRow("typed 5") << "5"
                             << ""
                             << "5" << 9;
    QTest::newRow("typed 40") << "40"
                              << ""
                              << "40" << 40;
    // The size edit takes three digits at most, so "1234" keeps "123".
    QTest::newRow("fourth digit") << "1234"
                                  << ""
                                  << "123" << 123;
    // An emptied edit stores the lower bound 9.
    QTest::newRow("emptied") << ""
                             << ""
                             << "" << 9;
    // 8 is below the typed range, yet it is stored as 8 because it was picked from the list.
    QTest::newRow("picked 8") << ""
                              << "8"
                              << "8" << 8;
    QTest::newRow("picked 72") << ""
                               << "72"
                               << "72" << 72;
}

void TestKRTextFrame::size()
{
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    auto *sizes = child<QComboBox>("fontSizeComboBox");
    // The count is kept to check that typing never adds an entry to the size list.
    const int itemCount = sizes->count();
    if (picked.isEmpty()) {
        sizes->lineEdit()->selectAll();
        // Delete empties the edit first, so the "emptied" row, whose keyClicks sends nothing,
        // still reaches an empty size.
        QTest::keyClick(sizes->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(sizes->lineEdit(), typed);
    } else {
        // The item is chosen by its text, so the row's size must be one of the list's entries.
        sizes->setCurrentIndex(sizes->findText(picked));
    }
    QTEST(sizes->currentText(), "shown");
    QTEST(KRConvertSettings::instance()->textSize, "stored");
    QCOMPARE(sizes->count(), itemCount);
}

void TestKRTextFrame::keepsTheLast256Lines()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString("line %1").arg(i);
    child<QPlainTextEdit>("plainTextEdit")->appendPlainText(lines.join('\n'));
    const QStringList kept = KRConvertSettings::instance()->text.split('\n');
    QCOMPARE(kept.size(), 256);
    QCOMPARE(kept.first(), QString("line 44"));
    QCOMPARE(kept.last(), QString("line 299"));
}

// The edit fills what its row leaves, rather than widening the option column.
void TestKRTextFrame::textEditTakesTheRowsWidth()
{
    auto *edit = child<QPlainTextEdit>("plainTextEdit");
    // The page's preferred width equals its minimum width, so the text edit asks for no width
    // beyond what the option column needs.
    QCOMPARE(m_page->sizeHint().width(), m_page->minimumSizeHint().width());
    m_page->resize(m_page->sizeHint());
    m_page->show();
    // The page is shown and exposed so that its layout sets real geometry before heights and edges
    // are read.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QCOMPARE(edit->height(), 120);
    // The edit's right edge lines up with the style combo's.
    QCOMPARE(edit->geometry().right(), child<QComboBox>("styleComboBox")->geometry().right());
}

void TestKRTextFrame::controlsWriteTheRecord()
{
    const KRConvertSettings *record = KRConvertSettings::instance();
    QTest::keyClicks(child<QPlainTextEdit>("plainTextEdit"), "Hello");
    QCOMPARE(record->text, QString("Hello"));
    // The style enum value is used as the combo index, so Italic's index must match its enum
    // value.
    child<QComboBox>("styleComboBox")->setCurrentIndex(KRConvertSettings::Italic);
    QCOMPARE(record->textStyle, int(KRConvertSettings::Italic));
    child<QSlider>("angelSlider")->setValue(45);
    QCOMPARE(record->textAngle, 45);
    // The angle label mirrors the slider's value.
    QCOMPARE(child<QLabel>("angelValueLabel")->text(), QString("45"));
    child<QtColorPicker>("colorButn")->setCurrentColor(Qt::red);
    QCOMPARE(record->textColor, QColor(Qt::red));
    auto *fonts = child<QFontComboBox>("fontComboBox");
    // The last family in the list is picked, and only the family is compared.
    fonts->setCurrentIndex(fonts->count() - 1);
    QCOMPARE(record->textFont.family(), fonts->currentFont().family());
}

KR_TEST_MAIN(TestKRTextFrame)
#include "tst_krtextframe.moc"
