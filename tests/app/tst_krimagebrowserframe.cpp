/*
 * Tests the image browser page. It covers the start state of its buttons and tile view, how the
 * convert and remove buttons and the convert menu follow the tiles and the selection, the
 * browserItems signal on double click, adding photos through a file dialog, and batch conversion.
 * Conversion runs through the batch dialog, a progress dialog and files in a new output folder for
 * each test. Dialogs and menus are answered by handlers registered before the click that opens
 * them. ProgressWatch filters the page's ChildPolished events to catch each progress dialog
 * parented to the page and record its setup and its steps.
 */
#include "krtestchild.h"
#include "krtestmain.h"
#include "krtestmodal.h"

#include "imagebytes.h"
#include "krbatchdialog.h"
#include "krbatchoptionframe.h"
#include "krconvertsettings.h"
#include "krimagebrowserframe.h"
#include "krsettings.h"
#include "krtestfiles.h"
#include "krtestimages.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using krtest::child;

namespace {

QListWidget *tileView(const KRImageBrowserFrame &page)
{
    return child<QListWidget>(page, "tileListView");
}

QPoint tileCentre(const KRImageBrowserFrame &page, int row)
{
    // visualItemRect gives the tile's rectangle in viewport coordinates, which is why the clicks
    // below go to the viewport.
    return tileView(page)->visualItemRect(tileView(page)->item(row)).center();
}

void clickTile(const KRImageBrowserFrame &page, int row,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With ShiftModifier, the click extends the selection from the current tile.
    QTest::mouseClick(tileView(page)->viewport(), Qt::LeftButton, modifiers, tileCentre(page, row));
}

// Presses Convert in the batch dialog as soon as it shows, or Cancel.
void answerBatchDialog(bool convert)
{
    krtest::answerNext<KRBatchDialog>([convert](KRBatchDialog *dialog) {
        child<QPushButton>(*dialog, convert ? "convertButton" : "cancelButton")->click();
    });
}

// Picks an entry of the next popup menu with the keyboard.
void chooseFromNextMenu(int entry)
{
    // Polls every 5 ms for the active popup, since the menu opens only inside the click on the
    // convert button.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll->stop();
        // Stops and deletes the timer before acting, so the handler runs for one menu only.
        poll->deleteLater();
        // Presses Down entry + 1 times, starting from a menu with nothing highlighted. For
        // example, entry 1 presses it twice.
        for (int step = 0; step <= entry; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start();
}

// Records what the page's batch progress dialogs show, from the moment one is polished.
class ProgressWatch : public QObject
{
public:
    struct Step
    {
        int value;
        QString label;
        bool operator==(const Step &other) const
        {
            return value == other.value && label == other.label;
        }
    };

    explicit ProgressWatch(QWidget *page) { page->installEventFilter(this); }

    int dialogs = 0;
    QPointer<QProgressDialog> dialog;
    QList<Step> steps;
    // How the dialog was set up, seen at its first step.
    Qt::WindowModality modality = Qt::NonModal;
    int minimumDuration = -1;
    int minimumWidth = -1;
    int maximumWidth = -1;
    int maximum = -1;
    bool closeButton = true;
    bool cancelButton = true;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the page's own children reach this filter, so a progress dialog is seen only when
        // it is parented to the page.
        if (event->type() != QEvent::ChildPolished)
            return false;
        auto *progress
            = qobject_cast<QProgressDialog *>(static_cast<QChildEvent *>(event)->child());
        // A dialog polished again is not counted twice.
        if (progress && progress != dialog)
            watch(progress);
        return false;
    }

private:
    void watch(QProgressDialog *progress)
    {
        dialog = progress;
        ++dialogs;
        auto *bar = progress->findChild<QProgressBar *>();
        connect(bar, &QProgressBar::valueChanged, this, [this, progress](int value) {
            // Negative values are not steps, such as the -1 a reset bar takes with a minimum of 0.
            if (value < 0)
                return;
            // The dialog's setup is recorded once, at its first real step.
            if (steps.isEmpty())
                recordLook(progress);
            steps.append({ value, progress->labelText() });
        });
    }

    void recordLook(QProgressDialog *progress)
    {
        modality = progress->windowModality();
        minimumDuration = progress->minimumDuration();
        minimumWidth = progress->minimumWidth();
        maximumWidth = progress->maximumWidth();
        maximum = progress->maximum();
        closeButton = progress->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        // True when any push button is a child of the dialog.
        cancelButton = progress->findChild<QPushButton *>() != nullptr;
    }
};

} // namespace

class TestKRImageBrowserFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void convertButtonFollowsTheTiles();
    void selectionAttachesTheConvertMenu();
    void doubleClickHandsOverTheList();
    void addPhotos_data();
    void addPhotos();
    void batchOfAllFiles();
    void batchOfSelectedFiles();
    void cancelledBatchStartsNothing();
    void failedFilesAreReportedOnce();
    void progressCannotBeDismissed();

private:
    QStringList pictures(const QStringList &names);
    QStringList outputs() const;
    void showPage();

    QTemporaryDir m_dir;
    QString m_inputDir;
    QString m_outputDir;
    std::unique_ptr<KRImageBrowserFrame> m_page;
};

void TestKRImageBrowserFrame::initTestCase()
{
    m_inputDir = m_dir.filePath("in");
    QVERIFY(QDir().mkpath(m_inputDir));
}

void TestKRImageBrowserFrame::init()
{
    *KRConvertSettings::instance() = KRConvertSettings();
    static int run = 0;
    m_outputDir = m_dir.filePath(QString("out%1").arg(++run));
    QVERIFY(QDir().mkpath(m_outputDir));
    KRConvertSettings::instance()->outputDir = m_outputDir;
    m_page = std::make_unique<KRImageBrowserFrame>();
}

void TestKRImageBrowserFrame::cleanup()
{
    // The page is destroyed after each test, so no tiles or dialogs carry over.
    m_page.reset();
}

QStringList TestKRImageBrowserFrame::pictures(const QStringList &names)
{
    QStringList paths;
    int shade = 0;
    for (const QString &name : names) {
        // Each file gets a different colour, 40 steps of red apart, at 24 x 16.
        const QImage picture = krtest::filled({ 24, 16 }, QColor(40 * ++shade, 90, 120));
        paths << krtest::writeFile(m_inputDir + '/' + name, ImageBytes::encoded(picture, "png"));
    }
    return paths;
}

QStringList TestKRImageBrowserFrame::outputs() const
{
    // Lists files only, sorted by name, for stable comparisons.
    return QDir(m_outputDir).entryList(QDir::Files, QDir::Name);
}

void TestKRImageBrowserFrame::showPage()
{
    m_page->resize(1000, 700);
    m_page->show();
    // The tests wait for the window to be exposed, so that the clicks land on laid-out tiles.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestKRImageBrowserFrame::startState()
{
    const KRImageBrowserFrame &page = *m_page;
    auto *add = child<QPushButton>(page, "selectTileButn");
    auto *remove = child<QPushButton>(page, "removeTileButn");
    auto *convert = child<QPushButton>(page, "convertButton");
    // The texts are the untranslated ids.
    QCOMPARE(add->text(), QString("IDS_ADD_PHOTOS"));
    QCOMPARE(remove->text(), QString("IDS_REMOVE_PHOTOS"));
    QCOMPARE(convert->text(), QString("IDS_START_CONVERT"));
    QVERIFY(add->isEnabled());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!convert->isEnabled());
    QVERIFY(!convert->menu());
    QListWidget *view = tileView(page);
    QCOMPARE(view->viewMode(), QListView::IconMode);
    QCOMPARE(view->iconSize(), QSize(120, 120));
    QVERIFY(!view->dragEnabled());
    QVERIFY(view->isWrapping());
    QCOMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(child<QFrame>(page, "bottomLine")->styleSheet(), QString("background-color: black;"));
    auto *options = page.findChild<KRBatchOptionFrame *>();
    QVERIFY(options);
    QCOMPARE(options->parentWidget(), m_page.get());
}

void TestKRImageBrowserFrame::convertButtonFollowsTheTiles()
{
    showPage();
    auto *convert = child<QPushButton>(*m_page, "convertButton");
    auto *remove = child<QPushButton>(*m_page, "removeTileButn");
    const QStringList paths = pictures({ "one.png", "two.png" });
    m_page->addFiles(paths);
    QVERIFY(convert->isEnabled());
    clickTile(*m_page, 0);
    // Selects rows 0 and 1 as one contiguous range.
    clickTile(*m_page, 1, Qt::ShiftModifier);
    QCOMPARE(m_page->selectedPaths().size(), 2);
    QVERIFY(remove->isEnabled());
    // Removing every tile disables both convert and remove again and leaves no menu.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(tileView(*m_page)->count(), 0);
    QVERIFY(!convert->isEnabled());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!convert->menu());
    // The second path can be added again after its removal and becomes row 0.
    m_page->addFiles(paths.mid(1));
    QVERIFY(convert->isEnabled());
    QCOMPARE(tileView(*m_page)->item(0)->data(KRFileBrowserFrame::PathRole).toString(),
             paths.at(1));
}

void TestKRImageBrowserFrame::selectionAttachesTheConvertMenu()
{
    showPage();
    m_page->addFiles(pictures({ "a.png", "b.png", "c.png" }));
    auto *convert = child<QPushButton>(*m_page, "convertButton");
    // A single selected tile is enough to attach the two-entry menu: selected files first, then
    // all files.
    clickTile(*m_page, 1);
    QMenu *menu = convert->menu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), QString("IDS_CONVERT_SELECT"));
    QCOMPARE(menu->actions().at(1)->text(), QString("IDS_CONVERT_ALL"));
    QVERIFY(child<QPushButton>(*m_page, "removeTileButn")->isEnabled());
    // Clearing the selection detaches the menu and disables remove.
    tileView(*m_page)->clearSelection();
    QVERIFY(!convert->menu());
    QVERIFY(!child<QPushButton>(*m_page, "removeTileButn")->isEnabled());
}

void TestKRImageBrowserFrame::doubleClickHandsOverTheList()
{
    showPage();
    const QStringList paths = pictures({ "x.png", "y.png", "z.png" });
    m_page->addFiles(paths);
    QSignalSpy spy(m_page.get(), &KRImageBrowserFrame::browserItems);
    // The first click makes tile 2 the current tile. The signal then carries the page, every path
    // in list order, and row 2.
    clickTile(*m_page, 2);
    QTest::mouseDClick(tileView(*m_page)->viewport(), Qt::LeftButton, Qt::NoModifier,
                       tileCentre(*m_page, 2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QFrame *>(), m_page.get());
    QCOMPARE(spy.at(0).at(1).toStringList(), paths);
    QCOMPARE(spy.at(0).at(2).toInt(), 2);
}

void TestKRImageBrowserFrame::addPhotos_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("tiles");
    QTest::newRow("accepted") << true << QStringList { "photo1.png", "photo2.png" };
    QTest::newRow("cancelled") << false << QStringList();
}

// The dialog's choice holds a text file, which is dropped without a word.
void TestKRImageBrowserFrame::addPhotos()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, tiles);
    const QString folder = m_dir.filePath(QString("chosen-%1").arg(accept));
    QVERIFY(QDir().mkpath(folder));
    const QString text = krtest::writeFile(folder + "/notes.png.txt", "plain text");
    const QByteArray picture = ImageBytes::encoded(krtest::filled({ 8, 8 }, Qt::red), "png");
    const QStringList chosen = { krtest::writeFile(folder + "/photo1.png", picture), text,
                                 krtest::writeFile(folder + "/photo2.png", picture) };
    const QString openDirBefore = KRSettings::instance()->lastOpenDir();
    krtest::answerNext<QFileDialog>([&](QFileDialog *dialog) {
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        // A quoted list chooses three files from the folder. The text file among them gets no
        // tile.
        dialog->selectFile(R"("photo1.png" "notes.png.txt" "photo2.png")");
        static_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseClick(child<QPushButton>(*m_page, "selectTileButn"), Qt::LeftButton);
    QStringList shown;
    for (int row = 0; row < tileView(*m_page)->count(); ++row)
        shown << tileView(*m_page)->item(row)->text();
    QCOMPARE(shown, tiles);
    QCOMPARE(child<QPushButton>(*m_page, "convertButton")->isEnabled(), accept);
    // The last opened folder changes only when the dialog is accepted.
    QCOMPARE(KRSettings::instance()->lastOpenDir(), accept ? folder : openDirBefore);
}

// A real run from the page: batch dialog, worker, progress, files in the output folder.
void TestKRImageBrowserFrame::batchOfAllFiles()
{
    showPage();
    const QStringList paths = pictures({ "first.png", "second.png", "third.png" });
    m_page->addFiles(paths);
    ProgressWatch watch(m_page.get());
    // Registered before the click, so that any warning box would be caught. With all files
    // converting, none is shown.
    const auto warning = krtest::acceptNextBox();
    answerBatchDialog(true);
    QTest::mouseClick(child<QPushButton>(*m_page, "convertButton"), Qt::LeftButton);
    QTRY_COMPARE(watch.dialogs, 1);
    QTRY_VERIFY(!watch.dialog);
    QVERIFY(!warning->shown);
    QCOMPARE(outputs(), QStringList({ "first.jpg", "second.jpg", "third.jpg" }));
    const QList<ProgressWatch::Step> steps
        = { { 0, paths.at(0) }, { 1, paths.at(1) }, { 2, paths.at(2) } };
    QCOMPARE(watch.steps, steps);
    QCOMPARE(watch.maximum, 3);
    QCOMPARE(watch.modality, Qt::WindowModal);
    QCOMPARE(watch.minimumDuration, 5);
    QCOMPARE(watch.minimumWidth, 320);
    QCOMPARE(watch.maximumWidth, 480);
    QVERIFY(!watch.closeButton);
    QVERIFY(!watch.cancelButton);
}

void TestKRImageBrowserFrame::batchOfSelectedFiles()
{
    showPage();
    m_page->addFiles(pictures({ "p.png", "q.png", "r.png" }));
    clickTile(*m_page, 1);
    clickTile(*m_page, 2, Qt::ShiftModifier);
    ProgressWatch watch(m_page.get());
    // Entry 0 converts only the selected q and r. Entry 1, below, converts all three.
    chooseFromNextMenu(0);
    answerBatchDialog(true);
    QTest::mouseClick(child<QPushButton>(*m_page, "convertButton"), Qt::LeftButton);
    QTRY_COMPARE(watch.dialogs, 1);
    QTRY_VERIFY(!watch.dialog);
    QCOMPARE(outputs(), QStringList({ "q.jpg", "r.jpg" }));

    chooseFromNextMenu(1);
    answerBatchDialog(true);
    QTest::mouseClick(child<QPushButton>(*m_page, "convertButton"), Qt::LeftButton);
    QTRY_COMPARE(watch.dialogs, 2);
    QTRY_VERIFY(!watch.dialog);
    // The second run finds q.jpg and r.jpg already there, so their new outputs get the _1 suffix,
    // while p.jpg is written under its own name.
    QCOMPARE(outputs(), QStringList({ "p.jpg", "q.jpg", "q_1.jpg", "r.jpg", "r_1.jpg" }));
}

void TestKRImageBrowserFrame::cancelledBatchStartsNothing()
{
    showPage();
    m_page->addFiles(pictures({ "kept.png" }));
    ProgressWatch watch(m_page.get());
    // Cancelling the batch dialog opens no progress dialog and writes no files.
    answerBatchDialog(false);
    QTest::mouseClick(child<QPushButton>(*m_page, "convertButton"), Qt::LeftButton);
    QCOMPARE(watch.dialogs, 0);
    QVERIFY(outputs().isEmpty());
}

void TestKRImageBrowserFrame::failedFilesAreReportedOnce()
{
    showPage();
    const QString broken = krtest::writeFile(m_inputDir + "/broken.png", "not a picture");
    m_page->addFiles({ broken, pictures({ "fine.png" }).at(0) });
    ProgressWatch watch(m_page.get());
    answerBatchDialog(true);
    const auto warning = krtest::acceptNextBox();
    QTest::mouseClick(child<QPushButton>(*m_page, "convertButton"), Qt::LeftButton);
    QTRY_VERIFY(warning->shown);
    QVERIFY(!watch.dialog);
    QCOMPARE(warning->title, QGuiApplication::applicationDisplayName());
    // A single warning names the id, a newline and the path of the failed file, while the good
    // file is still converted.
    QCOMPARE(warning->text, "IDS_CONVERT_FAILED\n" + broken);
    QCOMPARE(warning->icon, QMessageBox::Warning);
    QCOMPARE(warning->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(outputs(), QStringList { "fine.jpg" });
}

// Escape and the window system's close leave the dialog up; only the end of the run closes it.
void TestKRImageBrowserFrame::progressCannotBeDismissed()
{
    showPage();
    bool stayed = false;
    krtest::answerNext<QProgressDialog>([&](QProgressDialog *dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        // Records visibility after both Escape and close() have been tried.
        stayed = dialog->isVisible();
        // Queued so that convertEnd runs after this handler returns and ends the run, closing the
        // dialog.
        QMetaObject::invokeMethod(m_page.get(), "convertEnd", Qt::QueuedConnection,
                                  Q_ARG(QStringList, {}));
    });
    ProgressWatch watch(m_page.get());
    // Calls the page's slot directly with 3, without a batch dialog or worker. It is queued so
    // that the watch and the handler above are in place before the dialog appears.
    QMetaObject::invokeMethod(m_page.get(), "convertStart", Qt::QueuedConnection, Q_ARG(int, 3));
    QTRY_COMPARE(watch.dialogs, 1);
    QTRY_VERIFY(!watch.dialog);
    QVERIFY(stayed);
}

KR_TEST_MAIN(TestKRImageBrowserFrame)
#include "tst_krimagebrowserframe.moc"
