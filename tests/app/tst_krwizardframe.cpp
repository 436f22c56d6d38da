/*
 * Tests the KRWizardFrame start page with the English translator loaded once in initTestCase. They
 * check the page's button and label texts. They check that each Import click emits select_file
 * exactly once, and that the page outlives a modal dialog run from that signal. They check that
 * drag enter and drop events sent to the page reach the parent widget. They also check that the
 * import button and both labels stay centred at several page sizes. DropTarget records what
 * reaches the parent, and childRect measures children in the page's own coordinates.
 */
#include "krtestmain.h"

#include "krtestmodal.h"
#include "krwizardframe.h"

#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

namespace {

// Stands in for the main window: the one that takes drops.
class DropTarget : public QWidget
{
public:
    // Without accepting drops the widget would not be offered drag events, so nothing sent to the
    // page could end up counted here.
    DropTarget() { setAcceptDrops(true); }
    // Counts drag enters; the test expects exactly one, so a doubled delivery fails it.
    int entered = 0;
    // Holds the URLs of the latest drop, replaced rather than appended on each drop.
    QList<QUrl> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        ++entered;
        // Accepting here is what the sender sees as enter.isAccepted() on the event it sent to the
        // page.
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// Returns a child's geometry in page coordinates, or an empty QRect when no child has that name.
// The empty rectangle's centre lies at the origin, so the centring checks fail instead of
// crashing.
QRect childRect(const QWidget *page, const char *name)
{
    const auto *child = page->findChild<QWidget *>(name);
    // mapTo walks through any intermediate parents, unlike geometry(), which is relative to the
    // direct parent only.
    return child ? QRect(child->mapTo(page, QPoint()), child->size()) : QRect();
}

} // namespace

class TestKRWizardFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTranslatedTexts();
    void importAnnouncesTheWishToPickFiles();
    void dropsOverThePageReachTheWindow();
    void groupStaysCentred_data();
    void groupStaysCentred();

private:
    // A member, so the installed translator stays alive for every test in the run.
    QTranslator m_english;
};

void TestKRWizardFrame::initTestCase()
{
    // A failed load stops the whole run here, before any text comparison could fail for an
    // unrelated reason.
    QVERIFY(m_english.load(":/qm/language_en"));
    QCoreApplication::installTranslator(&m_english);
}

void TestKRWizardFrame::showsTranslatedTexts()
{
    KRWizardFrame page;
    QCOMPARE(page.findChild<QPushButton *>("importButn")->text(), QString("Import"));
    QCOMPARE(page.findChild<QLabel *>("orLabel")->text(), QString("Or"));
    QCOMPARE(page.findChild<QLabel *>("dragLabel")->text(), QString("Drag your photos here"));
}

// The window answers each wish with a modal open dialog; here the user cancels it every time.
// Whatever the page might do to itself, at once or once events have run, shows afterwards.
void TestKRWizardFrame::importAnnouncesTheWishToPickFiles()
{
    QWidget window;
    // QPointer turns null if the page is deleted, which is how the loop below detects a deletion
    // of the page.
    QPointer<KRWizardFrame> page = new KRWizardFrame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int dialogs = 0;
    connect(page.data(), &KRWizardFrame::select_file, &window, [&window, &dialogs] {
        ++dialogs;
        QDialog open(&window);
        // Registered before exec, so the dialog that exec opens is the one rejected; each emission
        // registers its own answer.
        krtest::answerNext<QDialog>([](QDialog *shown) { shown->reject(); });
        open.exec();
    });
    auto *import = page->findChild<QPushButton *>("importButn");
    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(import, Qt::LeftButton);
        // One more dialog per click shows the slot ran once, synchronously, inside the click.
        QCOMPARE(dialogs, click);
        QCoreApplication::sendPostedEvents();
        // Deferred deletions get a call of their own, so a deleteLater on the page has taken
        // effect before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page);
        QVERIFY(page->isVisible());
    }
}

void TestKRWizardFrame::dropsOverThePageReachTheWindow()
{
    DropTarget window;
    auto *page = new KRWizardFrame(&window);
    // The same size as the "form size" row of groupStaysCentred.
    page->resize(530, 331);
    window.show();
    QMimeData data;
    const QList<QUrl> urls { QUrl::fromLocalFile("/pictures/a.jpg") };
    data.setUrls(urls);
    // Page coordinates, since the events are sent straight to the page.
    const QPoint centre = page->rect().center();

    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QCOMPARE(window.entered, 1);
    QVERIFY(enter.isAccepted());

    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // Proves the drop's whole URL list arrived unchanged at the parent.
    QCOMPARE(window.dropped, urls);
}

void TestKRWizardFrame::groupStaysCentred_data()
{
    QTest::addColumn<QSize>("size");
    // The rows cover the designed size, a much larger one, and one lower than the design (320
    // against 331).
    QTest::newRow("form size") << QSize(530, 331);
    QTest::newRow("large window") << QSize(1400, 900);
    QTest::newRow("wide and low") << QSize(1200, 320);
}

void TestKRWizardFrame::groupStaysCentred()
{
    QFETCH(QSize, size);
    KRWizardFrame page;
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QRect import = childRect(&page, "importButn");
    const QRect drag = childRect(&page, "dragLabel");
    const QPoint centre = page.rect().center();
    // One pixel of slack absorbs integer rounding: at width 530 the page centre x is (0+529)/2 =
    // 264.
    QVERIFY2(qAbs(import.center().x() - centre.x()) <= 1, "Import centred across");
    // The group spans from the import button's top to the drag label's bottom; its vertical centre
    // may be two pixels off.
    QVERIFY2(qAbs(QRect(import.topLeft(), drag.bottomRight()).center().y() - centre.y()) <= 2,
             "group centred top to bottom");
    for (const char *label : { "orLabel", "dragLabel" }) {
        const auto *widget = page.findChild<QLabel *>(label);
        // Checks the text is centred inside each label, not only that the label box is centred.
        QVERIFY(widget->alignment() & Qt::AlignHCenter);
        QVERIFY(qAbs(childRect(&page, label).center().x() - centre.x()) <= 1);
    }
}

KR_TEST_MAIN(TestKRWizardFrame)
#include "tst_krwizardframe.moc"
