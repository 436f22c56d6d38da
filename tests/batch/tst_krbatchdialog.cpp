/*
 * Tests KRBatchDialog against two shared singletons: the conversion record it edits live, and the
 * stored settings it writes on some actions. Before every test function, init resets the record
 * and points its output folder at a fresh temporary folder. Each test then builds a dialog and
 * drives its child widgets, found by object name, with keys and clicks. It checks the record, the
 * stored settings, which rows show and the dialog's result. Modal windows such as the folder
 * chooser and message boxes are answered by handlers registered before the click that opens them.
 * Without an installed catalogue, texts read as their IDS_ keys.
 */
#include "krtestchild.h"
#include "krtestmain.h"
#include "krtestmodal.h"
#include "krtestroot.h"

#include "krbatchdialog.h"
#include "krconvertsettings.h"
#include "krsettings.h"
#include "recordsnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <unistd.h>

using krtest::child;

namespace {

// Picks a format the way the keyboard does on the closed combo box.
void chooseFormat(const KRBatchDialog &dialog, int format)
{
    // Home selects JPEG first, then each Down moves one item. The combo order matches the
    // KRConvertSettings format values, so GIF is Home plus three Downs. Each step changes the
    // current item, so the formats in between are passed through.
    auto *combo = child<QComboBox>(dialog, "formatComboBox");
    QTest::keyClick(combo, Qt::Key_Home);
    for (int step = 0; step < format; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
}

void typeDuration(const KRBatchDialog &dialog, const QString &milliseconds)
{
    auto *box = child<QSpinBox>(dialog, "durationSpinBox");
    // Selecting everything first makes the typed digits replace the value instead of being added
    // to it.
    box->selectAll();
    QTest::keyClicks(box, milliseconds);
}

void click(const KRBatchDialog &dialog, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// Whether the row would show once the dialog shows.
bool shows(const KRBatchDialog &dialog, const char *row)
{
    // isVisibleTo answers for the dialog even while it is hidden, so rows can be checked before it
    // is shown.
    return child<QWidget>(dialog, row)->isVisibleTo(&dialog);
}

// Root passes every permission check; while this lives, access checks run as the user "nobody"
// (real user id), so that a read-only folder reads as one.
class AccessAsOtherUser
{
public:
    AccessAsOtherUser()
    {
        // Only root changes identity. The real user id changes, while the effective and saved ids
        // stay root, so the destructor can switch back. Otherwise m_changed stays false and the
        // destructor does nothing.
        if (geteuid() == 0)
            m_changed = setresuid(65534, 0, 0) == 0;
    }
    ~AccessAsOtherUser()
    {
        // Failing to return is fatal, because every later test would run under the wrong user.
        if (m_changed && setresuid(0, 0, 0) != 0)
            qFatal("cannot return to the root user");
    }
    AccessAsOtherUser(const AccessAsOtherUser &) = delete;
    AccessAsOtherUser &operator=(const AccessAsOtherUser &) = delete;

private:
    bool m_changed = false;
};

} // namespace

class TestKRBatchDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formAndTexts();
    void englishTexts();
    void opensOnJpegWithTheJpegQuality();
    void rowsPerFormat_data();
    void rowsPerFormat();
    void sliderWritesTheChosenFormatsQuality_data();
    void sliderWritesTheChosenFormatsQuality();
    void qualityOutsideTheSliderRange();
    void durationStartsAt100AtEveryOpening();
    void overwriteIsWrittenAndStored();
    void opensWithTheRecordsOverwriteRule();
    void selectFolder_data();
    void selectFolder();
    void convertRefusesAMissingFolder_data();
    void convertRefusesAMissingFolder();
    void convertRefusesAReadOnlyFolder();
    void convertStoresBothQualities();
    void enterConverts();
    void cancelKeepsTheChoicesAndStartsNothing();

private:
    QTemporaryDir m_dir;
};

void TestKRBatchDialog::init()
{
    resetRecord();
    // Gives every test an existing, writable folder, so Convert is not refused unless a test wants
    // it.
    KRConvertSettings::instance()->outputDir = m_dir.path();
}

void TestKRBatchDialog::formAndTexts()
{
    KRBatchDialog dialog;
    // No catalogue is installed, so every text reads as its key.
    QCOMPARE(dialog.windowTitle(), QString("IDS_BATCH"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(!dialog.isModal());
    const QList<QPair<const char *, const char *>> texts = {
        { "outputLabel", "IDS_OUTPUT" },
        { "formatLabel", "IDS_FORMAT" },
        { "qualityDescLabel", "IDS_QUALITY" },
        { "durationLabel", "IDS_DURATION" },
        { "label", "ms" },
    };
    for (const auto &text : texts)
        QCOMPARE(child<QLabel>(dialog, text.first)->text(), QString(text.second));
    const QList<QPair<const char *, const char *>> buttons = {
        { "selectButton", "IDS_SELECT" },
        { "cancelButton", "IDS_CANCEL" },
        { "convertButton", "IDS_CONVERT" },
        { "overwriteCheck", "IDS_OVERWRITE" },
    };
    for (const auto &button : buttons)
        QCOMPARE(child<QAbstractButton>(dialog, button.first)->text(), QString(button.second));
    auto *combo = child<QComboBox>(dialog, "formatComboBox");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The item order is the one chooseFormat relies on: index 0 is JPEG and index 4 is WEBP.
    QCOMPARE(items, QStringList({ "JPEG", "PNG", "BMP", "GIF", "WEBP" }));
    auto *edit = child<QLineEdit>(dialog, "outputEdit");
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->text(), m_dir.path());
    QCOMPARE(edit->toolTip(), m_dir.path());
    auto *slider = child<QSlider>(dialog, "qualitySlider");
    QCOMPARE(slider->minimum(), 40);
    QCOMPARE(slider->maximum(), 100);
    auto *duration = child<QSpinBox>(dialog, "durationSpinBox");
    QCOMPARE(duration->minimum(), 50);
    QCOMPARE(duration->maximum(), 1000);
}

void TestKRBatchDialog::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/qm/language_en"));
    // The catalogue lives only through construction, so this checks that the dialog takes its
    // texts when it is built.
    QCoreApplication::installTranslator(&english);
    KRBatchDialog dialog;
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(dialog.windowTitle(), QString("Batch"));
    QCOMPARE(child<QLabel>(dialog, "outputLabel")->text(), QString("Output:"));
    QCOMPARE(child<QAbstractButton>(dialog, "overwriteCheck")->text(),
             QString("Overwrites exist files"));
    QCOMPARE(child<QAbstractButton>(dialog, "convertButton")->text(), QString("Convert"));
}

void TestKRBatchDialog::opensOnJpegWithTheJpegQuality()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    record->format = KRConvertSettings::Webp;
    record->webpQuality = 60;
    record->jpegQuality = 90;
    KRBatchDialog dialog;
    // Opening forces JPEG even though the record held WEBP, and the slider shows the JPEG quality.
    QCOMPARE(record->format, int(KRConvertSettings::Jpeg));
    QCOMPARE(child<QComboBox>(dialog, "formatComboBox")->currentIndex(), 0);
    QCOMPARE(child<QSlider>(dialog, "qualitySlider")->value(), 90);
    QCOMPARE(child<QLabel>(dialog, "qualityLabel")->text(), QString("90"));
    QCOMPARE(record->webpQuality, 60);

    // Switching to WEBP only reads the WEBP quality into the slider; neither stored quality
    // changes.
    chooseFormat(dialog, KRConvertSettings::Webp);
    QCOMPARE(child<QSlider>(dialog, "qualitySlider")->value(), 60);
    QCOMPARE(child<QLabel>(dialog, "qualityLabel")->text(), QString("60"));
    QCOMPARE(record->jpegQuality, 90);
    QCOMPARE(record->webpQuality, 60);
}

void TestKRBatchDialog::rowsPerFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("quality");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<int>("slider");
    // JPEG shows quality, PNG and BMP show no options, GIF shows duration, and WEBP shows both.
    // The slider reads 80, the JPEG quality, for every format except WEBP, which reads 70.
    QTest::newRow("JPEG") << 0 << true << true << false << 80;
    QTest::newRow("PNG") << 1 << false << false << false << 80;
    QTest::newRow("BMP") << 2 << false << false << false << 80;
    QTest::newRow("GIF") << 3 << true << false << true << 80;
    QTest::newRow("WEBP") << 4 << true << true << true << 70;
}

// Each format reached from WEBP, so that the slider shows whether the choice moved it.
void TestKRBatchDialog::rowsPerFormat()
{
    QFETCH(int, format);
    QFETCH(bool, options);
    QFETCH(bool, quality);
    QFETCH(bool, duration);
    QFETCH(int, slider);
    KRConvertSettings *record = KRConvertSettings::instance();
    record->jpegQuality = 80;
    record->webpQuality = 70;
    KRBatchDialog dialog;
    // Duration is hidden at opening, because the dialog opens on JPEG.
    QVERIFY(!shows(dialog, "durationFrame"));
    chooseFormat(dialog, KRConvertSettings::Webp);
    chooseFormat(dialog, KRConvertSettings::Jpeg);
    chooseFormat(dialog, format);
    QCOMPARE(record->format, format);
    QCOMPARE(shows(dialog, "formatOptionFrame"), options);
    QCOMPARE(shows(dialog, "qualityFrame"), quality);
    QCOMPARE(shows(dialog, "durationFrame"), duration);
    QCOMPARE(child<QSlider>(dialog, "qualitySlider")->value(), slider);
    // Passing through several formats only reads the qualities; neither is written.
    QCOMPARE(record->jpegQuality, 80);
    QCOMPARE(record->webpQuality, 70);
}

void TestKRBatchDialog::sliderWritesTheChosenFormatsQuality_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("jpegQuality");
    QTest::addColumn<int>("webpQuality");
    // End moves the slider to 100, but only the chosen format's quality receives it. For GIF both
    // stay at 80 and 70, even though the slider reads 100.
    QTest::newRow("JPEG") << 0 << 100 << 70;
    QTest::newRow("GIF") << 3 << 80 << 70;
    QTest::newRow("WEBP") << 4 << 80 << 100;
}

void TestKRBatchDialog::sliderWritesTheChosenFormatsQuality()
{
    QFETCH(int, format);
    QFETCH(int, jpegQuality);
    QFETCH(int, webpQuality);
    KRConvertSettings *record = KRConvertSettings::instance();
    record->jpegQuality = 80;
    record->webpQuality = 70;
    KRBatchDialog dialog;
    chooseFormat(dialog, format);
    auto *slider = child<QSlider>(dialog, "qualitySlider");
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(child<QLabel>(dialog, "qualityLabel")->text(), QString("100"));
    QCOMPARE(record->jpegQuality, jpegQuality);
    QCOMPARE(record->webpQuality, webpQuality);
}

void TestKRBatchDialog::qualityOutsideTheSliderRange()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    record->jpegQuality = 30;
    KRBatchDialog dialog;
    // A record quality of 30 is below the slider's minimum of 40. The slider shows 40 but the
    // record keeps 30, and Convert stores the record's 30, not the slider's value.
    QCOMPARE(child<QSlider>(dialog, "qualitySlider")->value(), 40);
    QCOMPARE(child<QLabel>(dialog, "qualityLabel")->text(), QString("40"));
    QCOMPARE(record->jpegQuality, 30);
    click(dialog, "convertButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(KRSettings::instance()->quality(), 30);

    KRBatchDialog again;
    // PageUp from the clamped 40 moves one page to 50, and that value is written to the record.
    QTest::keyClick(child<QSlider>(again, "qualitySlider"), Qt::Key_PageUp);
    QCOMPARE(record->jpegQuality, 50);
}

void TestKRBatchDialog::durationStartsAt100AtEveryOpening()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    {
        KRBatchDialog dialog;
        // Opening the dialog writes 100 into the record, so the record's duration is reset by the
        // dialog itself.
        QCOMPARE(record->duration, 100);
        chooseFormat(dialog, KRConvertSettings::Gif);
        typeDuration(dialog, "250");
        QCOMPARE(record->duration, 250);
        click(dialog, "convertButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(record->duration, 250);
    }
    KRBatchDialog next;
    QCOMPARE(child<QSpinBox>(next, "durationSpinBox")->value(), 100);
    // A second opening resets duration to 100 and the format to JPEG, even though the first dialog
    // converted with 250.
    QCOMPARE(record->duration, 100);
    QCOMPARE(record->format, int(KRConvertSettings::Jpeg));
}

void TestKRBatchDialog::overwriteIsWrittenAndStored()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    KRBatchDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *check = child<QCheckBox>(dialog, "overwriteCheck");
    QVERIFY(!check->isChecked());
    // Each click flips the box and writes the record and the stored settings at once; the stored
    // value is the flag as an int.
    for (bool expected : { true, false, true }) {
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(record->overwrite, expected);
        QCOMPARE(KRSettings::instance()->overwrite(), int(expected));
    }
}

void TestKRBatchDialog::opensWithTheRecordsOverwriteRule()
{
    KRConvertSettings::instance()->overwrite = true;
    KRSettings::instance()->setOverwrite(0);
    KRBatchDialog dialog;
    // The record's flag wins over a stored setting of 0, and the dialog leaves the record
    // unchanged.
    QVERIFY(child<QCheckBox>(dialog, "overwriteCheck")->isChecked());
    QVERIFY(KRConvertSettings::instance()->overwrite);
}

void TestKRBatchDialog::selectFolder_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void TestKRBatchDialog::selectFolder()
{
    QFETCH(bool, accepted);
    const QString chosen = m_dir.filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    const QString before = KRSettings::instance()->lastBatchDir();
    KRBatchDialog dialog;
    QString startFolder;
    // Registered before the click, because the chooser runs modally inside it. The handler notes
    // where the chooser starts, then either picks the "chosen" folder or cancels.
    krtest::answerNext<QFileDialog>([&](QFileDialog *chooser) {
        startFolder = chooser->directory().absolutePath();
        if (!accepted) {
            chooser->reject();
            return;
        }
        chooser->setDirectory(m_dir.path());
        chooser->selectFile("chosen");
        static_cast<QDialog *>(chooser)->accept();
    });
    click(dialog, "selectButton");
    // The chooser opens in the last stored batch folder.
    QCOMPARE(startFolder, QDir(before).absolutePath());
    // A cancelled chooser leaves the output folder from init, the field, its tooltip and the
    // stored last folder unchanged.
    const QString expected = accepted ? chosen : m_dir.path();
    QCOMPARE(KRConvertSettings::instance()->outputDir, expected);
    QCOMPARE(child<QLineEdit>(dialog, "outputEdit")->text(), expected);
    QCOMPARE(child<QLineEdit>(dialog, "outputEdit")->toolTip(), expected);
    QCOMPARE(KRSettings::instance()->lastBatchDir(), accepted ? chosen : before);
}

void TestKRBatchDialog::convertRefusesAMissingFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("deleted after it was chosen") << "deleted";
    QTest::newRow("none") << QString();
}

void TestKRBatchDialog::convertRefusesAMissingFolder()
{
    QFETCH(QString, folder);
    const QString outputDir = folder.isEmpty() ? QString() : m_dir.filePath(folder);
    if (!outputDir.isEmpty())
        QVERIFY(QDir().mkpath(outputDir));
    KRConvertSettings::instance()->outputDir = outputDir;
    KRBatchDialog dialog;
    // The folder is removed after the dialog is built, so the dialog opens on a folder that
    // existed. The refusal must therefore come from the check at Convert.
    if (!outputDir.isEmpty())
        QVERIFY(QDir().rmdir(outputDir));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTranslator english;
    QVERIFY(english.load(":/qm/language_en"));
    // The English catalogue is installed around the click, so the warning's text can be compared
    // in English.
    QCoreApplication::installTranslator(&english);
    const auto warning = krtest::acceptNextBox();
    click(dialog, "convertButton");
    QCoreApplication::removeTranslator(&english);
    QVERIFY(warning->shown);
    QCOMPARE(warning->title, QGuiApplication::applicationDisplayName());
    QCOMPARE(warning->text, QString("The selected folder does not exist."));
    QCOMPARE(warning->icon, QMessageBox::Warning);
    QCOMPARE(warning->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The dialog stays open with a rejected result, so nothing is converted.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestKRBatchDialog::convertRefusesAReadOnlyFolder()
{
    // Open to everybody's eyes, written by nobody.
    QTemporaryDir parent;
    const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The parent folder lets every user enter and read it, so the other user can reach the folder.
    // The owner can still write to the parent, which the temporary folder needs in order to be
    // removed.
    QVERIFY(QFile::setPermissions(parent.path(), readable | QFile::WriteOwner));
    const QString folder = parent.filePath("read-only");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, readable));
    auto restore
        = qScopeGuard([&] { QFile::setPermissions(folder, readable | QFile::WriteOwner); });
    const AccessAsOtherUser otherUser;
    // The row can only test a refusal when the folder really reads as not writable.
    if (QFileInfo(folder).isWritable())
        KR_ROOT_ROW_CANNOT_RUN("this user may write to any folder: root could not act as nobody");
    KRConvertSettings::instance()->outputDir = folder;
    KRBatchDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto warning = krtest::acceptNextBox();
    click(dialog, "convertButton");
    QVERIFY(warning->shown);
    QCOMPARE(warning->text, QString("IDS_DIRECTORY_NOT_WRITEABLE"));
    QVERIFY(dialog.isVisible());
}

void TestKRBatchDialog::convertStoresBothQualities()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    record->jpegQuality = 85;
    record->webpQuality = 75;
    KRSettings::instance()->setQuality(90);
    KRSettings::instance()->setWebpQuality(90);
    KRBatchDialog dialog;
    chooseFormat(dialog, KRConvertSettings::Webp);
    // PageDown from 75 moves one page to 65, written to the record only; the stored WEBP quality
    // stays 90 until Convert.
    QTest::keyClick(child<QSlider>(dialog, "qualitySlider"), Qt::Key_PageDown);
    QCOMPARE(record->webpQuality, 65);
    QCOMPARE(KRSettings::instance()->webpQuality(), 90);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(dialog, "convertButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Convert stores both qualities from the record, including JPEG's 85, even though WEBP was the
    // chosen format.
    QCOMPARE(KRSettings::instance()->quality(), 85);
    QCOMPARE(KRSettings::instance()->webpQuality(), 65);
}

void TestKRBatchDialog::enterConverts()
{
    KRBatchDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Whatever opens instead is closed; the watch ends with the test.
    const auto opened = std::make_shared<QString>();
    const auto watching = std::make_shared<bool>(true);
    krtest::answerNext<QWidget>(
        [opened](QWidget *modal) {
            *opened = modal->metaObject()->className();
            static_cast<QDialog *>(modal)->reject();
        },
        [watching] { return *watching; });
    auto endWatch = qScopeGuard([watching] { *watching = false; });
    // Enter where the dialog puts the focus first: the folder field, right before Select.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // An empty class name means Enter opened no modal window, such as the folder chooser, and
    // accepted the dialog instead.
    QCOMPARE(*opened, QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestKRBatchDialog::cancelKeepsTheChoicesAndStartsNothing()
{
    KRConvertSettings *record = KRConvertSettings::instance();
    KRSettings::instance()->setQuality(90);
    {
        KRBatchDialog dialog;
        // Runs once the modal dialog shows. It makes choices and then cancels, so exec returns
        // Rejected.
        krtest::answerNext<KRBatchDialog>([](KRBatchDialog *shown) {
            chooseFormat(*shown, KRConvertSettings::Gif);
            typeDuration(*shown, "400");
            QTest::keyClick(child<QSlider>(*shown, "qualitySlider"), Qt::Key_Home);
            click(*shown, "cancelButton");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    // The format and duration choices stay in the record, because the dialog writes them live. The
    // stored quality stays 90, even though Home moved the slider to its minimum, because only
    // Convert stores qualities.
    QCOMPARE(record->format, int(KRConvertSettings::Gif));
    QCOMPARE(record->duration, 400);
    QCOMPARE(KRSettings::instance()->quality(), 90);
    KRBatchDialog next;
    // The next opening resets the record to JPEG.
    QCOMPARE(record->format, int(KRConvertSettings::Jpeg));
    QCOMPARE(child<QComboBox>(next, "formatComboBox")->currentIndex(), 0);
}

KR_TEST_MAIN(TestKRBatchDialog)
#include "tst_krbatchdialog.moc"
