/*
 * Tests that digits of another script, typed into number fields of the resize, text and border
 * pages, are shown as typed and stored as their integer values. Each row sets a default locale,
 * builds the named page, chooses a resize mode when the page has a mode combo, and types into the
 * field's line edit one character at a time. The stored value is read through a table of record
 * accessors keyed by the row's field name. init saves the default locale and cleanup restores it.
 */
#include "krtestmain.h"

#include "krborderframe.h"
#include "krresizeframe.h"
#include "krtextframe.h"
#include "recordsnapshot.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <memory>

namespace {

using RecordField = std::function<int(const KRConvertSettings &)>;

// Any page name other than "resize" or "text" builds the border page.
std::unique_ptr<QWidget> makePage(const QString &page)
{
    if (page == "resize")
        return std::make_unique<KRResizeFrame>();
    if (page == "text")
        return std::make_unique<KRTextFrame>();
    return std::make_unique<KRBorderFrame>();
}

const QMap<QString, RecordField> &recordFields()
{
    // The table is built once. Its keys must match the rows' "field" column, because value() of an
    // unknown key gives an empty std::function, and calling that throws std::bad_function_call.
    static const QMap<QString, RecordField> fields {
        { "resizeWidth",
          [](const KRConvertSettings &r) {
              return r.resizeWidth;
          } },
        { "resizeHeight",
          [](const KRConvertSettings &r) {
              return r.resizeHeight;
          } },
        { "resizePercentage",
          [](const KRConvertSettings &r) {
              return r.resizePercentage;
          } },
        { "resolution",
          [](const KRConvertSettings &r) {
              return r.resolution;
          } },
        { "textSize",
          [](const KRConvertSettings &r) {
              return r.textSize;
          } },
        { "borderRed",
          [](const KRConvertSettings &r) {
              // Only the red channel of the border colour is compared, since the rows type into
              // rSpinBox.
              return r.borderColor.red();
          } },
    };
    return fields;
}

// The line edit the user types into, also inside a combo or spin box.
QLineEdit *fieldOf(QWidget *page, const QString &name)
{
    QWidget *editor = page->findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    // For a combo or spin box, the first QLineEdit inside it is returned; an unknown name gives
    // null, which the test's QVERIFY catches.
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

// QTest::keyClicks narrows every character to Latin-1; a keyboard of another script sends its
// own characters.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

} // namespace

class TestLocaleDigits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { QLocale::setDefault(m_savedLocale); }
    void typedDigitsAreStored_data();
    void typedDigitsAreStored();

private:
    QLocale m_savedLocale;
};

void TestLocaleDigits::init()
{
    resetRecord();
    // The locale is saved before the row changes the default, so that cleanup can restore it.
    m_savedLocale = QLocale();
}

void TestLocaleDigits::typedDigitsAreStored_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    const QString arabic500 = QString::fromUtf8("٥٠٠");
    const QString persian500 = QString::fromUtf8("۵۰۰");
    QTest::newRow("ar width") << "ar_EG"
                              << "resize" << 0 << "widthEdit" << arabic500 << "resizeWidth" << 500;
    QTest::newRow("fa width") << "fa_IR"
                              << "resize" << 0 << "widthEdit" << persian500 << "resizeWidth" << 500;
    // Latin digits are still accepted under the Arabic locale.
    QTest::newRow("ar latin width") << "ar_EG"
                                    << "resize" << 0 << "widthEdit"
                                    << "640"
                                    << "resizeWidth" << 640;
    // In mode 1, "by height", widthEdit writes into resizeHeight.
    QTest::newRow("fa by height") << "fa_IR"
                                  << "resize" << 1 << "widthEdit" << QString::fromUtf8("۷۲۰")
                                  << "resizeHeight" << 720;
    QTest::newRow("ar percentage")
        << "ar_EG"
        << "resize" << 2 << "widthEdit" << QString::fromUtf8("٥٠") << "resizePercentage" << 50;
    QTest::newRow("fa free height")
        << "fa_IR"
        << "resize" << 3 << "heightEdit" << QString::fromUtf8("۶۰۰") << "resizeHeight" << 600;
    QTest::newRow("ar resolution")
        << "ar_EG"
        << "resize" << 0 << "resolutionEdit" << QString::fromUtf8("٧٢") << "resolution" << 72;
    QTest::newRow("fa resolution")
        << "fa_IR"
        << "resize" << 0 << "resolutionEdit" << QString::fromUtf8("۳۰۰") << "resolution" << 300;
    QTest::newRow("ar text size") << "ar_EG"
                                  << "text" << 0 << "fontSizeComboBox" << QString::fromUtf8("٤٠")
                                  << "textSize" << 40;
    QTest::newRow("fa text size") << "fa_IR"
                                  << "text" << 0 << "fontSizeComboBox" << QString::fromUtf8("۱۲۰")
                                  << "textSize" << 120;
    QTest::newRow("ar border red")
        << "ar_EG"
        << "border" << 0 << "rSpinBox" << QString::fromUtf8("٢٠٠") << "borderRed" << 200;
    QTest::newRow("fa border red")
        << "fa_IR"
        << "border" << 0 << "rSpinBox" << QString::fromUtf8("۱۵۰") << "borderRed" << 150;
}

void TestLocaleDigits::typedDigitsAreStored()
{
    QFETCH(QString, locale);
    QFETCH(QString, page);
    QFETCH(int, mode);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(int, stored);
    // The default locale is set before the page is built, so its widgets are created with that
    // locale.
    QLocale::setDefault(QLocale(locale));
    const std::unique_ptr<QWidget> form = makePage(page);
    // Only the resize page has a mode combo; on the other pages the mode column is ignored.
    if (auto *modes = form->findChild<QComboBox *>("modeComboBox"))
        modes->setCurrentIndex(mode);
    QLineEdit *lineEdit = fieldOf(form.get(), edit);
    QVERIFY(lineEdit);
    // Selecting first makes the typed digits replace any starting text, such as resolutionEdit's
    // "96".
    lineEdit->selectAll();
    typeText(lineEdit, typed);
    // The edit must keep the digits in the script they were typed in, not convert them.
    QCOMPARE(lineEdit->text(), typed);
    QCOMPARE(recordFields().value(field)(*KRConvertSettings::instance()), stored);
}

KR_TEST_MAIN(TestLocaleDigits)
#include "tst_localedigits.moc"
