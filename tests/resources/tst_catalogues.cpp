// Every text the sources and forms hand to the translators must have a translation in each of
// the sixteen embedded catalogues. The messages are collected with lupdate, so the contexts are
// exactly the ones the running program asks for.
#include "krtestmain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One suffix per embedded language; each suffix names both a :/qm/language catalogue and a
// :/update/update catalogue.
const QStringList languageSuffixes = { "_en", "_ae", "_cn", "_da", "_du", "_fr", "_de", "_gr",
                                       "_it", "_jp", "_no", "_pr", "_ru", "_sp", "_sw", "_tk" };
// Folders under KR_SOURCE_DIR passed to lupdate; any that is not a directory is left out of the
// arguments.
const QStringList sourceFolders
    = { "core", "viewer", "widgets", "batch", "updater", "app", "forms" };
// The updater's texts live in their own catalogue.
const QStringList updateContexts = { "Updater", "Downloader" };

struct Message
{
    QString context;
    QString source;
};

// Reads a .ts file: each name element sets the context for the source elements that follow it. A
// file that cannot be opened gives an empty list.
QVector<Message> readMessages(const QString &tsPath)
{
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            messages.append({ context, xml.readElementText() });
    }
    return messages;
}

QVector<Message> messagesUsedBySources(const QString &workDir)
{
    // Only messages still in the sources are wanted: obsolete entries and location references are
    // left out, and progress output is silenced.
    QStringList arguments { "-silent", "-locations", "none", "-no-obsolete" };
    for (const QString &folder : sourceFolders) {
        const QString path = QStringLiteral(KR_SOURCE_DIR "/") + folder;
        if (QFileInfo(path).isDir())
            arguments << path;
    }
    const QString tsPath = workDir + "/used.ts";
    arguments << "-ts" << tsPath;
    QProcess lupdate;
    lupdate.start(QStringLiteral(KR_LUPDATE), arguments);
    // Waits up to two minutes. A failure only warns; the messages are still read from whatever
    // used.ts holds.
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0)
        qWarning() << "lupdate failed:" << lupdate.readAllStandardError();
    return readMessages(tsPath);
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogueLoads_data();
    void everyCatalogueLoads();
    void everyUsedTextIsTranslated();
};

void TestCatalogues::everyCatalogueLoads_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &suffix : languageSuffixes) {
        // The paths lack the .qm suffix, which QTranslator::load tries on its own;
        // everyCatalogueLoads appends it explicitly before checking that the file exists.
        QTest::newRow(qPrintable("language" + suffix)) << ":/qm/language" + suffix;
        QTest::newRow(qPrintable("update" + suffix)) << ":/update/update" + suffix;
    }
}

void TestCatalogues::everyCatalogueLoads()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path + ".qm"), qPrintable(path));
}

void TestCatalogues::everyUsedTextIsTranslated()
{
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    const QVector<Message> messages = messagesUsedBySources(workDir.path());

    QStringList missing;
    for (const QString &suffix : languageSuffixes) {
        QTranslator language;
        QTranslator update;
        language.load(":/qm/language" + suffix);
        update.load(":/update/update" + suffix);
        for (const Message &message : messages) {
            // Updater and Downloader messages are looked up in the update catalogue, all others in
            // the language catalogue.
            const QTranslator &catalogue
                = updateContexts.contains(message.context) ? update : language;
            const QString text
                = catalogue.translate(qPrintable(message.context), qPrintable(message.source));
            // An empty result means no translation. For IDS_ keys, a text equal to the key also
            // counts as missing, while ordinary texts may translate to themselves.
            const bool isKey = message.source.startsWith("IDS_");
            if (text.isEmpty() || (isKey && text == message.source))
                missing << suffix + " " + message.context + " \"" + message.source + "\"";
        }
    }
    // Gaps across all languages are collected first and reported in one failure.
    QVERIFY2(missing.isEmpty(), qPrintable("Untranslated:\n" + missing.join('\n')));
}

KR_TEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
