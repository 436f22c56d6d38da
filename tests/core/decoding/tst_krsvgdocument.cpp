#include "krtestmain.h"

#include "imagebytes.h"
#include "krsvgdocument.h"

#include <QBuffer>

namespace {

// The most Qt's reader expands a name to, in UTF-16.
constexpr qint64 mostExpanded = 4096 * 2;
// "x" in UTF-16.
constexpr qint64 expandedX = 2;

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
    const qint64 expandedNamespace = 26 * 2;
    QByteArray characters;
    for (int reference = 0; reference < 30000; ++reference)
        characters += "&#xE9;&amp;&lt;";
    QTest::newRow("no entity declared, character references")
        << svgStart + "<text>" + characters + "</text></svg>" << qint64(0);
    // Drawing programs declare namespaces as entities; character references never expand.
    QTest::newRow("an entity named twice among character references")
        << declaring(entity, "&ns_svg;" + characters + "&ns_svg;") << 2 * expandedNamespace;
    QTest::newRow("an entity declared, never named") << declaring(entity, characters) << qint64(0);
    QTest::newRow("an undeclared name")
        << declaring(entity, "&ns_svgx;&ns_sv;&other;") << qint64(0);
    QTest::newRow("a parameter entity, not named in the text")
        << declaring("<!ENTITY % ns_svg \"x\">", "&ns_svg;") << qint64(0);
    QTest::newRow("whitespace before the name")
        << declaring("<!ENTITY\n\t a \"x\">", "&a;&a;&a;") << 3 * expandedX;
    QByteArray named;
    for (int reference = 0; reference < 61000; ++reference)
        named += "&a;";
    QTest::newRow("an entity named 61000 times")
        << declaring("<!ENTITY a \"x\">", named) << 61000 * expandedX;
    // Drawing programs write styles as entities, named on every element they draw: a drawing of
    // 30000 such names converted before their count, 4096 characters each, refused it.
    QByteArray styled;
    for (int reference = 0; reference < 30000; ++reference)
        styled += "<tspan style='&st0;'>a</tspan>";
    QTest::newRow("a style entity named 30000 times")
        << declaring("<!ENTITY st0 'fill:#FFFFFF;'>", styled) << qint64(30000 * 13 * 2);
    // The names in the value count where they are written too.
    QTest::newRow("a value naming another entity, at the most")
        << declaring("<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">", "&b;")
        << mostExpanded + 2 * expandedX;
    QTest::newRow("a value of a character reference, as written")
        << declaring("<!ENTITY c \"&#xE9;\">", "&c;&c;") << qint64(2 * 6 * 2);
    QTest::newRow("a value in another file, at the most")
        << declaring("<!ENTITY e SYSTEM \"e.txt\">", "&e;") << mostExpanded;
    QTest::newRow("a value past what Qt's reader expands, at the most")
        << declaring("<!ENTITY l \"" + QByteArray(5000, 'x') + "\">", "&l;") << mostExpanded;
    QTest::newRow("declared twice, at the larger value")
        << declaring("<!ENTITY d \"x\"><!ENTITY d \"xyz\">", "&d;") << qint64(3 * 2);
    // The document is measured in parts of 64 KiB: a declaration or a reference cut by the end
    // of one is read whole with the next.
    constexpr int part = 1 << 16;
    const QByteArray doctype = "<!DOCTYPE svg [<!ENTITY abcdef \"x\">]>";
    const QByteArray declaration = "<!ENTITY abcdef \"x\">";
    for (int inFirst = 0; inFirst <= declaration.size(); ++inFirst) {
        const int declarationAt = part - inFirst;
        const QByteArray head = "<!--"
            + QByteArray(declarationAt - int(doctype.indexOf(declaration)) - 7, ' ') + "-->";
        QTest::addRow("a declaration across the end of a part, %d bytes in the first", inFirst)
            << head + doctype + svgStart + "<text>&abcdef;</text></svg>" << expandedX;
    }
    const QByteArray declared = declaring("<!ENTITY a_long_entity_name \"x\">", "");
    const QByteArray reference = "&a_long_entity_name;";
    for (int inFirst = 0; inFirst <= reference.size(); ++inFirst) {
        QByteArray document = declared;
        const int text = document.indexOf("</text>");
        document.insert(text, QByteArray(part - inFirst - text, ' ') + reference);
        QTest::addRow("a reference across the end of a part, %d bytes in the first", inFirst)
            << document << expandedX;
    }
    QTest::newRow("compressed") << ImageBytes::gzip(declaring(entity, "&ns_svg;"))
                                << expandedNamespace;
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
