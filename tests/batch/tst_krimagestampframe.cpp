/*
 * Checks the image stamp page, which loads a watermark picture into KRConvertSettings::stampImage
 * and shows it in watermarkLabel, and whose sliders write opacity, scale and angle. Pictures are
 * written into a temporary folder that lives for the whole test case. An English translator is
 * installed once, so texts can be compared in English. Modal dialogs are answered through
 * krtest::answerNextModal, set up before the call that opens them. Each test gets a new page from
 * init, after resetRecord.
 */
#include "krtestmain.h"
#include "krtestmodal.h"

#include "krimagestampframe.h"
#include "recordsnapshot.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>

class TestKRImageStampFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_page.reset(); }
    void initialState();
    void picturesLoadIntoTheRecord();
    void unreadableFileWarnsAndKeepsTheEarlierPicture();
    void openButtonAsksForAFile();
    void cancelledDialogChangesNothing();
    void slidersWriteTheRecord();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_page->findChild<T *>(name);
    }
    // Writes a 40 by 20 picture of one colour and returns its path, or an empty string when saving
    // fails.
    QString writePicture(const QString &name, const QColor &color);
    // Returns the message box as title|text, or an empty string if loading showed no message box.
    QString warningShownWhileLoading(const QString &fileName);

    QTranslator m_english;
    QTemporaryDir m_dir;
    std::unique_ptr<KRImageStampFrame> m_page;
};

void TestKRImageStampFrame::initTestCase()
{
    QVERIFY(m_english.load(":/qm/language_en"));
    QCoreApplication::installTranslator(&m_english);
    QVERIFY(m_dir.isValid());
}

void TestKRImageStampFrame::init()
{
    resetRecord();
    m_page = std::make_unique<KRImageStampFrame>();
}

QString TestKRImageStampFrame::writePicture(const QString &name, const QColor &color)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(color);
    const QString path = m_dir.filePath(name);
    return picture.save(path) ? path : QString();
}

QString TestKRImageStampFrame::warningShownWhileLoading(const QString &fileName)
{
    QString warning;
    // The answer is armed before loadWatermark so it is ready when the modal box opens; the
    // handler ignores modals that are not message boxes.
    krtest::answerNextModal([&warning](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            warning = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    m_page->loadWatermark(fileName);
    return warning;
}

void TestKRImageStampFrame::initialState()
{
    const KRConvertSettings *record = KRConvertSettings::instance();
    QCOMPARE(child<QSlider>("opacitySlider")->value(), 255);
    QCOMPARE(child<QLabel>("opacitylValueLabel")->text(), QString("255"));
    QCOMPARE(child<QSlider>("scaleSlider")->value(), 100);
    QCOMPARE(child<QLabel>("scaleValueLabel")->text(), QString("100%"));
    QCOMPARE(child<QSlider>("angelSlider")->value(), 0);
    QCOMPARE(child<QComboBox>("positionComboBox")->currentIndex(), 0);
    // Position entries are compared in English; for example, index 4 is Bottom Right.
    QCOMPARE(child<QComboBox>("positionComboBox")->itemText(4), QString("Bottom Right"));
    // The x/y row stays hidden because the starting position, index 0, is not Custom.
    QVERIFY(child<QWidget>("positionWidget")->isHidden());
    QVERIFY(child<QLabel>("watermarkLabel")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(child<QPushButton>("selectButn")->text(), QString("Open"));
    QVERIFY(record->stampImage.isNull());
    QCOMPARE(record->stampOpacity, 255);
    QCOMPARE(record->stampScale, 100);
    QCOMPARE(record->stampPosition, 0);
}

void TestKRImageStampFrame::picturesLoadIntoTheRecord()
{
    m_page->loadWatermark(writePicture("first.png", Qt::red));
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(!child<QLabel>("watermarkLabel")->pixmap(Qt::ReturnByValue).isNull());

    // A second load replaces both the record's picture and the preview; the preview is sampled at
    // its centre.
    m_page->loadWatermark(writePicture("second.bmp", Qt::blue));
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::blue));
    const QImage preview = child<QLabel>("watermarkLabel")->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::blue));

    // Qt would give a picture from "wm@2x.png" a ratio of 2, and the engine would halve it.
    m_page->loadWatermark(writePicture("wm@2x.png", Qt::red));
    QCOMPARE(KRConvertSettings::instance()->stampImage.devicePixelRatio(), 1.0);
}

void TestKRImageStampFrame::unreadableFileWarnsAndKeepsTheEarlierPicture()
{
    m_page->loadWatermark(writePicture("logo.png", Qt::green));
    QFile text(m_dir.filePath("x.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();

    const QString warning = warningShownWhileLoading(text.fileName());
    // The box is titled with the application display name and carries the Open Failed text.
    QCOMPARE(warning, QApplication::applicationDisplayName() + "|Open Failed.");
    // A file that fails to load leaves the earlier green picture in both the record and the
    // preview.
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::green));
    const QImage preview = child<QLabel>("watermarkLabel")->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::green));

    QCOMPARE(warningShownWhileLoading(m_dir.filePath("missing.png")),
             QApplication::applicationDisplayName() + "|Open Failed.");

    // A few hundred bytes, yet one row wider than any picture the program takes.
    const QString wide = m_dir.filePath("wide.png");
    QImage row(65536, 1, QImage::Format_RGB32);
    row.fill(Qt::red);
    QVERIFY(row.save(wide));
    // Qt's warning about the oversized picture is declared as expected, so it does not count as
    // stray output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Image too large:"));
    QCOMPARE(warningShownWhileLoading(wide),
             QApplication::applicationDisplayName() + "|Open Failed.");
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::green));
}

void TestKRImageStampFrame::openButtonAsksForAFile()
{
    // An upper-case file name, matching the upper-case suffix check on the filters below.
    const QString path = writePicture("LOGO.PNG", Qt::yellow);
    QString caption;
    QStringList filters;
    krtest::answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    child<QPushButton>("selectButn")->click();
    QCOMPARE(caption, QString("Select watermark"));
    // Four name filters, the first being the combined all-images entry.
    QCOMPARE(filters.size(), 4);
    QVERIFY(filters.first().startsWith("All images(*.jpg"));
#ifndef Q_OS_WIN
    // Linux dialogs match case-sensitively: upper-case suffixes are listed too.
    QVERIFY(filters.first().contains("*.png *.PNG"));
#endif
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::yellow));
}

void TestKRImageStampFrame::cancelledDialogChangesNothing()
{
    m_page->loadWatermark(writePicture("kept.png", Qt::cyan));
    // Rejecting whatever dialog the Open button shows must leave the cyan picture in place.
    krtest::answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    child<QPushButton>("selectButn")->click();
    QCOMPARE(KRConvertSettings::instance()->stampImage.pixelColor(0, 0), QColor(Qt::cyan));
}

void TestKRImageStampFrame::slidersWriteTheRecord()
{
    const KRConvertSettings *record = KRConvertSettings::instance();
    child<QSlider>("opacitySlider")->setValue(90);
    QCOMPARE(record->stampOpacity, 90);
    QCOMPARE(child<QLabel>("opacitylValueLabel")->text(), QString("90"));
    child<QSlider>("scaleSlider")->setValue(5);
    // Scale is held between 10 and 100: 5 is stored as 10 and 150 as 100, and the label shows the
    // stored value with a percent sign.
    QCOMPARE(record->stampScale, 10);
    QCOMPARE(child<QLabel>("scaleValueLabel")->text(), QString("10%"));
    child<QSlider>("scaleSlider")->setValue(150);
    QCOMPARE(record->stampScale, 100);
    child<QSlider>("angelSlider")->setValue(270);
    QCOMPARE(record->stampAngle, 270);
    QCOMPARE(child<QLabel>("angelValueLabel")->text(), QString("270"));
}

KR_TEST_MAIN(TestKRImageStampFrame)
#include "tst_krimagestampframe.moc"
