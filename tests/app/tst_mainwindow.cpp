/*
 * Tests MainWindow by driving a real window, built and shown fresh in init and destroyed in
 * cleanup. initTestCase moves into a temporary directory, writes a Settings.ini that points the
 * update feed at a local HTTP server, and sets version, display name and translators. Helpers find
 * pages among the central widget's direct children, read menu entries by position, and answer the
 * next dialog in advance so triggered actions run unattended. pictures() writes small files into
 * m_inputDir for tests to open or drop. The tests cover page switching, zoom enablement, how
 * closeWhenIdle treats open dialogs, batches and exports, and the help, about, update and guide
 * entries.
 */
#include "krtestchild.h"
#include "krtestmain.h"
#include "krtestmodal.h"

#include "appconstants.h"
#include "browserspy.h"
#include "imagebytes.h"
#include "krbatchdialog.h"
#include "krconvertsettings.h"
#include "krexportdialog.h"
#include "krguidedialog.h"
#include "krimagebrowserframe.h"
#include "krimageframev2.h"
#include "krlogcapture.h"
#include "krsettings.h"
#include "krtestfiles.h"
#include "krtestheldplacing.h"
#include "krtestimages.h"
#include "linkcatalog.h"
#include "localhttpserver.h"
#include "mainwindow.h"
#include "messageboxanswerer.h"
#include "qsimpleupdater.h"
#include "startup.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

using krtest::child;

namespace {

// Milliseconds allowed for asynchronous work: zoom states, the batch, the export and the update
// download.
const int timeout = 10000;
// Served by m_server and written into Settings.ini as the update feed address.
const QString feedPath = QStringLiteral("/update/update.json");

QListWidget *tileView(const MainWindow &window)
{
    return child<QListWidget>(window, "tileListView");
}

// Looks only at direct children of the central widget. It ends the run with qFatal instead of
// returning null, so callers never test for null.
QWidget *page(const MainWindow &window, const char *className)
{
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->parentWidget() == window.centralWidget() && widget->inherits(className))
            return widget;
    }
    qFatal("no page %s", className);
}

QWidget *startPage(const MainWindow &window)
{
    return page(window, "KRWizardFrame");
}

QWidget *tileList(const MainWindow &window)
{
    return page(window, "KRImageBrowserFrame");
}

QWidget *editingPage(const MainWindow &window)
{
    return page(window, "KREditingFrame");
}

// Which page the window shows: 0 start page, 1 tile list, 2 editing page; -1 for anything else.
int shownPage(const MainWindow &window)
{
    // isVisibleTo judges visibility relative to the window, so the answer stays meaningful after
    // the window itself is hidden, as in the close tests.
    const bool shown[]
        = { startPage(window)->isVisibleTo(&window), tileList(window)->isVisibleTo(&window),
            editingPage(window)->isVisibleTo(&window) };
    // Adding the bools counts the shown pages; none or several shown gives -1, so an overlap fails
    // any test expecting a page.
    if (shown[0] + shown[1] + shown[2] != 1)
        return -1;
    // For example shown = {false, true, false} gives 1, the tile list.
    return shown[0] ? 0 : shown[1] ? 1 : 2;
}

QList<QAction *> menuEntries(const MainWindow &window, int menu)
{
    // Menus are taken by position: 0 File, 1 View, 2 Help, as menus_data checks; reordering them
    // breaks every helper here.
    return window.menuBar()->actions().at(menu)->menu()->actions();
}

QAction *entry(const MainWindow &window, int menu, int index)
{
    return menuEntries(window, menu).at(index);
}

QAction *openAction(const MainWindow &window)
{
    return entry(window, 0, 0);
}

// Actual size, fit, zoom in, zoom out.
QList<QAction *> zoomActions(const MainWindow &window)
{
    // The order matches the indexes the tests use and the four entries of allDisabled.
    return menuEntries(window, 1);
}

QList<bool> enabledStates(const QList<QAction *> &actions)
{
    QList<bool> states;
    for (const QAction *action : actions)
        states << action->isEnabled();
    return states;
}

const QList<bool> allDisabled = { false, false, false, false };

// Chooses the named files of folder in the next open dialog, or cancels it.
void answerOpenDialog(const QString &folder, const QStringList &names)
{
    // Names and folder are captured by value because the answer runs later, when the dialog opens.
    krtest::answerNext<QFileDialog>([folder, names](QFileDialog *dialog) {
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        // Several names are quoted and separated by spaces, as a file dialog's name box takes a
        // multiple selection: {"a.png", "b.png"} becomes "a.png" "b.png", each in quotes.
        dialog->selectFile('"' + names.join("\" \"") + '"');
        static_cast<QDialog *>(dialog)->accept();
    });
}

// Sends a drag entering the window and the drop that follows; answers whether each was
// accepted.
QPair<bool, bool> dragAndDrop(MainWindow &window, const QMimeData &data)
{
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Reset to not accepted, so a true result can only come from a receiver accepting it.
    drop.setAccepted(false);
    QApplication::sendEvent(&window, &drop);
    // The first value is the drag enter, the second the drop.
    return { enter.isAccepted(), drop.isAccepted() };
}

// Calls back when the window is hidden, as closing it does.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget *window, std::function<void()> hidden)
        : m_hidden(std::move(hidden))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        // Returning false lets the hide event go on to the window unchanged.
        return false;
    }

private:
    std::function<void()> m_hidden;
};

QStringList hiddenFiles(const QString &folder)
{
    // Lists dot-named files only; a batch test expects none left in its output folder.
    return QDir(folder).entryList({ ".*" }, QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray feedOffering(const QString &version, const QString &details)
{
    // The details text is spliced in raw right after the changelog field, so it must begin with a
    // comma. The changelog reads "Changes of " followed by the version.
    return QString(R"({"linux":[{"module-name":"Vantrel Pictomerande","channel":1,)"
                   R"("latest-version":"%1","changelog":"Changes of %1"%2}]})")
        .arg(version, details)
        .toUtf8();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void menus_data();
    void menus();
    void styleSheetAndPalette();
    void openOnStartPage();
    void cancelledOpenChangesNothing();
    void openOnTileListAddsTiles();
    void drop_data();
    void drop();
    void editingPageRoundTrip();
    void zoomKeysDoNothingOffTheEditingPage();
    void quitShortcutClosesTheWindow();
    void closeWhenIdleDismissesWhatIsOpen_data();
    void closeWhenIdleDismissesWhatIsOpen();
    void closeWhenIdleStopsABatchConfirmedJustNow();
    void closeWhenIdleLetsTheExportFinish();
    void aboutBox();
    void helpLinks();
    void updateCheckUsesFeedAndDownloadFolder();
    void guideDialogRunsWithoutParent();

private:
    QStringList pictures(const QStringList &names);
    void showTileListWith(const QStringList &names);

    // Owns the temporary tree, which also becomes the working directory in initTestCase.
    QTemporaryDir m_dir;
    QString m_inputDir;
    // Serves the feed and the package for the whole run.
    LocalHttpServer m_server;
    // Held by pointer, so cleanup can destroy each window and init can build a fresh one.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_inputDir = m_dir.filePath("in");
    QVERIFY(QDir().mkpath(m_inputDir));
    // Settings.ini is read from the working directory, once, before the window exists.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Written before any window exists, since the feed address is read from there only once.
    QSettings feed(m_dir.filePath("Settings.ini"), QSettings::IniFormat);
    feed.setValue("checkupdate/url", m_server.url(feedPath).toString());
    feed.sync();
    // Proves the address is read back before any test relies on it.
    QCOMPARE(updateFeedUrl(), m_server.url(feedPath).toString());

    // This version shows up again in the about box and the update request's User-Agent.
    QCoreApplication::setApplicationVersion("1.3.0.80");
    QGuiApplication::setApplicationDisplayName(appDisplayName());
    installTranslators();
}

void TestMainWindow::init()
{
    // Clears the remembered folder, so each test can tell whether opening stored a new one.
    KRSettings::instance()->setLastOpenDir(QString());
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    m_window.reset();
}

QStringList TestMainWindow::pictures(const QStringList &names)
{
    QStringList paths;
    int shade = 0;
    for (const QString &name : names) {
        const QImage picture = krtest::filled({ 48, 32 }, QColor(40 * ++shade, 90, 120));
        // Text files get bytes no decoder reads as a picture; the others become 48×32 PNGs, a size
        // later tests check in outputs.
        const QByteArray bytes = name.endsWith(".txt") ? QByteArray("not a picture")
                                                       : ImageBytes::encoded(picture, "png");
        paths << krtest::writeFile(m_inputDir + '/' + name, bytes);
    }
    return paths;
}

void TestMainWindow::showTileListWith(const QStringList &names)
{
    // The files must exist before the dialog answer selects them.
    pictures(names);
    answerOpenDialog(m_inputDir, names);
    openAction(*m_window)->trigger();
    // Fails at once if opening did not switch to the tile list.
    QCOMPARE(shownPage(*m_window), 1);
}

void TestMainWindow::startState()
{
    const MainWindow &window = *m_window;
    QCOMPARE(shownPage(window), 0);
    QCOMPARE(window.windowTitle(), QString("Vantrel Pictomerande"));
    QCOMPARE(window.minimumSize(), QSize(800, 560));
    QVERIFY(window.acceptDrops());
    QVERIFY(openAction(window)->isEnabled());
    QCOMPARE(enabledStates(zoomActions(window)), allDisabled);
    QVERIFY(!window.findChild<QToolBar *>());
    QVERIFY(!window.findChild<QStatusBar *>());
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");

    // An empty entry is a separator.
    QTest::newRow("File") << 0 << "File" << QStringList { "Open", "", "Quit" }
                          << QList<QKeySequence> { QKeySequence::Open, {}, QKeySequence("Ctrl+Q") };
    QTest::newRow("View") << 1 << "View"
                          << QStringList { "Actual Size", "Fit In", "Zoom In", "Zoom Out" }
                          << QList<QKeySequence> { QKeySequence("Ctrl+0"), QKeySequence("Ctrl+9"),
                                                   QKeySequence::ZoomIn, QKeySequence::ZoomOut };
    QTest::newRow("Help") << 2 << "Help"
                          << QStringList { "Online Help", "Product FAQ", "Contact Customer Service",
                                           "", "About" }
                          << QList<QKeySequence> { QKeySequence("Ctrl+H"), {}, {}, {}, {} };
}

void TestMainWindow::menus()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    QFETCH(QList<QKeySequence>, shortcuts);

    // Exactly three menus, whichever row runs.
    QCOMPARE(m_window->menuBar()->actions().size(), 3);
    QCOMPARE(m_window->menuBar()->actions().at(menu)->text(), title);
    const QList<QAction *> actions = menuEntries(*m_window, menu);
    QStringList texts;
    QList<QKeySequence> keys;
    for (const QAction *action : actions) {
        // Separators are recorded as empty strings to match the data rows.
        texts << (action->isSeparator() ? QString() : action->text());
        keys << action->shortcut();
    }
    QCOMPARE(texts, entries);
    QCOMPARE(keys, shortcuts);
    // Holding the zoom in or zoom out key repeats the action.
    if (menu == 1) {
        QVERIFY(actions.at(2)->autoRepeat());
        QVERIFY(actions.at(3)->autoRepeat());
    }
}

void TestMainWindow::styleSheetAndPalette()
{
    const QString styleSheet = qApp->styleSheet();
    QVERIFY(styleSheet.startsWith("QPalette{background:#222222;}"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#222222"));
    QCOMPARE(QApplication::palette().color(QPalette::Button), QColor("#222222"));
    for (const char *colour : { "#DCDCDC", "#242424", "#484848", "#646464", "#439cf3" })
        QVERIFY2(styleSheet.contains(colour), colour);

    QFile file(":/qss/psblack.css");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Read as Latin-1, the resource file must equal the applied style sheet exactly.
    QCOMPARE(QString::fromLatin1(bytes), styleSheet);
    QVERIFY(!bytes.contains('\0'));

    QStringList images;
    QDirIterator it(":/qss/psblack");
    while (it.hasNext())
        images << it.next();
    // Every image in the resource folder is counted, so an added or removed image fails here.
    QCOMPARE(images.size(), 18);
    // Captures the resource path between "url(" and ")" when it starts with ":/".
    const QRegularExpression url(R"(url\((:/[^)]+)\))");
    QSet<QString> referenced;
    for (auto match = url.globalMatch(styleSheet); match.hasNext();)
        referenced << match.next().captured(1);
    // Checks both ways: each referenced image loads, and each shipped image is referenced.
    for (const QString &path : referenced)
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    for (const QString &path : images)
        QVERIFY2(referenced.contains(path), qPrintable(path + " is not used"));
}

void TestMainWindow::openOnStartPage()
{
    pictures({ "one.png", "notes.txt", "two.png" });
    answerOpenDialog(m_inputDir, { "one.png", "notes.txt", "two.png" });
    openAction(*m_window)->trigger();

    QCOMPARE(shownPage(*m_window), 1);
    // The text file is skipped; the two pictures become tiles in selection order.
    QCOMPARE(tileView(*m_window)->count(), 2);
    QCOMPARE(tileView(*m_window)->item(0)->text(), QString("one.png"));
    QCOMPARE(tileView(*m_window)->item(1)->text(), QString("two.png"));
    // Opening remembers the folder it chose from.
    QCOMPARE(KRSettings::instance()->lastOpenDir(), m_inputDir);
    QVERIFY(openAction(*m_window)->isEnabled());
    QCOMPARE(enabledStates(zoomActions(*m_window)), allDisabled);
}

void TestMainWindow::cancelledOpenChangesNothing()
{
    const QString before = KRSettings::instance()->lastOpenDir();
    // No names means the dialog is cancelled.
    answerOpenDialog(m_inputDir, {});
    // The start page's Import runs the same dialog.
    child<QPushButton>(*m_window, "importButn")->click();
    QCOMPARE(shownPage(*m_window), 0);
    QCOMPARE(KRSettings::instance()->lastOpenDir(), before);
    QVERIFY(openAction(*m_window)->isEnabled());
    QCOMPARE(enabledStates(zoomActions(*m_window)), allDisabled);

    // Choosing only an unreadable file keeps the start page, yet the folder is still remembered.
    pictures({ "notes.txt" });
    answerOpenDialog(m_inputDir, { "notes.txt" });
    child<QPushButton>(*m_window, "importButn")->click();
    QCOMPARE(shownPage(*m_window), 0);
    QCOMPARE(KRSettings::instance()->lastOpenDir(), m_inputDir);
}

void TestMainWindow::openOnTileListAddsTiles()
{
    showTileListWith({ "one.png" });
    pictures({ "two.png" });
    // one.png is already a tile, so choosing it again with two.png leaves two tiles, not three.
    answerOpenDialog(m_inputDir, { "one.png", "two.png" });
    openAction(*m_window)->trigger();
    QCOMPARE(shownPage(*m_window), 1);
    QCOMPARE(tileView(*m_window)->count(), 2);
}

void TestMainWindow::drop_data()
{
    QTest::addColumn<bool>("onTileList");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QStringList>("tiles");

    // "web:" stands for an address that is no local file.
    const QStringList mixture = { "a.png", "notes.txt", "web:https://example.com/b.png", "c.png" };
    // The text file and the web address are dropped silently; only the local pictures become
    // tiles.
    QTest::newRow("mixture on the start page")
        << false << mixture << true << QStringList { "a.png", "c.png" };
    QTest::newRow("mixture on the tile list")
        << true << mixture << true << QStringList { "first.png", "a.png", "c.png" };
    QTest::newRow("nothing supported")
        << false << QStringList { "notes.txt" } << true << QStringList();
    // A drag carrying only text and no URLs is refused on entry.
    QTest::newRow("no addresses") << false << QStringList() << false << QStringList();
}

void TestMainWindow::drop()
{
    QFETCH(bool, onTileList);
    QFETCH(QStringList, dropped);
    QFETCH(bool, entered);
    QFETCH(QStringList, tiles);

    if (onTileList)
        showTileListWith({ "first.png" });
    QList<QUrl> urls;
    for (const QString &name : dropped) {
        // Strips the "web:" prefix; any other name is first written as a file and dropped as its
        // local path.
        urls << (name.startsWith("web:") ? QUrl(name.mid(4))
                                         : QUrl::fromLocalFile(pictures({ name }).first()));
    }
    QMimeData data;
    if (urls.isEmpty())
        data.setText("just text");
    else
        data.setUrls(urls);

    QCOMPARE(dragAndDrop(*m_window, data).first, entered);
    // A drop that leaves no tiles also leaves the start page showing.
    QCOMPARE(shownPage(*m_window), tiles.isEmpty() ? 0 : 1);
    QStringList shown;
    for (int row = 0; row < tileView(*m_window)->count(); ++row)
        shown << tileView(*m_window)->item(row)->text();
    QCOMPARE(shown, tiles);
    QCOMPARE(enabledStates(zoomActions(*m_window)), allDisabled);
}

void TestMainWindow::editingPageRoundTrip()
{
    showTileListWith({ "one.png", "two.png" });
    QListWidget *tiles = tileView(*m_window);
    const QPoint secondTile = tiles->visualItemRect(tiles->item(1)).center();
    // A click, then a double click on the second tile's centre, opens it on the editing page.
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, Qt::NoModifier, secondTile);
    QTest::mouseDClick(tiles->viewport(), Qt::LeftButton, Qt::NoModifier, secondTile);
    QCOMPARE(shownPage(*m_window), 2);
    QVERIFY(!openAction(*m_window)->isEnabled());
    // The viewer fits the picture into the window: fit in and zoom out have nothing to do.
    QTRY_COMPARE_WITH_TIMEOUT(enabledStates(zoomActions(*m_window)),
                              (QList<bool> { true, false, true, false }), timeout);

    // Actual size turns itself off and enables fit in and zoom out; fit in restores the first
    // state.
    zoomActions(*m_window).at(0)->trigger();
    QCOMPARE(enabledStates(zoomActions(*m_window)), (QList<bool> { false, true, true, true }));
    zoomActions(*m_window).at(1)->trigger();
    QCOMPARE(enabledStates(zoomActions(*m_window)), (QList<bool> { true, false, true, false }));

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(pictures({ "three.png" }).first()) });
    const QPair<bool, bool> accepted = dragAndDrop(*m_window, data);
    // The editing page refuses both the drag and the drop, and stays shown.
    QVERIFY(!accepted.first);
    QVERIFY(!accepted.second);
    QCOMPARE(shownPage(*m_window), 2);

    child<QPushButton>(*m_window, "backButton")->click();
    QCOMPARE(shownPage(*m_window), 1);
    // Going back keeps the tiles as they were.
    QCOMPARE(tiles->count(), 2);
    QCOMPARE(tiles->item(1)->text(), QString("two.png"));
    QVERIFY(openAction(*m_window)->isEnabled());
    QCOMPARE(enabledStates(zoomActions(*m_window)), allDisabled);
}

void TestMainWindow::zoomKeysDoNothingOffTheEditingPage()
{
    // Shortcuts only reach the window once it is active.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // An int, so it compares directly with shownPage's 0 and 1.
    for (int onTileList : { 0, 1 }) {
        if (onTileList)
            showTileListWith({ "one.png" });
        for (const QKeySequence &keys :
             { QKeySequence("Ctrl+0"), QKeySequence("Ctrl+9"), QKeySequence(QKeySequence::ZoomIn),
               QKeySequence(QKeySequence::ZoomOut) })
            QTest::keySequence(m_window.get(), keys);
        QCOMPARE(shownPage(*m_window), onTileList);
        QCOMPARE(enabledStates(zoomActions(*m_window)), allDisabled);
    }
}

void TestMainWindow::quitShortcutClosesTheWindow()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Ctrl+Q is the Quit shortcut listed in menus_data.
    QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::closeWhenIdleDismissesWhatIsOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("nothing") << QString();
    QTest::newRow("About box") << "about";
    QTest::newRow("open dialog") << "open";
    QTest::newRow("another window") << "window";
}

// What a user would have to answer first goes, as Cancel would; then the window closes.
void TestMainWindow::closeWhenIdleDismissesWhatIsOpen()
{
    QFETCH(QString, open);
    if (open.isEmpty() || open == "window") {
        // A window of its own, as the update's download window is: it would keep the program
        // running.
        QWidget other;
        // "nothing" makes the widget but keeps it hidden; "window" shows it.
        other.setVisible(open == "window");
        // With no modal dialog, closing takes effect before closeWhenIdle returns, so no waiting
        // follows.
        m_window->closeWhenIdle();
        QVERIFY(!m_window->isVisible());
        QVERIFY(!other.isVisible());
        return;
    }
    bool answered = false;
    // Runs once the next modal widget appears and asks to close from inside it, while the dialog
    // is still open.
    krtest::answerNextModal([this, &answered](QWidget *) {
        answered = true;
        m_window->closeWhenIdle();
    });
    if (open == "about")
        m_window->about();
    else
        openAction(*m_window)->trigger();
    QVERIFY(answered);
    // Polled, because the window can only close once the dialog's own loop has unwound.
    QTRY_VERIFY(!m_window->isVisible());
    // Still the start page, judged relative to the now hidden window.
    QCOMPARE(shownPage(*m_window), 0);
}

// Asked to quit just as a batch is confirmed, in the application's own event loop: the batch
// is stopped and the window goes only once its worker has ended; no worker starts after it.
void TestMainWindow::closeWhenIdleStopsABatchConfirmedJustNow()
{
    QStringList names;
    for (int file = 1; file <= 12; ++file)
        names << QString("batch%1.png").arg(file);
    showTileListWith(names);
    const QString out = m_dir.filePath("batch-out");
    QVERIFY(QDir().mkpath(out));
    // The batch writes into this folder through the shared convert settings.
    KRConvertSettings::instance()->outputDir = out;
    auto *page = qobject_cast<KRImageBrowserFrame *>(tileList(*m_window));

    // A local loop stands for the application's loop; HideWatch quits it as soon as the window
    // hides.
    QEventLoop application;
    bool convertingWhenClosed = true;
    HideWatch watch(m_window.get(), [&] {
        // Records whether the batch was still converting at the very moment the window hid.
        convertingWhenClosed = page->isConverting();
        application.quit();
    });
    // Inside the batch dialog: confirm, then ask to close at once, before control returns to the
    // page.
    krtest::answerNext<KRBatchDialog>([this](KRBatchDialog *dialog) {
        child<QPushButton>(*dialog, "convertButton")->click();
        m_window->closeWhenIdle();
    });
    // Posted with zero delay, so the click happens only once application.exec is running.
    QTimer::singleShot(0, m_window.get(),
                       [this] { child<QPushButton>(*m_window, "convertButton")->click(); });
    // A fallback quit keeps the test from hanging; the checks below then fail instead.
    QTimer::singleShot(timeout, &application, &QEventLoop::quit);
    application.exec();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!convertingWhenClosed);
    QVERIFY(!page->isConverting());
    QCOMPARE(hiddenFiles(out), QStringList());
    // Any file the stopped batch wrote must be a whole 48×32 picture.
    for (const QString &name : QDir(out).entryList(QDir::Files))
        QCOMPARE(QImage(out + '/' + name).size(), QSize(48, 32));
}

// The export writes into a pipe that is read only after the window was asked to close: the
// window stays until the export has written its whole file.
void TestMainWindow::closeWhenIdleLetsTheExportFinish()
{
    const QString out = m_dir.filePath("export-out");
    QVERIFY(QDir().mkpath(out));
    KRSettings::instance()->setLastSaveDir(out);
    // A file already stands at the output path, so the export asks before replacing it.
    const QString exported = krtest::writeFile(out + "/shown.png", "replaced");
    showTileListWith({ "shown.png" });
    QListWidget *tiles = tileView(*m_window);
    const QPoint tile = tiles->visualItemRect(tiles->item(0)).center();
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, Qt::NoModifier, tile);
    QTest::mouseDClick(tiles->viewport(), Qt::LeftButton, Qt::NoModifier, tile);
    QCOMPARE(shownPage(*m_window), 2);

    krtest::answerNext<KRExportDialog>([](KRExportDialog *dialog) {
        child<QComboBox>(*dialog, "formatComboBox")->setCurrentIndex(1);
        child<QPushButton>(*dialog, "convertButton")->click();
    });
    // A file stands where the output goes: the export asks before it replaces it.
    const auto replace = krtest::answerNextBox(QMessageBox::Yes);
    // The export waits just before its file is placed until it is let go.
    krtest::HeldPlacing held;
    bool shownWhileExporting = false;
    // Inside the export's progress dialog: ask to close, wait 200 ms while events run, record
    // visibility, then release the held file.
    krtest::answerNext<QProgressDialog>([&](QProgressDialog *) {
        m_window->closeWhenIdle();
        QTest::qWait(200);
        shownWhileExporting = m_window->isVisible();
        held.letGo();
    });
    child<QPushButton>(*m_window, "exportButton")->click();
    QVERIFY(replace->shown);
    QVERIFY(shownWhileExporting);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), timeout);
    // The placeholder was replaced by the exported 48×32 picture.
    QCOMPARE(QImage(exported).size(), QSize(48, 32));
}

void TestMainWindow::aboutBox()
{
    const auto seen = krtest::acceptNextBox();
    // Index 4 of Help is About; index 3 is a separator.
    entry(*m_window, 2, 4)->trigger();
    QVERIFY(seen->shown);
    QCOMPARE(seen->title, QString("Vantrel Pictomerande"));
    QCOMPARE(seen->text, "Vantrel Pictomerande<p></p>1.3.0.80<p></p>" + appCopyright());
}

void TestMainWindow::helpLinks()
{
    // Records the addresses the program asks the desktop to open, in order.
    BrowserSpy browser;
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Ctrl+H is Online Help's shortcut; FAQ and Customer Service follow by menu index.
    QTest::keyClick(m_window.get(), Qt::Key_H, Qt::ControlModifier);
    entry(*m_window, 2, 1)->trigger();
    entry(*m_window, 2, 2)->trigger();
    const LinkCatalog *links = LinkCatalog::instance();
    QCOMPARE(browser.openedUrls,
             (QList<QUrl> { QUrl(links->guideUrl()), QUrl(links->faqUrl()),
                            QUrl(links->supportUrl()) }));
}

void TestMainWindow::updateCheckUsesFeedAndDownloadFolder()
{
    const QByteArray package = "installer bytes";
    // Adds the package's address and its SHA-256 in hex to the feed entry.
    const QString details
        = QString(R"(,"download-url":"%1","sha256":"%2")")
              .arg(m_server.url("/dl/setup.run").toString(),
                   QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    m_server.setResponse(feedPath, { 200, feedOffering("1.4", details), {}, true, -1 });
    m_server.setResponse("/dl/setup.run", { 200, package, {}, true, -1 });
    const QString url = updateFeedUrl();
    QSimpleUpdater *updater = QSimpleUpdater::getInstance();
    QCOMPARE(updater->getModuleName(url), QString("Vantrel Pictomerande"));
    // Keeps the download from offering to start the package.
    updater->setUseCustomInstallProcedures(url, true);

    QSignalSpy downloaded(updater, &QSimpleUpdater::downloadFinished);
    MessageBoxAnswerer boxes;
    // Answers Yes to the message boxes the update check raises.
    boxes.answer(QMessageBox::Yes);
    KRLogCapture log;
    m_window->checkUpdate();
    QVERIFY(downloaded.wait(timeout));
    // Packages are named by the feed: they stay out of the folder of the program's own files.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = dataFolder + "/updates";
    // The signal reports the feed address and the path the package was saved under.
    QCOMPARE(downloaded.first(), (QVariantList { url, folder + "/setup.run" }));
    QCOMPARE(krtest::readFile(folder + "/setup.run"), package);
    QVERIFY(!QFile::exists(dataFolder + "/setup.run"));
    QVERIFY(log.messages().contains("Changelog: Changes of 1.4"));
    // The User-Agent is built from the application name and the version set in initTestCase.
    QCOMPARE(m_server.lastHeader("User-Agent"), QByteArray("tst_mainwindow/1.3.0.80"));

    m_window->updateChangelog("https://other.example/update/update.json");
    // Another feed address must not log the changelog a second time.
    QCOMPARE(log.count("Changelog: Changes of 1.4"), 1);
    // Removes the package, so the next run starts without it.
    QFile::remove(folder + "/setup.run");
}

void TestMainWindow::guideDialogRunsWithoutParent()
{
    bool answered = false;
    krtest::answerNext<KRGuideDialog>([&answered](KRGuideDialog *dialog) {
        // Passes only if the guide has no parent and is modal.
        answered = dialog->parentWidget() == nullptr && dialog->isModal();
        child<QPushButton>(*dialog, "okButn")->click();
    });
    m_window->openGuide();
    QVERIFY(answered);
}

KR_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
