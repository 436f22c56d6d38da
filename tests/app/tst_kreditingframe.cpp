/*
 * Drives the editing page through its real widgets, found by object name, to check loading files
 * into the strip, thumbnails, animation playback and stepping, the convert-settings preview, and
 * export through the real export dialog. initTestCase writes the input fixtures once into a shared
 * temporary folder. init gives each test a fresh output folder, set as the last save folder, fixed
 * qualities and a newly shown page; cleanup destroys the page and resets the shared convert
 * settings, so no test inherits a rotation or mirror. Modal windows block inside the click that
 * opens them, so tests answer them with polling ModalAnswer timers armed before that click. Frames
 * are told apart by colour: each generated frame has its own hue, read back at the image centre.
 */
#include "krtestmain.h"

#include "heifwriter.h"
#include "krconvertsettings.h"
#include "kreditingframe.h"
#include "krexportdialog.h"
#include "krexportsettings.h"
#include "krgifsavinghelper.h"
#include "krimagebrowserframe.h"
#include "krimagefile.h"
#include "krsettings.h"
#include "krtestfiles.h"
#include "krtestheldplacing.h"
#include "krtestimages.h"
#include "krtestmodal.h"
#include "videoslider.h"
#include "webpwriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

using krtest::filled;
using krtest::similar;

namespace {

// Size of every generated animation frame; shown and exported sizes are checked against it and its
// transpose.
const QSize frameSize(48, 32);
// Long enough that a test never sees the animation move on by itself.
const int slowDelay = 1000;
// Short enough that playback visibly moves on within a QTRY wait.
const int fastDelay = 10;

// Hues 36 degrees apart give frames 0 to 9 ten distinct saturated colours; frame 10 would wrap
// back to frame 0's hue (360 % 360 = 0).
QColor frameColour(int frame)
{
    return QColor::fromHsv(frame * 36 % 360, 255, 255);
}

QColor centreColour(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Writes a GIF of uniformly coloured frames with the app's own GIF helper; false as soon as begin,
// any frame or end fails.
bool writeGif(const QString &path, int frames, int delay)
{
    KRGifSavingHelper helper;
    if (!helper.begin(frameSize.width(), frameSize.height(), path, delay))
        return false;
    for (int frame = 0; frame < frames; ++frame) {
        QImage image = filled(frameSize, frameColour(frame));
        if (!helper.addFrame(image, delay))
            return false;
    }
    return helper.end();
}

// Counts frames by reading until a null image; the cap of 100 ends the loop even if the reader
// keeps returning images.
int framesIn(const QString &path)
{
    QImageReader reader(path);
    int frames = 0;
    while (frames < 100 && !reader.read().isNull())
        ++frames;
    return frames;
}

// Ten frames in hue order, so frame n of a file made from them reads back as frameColour(n).
QVector<QImage> tenFrames()
{
    QVector<QImage> frames;
    for (int frame = 0; frame < 10; ++frame)
        frames << filled(frameSize, frameColour(frame));
    return frames;
}

// Left half red, right half blue: a mirrored copy tells itself apart at the same size.
QImage twoColourPicture(const QSize &size)
{
    // For 640 columns, columns 320 to 639 turn blue.
    QImage picture = filled(size, Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            picture.setPixelColor(x, y, Qt::blue);
    return picture;
}

// Answers the next modal window of class T as soon as it shows; stops polling when it goes.
template<typename T>
class ModalAnswer
{
public:
    // Polls every 5 ms while the test sits inside a modal loop. The answer runs at most once,
    // because the timer stops first; if no matching window ever shows, answered() stays 0.
    explicit ModalAnswer(std::function<void(T *)> answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer] {
            // A modal window of another class, or one not yet visible, is left alone and polled
            // again.
            auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            // Stopped before answering, since the answer may open further modal loops in which
            // this timer would fire again.
            m_poll.stop();
            ++m_answered;
            answer(modal);
        });
        m_poll.start(5);
    }

    int answered() const { return m_answered; }

private:
    QTimer m_poll;
    int m_answered = 0;
};

// What the export's progress dialog looked like when it showed.
struct ProgressSeen : public QObject
{
    // Records the dialog's state on its first Show only, while shows counts every Show; it never
    // consumes events, so the dialog behaves as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<QProgressDialog *>(watched);
        if (event->type() == QEvent::Show && progress && shows++ == 0) {
            modality = progress->windowModality();
            minimumWidth = progress->minimumWidth();
            maximumWidth = progress->maximumWidth();
            maximum = progress->maximum();
            buttons = progress->findChildren<QPushButton *>().size();
            closeButton = progress->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            label = progress->labelText();
        }
        return false;
    }

    int shows = 0;
    Qt::WindowModality modality = Qt::NonModal;
    int minimumWidth = 0;
    int maximumWidth = 0;
    // These defaults differ from what the checks expect (3, 0, false), so a dialog that never
    // showed fails instead of passing by default.
    int maximum = -1;
    int buttons = -1;
    bool closeButton = true;
    QString label;
};

} // namespace

class TestKREditingFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialState();
    void opensTheChosenRow();
    void stripItemsAndThumbnails();
    void knownFilesAreNotAddedAgain();
    void stillShowsItsSize();
    void unreadableFileShowsNothing();
    void animationShowsItsFrames();
    void oneFrameAnimationDoesNotPlay();
    void playbackMovesOn();
    void stepping_data();
    void stepping();
    void heifImagesPlayAsAnimation();
    void secondAnimationStepsOnce();
    void previewOfAStill_data();
    void previewOfAStill();
    void nextFileComesConverted();
    void previewOfAnAnimation();
    void exports_data();
    void exports();
    void exportStoresQualitiesAndPauses();
    void exportedAnimationHasTheDurationShown();
    void exportedFrameIsTheFrameShown();
    void exportProgressDialog();
    void exportRunsToItsEnd_data();
    void exportRunsToItsEnd();
    void exportStartsInTheFileFolder();
    void exportAsksBeforeReplacingTheFile_data();
    void exportAsksBeforeReplacingTheFile();
    void exportReplacesOnlyTheFileItAskedAbout();
    void cancelledExportWritesNothing();
    void failedExportWarns();
    void backEmptiesThePageAndDropsLateThumbnails();
    void stripSharesTheTileListThumbnails();
    void destroyingWhileThumbnailsRun();

private:
    // Absolute path of a fixture in the shared input folder.
    QString input(const QString &name) const { return m_in.filePath(name); }
    template<typename T>
    T *child(const char *name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QListWidget *strip() const { return child<QListWidget>("fileListWidget"); }
    void open(const QStringList &names, int index);
    int shownFrame() const;
    void click(const char *button) { child<QPushButton>(button)->click(); }
    void seekTo(int frame);
    bool playing();
    void waitForThumbnails();
    QStringList exportThroughDialog(int option, int formatItem);

    // Fixture inputs, written once and shared by all tests.
    QTemporaryDir m_in;
    // Recreated per test, so listing it after an export sees only that test's files.
    std::unique_ptr<QTemporaryDir> m_out;
    QTranslator m_english;
    // Held by pointer so cleanup can destroy it each time and a test can destroy it mid-run.
    std::unique_ptr<KREditingFrame> m_page;
};

void TestKREditingFrame::initTestCase()
{
    QVERIFY(m_in.isValid());
    // English texts, so labels, buttons and boxes compare against fixed English strings.
    QVERIFY(m_english.load(":/qm/language_en.qm"));
    QCoreApplication::installTranslator(&m_english);
    // 640 x 480, left half red and right half blue, so a rotation or mirror shows at the top-left
    // pixel.
    QVERIFY(twoColourPicture({ 640, 480 }).save(input("still.png")));
    QVERIFY(filled({ 100, 60 }, Qt::green).save(input("second.png")));
    QVERIFY(writeGif(input("ten.gif"), 10, slowDelay));
    krtest::writeFile(input("ten.webp"), WebpWriter::animatedWebp(tenFrames(), slowDelay * 10));
    // Three frames whose delay lies below the export dialog's duration range.
    krtest::writeFile(input("quick.webp"), WebpWriter::animatedWebp(tenFrames().mid(0, 3), 30));
    QVERIFY(writeGif(input("three.gif"), 3, slowDelay));
    QVERIFY(writeGif(input("fast.gif"), 3, fastDelay));
    QVERIFY(writeGif(input("one.gif"), 1, slowDelay));
    krtest::writeFile(
        input("three.heic"),
        HeifWriter::heicFile({ filled(frameSize, Qt::red), filled(frameSize, Qt::green),
                               filled(frameSize, Qt::blue) }));
    // Text under a picture suffix, which no reader can decode.
    krtest::writeFile(input("broken.png"), "not a picture at all");
}

void TestKREditingFrame::init()
{
    // Fresh output folder per test; it is also where the export dialog starts.
    m_out = std::make_unique<QTemporaryDir>();
    KRSettings::instance()->setLastSaveDir(m_out->path());
    // Known qualities, so a test can tell whether the dialog stored new ones.
    KRSettings::instance()->setQuality(90);
    KRSettings::instance()->setWebpQuality(90);
    m_page = std::make_unique<KREditingFrame>();
    m_page->resize(800, 600);
    m_page->show();
}

void TestKREditingFrame::cleanup()
{
    m_page.reset();
    // The convert settings are a shared instance that outlives the page; rotation and mirroring
    // set by a test are undone here.
    KRConvertSettings *settings = KRConvertSettings::instance();
    settings->rotateMode = KRConvertSettings::RotateNone;
    settings->flipHorizontal = false;
}

void TestKREditingFrame::open(const QStringList &names, int index)
{
    QStringList paths;
    for (const QString &name : names)
        paths << input(name);
    // Index is the row to show among the paths given.
    m_page->loadFiles(paths, index);
}

int TestKREditingFrame::shownFrame() const
{
    // Matches the centre colour against the ten frame hues; -1 when none matches.
    const QColor colour = centreColour(*m_page->image());
    for (int frame = 0; frame < 10; ++frame)
        if (similar(colour, frameColour(frame)))
            return frame;
    return -1;
}

// A click on the frame slider where the frame sits, as a user makes it.
void TestKREditingFrame::seekTo(int frame)
{
    auto *seekBar = child<VideoSlider>("seekBar");
    const int range = seekBar->maximum() - seekBar->minimum();
    // Rounds frame * width / range up to a pixel: with range 9 on a 300 pixel slider, frame 7
    // gives (2100 + 8) / 9 = 234.
    const int x = (frame * seekBar->width() + range - 1) / range;
    QTest::mouseClick(seekBar, Qt::LeftButton, {}, QPoint(x, seekBar->height() / 2));
}

// The pause button shows "play" while the animation stands still.
bool TestKREditingFrame::playing()
{
    // Icons cannot be compared directly, so both are rendered at the button's 20 x 20 size and
    // compared pixel by pixel.
    const QImage shown = child<QPushButton>("pauseButton")->icon().pixmap(20, 20).toImage();
    return shown == QIcon(":/vp/icon/pause24.png").pixmap(20, 20).toImage();
}

void TestKREditingFrame::waitForThumbnails()
{
    // An item keeps text until its thumbnail job reports, so a strip with no item text means every
    // job has reported; waits up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (int row = 0; row < strip()->count(); ++row)
                if (!strip()->item(row)->text().isEmpty())
                    return false;
            return true;
        }(),
        20000);
}

void TestKREditingFrame::initialState()
{
    // The texts depend on the English translation installed once for all tests.
    QCOMPARE(child<QPushButton>("backButton")->text(), QString("Back"));
    QCOMPARE(child<QPushButton>("exportButton")->text(), QString("Export"));
    QCOMPARE(child<QCheckBox>("applyCheckBox")->toolTip(), QString("Apply Convert Settings"));
    QCOMPARE(child<QPushButton>("backButton")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(child<QPushButton>("pauseButton")->iconSize(), QSize(20, 20));
    QCOMPARE(child<QFrame>("workspaceLine")->styleSheet(), QString("background-color: black;"));
    // The animation controls' frame stays hidden until an animation is shown.
    QVERIFY(child<QWidget>("pageFrame")->isHidden());
    QCOMPARE(strip()->count(), 0);
    QCOMPARE(strip()->viewMode(), QListView::IconMode);
    QCOMPARE(strip()->movement(), QListView::Static);
    QVERIFY(!strip()->isWrapping());
    QCOMPARE(strip()->maximumHeight(), 80);
    QVERIFY(m_page->image()->isNull());
}

void TestKREditingFrame::opensTheChosenRow()
{
    // Keeps each pointer sent, to check one emission per load that carries the page's own image.
    QVector<const QImage *> changed;
    connect(m_page.get(), &KREditingFrame::imageChanged,
            [&changed](const QImage *image) { changed << image; });
    QSignalSpy finished(m_page.get(), &KREditingFrame::editFinished);
    open({ "still.png", "second.png", "ten.gif" }, 2);
    QCOMPARE(strip()->count(), 3);
    QCOMPARE(strip()->currentRow(), 2);
    QCOMPARE(text("nameLabel"), QString("ten.gif"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first(), m_page->image());

    // Back ends editing, empties the strip and clears the image; the page can be loaded again
    // after it.
    click("backButton");
    QCOMPARE(finished.count(), 1);
    QCOMPARE(strip()->count(), 0);
    QVERIFY(m_page->image()->isNull());

    open({ "still.png", "second.png", "ten.gif" }, 0);
    QCOMPARE(strip()->currentRow(), 0);
    QCOMPARE(text("nameLabel"), QString("still.png"));
    QCOMPARE(m_page->image()->size(), QSize(640, 480));
}

void TestKREditingFrame::stripItemsAndThumbnails()
{
    // The unreadable file still gets a row.
    open({ "still.png", "ten.gif", "broken.png" }, 0);
    for (int row = 0; row < strip()->count(); ++row) {
        QListWidgetItem *item = strip()->item(row);
        QCOMPARE(item->sizeHint(), QSize(80, 80));
        // UserRole + 2 holds the absolute path; UserRole + 1 only has to hold some value.
        QCOMPARE(item->data(Qt::UserRole + 2).toString(),
                 input(QStringList({ "still.png", "ten.gif", "broken.png" })[row]));
        QVERIFY(item->data(Qt::UserRole + 1).isValid());
    }
    waitForThumbnails();
    QCOMPARE(strip()->item(0)->toolTip(), QString("still.png\r\n640 x 480"));
    QCOMPARE(strip()->item(1)->toolTip(), QString("ten.gif\r\n48 x 32"));
    // -1 x -1 is the size of an invalid image: the unreadable file still gets a tooltip.
    QCOMPARE(strip()->item(2)->toolTip(), QString("broken.png\r\n-1 x -1"));
    QVERIFY(!strip()->item(0)->icon().isNull());
}

// A second call adds only the new files and leaves the file shown as it is.
void TestKREditingFrame::knownFilesAreNotAddedAgain()
{
    int changed = 0;
    connect(m_page.get(), &KREditingFrame::imageChanged, [&changed] { ++changed; });
    open({ "still.png", "second.png" }, 1);
    // Index 0 names second.png, already shown at row 1; only ten.gif is appended, as row 2, and no
    // second imageChanged fires.
    open({ "second.png", "ten.gif", "still.png" }, 0);
    QCOMPARE(strip()->count(), 3);
    QCOMPARE(strip()->item(2)->data(Qt::UserRole + 2).toString(), input("ten.gif"));
    QCOMPARE(strip()->currentRow(), 1);
    QCOMPARE(changed, 1);
    QCOMPARE(text("nameLabel"), QString("second.png"));
}

void TestKREditingFrame::stillShowsItsSize()
{
    open({ "still.png" }, 0);
    QCOMPARE(text("sizeLabel"), QString("640 x 480 Pix"));
    QCOMPARE(text("nameLabel"), QString("still.png"));
    QVERIFY(child<QWidget>("pageFrame")->isHidden());
    QCOMPARE(m_page->image()->size(), QSize(640, 480));
}

void TestKREditingFrame::unreadableFileShowsNothing()
{
    open({ "broken.png" }, 0);
    QVERIFY(m_page->image()->isNull());
    QCOMPARE(text("sizeLabel"), QString());
    QCOMPARE(text("nameLabel"), QString("broken.png"));
    // A preview of nothing gives nothing; the waiting dialog still closes.
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    QVERIFY(m_page->image()->isNull());

    // Nothing to export: no dialog opens.
    ModalAnswer<KRExportDialog> dialog([](KRExportDialog *shown) { shown->reject(); });
    click("exportButton");
    QCOMPARE(dialog.answered(), 0);
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestKREditingFrame::animationShowsItsFrames()
{
    open({ "ten.gif" }, 0);
    QVERIFY(!child<QWidget>("pageFrame")->isHidden());
    // The duration label shows the frame count, and the position label is empty right after
    // opening.
    QCOMPARE(text("durationLabel"), QString("10"));
    QCOMPARE(text("positionLabel"), QString());
    QCOMPARE(child<VideoSlider>("seekBar")->minimum(), 0);
    QCOMPARE(child<VideoSlider>("seekBar")->maximum(), 9);
    QCOMPARE(text("sizeLabel"), QString("48 x 32 Pix"));
    QCOMPARE(shownFrame(), 0);
    // Playback starts by itself for a file of more than one frame.
    QVERIFY(playing());
}

void TestKREditingFrame::oneFrameAnimationDoesNotPlay()
{
    open({ "one.gif" }, 0);
    QVERIFY(!child<QWidget>("pageFrame")->isHidden());
    QCOMPARE(text("durationLabel"), QString("1"));
    QCOMPARE(text("positionLabel"), QString());
    QVERIFY(!playing());
    QCOMPARE(shownFrame(), 0);
}

void TestKREditingFrame::playbackMovesOn()
{
    open({ "fast.gif" }, 0);
    // Positions are 1 to 3 for fast.gif; seeing 2 and then 1 proves playback moved on and wrapped
    // from the last frame to the first.
    QTRY_COMPARE(text("positionLabel"), QString("2"));
    QTRY_COMPARE(text("positionLabel"), QString("1"));
    click("pauseButton");
    QVERIFY(!playing());
    const QString stopped = text("positionLabel");
    // Events handled after pausing must not move the position.
    QCoreApplication::processEvents();
    QCOMPARE(text("positionLabel"), stopped);
    // The position label is one-based: position n shows frame n - 1.
    QCOMPARE(shownFrame(), stopped.toInt() - 1);
}

// Steps and seeks, from a file that Qt's reader can only read forwards.
void TestKREditingFrame::stepping_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("frame");
    for (const QString &file : QStringList({ "ten.gif", "ten.webp" })) {
        // Names each row after file and case and fills the file column; the caller adds actions
        // and frame.
        const auto row = [&file](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(file), name) << file;
        };
        row("next") << QStringList({ "next" }) << 1;
        row("next three times") << QStringList({ "next", "next", "next" }) << 3;
        row("back from the first wraps") << QStringList({ "prev" }) << 9;
        row("back twice") << QStringList({ "next", "next", "next", "prev", "prev" }) << 1;
        row("seek") << QStringList({ "seek7" }) << 7;
        row("seek back") << QStringList({ "seek7", "seek2" }) << 2;
        row("seek then back") << QStringList({ "seek7", "prev" }) << 6;
        // Seek to the last frame, then next wraps to frame 0.
        row("next from the last wraps") << QStringList({ "seek9", "next" }) << 0;
    }
}

void TestKREditingFrame::stepping()
{
    QFETCH(QString, file);
    QFETCH(QStringList, actions);
    QFETCH(int, frame);
    open({ file }, 0);
    for (const QString &action : actions) {
        // Any other action is seek followed by the frame: "seek7".mid(4) gives 7.
        if (action == "next")
            click("nextFrameButton");
        else if (action == "prev")
            click("prevFrameButton");
        else
            seekTo(action.mid(4).toInt());
    }
    QCOMPARE(shownFrame(), frame);
    QCOMPARE(text("positionLabel"), QString::number(frame + 1));
    QCOMPARE(child<VideoSlider>("seekBar")->value(), frame);
    // Any step or seek leaves playback paused.
    QVERIFY(!playing());
}

void TestKREditingFrame::heifImagesPlayAsAnimation()
{
    // Its three images are red, green and blue, in that order.
    open({ "three.heic" }, 0);
    QVERIFY(!child<QWidget>("pageFrame")->isHidden());
    QCOMPARE(text("durationLabel"), QString("3"));
    // It plays at 100 ms a frame: a busy machine may show the next frame before any check.
    QVERIFY(playing());
    // Paused first so the checks see the image the controls chose.
    click("pauseButton");
    seekTo(0);
    QVERIFY(similar(centreColour(*m_page->image()), Qt::red));
    click("nextFrameButton");
    QVERIFY(similar(centreColour(*m_page->image()), Qt::green));
    seekTo(2);
    QVERIFY(similar(centreColour(*m_page->image()), Qt::blue));
    QCOMPARE(text("positionLabel"), QString("3"));
    // Next from the last image wraps back to the first.
    click("nextFrameButton");
    QVERIFY(similar(centreColour(*m_page->image()), Qt::red));
}

// The controls are connected once, however many animations were shown.
void TestKREditingFrame::secondAnimationStepsOnce()
{
    // Showing three.gif first wires the controls; a second wiring for ten.gif would make one click
    // on next step twice, to frame 2.
    open({ "three.gif", "ten.gif" }, 0);
    strip()->setCurrentRow(1);
    QCOMPARE(text("nameLabel"), QString("ten.gif"));
    QVERIFY(playing());
    click("pauseButton");
    QVERIFY(!playing());
    click("nextFrameButton");
    QCOMPARE(shownFrame(), 1);
    // The second click resumes: a doubled connection would toggle twice and stay paused.
    click("pauseButton");
    QVERIFY(playing());
}

void TestKREditingFrame::previewOfAStill_data()
{
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QSize>("convertedSize");
    QTest::addColumn<QColor>("convertedLeft");
    // A left turn gives 640 x 480 the size 480 x 640 and brings the blue top-right corner to the
    // top-left; a mirror keeps the size and also puts blue there.
    QTest::newRow("quarter turn: new size") << true << QSize(480, 640) << QColor(Qt::blue);
    QTest::newRow("mirror: same size") << false << QSize(640, 480) << QColor(Qt::blue);
}

void TestKREditingFrame::previewOfAStill()
{
    QFETCH(bool, rotate);
    QFETCH(QSize, convertedSize);
    QFETCH(QColor, convertedLeft);
    // A copy that goes away once shown: unchecking must not read it again.
    const QString copy = m_out->filePath("copy.png");
    QVERIFY(QFile::copy(input("still.png"), copy));
    // Loaded from the output folder so it can be removed during the test.
    m_page->loadFiles({ copy }, 0);

    KRConvertSettings *settings = KRConvertSettings::instance();
    if (rotate)
        settings->rotateMode = KRConvertSettings::RotateLeft;
    else
        settings->flipHorizontal = true;
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    QCOMPARE(m_page->image()->size(), convertedSize);
    QCOMPARE(m_page->image()->pixelColor(0, 0), convertedLeft);
    const QString converted
        = QString("%1 x %2 Pix").arg(convertedSize.width()).arg(convertedSize.height());
    // For the mirror the converted size equals the original, 640 x 480.
    QCOMPARE(text("sizeLabel"), rotate ? converted : QString("640 x 480 Pix"));

    QVERIFY(QFile::remove(copy));
    child<QCheckBox>("applyCheckBox")->setChecked(false);
    // Back to the original: 640 x 480 with red at the top-left.
    QCOMPARE(m_page->image()->size(), QSize(640, 480));
    QCOMPARE(m_page->image()->pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(text("sizeLabel"), QString("640 x 480 Pix"));
}

void TestKREditingFrame::nextFileComesConverted()
{
    open({ "still.png", "second.png" }, 0);
    KRConvertSettings::instance()->rotateMode = KRConvertSettings::RotateLeft;
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    // With the box on, the next file is rotated as it is shown: 100 x 60 becomes 60 x 100.
    strip()->setCurrentRow(1);
    QCOMPARE(m_page->image()->size(), QSize(60, 100));
    QCOMPARE(text("sizeLabel"), QString("60 x 100 Pix"));
}

// For an animation the box only decides how the frames from then on are shown.
void TestKREditingFrame::previewOfAnAnimation()
{
    open({ "ten.gif" }, 0);
    click("pauseButton");
    KRConvertSettings::instance()->rotateMode = KRConvertSettings::RotateLeft;
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    // Turning the box on leaves the frame shown as it was.
    QCOMPARE(m_page->image()->size(), frameSize);

    click("nextFrameButton");
    // The next frame comes rotated: 48 x 32 becomes 32 x 48.
    QCOMPARE(m_page->image()->size(), frameSize.transposed());
    QCOMPARE(shownFrame(), 1);
    QCOMPARE(text("sizeLabel"), QString("32 x 48 Pix"));

    child<QCheckBox>("applyCheckBox")->setChecked(false);
    // Turning the box off likewise keeps the shown frame until another frame is fetched.
    QCOMPARE(m_page->image()->size(), frameSize.transposed());
    click("prevFrameButton");
    QCOMPARE(m_page->image()->size(), frameSize);
    QCOMPARE(shownFrame(), 0);
}

// Picks option and format in the real dialog and exports; answers the files written.
QStringList TestKREditingFrame::exportThroughDialog(int option, int formatItem)
{
    ModalAnswer<KRExportDialog> answer([option, formatItem](KRExportDialog *dialog) {
        auto *options = dialog->findChild<QComboBox *>("optionComboBox");
        // Set only when the option box is visible; when hidden, its index is left alone.
        if (options->isVisible())
            options->setCurrentIndex(option);
        dialog->findChild<QComboBox *>("formatComboBox")->setCurrentIndex(formatItem);
        dialog->findChild<QPushButton *>("convertButton")->click();
    });
    click("exportButton");
    // Sorted names of the files in this test's output folder once the dialog has closed.
    return QDir(m_out->path()).entryList(QDir::Files, QDir::Name);
}

void TestKREditingFrame::exports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("formatItem");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("frames");

    // Format items 0 to 4 are jpg, png, bmp, gif and webp; a still gives one file named after its
    // base name.
    const QStringList suffixes = { "jpg", "png", "bmp", "gif", "webp" };
    for (int item = 0; item < suffixes.size(); ++item)
        QTest::addRow("still as %s", qPrintable(suffixes[item]))
            << "still.png" << 0 << item << QStringList({ "still." + suffixes[item] }) << 1;
    // Option 0 writes the frame shown; option 1 writes each frame as base_1, base_2 and so on;
    // option 2 writes one animation of all frames.
    QTest::newRow("current frame of an animation")
        << "three.gif" << 0 << 1 << QStringList({ "three.png" }) << 1;
    QTest::newRow("all frames of an animation")
        << "three.gif" << 1 << 1 << QStringList({ "three_1.png", "three_2.png", "three_3.png" })
        << 1;
    QTest::newRow("all frames of a HEIF file")
        << "three.heic" << 1 << 0 << QStringList({ "three_1.jpg", "three_2.jpg", "three_3.jpg" })
        << 1;
    // With option 2 the format list holds GIF at item 0 and WebP at item 1.
    QTest::newRow("animation as GIF") << "three.gif" << 2 << 0 << QStringList({ "three.gif" }) << 3;
    QTest::newRow("animation as WebP")
        << "three.gif" << 2 << 1 << QStringList({ "three.webp" }) << 3;
    QTest::newRow("HEIF images as GIF")
        << "three.heic" << 2 << 0 << QStringList({ "three.gif" }) << 3;
}

void TestKREditingFrame::exports()
{
    QFETCH(QString, file);
    QFETCH(int, option);
    QFETCH(int, formatItem);
    QFETCH(QStringList, written);
    QFETCH(int, frames);
    open({ file }, 0);
    QCOMPARE(exportThroughDialog(option, formatItem), written);
    // Each file is read back: one frame for stills and single frames, three for animations.
    for (const QString &name : written)
        QCOMPARE(framesIn(m_out->filePath(name)), frames);
}

void TestKREditingFrame::exportStoresQualitiesAndPauses()
{
    open({ "fast.gif" }, 0);
    QVERIFY(playing());
    ModalAnswer<KRExportDialog> answer([](KRExportDialog *dialog) {
        auto *formats = dialog->findChild<QComboBox *>("formatComboBox");
        auto *quality = dialog->findChild<QSlider *>("qualitySlider");
        // JPEG quality is set before switching to WebP (item 4); the slider after the switch sets
        // the WebP quality, and each is stored apart.
        quality->setValue(77);
        formats->setCurrentIndex(4);
        quality->setValue(64);
        dialog->findChild<QPushButton *>("convertButton")->click();
    });
    click("exportButton");
    QCOMPARE(KRSettings::instance()->quality(), 77);
    QCOMPARE(KRSettings::instance()->webpQuality(), 64);
    QVERIFY(QFileInfo::exists(m_out->filePath("fast.webp")));
    // After the export the animation is paused and stays so.
    QVERIFY(!playing());
    const QString stopped = text("positionLabel");
    QCoreApplication::processEvents();
    QCOMPARE(text("positionLabel"), stopped);
}

// The viewer reports at most the 30 ms of a frame (what is left of it after decoding), below the
// duration box's range: the file gets the 50 ms the box shows.
void TestKREditingFrame::exportedAnimationHasTheDurationShown()
{
    open({ "quick.webp" }, 0);
    int shown = 0;
    ModalAnswer<KRExportDialog> answer([&shown](KRExportDialog *dialog) {
        // Option 2 with item 1 writes one WebP animation.
        dialog->findChild<QComboBox *>("optionComboBox")->setCurrentIndex(2);
        dialog->findChild<QComboBox *>("formatComboBox")->setCurrentIndex(1);
        shown = dialog->findChild<QSpinBox *>("durationSpinBox")->value();
        dialog->findChild<QPushButton *>("convertButton")->click();
    });
    click("exportButton");
    QCOMPARE(shown, 50);
    QImageReader written(m_out->filePath("quick.webp"));
    QCOMPARE(written.imageCount(), 3);
    for (int frame = 0; frame < 3; ++frame) {
        QVERIFY(!written.read().isNull());
        // Every frame gets the delay the box showed, 50.
        QCOMPARE(written.nextImageDelay(), shown);
    }
}

// With the preview on, the frame shown is converted already; the export starts from it.
void TestKREditingFrame::exportedFrameIsTheFrameShown()
{
    open({ "ten.gif" }, 0);
    KRConvertSettings::instance()->rotateMode = KRConvertSettings::RotateLeft;
    child<QCheckBox>("applyCheckBox")->setChecked(true);
    // Frame 1, already rotated, is what is shown.
    click("nextFrameButton");
    ModalAnswer<KRExportDialog> answer([](KRExportDialog *dialog) {
        dialog->findChild<QComboBox *>("formatComboBox")->setCurrentIndex(1);
        // The dialog's own apply box is off, so a rotated file can only come from the
        // already-rotated frame.
        dialog->findChild<QCheckBox *>("applyCheckBox")->setChecked(false);
        dialog->findChild<QPushButton *>("convertButton")->click();
    });
    click("exportButton");
    const QImage written(m_out->filePath("ten.png"));
    // 32 x 48 in frame 1's hue: the shown frame and its rotation, not frame 0 of the file.
    QCOMPARE(written.size(), frameSize.transposed());
    QVERIFY(similar(centreColour(written), frameColour(1)));
}

void TestKREditingFrame::exportProgressDialog()
{
    ProgressSeen seen;
    // Installed on the whole application, so it sees the progress dialog's Show wherever the
    // dialog is created.
    qApp->installEventFilter(&seen);
    open({ "three.gif" }, 0);
    exportThroughDialog(2, 0);
    qApp->removeEventFilter(&seen);
    QCOMPARE(seen.shows, 1);
    QCOMPARE(seen.modality, Qt::WindowModal);
    QCOMPARE(seen.minimumWidth, 320);
    QCOMPARE(seen.maximumWidth, 480);
    // One step per frame of three.gif.
    QCOMPARE(seen.maximum, 3);
    // No cancel or other button, and no close button in the title bar.
    QCOMPARE(seen.buttons, 0);
    QVERIFY(!seen.closeButton);
    QCOMPARE(seen.label, QString("Export"));
}

void TestKREditingFrame::exportRunsToItsEnd_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("window close") << false;
}

// The output waits just before it is placed until the test lets it go: the worker cannot finish
// before the progress dialog has been dismissed, and it is let go only once the dialog has come
// back.
void TestKREditingFrame::exportRunsToItsEnd()
{
    QFETCH(bool, escape);
    // Text content at the output path, so the finished export is seen by the file reading as 640 x
    // 480.
    const QString output = krtest::writeFile(m_out->filePath("still.png"), "replaced");
    open({ "still.png" }, 0);

    // Holds the worker just before it places the output, until letGo.
    krtest::HeldPlacing held;
    bool dismissed = false;
    bool cameBack = false;
    QTimer user;
    // The first visible sighting dismisses the dialog, by Escape or by close; a later sighting
    // means it came back, and only then is the worker let go.
    connect(&user, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (cameBack || !progress || !progress->isVisible())
            return;
        if (!dismissed) {
            dismissed = true;
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                progress->close();
            return;
        }
        cameBack = true;
        held.letGo();
    });
    user.start(5);
    // A file stands where the output goes: the export asks before it replaces it.
    const auto replace = krtest::answerNextBox(QMessageBox::Yes);
    exportThroughDialog(0, 1);
    user.stop();
    // Let go again after the export returns, in case the timer never reached that point.
    held.letGo();
    QVERIFY(replace->shown);
    // Output replaced within 20 seconds: dismissing the dialog did not stop the export.
    QTRY_COMPARE_WITH_TIMEOUT(QImage(output).size(), QSize(640, 480), 20000);
    QVERIFY(dismissed);
    QVERIFY(cameBack);
}

void TestKREditingFrame::exportStartsInTheFileFolder()
{
    // No last save folder: the dialog falls back to the shown file's folder and base name.
    KRSettings::instance()->setLastSaveDir(QString());
    open({ "still.png" }, 0);
    QString folder;
    QString name;
    ModalAnswer<KRExportDialog> answer([&](KRExportDialog *dialog) {
        folder = dialog->findChild<QLineEdit *>("outputEdit")->text();
        name = dialog->findChild<QLineEdit *>("nameEdit")->text();
        dialog->reject();
    });
    click("exportButton");
    QCOMPARE(folder, m_in.path());
    QCOMPARE(name, QString("still"));
}

void TestKREditingFrame::exportAsksBeforeReplacingTheFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

// With the defaults (the file's folder, its base name, JPEG) the export would write over the
// file shown. No goes back to the dialog with nothing written; Yes replaces the file.
void TestKREditingFrame::exportAsksBeforeReplacingTheFile()
{
    QFETCH(int, answer);
    KRSettings::instance()->setLastSaveDir(QString());
    // The photo lives in the output folder and JPEG is the default format, so the default output
    // is the photo itself.
    const QString photo = m_out->filePath("photo.jpg");
    QVERIFY(twoColourPicture({ 640, 480 }).save(photo, "JPEG", 40));
    const QByteArray original = krtest::readFile(photo);
    m_page->loadFiles({ photo }, 0);

    QString asked;
    bool backInTheDialog = false;
    QStringList filesWhileBack;
    QByteArray bytesWhileBack;
    ModalAnswer<KRExportDialog> dialog([&](KRExportDialog *shown) {
        // Armed inside the answer, since the question box opens from the convert click within the
        // dialog's own modal loop.
        const auto question = krtest::answerNextBox(QMessageBox::StandardButton(answer));
        shown->findChild<QPushButton *>("convertButton")->click();
        asked = question->text;
        // Still visible means No led back to the dialog; the folder and the photo's bytes are
        // captured before it closes.
        backInTheDialog = shown->isVisible();
        if (!backInTheDialog)
            return;
        filesWhileBack = QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden);
        bytesWhileBack = krtest::readFile(photo);
        shown->reject();
    });
    click("exportButton");
    QCOMPARE(dialog.answered(), 1);
    QCOMPARE(asked, QString("\"photo.jpg\" already exists. Do you want to replace it?"));
    QCOMPARE(backInTheDialog, answer == QMessageBox::No);
    // Either way only photo.jpg remains: no temporary or hidden file stays behind.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList("photo.jpg"));
    if (answer == QMessageBox::No) {
        QCOMPARE(filesWhileBack, QStringList("photo.jpg"));
        QCOMPARE(bytesWhileBack, original);
        QCOMPARE(krtest::readFile(photo), original);
        return;
    }
    // Yes rewrites the photo from the 640 x 480 image shown.
    QVERIFY(krtest::readFile(photo) != original);
    QCOMPARE(QImage(photo).size(), QSize(640, 480));
}

// While the question about the file under the export's name waits for an answer, another program
// puts a file of its own there (a synchronising client, an editor saving). Yes answers for the file
// asked about: the export fails, warns, and the other program's file stays.
void TestKREditingFrame::exportReplacesOnlyTheFileItAskedAbout()
{
    KRSettings::instance()->setLastSaveDir(QString());
    // Shown as PNG, so the JPEG export defaults to photo.jpg, a different, smaller file that
    // already exists.
    const QString shown = m_out->filePath("photo.png");
    const QString photo = m_out->filePath("photo.jpg");
    QVERIFY(twoColourPicture({ 640, 480 }).save(shown, "PNG"));
    QVERIFY(twoColourPicture({ 64, 48 }).save(photo, "JPEG", 40));
    m_page->loadFiles({ shown }, 0);
    const QByteArray another("another program's file");
    std::shared_ptr<krtest::SeenBox> warning;
    ModalAnswer<KRExportDialog> dialog([&](KRExportDialog *exporting) {
        krtest::answerNext<QMessageBox>([&](QMessageBox *question) {
            // Before Yes is clicked, a new file is renamed over photo.jpg, so the name now holds a
            // file other than the one asked about.
            krtest::writeFile(photo + ".new", another);
            QVERIFY(::rename(QFile::encodeName(photo + ".new").constData(),
                             QFile::encodeName(photo).constData())
                    == 0);
            // Armed before the click, so the failure warning that follows is accepted and its text
            // kept.
            warning = krtest::acceptNextBox();
            question->button(QMessageBox::Yes)->click();
        });
        exporting->findChild<QPushButton *>("convertButton")->click();
    });
    click("exportButton");
    QCOMPARE(dialog.answered(), 1);
    QVERIFY(warning);
    QCOMPARE(krtest::readFile(photo), another);
    QCOMPARE(warning->text, QString("Failed to export file."));
    // Only the two files remain: the export left nothing of its own.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({ "photo.jpg", "photo.png" }));
}

void TestKREditingFrame::cancelledExportWritesNothing()
{
    open({ "still.png" }, 0);
    ModalAnswer<KRExportDialog> answer([](KRExportDialog *dialog) {
        dialog->findChild<QSlider *>("qualitySlider")->setValue(60);
        dialog->findChild<QPushButton *>("cancelButton")->click();
    });
    click("exportButton");
    QCOMPARE(answer.answered(), 1);
    QVERIFY(QDir(m_out->path()).isEmpty());
    // A quality moved in a cancelled dialog is not stored: still 90.
    QCOMPARE(KRSettings::instance()->quality(), 90);
}

void TestKREditingFrame::failedExportWarns()
{
    // A folder where the file should go.
    QVERIFY(QDir(m_out->path()).mkdir("still.jpg"));
    open({ "still.png" }, 0);
    QString warning;
    ModalAnswer<QMessageBox> box([&warning](QMessageBox *shown) {
        warning = shown->windowTitle() + "|" + shown->text();
        shown->accept();
    });
    exportThroughDialog(0, 0);
    // The warning's title is the application display name.
    QCOMPARE(warning, QApplication::applicationDisplayName() + "|Failed to export file.");
}

// Results of the jobs of an emptied strip go nowhere, also once the strip has filled again.
void TestKREditingFrame::backEmptiesThePageAndDropsLateThumbnails()
{
    QStringList many;
    // Twelve copies give enough thumbnail jobs that some are still running when back is clicked.
    for (int copy = 0; copy < 12; ++copy) {
        const QString name = QString("copy%1.png").arg(copy);
        QVERIFY(QFile::copy(input("still.png"), m_out->filePath(name)));
        many << m_out->filePath(name);
    }
    m_page->loadFiles(many, 0);
    click("backButton");
    QCOMPARE(strip()->count(), 0);
    // Late results of the twelve jobs must not reach these two rows: the tooltips name these
    // files.
    open({ "second.png", "ten.gif" }, 1);
    waitForThumbnails();
    QCOMPARE(strip()->count(), 2);
    QCOMPARE(strip()->item(0)->toolTip(), QString("second.png\r\n100 x 60"));
    QCOMPARE(strip()->item(1)->toolTip(), QString("ten.gif\r\n48 x 32"));
}

// Once the tile list has its thumbnails, the strip takes them instead of reading the files, on
// every visit: its icons share the tile list's pixmaps.
void TestKREditingFrame::stripSharesTheTileListThumbnails()
{
    // Modified and changed long before they are read: a file saved just now may be saved again
    // unseen.
    const qint64 anHourAgo = (QDateTime::currentMSecsSinceEpoch() - 3600 * 1000) * 1000000;
    QStringList paths;
    for (const QString name : { "still.png", "second.png", "ten.gif" }) {
        QVERIFY(QFile::copy(input(name), m_out->filePath(name)));
        // The time is in nanoseconds: milliseconds since the epoch, less an hour, times 1,000,000.
        krtest::setModificationTime(m_out->filePath(name), anHourAgo);
        paths << m_out->filePath(name);
    }
    // Waits until each file's status change reaches age 2, so no copy counts as saved just now.
    for (const QString &path : paths)
        krtest::waitForStatusChangeAge(path, 2);
    // A separate tile list reads the same files; its tooltips fill once its thumbnails are in.
    KRImageBrowserFrame tileList;
    tileList.addFiles(paths);
    const auto *tiles = tileList.findChild<QListWidget *>("tileListView");
    for (int row = 0; row < paths.size(); ++row)
        QTRY_VERIFY_WITH_TIMEOUT(!tiles->item(row)->toolTip().isEmpty(), 20000);

    // Two visits: back empties the strip, and the second load must take the shared thumbnails
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        m_page->loadFiles(paths, 0);
        waitForThumbnails();
        for (int row = 0; row < paths.size(); ++row) {
            const QListWidgetItem *tile = tiles->item(row);
            QCOMPARE(strip()->item(row)->toolTip(), tile->toolTip());
            // Equal cache keys mean the strip's icon is the tile list's pixmap, not one decoded
            // again.
            QCOMPARE(strip()->item(row)->icon().pixmap(240, 240).cacheKey(),
                     tile->icon().pixmap(240, 240).cacheKey());
        }
        click("backButton");
    }
}

void TestKREditingFrame::destroyingWhileThumbnailsRun()
{
    // The page is destroyed while thumbnail jobs for six files still run; the test passes if this
    // ends without a crash.
    open({ "still.png", "second.png", "ten.gif", "three.heic", "three.gif", "one.gif" }, 0);
    m_page.reset();
    QVERIFY(!m_page);
}

KR_TEST_MAIN(TestKREditingFrame)
#include "tst_kreditingframe.moc"
