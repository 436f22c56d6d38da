#include "krtestmain.h"

#include "krframereader.h"

class TestKRFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void refusedCanvasIsNeverLaidOut();
};

// Refused on the canvas its header declares (6815760 x 119). Asking Qt's WebP reader anything
// more would lay that canvas out, 3 GB, before the read fails: a refused file tells no size.
void TestKRFrameReader::refusedCanvasIsNeverLaidOut()
{
    KRFrameReader reader(QFINDTESTDATA("webp-canvas-beyond-pixel-limit.webp"));
    QCOMPARE(reader.imageCount(), -1);
    QVERIFY(reader.storedSize().isEmpty());
    KRFrameReader::Memory memory;
    QVERIFY(reader.readFirstFrame(memory).isNull());
    QVERIFY(reader.readFrame(2).isNull());
}

KR_TEST_MAIN(TestKRFrameReader)
#include "tst_krframereader.moc"
