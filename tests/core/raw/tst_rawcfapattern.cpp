#include "krtestmain.h"

#include "dngwriter.h"
#include "krtestfiles.h"
#include "rawcfapattern.h"

#include <QtEndian>

namespace {

// The fuzzed file: a little-endian TIFF whose first directory holds a repeat of 2 x 2 and a
// pattern of 36 colours.
QByteArray fuzzedFile()
{
    return krtest::readFile(QFINDTESTDATA("cfa-pattern-of-36-in-a-2x2-repeat.dng"));
}

// The entry of the tag in the fuzzed file's first directory.
int entryOf(const QByteArray &file, quint16 tag)
{
    const int count = qFromLittleEndian<quint16>(file.constData() + 8);
    for (int index = 0; index < count; ++index) {
        const int entry = 10 + 12 * index;
        if (qFromLittleEndian<quint16>(file.constData() + entry) == tag)
            return entry;
    }
    qFatal("no tag %x", tag);
}

QByteArray withField(QByteArray file, quint16 tag, int at, const QByteArray &value)
{
    return file.replace(entryOf(file, tag) + at, value.size(), value);
}

} // namespace

class TestRawCfaPattern : public QObject
{
    Q_OBJECT

private slots:
    void isSound_data();
    void isSound();
};

void TestRawCfaPattern::isSound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sound");
    const QByteArray fuzzed = fuzzedFile();
    QTest::newRow("36 colours in a 2 x 2 repeat") << fuzzed << false;
    QTest::newRow("36 colours in a 6 x 6 repeat")
        << withField(fuzzed, 0x828d, 8, QByteArray("\6\0\6\0", 4)) << true;
    // Found by fuzzing: LibRaw reads the directories whatever the magic number.
    QTest::newRow("36 colours in a 2 x 2 repeat, under another magic number")
        << QByteArray(fuzzed).replace(2, 2, QByteArray("\x11\0", 2)) << false;
    QTest::newRow("36 colours without a repeat")
        << withField(fuzzed, 0x828d, 0, QByteArray("\x8c\x82", 2)) << false;
    QTest::newRow("4 colours in a 2 x 2 repeat")
        << withField(fuzzed, 0x828e, 4, QByteArray("\4\0\0\0", 4)) << true;
    // The first directory's next one is itself: each is looked at once.
    QByteArray looped = fuzzed;
    const int next = 10 + 12 * qFromLittleEndian<quint16>(fuzzed.constData() + 8);
    looped.replace(next, 4, QByteArray("\x08\0\0\0", 4));
    QTest::newRow("a directory chain looping back") << looped << false;
    QTest::newRow("36 colours in a 6 x 6 repeat, chain looping back")
        << withField(looped, 0x828d, 8, QByteArray("\6\0\6\0", 4)) << true;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QTest::newRow("a DNG") << DngWriter::dngFile(
        { picture, 1, DngWriter::Preview::Jpeg, QSize(8, 8) })
                           << true;
    QTest::newRow("not a TIFF") << QByteArray("not a TIFF at all") << true;
    QTest::newRow("cut in its header") << fuzzed.left(6) << true;
    // Found by fuzzing: the first directory's place was read past the end.
    QTest::newRow("a byte order and magic number alone") << QByteArray("II*\0", 4) << true;
    QTest::newRow("a magic number of the other byte order")
        << QByteArray("II\0*\x08\0\0\0", 8) << true;
}

void TestRawCfaPattern::isSound()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sound);
    QCOMPARE(RawCfaPattern::isSound(file), sound);
}

KR_TEST_MAIN(TestRawCfaPattern)
#include "tst_rawcfapattern.moc"
