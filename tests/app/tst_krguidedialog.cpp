/*
 * Tests the guide dialog: its "Don't show again" box writing the showGuide setting, its translated
 * texts and window flags, and that Close accepts while Escape rejects. An English translation is
 * loaded once and installed for every test. The INI file is read directly with QSettings, so what
 * was written to disk can be told apart from what KRSettings reports.
 */
#include "krtestmain.h"

#include "krguidedialog.h"
#include "krsettings.h"
#include "krtestmodal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>

namespace {

// What is on disk under "/app/showGuide", read past the store.
QString storedShowGuide()
{
    const QString path
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/KRSettings.ini";
    // Gives an empty string when the key was never written.
    return QSettings(path, QSettings::IniFormat).value("/app/showGuide").toString();
}

QCheckBox *showAgainBox(KRGuideDialog &dialog)
{
    return dialog.findChild<QCheckBox *>("showAgainChckButn");
}

} // namespace

class TestKRGuideDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void untouchedBoxLeavesTheSetting();
    void boxIsWrittenAtEveryChange();
    void showsTranslatedTextsAndNoCloseBox();
    void closeAcceptsAndEscapeRejects_data();
    void closeAcceptsAndEscapeRejects();

private:
    QTranslator m_english;
};

void TestKRGuideDialog::initTestCase()
{
    // The run's own home is new: no stored settings yet.
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               + "/KRSettings.ini"));
    // Loaded from the resources; if it fails to load, the text checks below could not pass.
    QVERIFY(m_english.load(":/qm/language_en"));
    QCoreApplication::installTranslator(&m_english);
}

void TestKRGuideDialog::untouchedBoxLeavesTheSetting()
{
    {
        KRGuideDialog dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>("okButn"), Qt::LeftButton);
    }
    // The slots run in declaration order, so this runs on the fresh settings file: the key stays
    // unwritten, and KRSettings then reports 1.
    QCOMPARE(storedShowGuide(), QString());
    QCOMPARE(KRSettings::instance()->showGuide(), 1);
}

void TestKRGuideDialog::boxIsWrittenAtEveryChange()
{
    KRGuideDialog dialog;
    dialog.show();
    QVERIFY(!showAgainBox(dialog)->isChecked());
    // Each click writes at once, before the dialog closes: checking stores 2 and unchecking stores
    // 0.
    showAgainBox(dialog)->click();
    QCOMPARE(storedShowGuide(), QString("2"));
    QCOMPARE(KRSettings::instance()->showGuide(), 2);
    showAgainBox(dialog)->click();
    QCOMPARE(storedShowGuide(), QString("0"));
    QCOMPARE(KRSettings::instance()->showGuide(), 0);
}

void TestKRGuideDialog::showsTranslatedTextsAndNoCloseBox()
{
    KRGuideDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Dialog"));
    QCOMPARE(showAgainBox(dialog)->text(), QString("Don't show again"));
    QCOMPARE(dialog.findChild<QPushButton *>("okButn")->text(), QString("Close"));

    // The dialog has a title bar but neither a close button nor a system menu.
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(dialog.isWindow());
}

void TestKRGuideDialog::closeAcceptsAndEscapeRejects_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("result");
    QTest::newRow("Close") << false << int(QDialog::Accepted);
    QTest::newRow("Esc") << true << int(QDialog::Rejected);
}

void TestKRGuideDialog::closeAcceptsAndEscapeRejects()
{
    QFETCH(bool, escape);
    QFETCH(int, result);
    KRGuideDialog dialog;
    // The handler is registered before exec(), because exec() returns only after the dialog has
    // closed.
    krtest::answerNextModal([escape](QWidget *modal) {
        if (escape)
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            QTest::mouseClick(modal->findChild<QPushButton *>("okButn"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), result);
}

KR_TEST_MAIN(TestKRGuideDialog)
#include "tst_krguidedialog.moc"
