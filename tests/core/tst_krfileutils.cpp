/*
 * Tests KRFileUtils: suffix checks for HEIC and raw names, detection of supported images from
 * files on disk, the MIME list, filter strings, the open, save and folder dialogs, and building
 * unique file paths. The dialog calls block until the dialog closes. Each dialog test therefore
 * arms whenDialogShows first. Its timer finds the modal QFileDialog, copies its settings into a
 * DialogSeen, then accepts or cancels it so the call returns. initTestCase must run first: it
 * installs the English translation that the title checks compare against and forces Qt's widget
 * dialogs. All file-based tests share the temporary folder m_dir, so each one uses names of its
 * own.
 */
#include "krtestmain.h"

#include "dngwriter.h"
#include "imagebytes.h"
#include "krfileutils.h"
#include "krtestfiles.h"

#include <QFileDialog>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>

namespace {

// Gives real image content: an 8x8 blue picture encoded in the named format, so detection by
// content has something to recognise.
QByteArray encoded(const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return ImageBytes::encoded(image, format);
}

// What the file dialog looked like when it showed.
struct DialogSeen
{
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString directory;
    // These defaults hold only until whenDialogShows overwrites the whole struct at once.
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool dirsOnly = false;
};

// Once the next file dialog shows, records it and lets the user's steps run on it.
void whenDialogShows(DialogSeen &seen, const std::function<void(QFileDialog *)> &userSteps)
{
    // The timer has no parent and polls every 10 ms inside the blocking dialog's own event loop.
    // It must be armed before the dialog call, because that call does not return until the dialog
    // closes.
    auto *poll = new QTimer;
    // seen is captured by reference, so the caller's DialogSeen must outlive the dialog; userSteps
    // is copied into the lambda.
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, userSteps] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Early ticks may find no modal widget yet, or a dialog not yet shown; polling simply
        // continues.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopping here means each timer handles exactly one dialog, so a second dialog needs
        // whenDialogShows to be called again.
        poll->stop();
        poll->deleteLater();
        // The snapshot is taken before userSteps runs, so it shows the dialog's initial state, for
        // example its preselected name filter, before the steps change anything.
        seen = { dialog->windowTitle(),
                 dialog->nameFilters(),
                 dialog->selectedNameFilter(),
                 dialog->directory().absolutePath(),
                 dialog->fileMode(),
                 dialog->acceptMode(),
                 dialog->testOption(QFileDialog::ShowDirsOnly) };
        userSteps(dialog);
    });
    poll->start(10);
}

void accept(QFileDialog *dialog, const QString &typedName)
{
    // A relative name resolves against the dialog's current directory, so "one.png" comes back as
    // the full path inside m_dir.
    dialog->selectFile(typedName);
    // The call dispatches virtually, so QFileDialog's own accept handling still runs.
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
}

void cancel(QFileDialog *dialog)
{
    // Closes the dialog with QDialog::Rejected, which the KRFileUtils call is then expected to
    // return.
    dialog->reject();
}

} // namespace

// Each private slot is a Qt Test function; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestKRFileUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void heicSuffix_data();
    void heicSuffix();
    void rawSuffix_data();
    void rawSuffix();
    void supportedImage_data();
    void supportedImage();
    void supportedMimeTypes();
    void allImagesFilterListsEachPatternInBothCases_data();
    void allImagesFilterListsEachPatternInBothCases();
    void openImageFilesDialog();
    void cancelledDialogLeavesResultAlone();
    void openFilesDialogUsesFixedFilter();
    void folderDialogs_data();
    void folderDialogs();
    void saveImageDialogAddsSuffixOfFilter_data();
    void saveImageDialogAddsSuffixOfFilter();
    void saveGifDialog();
    void uniqueFilePath_data();
    void uniqueFilePath();

private:
    // Shared by every test and removed when the object is destroyed.
    QTemporaryDir m_dir;
    // Kept as a member because it must stay alive while it is installed.
    QTranslator m_translator;
};

void TestKRFileUtils::initTestCase()
{
    // The expected titles, such as "Open File" and "Save File", depend on this translation being
    // loaded.
    QVERIFY(m_translator.load(":/qm/language_en"));
    QCoreApplication::installTranslator(&m_translator);
    // Native dialogs are not QFileDialog widgets, so whenDialogShows could not find or drive them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestKRFileUtils::heicSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("heic");
    // The checks ignore case and look only at the final suffix: "photo.heic.jpg" is not HEIC, and
    // a bare name "heic" without a dot is not either.
    QTest::newRow("upper case") << "/photos/photo.HEIC" << true;
    QTest::newRow("heif") << "photo.heif" << true;
    QTest::newRow("sequence") << "clip.HeicS" << true;
    QTest::newRow("heifs") << "clip.heifs" << true;
    QTest::newRow("heic then jpg") << "photo.heic.jpg" << false;
    QTest::newRow("avif") << "photo.avif" << false;
    QTest::newRow("no suffix") << "heic" << false;
}

void TestKRFileUtils::heicSuffix()
{
    QFETCH(QString, path);
    QFETCH(bool, heic);
    QCOMPARE(KRFileUtils::isHeic(path), heic);
}

void TestKRFileUtils::rawSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("raw");
    // Suffixes are matched without regard to case; raf and tif are expected to be rejected.
    QTest::newRow("ARW") << "shot.ARW" << true;
    QTest::newRow("sr2") << "shot.sr2" << true;
    for (const char *suffix : { "srf", "nef", "dng", "orf", "crw", "cr2", "cr3" })
        QTest::newRow(suffix) << QString("a.") + suffix << true;
    QTest::newRow("Fujifilm is not listed") << "shot.raf" << false;
    QTest::newRow("tif") << "scan.tif" << false;
}

void TestKRFileUtils::rawSuffix()
{
    QFETCH(QString, path);
    QFETCH(bool, raw);
    QCOMPARE(KRFileUtils::isRaw(path), raw);
}

void TestKRFileUtils::supportedImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("supported");
    const QByteArray text("plain words, no picture\n");
    QImage gray(16, 12, QImage::Format_RGB32);
    gray.fill(Qt::gray);
    // PNG bytes in a file named .dat still pass, so these formats are detected from the content.
    // Text named .cr2 or .HEIC passes, so raw and HEIC names are accepted from the suffix alone.
    QTest::newRow("JPEG") << "a.jpg" << encoded("JPEG") << true;
    QTest::newRow("PNG named .dat") << "b.dat" << encoded("PNG") << true;
    QTest::newRow("WebP") << "c.webp" << encoded("WEBP") << true;
    QTest::newRow("DNG") << "d.dng" << DngWriter::dngFile({ gray, 1, DngWriter::Preview::None, {} })
                         << true;
    QTest::newRow("text named .cr2") << "e.cr2" << text << true;
    QTest::newRow("text named .HEIC") << "f.HEIC" << text << true;
    QTest::newRow("text") << "g.txt" << text << false;
    QTest::newRow("text without suffix") << "h" << text << false;
}

void TestKRFileUtils::supportedImage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, supported);
    const QString path = m_dir.filePath(name);
    krtest::writeFile(path, bytes);
    QCOMPARE(KRFileUtils::isSupportedImage(path), supported);
}

void TestKRFileUtils::supportedMimeTypes()
{
    // The list has exactly 12 entries, starting with image/jpeg. The match ignores case
    // ("IMAGE/X-Adobe-DNG") and must cover the whole type, so "image/jpe" fails. image/webp is
    // expected to be rejected.
    QCOMPARE(KRFileUtils::supportedMimeTypes().size(), 12);
    QCOMPARE(KRFileUtils::supportedMimeTypes().first(), QString("image/jpeg"));
    QVERIFY(KRFileUtils::isSupportedMimeType("IMAGE/X-Adobe-DNG"));
    QVERIFY(KRFileUtils::isSupportedMimeType("image/x-olympus-orf"));
    QVERIFY(!KRFileUtils::isSupportedMimeType("image/webp"));
    QVERIFY(!KRFileUtils::isSupportedMimeType("image/jpe"));
}

void TestKRFileUtils::allImagesFilterListsEachPatternInBothCases_data()
{
    QTest::addColumn<QList<QByteArray>>("formats");
    QTest::addColumn<QString>("filter");
    // Each format becomes "*.x *.X " with a trailing space, lower case first. jpeg adds a second
    // jpg pair and tiff adds a second tif pair, so those pairs appear twice. xpm, xbm, ppm, pgm
    // and pbm are dropped, and the last row leaves nothing inside the brackets.
    QTest::newRow("jpeg and tiff bring extra patterns, xpm is left out")
        << QList<QByteArray> { "bmp", "jpeg", "jpg", "png", "tif", "tiff", "xpm" }
        << "All Images (*.bmp *.BMP *.jpeg *.JPEG *.jpg *.JPG *.jpg *.JPG *.png *.PNG *.tif "
           "*.TIF *.tiff *.TIFF *.tif *.TIF )";
    QTest::newRow("names are lower-cased")
        << QList<QByteArray> { "DNG", "Heic" } << "All Images (*.dng *.DNG *.heic *.HEIC )";
    QTest::newRow("only the left-out formats")
        << QList<QByteArray> { "xbm", "ppm", "pgm", "pbm" } << "All Images ()";
}

void TestKRFileUtils::allImagesFilterListsEachPatternInBothCases()
{
    QFETCH(QList<QByteArray>, formats);
    QFETCH(QString, filter);
    QCOMPARE(KRFileUtils::allImagesFilter(formats), filter);
}

void TestKRFileUtils::openImageFilesDialog()
{
    const QString first = m_dir.filePath("one.png");
    krtest::writeFile(first, encoded("PNG"));
    DialogSeen seen;
    whenDialogShows(seen, [](QFileDialog *dialog) { accept(dialog, "one.png"); });
    QStringList files;
    const int result
        = KRFileUtils::getOpenImageFiles(nullptr, files, m_dir.path(), QFileDialog::ExistingFiles);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(files, QStringList { first });
    QCOMPARE(seen.title, QString("Open File"));
    // The dialog's only filter is built from whatever formats QImageReader reports at run time.
    QCOMPARE(seen.nameFilters,
             QStringList { KRFileUtils::allImagesFilter(QImageReader::supportedImageFormats()) });
    // These checks pass only if that run-time filter includes dng and heic patterns.
    QVERIFY(seen.nameFilters.first().contains("*.dng *.DNG "));
    QVERIFY(seen.nameFilters.first().contains("*.heic *.HEIC "));
    QCOMPARE(seen.directory, QDir(m_dir.path()).absolutePath());
    QCOMPARE(seen.fileMode, QFileDialog::ExistingFiles);
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
}

void TestKRFileUtils::cancelledDialogLeavesResultAlone()
{
    DialogSeen seen;
    whenDialogShows(seen, cancel);
    // Pre-filled so the test can show that a rejected dialog leaves the output untouched.
    QStringList files { "kept" };
    QCOMPARE(KRFileUtils::getOpenImageFiles(nullptr, files, QString(), QFileDialog::ExistingFiles),
             int(QDialog::Rejected));
    QCOMPARE(files, QStringList { "kept" });

    // The first timer stopped after the first dialog, so the second dialog needs a new one.
    whenDialogShows(seen, cancel);
    QString path("kept");
    QCOMPARE(KRFileUtils::getSaveGifFileName(nullptr, path, QString()), int(QDialog::Rejected));
    QCOMPARE(path, QString("kept"));
}

void TestKRFileUtils::openFilesDialogUsesFixedFilter()
{
    DialogSeen seen;
    whenDialogShows(seen, cancel);
    QStringList files;
    // The return value is ignored; only the dialog's setup is checked.
    KRFileUtils::getOpenFiles(nullptr, files, m_dir.path(), QFileDialog::ExistingFiles);
    QCOMPARE(seen.title, QString("Open File"));
    QCOMPARE(seen.nameFilters, QStringList { KRFileUtils::imageFilter() });
    QCOMPARE(seen.selectedNameFilter, KRFileUtils::imageFilter());
    // The fixed filter has no label and lists lower-case patterns only.
    QCOMPARE(KRFileUtils::imageFilter(),
             QString("(*.jpg *.jpeg *.png *.bmp *.cr2 *.cr3 *.crw *.nef *.dng *.orf *.arw *.sr2 "
                     "*.srf)"));
}

void TestKRFileUtils::folderDialogs_data()
{
    QTest::addColumn<bool>("titled");
    QTest::newRow("select folder") << true;
    QTest::newRow("select directory") << false;
}

void TestKRFileUtils::folderDialogs()
{
    QFETCH(bool, titled);
    // Each row gets its own folder, because m_dir is shared across rows.
    const QString chosen = m_dir.filePath(titled ? "out" : "out2");
    QVERIFY(QDir().mkpath(chosen));
    DialogSeen seen;
    whenDialogShows(seen, [chosen](QFileDialog *dialog) { accept(dialog, chosen); });
    QString folder;
    const int result = titled ? KRFileUtils::selectFolder(nullptr, folder, m_dir.path())
                              : KRFileUtils::selectDirectory(nullptr, folder, m_dir.path());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(folder, chosen);
    // Qt's own title stands in for an empty one.
    QCOMPARE(seen.title, titled ? QString("Select Folder") : QString("Find Directory"));
    QCOMPARE(seen.fileMode, QFileDialog::Directory);
    // Both calls are expected to show directories only.
    QVERIFY(seen.dirsOnly);
    QCOMPARE(seen.directory, QDir(m_dir.path()).absolutePath());
}

void TestKRFileUtils::saveImageDialogAddsSuffixOfFilter_data()
{
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("chosenFilter");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("expectedSelected");
    QTest::addColumn<QString>("fileName");
    const QString jpeg("JPEG Image (*.jpeg *.jpg)");
    const QString gif("GIF image (*.gif)");
    // Expected results per row: selectedNameFilter is the JPEG filter unless a filter is
    // preselected. A bare typed name gets the suffix of the filter active at accept, for example
    // "anim" with the GIF filter becomes "anim.gif". The JPEG filter adds ".jpg" even though
    // "*.jpeg" is listed first, and a typed suffix such as ".png" is kept whatever filter is
    // chosen.
    QTest::newRow("GIF chosen, typed anim") << "" << gif << "anim" << jpeg << "anim.gif";
    QTest::newRow("JPEG by default") << ""
                                     << ""
                                     << "photo" << jpeg << "photo.jpg";
    QTest::newRow("preselected WebP") << "Webp image (*.webp)"
                                      << ""
                                      << "clip"
                                      << "Webp image (*.webp)"
                                      << "clip.webp";
    QTest::newRow("BMP") << ""
                         << "Windows BMP image (*.bmp)"
                         << "plain" << jpeg << "plain.bmp";
    QTest::newRow("PNG") << ""
                         << "PNG image (*.png)"
                         << "p" << jpeg << "p.png";
    QTest::newRow("typed suffix kept") << "" << gif << "photo.png" << jpeg << "photo.png";
}

void TestKRFileUtils::saveImageDialogAddsSuffixOfFilter()
{
    QFETCH(QString, preselected);
    QFETCH(QString, chosenFilter);
    QFETCH(QString, typedName);
    QFETCH(QString, expectedSelected);
    QFETCH(QString, fileName);
    DialogSeen seen;
    // Choosing a filter here happens after the snapshot, so seen.selectedNameFilter still shows
    // what KRFileUtils preselected.
    whenDialogShows(seen, [chosenFilter, typedName](QFileDialog *dialog) {
        if (!chosenFilter.isEmpty())
            dialog->selectNameFilter(chosenFilter);
        accept(dialog, typedName);
    });
    QString path;
    QCOMPARE(KRFileUtils::getSaveImageFileName(nullptr, path, m_dir.path(), preselected),
             int(QDialog::Accepted));
    QCOMPARE(path, m_dir.filePath(fileName));
    QCOMPARE(seen.title, QString("Save File"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(seen.selectedNameFilter, expectedSelected);
    QCOMPARE(
        seen.nameFilters,
        QStringList({ "JPEG Image (*.jpeg *.jpg)", "PNG image (*.png)", "Windows BMP image (*.bmp)",
                      "GIF image (*.gif)", "Webp image (*.webp)" }));
}

void TestKRFileUtils::saveGifDialog()
{
    DialogSeen seen;
    // "anim" is expected to become "anim.gif" because GIF is the dialog's only filter.
    whenDialogShows(seen, [](QFileDialog *dialog) { accept(dialog, "anim"); });
    QString path;
    QCOMPARE(KRFileUtils::getSaveGifFileName(nullptr, path, m_dir.path()), int(QDialog::Accepted));
    QCOMPARE(path, m_dir.filePath("anim.gif"));
    QCOMPARE(seen.title, QString("Save File"));
    QCOMPARE(seen.nameFilters, QStringList { "GIF image (*.gif)" });
}

void TestKRFileUtils::uniqueFilePath_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // Expected results: "_N" goes before the last dot, counting up from 1 until a name is free
    // ("photo_2.jpg" once "photo_1.jpg" is taken). A name with no dot gets it at the end. An entry
    // that is a dangling link still counts as taken. Percent placeholders in the folder or file
    // names come back unchanged.
    QTest::newRow("free") << "a"
                          << "photo.jpg" << QStringList() << "photo.jpg";
    QTest::newRow("taken once") << "b"
                                << "photo.jpg" << QStringList { "photo.jpg" } << "photo_1.jpg";
    QTest::newRow("taken twice") << "c"
                                 << "photo.jpg" << QStringList { "photo.jpg", "photo_1.jpg" }
                                 << "photo_2.jpg";
    QTest::newRow("last dot splits") << "d"
                                     << "a.b.png" << QStringList { "a.b.png" } << "a.b_1.png";
    QTest::newRow("no dot") << "e"
                            << "README" << QStringList { "README" } << "README_1";
    QTest::newRow("taken by a dangling link")
        << "f"
        << "photo.jpg" << QStringList { "photo.jpg -> gone.jpg" } << "photo_1.jpg";
    QTest::newRow("placeholders in the names") << "%2 and %1"
                                               << "%4.%3" << QStringList { "%4.%3" } << "%4_1.%3";
}

void TestKRFileUtils::uniqueFilePath()
{
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Each row has its own folder, so entries from earlier rows cannot affect later ones.
    const QString folder = m_dir.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    krtest::makeEntries(folder, existing);
    QCOMPARE(KRFileUtils::uniqueFilePath(fileName, folder), folder + '/' + expected);
}

KR_TEST_MAIN(TestKRFileUtils)
#include "tst_krfileutils.moc"
