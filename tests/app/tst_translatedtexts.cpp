/*
 * Builds each window and page of the program under every language catalogue, and fails any row
 * where krtest::cutTexts reports clipped text. Windows come from a map of factories keyed by name,
 * plus one tile-list row per module radio. A row carries either a window name with module -1, or
 * an empty name with a module index. initTestCase applies the program's font, style and style
 * sheet once, because text widths depend on them, and saves a small red still image for the export
 * dialog.
 */
#include "krtestcuttext.h"
#include "krtestimages.h"
#include "krtestmain.h"

#include "krbatchdialog.h"
#include "krbatchoptionframe.h"
#include "kreditingframe.h"
#include "krexportdialog.h"
#include "krguidedialog.h"
#include "krimagebrowserframe.h"
#include "krimagefile.h"
#include "krwizardframe.h"
#include "qwaitingdialog.h"

#include <QRadioButton>
#include <QStyleFactory>
#include <QTranslator>
#include <functional>
#include <memory>

namespace {

// Suffixes of the catalogues under :/qm/language_; every entry gets a full set of rows.
const char *const languages[] = { "en", "ae", "cn", "da", "du", "fr", "de", "gr",
                                  "it", "jp", "no", "pr", "ru", "sp", "sw", "tk" };
// Object names of the tile list's module radios. A module number is an index into this array, from
// 0 to 5.
const char *const moduleRadios[]
    = { "resizeRadio", "renameRadio", "rotateRadio", "borderRadio", "textRadio", "stampRadio" };
// The main window's pages fill it at its opening size, less the menu bar.
const QSize pageSize(1171, 620);

using WindowMaker = std::function<std::unique_ptr<QWidget>(KRImageFile *still)>;

std::unique_ptr<QWidget> page(std::unique_ptr<QWidget> widget)
{
    widget->resize(pageSize);
    return widget;
}

std::unique_ptr<QWidget> tileListWithModule(int module)
{
    auto tileList = std::make_unique<KRImageBrowserFrame>();
    // Clicking the radio switches the tile list to that module, so the module's own texts are the
    // ones checked.
    tileList->findChild<QRadioButton *>(moduleRadios[module])->click();
    return page(std::move(tileList));
}

// Built on the first call and shared afterwards. The keys are the window names used in the rows.
// Each factory receives the still image, which only the export dialog uses.
const QMap<QString, WindowMaker> &windowMakers()
{
    static const QMap<QString, WindowMaker> makers {
        { "start page",
          [](KRImageFile *) {
              return page(std::make_unique<KRWizardFrame>());
          } },
        { "editing page",
          [](KRImageFile *) {
              return page(std::make_unique<KREditingFrame>());
          } },
        { "batch dialog",
          [](KRImageFile *) {
              // Dialogs keep their own size; only pages are resized to pageSize.
              return std::make_unique<KRBatchDialog>();
          } },
        { "guide dialog",
          [](KRImageFile *) {
              return std::make_unique<KRGuideDialog>();
          } },
        { "waiting dialog",
          [](KRImageFile *) {
              return std::make_unique<QWaitingDialog>();
          } },
        { "export dialog",
          [](KRImageFile *still) {
              return std::make_unique<KRExportDialog>(still, KRExportSettings());
          } },
    };
    return makers;
}

QString windowOf(const QString &name, int module)
{
    // Names a row for its tag and its screenshot file. A negative module keeps the window name;
    // module 0, for example, gives "tile list resizeRadio".
    return module < 0 ? name : QString("tile list %1").arg(moduleRadios[module]);
}

// The program's own look: its font, style and style sheet.
void applyProgramLook()
{
    QFont arial("Arial");
    arial.setPixelSize(13);
    QApplication::setFont(arial);
    QApplication::setStyle(QStyleFactory::create("fusion"));
    QFile styleSheet(":/qss/psblack.css");
    QVERIFY(styleSheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
}

} // namespace

class TestTranslatedTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noTextIsCut_data();
    void noTextIsCut();

private:
    std::unique_ptr<QWidget> build(const QString &window, int module) const;

    QTemporaryDir m_dir;
    // Declared after m_dir, so the image file object is destroyed before the temporary folder is
    // removed.
    std::unique_ptr<KRImageFile> m_still;
};

void TestTranslatedTexts::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString stillPath = m_dir.filePath("still.png");
    QVERIFY(krtest::filled({ 32, 24 }, Qt::red).save(stillPath));
    m_still = std::make_unique<KRImageFile>(stillPath);
    applyProgramLook();
}

void TestTranslatedTexts::noTextIsCut_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("module");
    // Sixteen languages, each with six windows and six modules, give 192 rows.
    for (const char *language : languages) {
        for (const QString &window : windowMakers().keys())
            QTest::addRow("%s %s", language, qPrintable(window)) << language << window << -1;
        for (int module = 0; module < 6; ++module)
            QTest::addRow("%s %s", language, qPrintable(windowOf(QString(), module)))
                << language << QString() << module;
    }
}

std::unique_ptr<QWidget> TestTranslatedTexts::build(const QString &window, int module) const
{
    // A module index takes precedence. Otherwise the window must be a key of windowMakers, because
    // value() returns an empty function for a missing key.
    if (module >= 0)
        return tileListWithModule(module);
    return windowMakers().value(window)(m_still.get());
}

// Set KR_SCREENSHOT_DIR to keep a grab of every window for a look.
void TestTranslatedTexts::noTextIsCut()
{
    QFETCH(QString, language);
    QFETCH(QString, window);
    QFETCH(int, module);
    QTranslator translator;
    QVERIFY(translator.load(":/qm/language_" + language));
    // The catalogue is installed only while the widget is built, so the texts it sets during
    // construction are translated. Removing the catalogue before show keeps it from reaching later
    // rows.
    QCoreApplication::installTranslator(&translator);
    const std::unique_ptr<QWidget> widget = build(window, module);
    QCoreApplication::removeTranslator(&translator);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const QString folder = qEnvironmentVariable("KR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(
            QString("%1/%2-%3.png").arg(folder, language, windowOf(window, module)));
    const QStringList cut = krtest::cutTexts(widget.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

KR_TEST_MAIN(TestTranslatedTexts)
#include "tst_translatedtexts.moc"
