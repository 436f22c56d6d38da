/*
 * Exercises the export dialog entirely through its child widgets, found by object name, and
 * through the request that exportSettings copies out. initTestCase writes a one-colour still JPEG
 * and a two-frame GIF into a temporary folder and names a PNG that is never written, so each of
 * the three document kinds has a file. Before every test init points the global exportOutputFolder
 * back at that folder, each test builds a fresh dialog into m_dialog, and cleanup destroys it. Any
 * modal box or file dialog is answered by a krtest helper that must be armed before the click that
 * opens it, because that click blocks until the modal closes.
 */
#include "krtestmain.h"

#include "krexportdialog.h"
#include "krimagefile.h"
#include "krsettings.h"
#include "krtestfiles.h"
#include "krtestgif.h"
#include "krtestimages.h"
#include "krtestmodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

namespace {

// Order matters: the index of a name here is the format number the request carries for a still or
// frame export, so JPEG is 0 and WEBP is 4.
const QStringList stillFormats = { "JPEG", "PNG", "BMP", "GIF", "WEBP" };
// For an animation export the combo holds only these two, and item 0 (GIF) maps to format 3 and
// item 1 (WEBP) to format 4, as the formatChoices rows check.
const QStringList animationFormats = { "GIF", "WEBP" };

// Gathers the item texts in order, so a whole combo list can be compared in one QCOMPARE.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The starting request of the editing page, with qualities that tell JPEG from WebP.
KRExportSettings startingRequest()
{
    KRExportSettings request;
    request.jpegQuality = 81;
    request.webpQuality = 67;
    // 70 lies inside the duration box's range of 50 to 1000, so the box shows it unchanged.
    request.duration = 70;
    // The name "holiday" is what nameEdit starts with, and it is the base name the
    // replace-question rows create files for.
    request.name = "holiday";
    return request;
}

} // namespace

class TestKRExportDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void texts();
    void stillHasNoOptionRow();
    void formatChoices_data();
    void formatChoices();
    void animationListsGifAndWebp();
    void qualityFollowsTheFormat();
    void qualityTheSliderCannotShow_data();
    void qualityTheSliderCannotShow();
    void durationIsWhatTheBoxShows_data();
    void durationIsWhatTheBoxShows();
    void requestIsCopiedOut();
    void nameRefusesPathCharacters();
    void clearingTheNameDisablesExport();
    void folderChecks_data();
    void folderChecks();
    void asksBeforeReplacing_data();
    void asksBeforeReplacing();
    void selectStoresTheFolder();
    void cancelledSelectKeepsTheFolder();
    void cancelRejects();
    void enterInTheNameExports();

private:
    // Without a request argument every dialog starts from the same qualities, duration and name.
    std::unique_ptr<KRExportDialog> dialogFor(KRImageFile *file,
                                              const KRExportSettings &request = startingRequest());
    // Maps a DocumentInfo kind to one of the shared files; any value other than Still or Animated,
    // Unknown included, yields the file that does not exist.
    KRImageFile *fileOfKind(int kind);
    template<typename T>
    T *child(const char *name) const
    {
        // qFatal stops the whole run at once, so a renamed widget is reported by name instead of
        // crashing on a null pointer.
        T *widget = m_dialog->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // isHidden is used rather than isVisible because most tests never show the dialog, and
    // isVisible would then be false for every child, while isHidden still reports an explicit
    // hide.
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }
    // Clicks Export expecting one OK-only warning box and returns its title and text joined by
    // "|"; it returns an empty string if no box opened.
    QString warningOnExport();

    // Holds every file the tests read or create, and is removed with the test object.
    QTemporaryDir m_dir;
    // The dialog is handed raw pointers to these files, so they must outlive every dialog.
    std::unique_ptr<KRImageFile> m_still;
    std::unique_ptr<KRImageFile> m_animation;
    std::unique_ptr<KRImageFile> m_unknown;
    // Declared last so it is destroyed first, before the files it points to.
    std::unique_ptr<KRExportDialog> m_dialog;
};

void TestKRExportDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString stillPath = m_dir.filePath("still.jpg");
    // QImage::save picks JPEG from the ".jpg" suffix.
    QVERIFY(krtest::filled({ 32, 24 }, Qt::red).save(stillPath));
    const QString gifPath = m_dir.filePath("moving.gif");
    QVERIFY(krtest::writeNoisyGif(gifPath, { Qt::red, Qt::blue }));
    m_still = std::make_unique<KRImageFile>(stillPath);
    m_animation = std::make_unique<KRImageFile>(gifPath);
    // Never written, so the file reports the Unknown kind.
    m_unknown = std::make_unique<KRImageFile>(m_dir.filePath("gone.png"));
    // These checks make sure the kinds used in the data rows really mean what they say.
    QCOMPARE(m_still->type(), int(DocumentInfo::Still));
    QCOMPARE(m_animation->type(), int(DocumentInfo::Animated));
    QCOMPARE(m_unknown->type(), int(DocumentInfo::Unknown));
}

void TestKRExportDialog::init()
{
    // selectStoresTheFolder and folderChecks overwrite the global, and a dialog reads it when it
    // is built, so each test must start from the temporary folder.
    exportOutputFolder = m_dir.path();
}

void TestKRExportDialog::cleanup()
{
    // Destroying the dialog here means no dialog, shown or not, lingers into the next test.
    m_dialog.reset();
}

std::unique_ptr<KRExportDialog> TestKRExportDialog::dialogFor(KRImageFile *file,
                                                              const KRExportSettings &request)
{
    return std::make_unique<KRExportDialog>(file, request);
}

KRImageFile *TestKRExportDialog::fileOfKind(int kind)
{
    switch (kind) {
    case DocumentInfo::Still:
        return m_still.get();
    case DocumentInfo::Animated:
        return m_animation.get();
    default:
        return m_unknown.get();
    }
}

void TestKRExportDialog::texts()
{
    // The animation is used because only a dialog for it shows every label, the option row
    // included; the expected texts are the untranslated string IDs.
    m_dialog = dialogFor(m_animation.get());
    QCOMPARE(m_dialog->windowTitle(), QString("IDS_EXPORT"));
    QCOMPARE(child<QLabel>("outputLabel")->text(), QString("IDS_OUTPUT"));
    QCOMPARE(child<QPushButton>("selectButton")->text(), QString("IDS_SELECT"));
    QCOMPARE(child<QLabel>("nameLabel")->text(), QString("IDS_NAME"));
    QCOMPARE(child<QLabel>("optionLabel")->text(), QString("IDS_OPTION"));
    QCOMPARE(child<QLabel>("formatLabel")->text(), QString("IDS_FORMAT"));
    QCOMPARE(child<QLabel>("qualityDescLabel")->text(), QString("IDS_QUALITY"));
    QCOMPARE(child<QLabel>("durationLabel")->text(), QString("IDS_DURATION"));
    QCOMPARE(child<QLabel>("label")->text(), QString("ms"));
    QCOMPARE(child<QCheckBox>("applyCheckBox")->text(), QString("IDS_APPLY_SETTINGS"));
    QCOMPARE(child<QPushButton>("cancelButton")->text(), QString("IDS_CANCEL"));
    QCOMPARE(child<QPushButton>("convertButton")->text(), QString("IDS_EXPORT"));
    QCOMPARE(items(child<QComboBox>("optionComboBox")),
             QStringList({ "IDS_EXPORT_CURRENT_FRAME", "IDS_EXPORT_ALL_FRAME",
                           "IDS_EXPORT_AS_ANIMATION" }));
    // The output folder can only be changed through the Select button, so the edit is read-only.
    QCOMPARE(child<QLineEdit>("outputEdit")->text(), m_dir.path());
    QVERIFY(child<QLineEdit>("outputEdit")->isReadOnly());
    QCOMPARE(child<QLineEdit>("nameEdit")->text(), QString("holiday"));
    QCOMPARE(child<QSpinBox>("durationSpinBox")->value(), 70);
    QVERIFY(child<QCheckBox>("applyCheckBox")->isChecked());
    QVERIFY(m_dialog->windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(!m_dialog->isModal());
}

void TestKRExportDialog::stillHasNoOptionRow()
{
    // A still has a single frame, so the export option row is hidden and the format list is the
    // still list.
    m_dialog = dialogFor(m_still.get());
    QVERIFY(!shown("optionLabel"));
    QVERIFY(!shown("optionComboBox"));
    QCOMPARE(items(child<QComboBox>("formatComboBox")), stillFormats);
    QVERIFY(shown("formatOptionFrame"));
    QVERIFY(shown("qualityFrame"));
    QVERIFY(!shown("durationFrame"));
    // JPEG, item 0, is chosen first, so the slider and its label show the JPEG quality of 81.
    QCOMPARE(child<QSlider>("qualitySlider")->value(), 81);
    QCOMPARE(child<QLabel>("qualityLabel")->text(), QString("81"));
    // With PNG chosen the format option frame is hidden as a whole, along with quality and
    // duration.
    child<QComboBox>("formatComboBox")->setCurrentIndex(1);
    QVERIFY(!shown("formatOptionFrame"));
    QVERIFY(!shown("qualityFrame"));
    QVERIFY(!shown("durationFrame"));
}

// Each row picks the file kind, the option item (0 current frame, 1 all frames, 2 animation) and
// the format item. It then gives the format number the request must carry, which frames must be
// visible, and the slider value expected, with -1 meaning the slider is not checked.
void TestKRExportDialog::formatChoices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("optionFrame");
    QTest::addColumn<bool>("quality");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<int>("slider");

    const int animated = DocumentInfo::Animated;
    const int unknown = DocumentInfo::Unknown;
    // For a single-frame export the format item equals the format number; only JPEG and WEBP show
    // a quality, and PNG and BMP show no format options at all.
    for (int option : { 0, 1 }) {
        const QByteArray prefix = option == 0 ? "current frame " : "all frames ";
        QTest::newRow(prefix + "JPEG")
            << animated << option << 0 << 0 << true << true << false << 81;
        QTest::newRow(prefix + "PNG")
            << animated << option << 1 << 1 << false << false << false << -1;
        QTest::newRow(prefix + "BMP")
            << animated << option << 2 << 2 << false << false << false << -1;
        QTest::newRow(prefix + "GIF")
            << animated << option << 3 << 3 << true << false << false << -1;
        QTest::newRow(prefix + "WEBP")
            << animated << option << 4 << 4 << true << true << false << 67;
    }
    // For an animation the two items map to GIF 3 and WEBP 4, and the duration frame appears.
    QTest::newRow("animation GIF") << animated << 2 << 0 << 3 << true << false << true << -1;
    QTest::newRow("animation WEBP") << animated << 2 << 1 << 4 << true << true << true << 67;
    // A file that was not identified never shows the duration.
    QTest::newRow("unknown animation GIF")
        << unknown << 2 << 0 << 3 << true << false << false << -1;
    QTest::newRow("unknown animation WEBP")
        << unknown << 2 << 1 << 4 << true << true << false << 67;
}

// The option is set before the format because changing the option can refill the format list.
void TestKRExportDialog::formatChoices()
{
    QFETCH(int, kind);
    QFETCH(int, option);
    QFETCH(int, item);
    QFETCH(int, slider);
    m_dialog = dialogFor(fileOfKind(kind));
    // Both the animated file and the file of unknown kind show the option row.
    QVERIFY(shown("optionComboBox"));
    child<QComboBox>("optionComboBox")->setCurrentIndex(option);
    child<QComboBox>("formatComboBox")->setCurrentIndex(item);

    KRExportSettings request;
    m_dialog->exportSettings(request);
    QCOMPARE(request.option, option);
    QTEST(request.format, "format");
    QTEST(shown("formatOptionFrame"), "optionFrame");
    QTEST(shown("qualityFrame"), "quality");
    QTEST(shown("durationFrame"), "duration");
    // A negative slider value in the row skips this check.
    if (slider >= 0)
        QCOMPARE(child<QSlider>("qualitySlider")->value(), slider);
}

// Switching to animation refills the format list and selects its first item, and switching back
// restores the still list and again selects item 0.
void TestKRExportDialog::animationListsGifAndWebp()
{
    m_dialog = dialogFor(m_animation.get());
    auto *formats = child<QComboBox>("formatComboBox");
    child<QComboBox>("optionComboBox")->setCurrentIndex(2);
    QCOMPARE(items(formats), animationFormats);
    QCOMPARE(formats->currentIndex(), 0);
    QVERIFY(shown("durationFrame"));
    QCOMPARE(child<QSpinBox>("durationSpinBox")->value(), 70);
    child<QComboBox>("optionComboBox")->setCurrentIndex(0);
    QCOMPARE(items(formats), stillFormats);
    QCOMPARE(formats->currentIndex(), 0);
    QVERIFY(!shown("durationFrame"));
}

// The slider writes the quality of the format chosen, and only that.
void TestKRExportDialog::qualityFollowsTheFormat()
{
    m_dialog = dialogFor(m_still.get());
    auto *formats = child<QComboBox>("formatComboBox");
    auto *slider = child<QSlider>("qualitySlider");
    // JPEG is current, so 55 replaces the JPEG quality of 81.
    slider->setValue(55);
    QCOMPARE(child<QLabel>("qualityLabel")->text(), QString("55"));
    // Choosing WEBP loads the slider with the WebP quality, 67 from the starting request.
    formats->setCurrentIndex(4);
    QCOMPARE(slider->value(), 67);
    slider->setValue(99);
    // The slider is hidden for PNG. The 60 set there changes the label, but returning to JPEG
    // still shows 55, so it wrote neither quality.
    formats->setCurrentIndex(1);
    slider->setValue(60);
    QCOMPARE(child<QLabel>("qualityLabel")->text(), QString("60"));
    formats->setCurrentIndex(0);
    QCOMPARE(slider->value(), 55);

    KRExportSettings request;
    m_dialog->exportSettings(request);
    QCOMPARE(request.jpegQuality, 55);
    QCOMPARE(request.webpQuality, 99);
}

// The batch dialog allows qualities below this slider's range: such a quality stays in the
// request (and so in the settings) until the slider moves; the label shows what the slider shows.
void TestKRExportDialog::qualityTheSliderCannotShow_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("kept");
    // A stored 45 shows as the slider minimum of 50 yet is still 45 in the request, because the
    // slider never moved. Above the range, 120 shows and comes back as 100.
    QTest::newRow("below the range") << 45 << 50 << 45;
    QTest::newRow("at the minimum") << 50 << 50 << 50;
    QTest::newRow("above the range") << 120 << 100 << 100;
}

void TestKRExportDialog::qualityTheSliderCannotShow()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    KRExportSettings start = startingRequest();
    start.jpegQuality = stored;
    m_dialog = dialogFor(m_still.get(), start);
    QCOMPARE(child<QSlider>("qualitySlider")->value(), shown);
    QCOMPARE(child<QLabel>("qualityLabel")->text(), QString::number(shown));

    KRExportSettings request;
    m_dialog->exportSettings(request);
    QTEST(request.jpegQuality, "kept");
    QCOMPARE(request.webpQuality, 67);
}

// The viewer reports what is left of a frame's delay after decoding, which may lie outside the
// box's range: the animation is written with the duration the box shows.
void TestKRExportDialog::durationIsWhatTheBoxShows_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("shown");
    QTest::newRow("below the range") << 19 << 50;
    QTest::newRow("at the minimum") << 50 << 50;
    QTest::newRow("inside the range") << 120 << 120;
    QTest::newRow("at the maximum") << 1000 << 1000;
    QTest::newRow("above the range") << 5000 << 1000;
}

void TestKRExportDialog::durationIsWhatTheBoxShows()
{
    QFETCH(int, reported);
    QFETCH(int, shown);
    KRExportSettings start = startingRequest();
    start.duration = reported;
    m_dialog = dialogFor(m_animation.get(), start);
    // Animation with WEBP makes the duration box visible.
    child<QComboBox>("optionComboBox")->setCurrentIndex(2);
    child<QComboBox>("formatComboBox")->setCurrentIndex(1);
    QCOMPARE(child<QSpinBox>("durationSpinBox")->value(), shown);

    KRExportSettings request;
    m_dialog->exportSettings(request);
    QCOMPARE(request.duration, shown);
}

// Every field of the request is read back from the widgets as the user left them.
void TestKRExportDialog::requestIsCopiedOut()
{
    KRExportSettings start = startingRequest();
    start.applySettings = false;
    m_dialog = dialogFor(m_animation.get(), start);
    QVERIFY(!child<QCheckBox>("applyCheckBox")->isChecked());
    child<QComboBox>("optionComboBox")->setCurrentIndex(2);
    child<QComboBox>("formatComboBox")->setCurrentIndex(1);
    // WEBP is the current format here, so 70 lands in webpQuality and the JPEG quality stays at
    // 81.
    child<QSlider>("qualitySlider")->setValue(70);
    child<QSpinBox>("durationSpinBox")->setValue(250);
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    child<QLineEdit>("nameEdit")->setText("trip");

    KRExportSettings request;
    m_dialog->exportSettings(request);
    QCOMPARE(request.option, 2);
    QCOMPARE(request.format, 4);
    QCOMPARE(request.jpegQuality, 81);
    QCOMPARE(request.webpQuality, 70);
    QCOMPARE(request.duration, 250);
    QCOMPARE(request.name, QString("trip"));
    QVERIFY(request.applySettings);
}

void TestKRExportDialog::nameRefusesPathCharacters()
{
    m_dialog = dialogFor(m_still.get());
    auto *name = child<QLineEdit>("nameEdit");
    name->clear();
    // keyClicks types each character as a key event, so this checks that the path separators and
    // reserved characters are dropped as they are typed.
    QTest::keyClicks(name, "a:b/c\\d*e?f\"g<h>i|j");
    QCOMPARE(name->text(), QString("abcdefghij"));
    KRExportSettings request;
    m_dialog->exportSettings(request);
    QCOMPARE(request.name, QString("abcdefghij"));
}

// Export is disabled whenever the name is empty, both after clearing the edit and when the request
// starts without a name.
void TestKRExportDialog::clearingTheNameDisablesExport()
{
    m_dialog = dialogFor(m_still.get());
    auto *convert = child<QPushButton>("convertButton");
    QVERIFY(convert->isEnabled());
    child<QLineEdit>("nameEdit")->clear();
    QVERIFY(!convert->isEnabled());
    QTest::keyClicks(child<QLineEdit>("nameEdit"), "x");
    QVERIFY(convert->isEnabled());

    KRExportSettings nameless = startingRequest();
    nameless.name.clear();
    m_dialog = dialogFor(m_still.get(), nameless);
    QVERIFY(!child<QPushButton>("convertButton")->isEnabled());
}

QString TestKRExportDialog::warningOnExport()
{
    QString warning;
    // Armed before the click, since the warning box is modal and the click does not return until
    // it closes.
    krtest::answerNextModal([&warning](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        warning = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    child<QPushButton>("convertButton")->click();
    return warning;
}

// An empty folder is reported as not existing, the same as a missing path. A writable folder opens
// no box and the dialog accepts.
void TestKRExportDialog::folderChecks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty") << QString() << "IDS_DIRECTORY_NOT_EXIST";
    QTest::newRow("missing") << "missing"
                             << "IDS_DIRECTORY_NOT_EXIST";
    QTest::newRow("read-only") << "read-only"
                               << "IDS_DIRECTORY_NOT_WRITEABLE";
    QTest::newRow("writable") << "writable" << QString();
}

void TestKRExportDialog::folderChecks()
{
    QFETCH(QString, folder);
    QFETCH(QString, warning);
    // Owner read and search only, so an ordinary user cannot create files in it.
    if (folder == "read-only") {
        folder = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Root writes everywhere, except into what the kernel itself keeps read-only.
        if (QFileInfo(folder).isWritable())
            folder = "/proc/1";
        // If even the kernel's folder is writable there is nothing left to test, so the row is
        // skipped.
        if (QFileInfo(folder).isWritable())
            QSKIP("no folder this process cannot write");
    } else if (!folder.isEmpty()) {
        folder = m_dir.filePath(folder);
        // Only the writable row gets a real folder; the missing one is left absent.
        if (folder.endsWith("writable"))
            QVERIFY(QDir().mkpath(folder));
    }
    // Set before the dialog is built, because the dialog takes its folder from this global.
    exportOutputFolder = folder;
    m_dialog = dialogFor(m_still.get());
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);
    if (warning.isEmpty()) {
        child<QPushButton>("convertButton")->click();
        QCOMPARE(accepted.count(), 1);
        return;
    }
    // The warning's title is the application display name.
    QCOMPARE(warningOnExport(), QApplication::applicationDisplayName() + "|" + warning);
    QCOMPARE(accepted.count(), 0);
    // After the warning the dialog is not accepted; it stays open with a Rejected result.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

// The rows rely on still.jpg and moving.gif already lying in the folder, and on the GIF having
// exactly two frames, numbered from 1 in the frame file names.
void TestKRExportDialog::asksBeforeReplacing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("formatItem");
    QTest::addColumn<QString>("name");
    // Made in the folder first; a trailing slash makes a folder, "name -> target" a link.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("answer");
    // The file the question names; empty when nothing is asked.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("accepted");

    const int still = DocumentInfo::Still;
    const int animated = DocumentInfo::Animated;
    const int no = QMessageBox::No;
    const int yes = QMessageBox::Yes;
    QTest::newRow("defaults name the file itself, No")
        << still << 0 << 0 << "still" << QString() << no << "still.jpg" << false;
    QTest::newRow("defaults name the file itself, Yes")
        << still << 0 << 0 << "still" << QString() << yes << "still.jpg" << true;
    QTest::newRow("new name") << still << 0 << 0 << "fresh" << QString() << no << QString() << true;
    QTest::newRow("other format") << still << 0 << 1 << "still" << QString() << no << QString()
                                  << true;
    // Choosing PNG makes the target holiday.png, which the row creates as a plain file.
    QTest::newRow("another file of the name") << still << 0 << 1 << "holiday"
                                              << "holiday.png" << no << "holiday.png" << false;
    // A folder, or a link to one, with the target's name raises no question; a dangling link does.
    QTest::newRow("a folder of the name") << still << 0 << 1 << "holiday"
                                          << "holiday.png/" << no << QString() << true;
    QTest::newRow("a dangling link of the name")
        << still << 0 << 1 << "holiday"
        << "holiday.png -> gone.png" << no << "holiday.png" << false;
    QTest::newRow("a link to a folder of the name")
        << still << 0 << 1 << "holiday"
        << "holiday.png -> ." << no << QString() << true;
    QTest::newRow("all frames of a still") << still << 1 << 0 << "still"
                                           << "still_1.jpg" << no << "still_1.jpg" << false;
    QTest::newRow("all frames, one frame file exists")
        << animated << 1 << 1 << "moving"
        << "moving_2.png" << no << "moving_2.png" << false;
    QTest::newRow("all frames, one frame file exists, Yes")
        << animated << 1 << 1 << "moving"
        << "moving_2.png" << yes << "moving_2.png" << true;
    // The GIF has only two frames, so a file numbered 3 is never a target.
    QTest::newRow("all frames, a file past the last frame")
        << animated << 1 << 1 << "moving"
        << "moving_3.png" << no << QString() << true;
    QTest::newRow("animation names the file itself")
        << animated << 2 << 0 << "moving" << QString() << no << "moving.gif" << false;
    QTest::newRow("animation as WebP")
        << animated << 2 << 1 << "moving" << QString() << no << QString() << true;
}

void TestKRExportDialog::asksBeforeReplacing()
{
    QFETCH(int, kind);
    QFETCH(int, option);
    QFETCH(int, formatItem);
    QFETCH(QString, name);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, accepted);
    // The English translation is installed so the question's text is the real sentence rather than
    // a string ID.
    QTranslator english;
    QVERIFY(english.load(":/qm/language_en.qm"));
    QCoreApplication::installTranslator(&english);
    // The entry's path is the part before " -> ", so a link row names the link and not its target.
    const QString made = m_dir.filePath(existing.section(" -> ", 0, 0));
    // The guard runs even when a QCOMPARE returns early, so neither the translator nor the created
    // entry leaks into later rows.
    auto cleanUp = qScopeGuard([&english, &made, existing] {
        QCoreApplication::removeTranslator(&english);
        if (existing.isEmpty())
            return;
        const QFileInfo entry(made);
        // Only a real folder is removed recursively; a link, even one to ".", is removed as a
        // file, so its target is not touched.
        entry.isDir() && !entry.isSymLink() ? QDir(made).removeRecursively() : QFile::remove(made);
    });
    if (existing.endsWith('/'))
        QVERIFY(QDir().mkpath(made));
    else if (existing.contains(" -> "))
        krtest::makeEntries(m_dir.path(), { existing });
    else if (!existing.isEmpty())
        krtest::writeFile(made, "kept");
    // Taken after the entry is made, so the final comparison proves that answering the question
    // neither creates nor deletes anything.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    m_dialog = dialogFor(fileOfKind(kind));
    child<QComboBox>("optionComboBox")->setCurrentIndex(option);
    child<QComboBox>("formatComboBox")->setCurrentIndex(formatItem);
    child<QLineEdit>("nameEdit")->setText(name);
    QSignalSpy acceptedSpy(m_dialog.get(), &QDialog::accepted);
    // Armed before the click, and records whether a box was shown along with its text, title, icon
    // and buttons.
    const auto question = krtest::answerNextBox(QMessageBox::StandardButton(answer));
    child<QPushButton>("convertButton")->click();

    QCOMPARE(question->shown, !asked.isEmpty());
    if (question->shown) {
        QCOMPARE(question->text, '"' + asked + "\" already exists. Do you want to replace it?");
        QCOMPARE(question->title, QApplication::applicationDisplayName());
        QCOMPARE(question->icon, QMessageBox::Question);
        QCOMPARE(question->buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so pressing Enter does not replace a file.
        QCOMPARE(question->defaultButton, QMessageBox::No);
    }
    QCOMPARE(acceptedSpy.count(), accepted ? 1 : 0);
    QCOMPARE(m_dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestKRExportDialog::selectStoresTheFolder()
{
    const QString chosen = m_dir.filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    m_dialog = dialogFor(m_still.get());
    QString title;
    QString startFolder;
    // The file dialog must start in the current output folder.
    krtest::answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(chosen);
        // QFileDialog::accept is protected; calling through QDialog makes it reachable while
        // virtual dispatch still runs the file dialog's own accept.
        static_cast<QDialog *>(dialog)->accept();
    });
    child<QPushButton>("selectButton")->click();
    QCOMPARE(title, QString("IDS_SELECT_FOLDER"));
    QCOMPARE(startFolder, m_dir.path());
    // A chosen folder is stored in the global, the edit and its tooltip, and in the settings as
    // the last save folder.
    QCOMPARE(exportOutputFolder, chosen);
    QCOMPARE(child<QLineEdit>("outputEdit")->text(), chosen);
    QCOMPARE(child<QLineEdit>("outputEdit")->toolTip(), chosen);
    QCOMPARE(KRSettings::instance()->lastSaveDir(), chosen);
}

void TestKRExportDialog::cancelledSelectKeepsTheFolder()
{
    // A distinct value, so any write to the setting by the cancelled selection would show.
    KRSettings::instance()->setLastSaveDir("/kept");
    m_dialog = dialogFor(m_still.get());
    krtest::answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    child<QPushButton>("selectButton")->click();
    QCOMPARE(exportOutputFolder, m_dir.path());
    QCOMPARE(child<QLineEdit>("outputEdit")->text(), m_dir.path());
    QCOMPARE(KRSettings::instance()->lastSaveDir(), QString("/kept"));
}

// Cancel rejects the dialog and emits rejected once.
void TestKRExportDialog::cancelRejects()
{
    m_dialog = dialogFor(m_still.get());
    QSignalSpy rejected(m_dialog.get(), &QDialog::rejected);
    child<QPushButton>("cancelButton")->click();
    QCOMPARE(rejected.count(), 1);
}

void TestKRExportDialog::enterInTheNameExports()
{
    m_dialog = dialogFor(m_still.get());
    // The dialog is shown and activated so the Return key reaches a focused line edit in an active
    // window.
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    auto *name = child<QLineEdit>("nameEdit");
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    // Whatever opens instead is closed; the watch ends with the test.
    const auto opened = std::make_shared<QString>();
    // Shared with the watch so the guard can end it after the test even if a check returns early.
    const auto watching = std::make_shared<bool>(true);
    krtest::answerNext<QWidget>(
        [opened](QWidget *modal) {
            *opened = modal->metaObject()->className();
            static_cast<QDialog *>(modal)->reject();
        },
        [watching] { return *watching; });
    auto endWatch = qScopeGuard([watching] { *watching = false; });
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);
    QTest::keyClick(name, Qt::Key_Return);
    // An empty class name means no modal opened, so the name was valid and Return went straight to
    // export.
    QCOMPARE(*opened, QString());
    QCOMPARE(accepted.count(), 1);
}

KR_TEST_MAIN(TestKRExportDialog)
#include "tst_krexportdialog.moc"
