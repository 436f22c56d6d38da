#include "krtestmain.h"

#include "imagebytes.h"
#include "krsvgdocument.h"

#include <QBuffer>

namespace {

constexpr qint64 expandedReference = 4096 * 2;

const QByteArray svgStart("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>");

// A document declaring the entities, then a text of the body.
QByteArray declaring(const QByteArray &declarations, const QByteArray &body)
{
    return "<?xml version='1.0'?><!DOCTYPE svg [" + declarations + "]>" + svgStart + "<text>" + body
        + "</text></svg>";
}

} // namespace

class TestKRSvgDocument : public QObject
{
    Q_OBJECT

private slots:
    void expandedBytes_data();
    void expandedBytes();
};

void TestKRSvgDocument::expandedBytes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<qint64>("expanded");
    const QByteArray entity("<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">");
    QByteArray characters;
    for (int reference = 0; reference < 30000; ++reference)
        characters += "&#xE9;&amp;&lt;";
    QTest::newRow("no entity declared, character references")
        << svgStart + "<text>" + characters + "</text></svg>" << qint64(0);
    // Drawing programs declare namespaces as entities; character references never expand.
    QTest::newRow("an entity named twice among character references")
        << declaring(entity, "&ns_svg;" + characters + "&ns_svg;") << 2 * expandedReference;
    QTest::newRow("an entity declared, never named") << declaring(entity, characters) << qint64(0);
    QTest::newRow("an undeclared name")
        << declaring(entity, "&ns_svgx;&ns_sv;&other;") << qint64(0);
    QTest::newRow("a parameter entity, not named in the text")
        << declaring("<!ENTITY % ns_svg \"x\">", "&ns_svg;") << qint64(0);
    QTest::newRow("whitespace before the name")
        << declaring("<!ENTITY\n\t a \"x\">", "&a;&a;&a;") << 3 * expandedReference;
    QByteArray named;
    for (int reference = 0; reference < 61000; ++reference)
        named += "&a;";
    QTest::newRow("an entity named 61000 times")
        << declaring("<!ENTITY a \"x\">", named) << 61000 * expandedReference;
    // The document is measured in parts of 64 KiB: a declaration or a reference cut by the end
    // of one is read whole with the next.
    constexpr int part = 1 << 16;
    const QByteArray doctype = "<!DOCTYPE svg [<!ENTITY abcdef \"x\">]>";
    const QByteArray declaration = "<!ENTITY abcdef";
    for (int inFirst = 0; inFirst <= declaration.size(); ++inFirst) {
        const int declarationAt = part - inFirst;
        const QByteArray head = "<!--"
            + QByteArray(declarationAt - int(doctype.indexOf(declaration)) - 7, ' ') + "-->";
        QTest::addRow("a declaration across the end of a part, %d bytes in the first", inFirst)
            << head + doctype + svgStart + "<text>&abcdef;</text></svg>" << expandedReference;
    }
    const QByteArray declared = declaring("<!ENTITY a_long_entity_name \"x\">", "");
    const QByteArray reference = "&a_long_entity_name;";
    for (int inFirst = 0; inFirst <= reference.size(); ++inFirst) {
        QByteArray document = declared;
        const int text = document.indexOf("</text>");
        document.insert(text, QByteArray(part - inFirst - text, ' ') + reference);
        QTest::addRow("a reference across the end of a part, %d bytes in the first", inFirst)
            << document << expandedReference;
    }
    QTest::newRow("compressed") << ImageBytes::gzip(declaring(entity, "&ns_svg;"))
                                << expandedReference;
}

// What the entities a document declares expand to where it names them, in UTF-16.
void TestKRSvgDocument::expandedBytes()
{
    QFETCH(QByteArray, document);
    QFETCH(qint64, expanded);
    QBuffer device(&document);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(KRSvgDocument::contents(device).expandedBytes, expanded);
}

KR_TEST_MAIN(TestKRSvgDocument)
#include "tst_krsvgdocument.moc"
