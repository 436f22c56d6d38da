/*
 * Checks how LzwBitWriter packs variable-width codes into bytes and splits them into
 * length-prefixed sub-blocks, by reading back what it wrote to a temporary file after finish.
 */
#include "krtestmain.h"

#include "lzwbitwriter.h"

#include <cstdio>
#include <functional>

namespace {

// What the writer puts in a file for the given calls, finish included.
QByteArray written(const std::function<void(LzwBitWriter &, FILE *)> &codes)
{
    FILE *file = tmpfile();
    if (!file)
        return QByteArray();
    LzwBitWriter writer;
    codes(writer, file);
    writer.finish(file);
    // The size comes from ftell after finish; the bytes are then reread from the start.
    QByteArray bytes(int(ftell(file)), '\0');
    rewind(file);
    bytes.resize(int(fread(bytes.data(), 1, size_t(bytes.size()), file)));
    fclose(file);
    return bytes;
}

} // namespace

class TestLzwBitWriter : public QObject
{
    Q_OBJECT

private slots:
    void codesArePackedLeastSignificantBitFirst();
    void fullBlocksHold255Bytes();
    void nothingWrittenGivesNoBlock();
};

void TestLzwBitWriter::codesArePackedLeastSignificantBitFirst()
{
    // 101 in 3 bits, then nine ones: 11111 101, then 0000 1111 with the padding.
    const QByteArray bytes = written([](LzwBitWriter &writer, FILE *file) {
        writer.writeCode(file, 0x5, 3);
        writer.writeCode(file, 0x1FF, 9);
    });
    // The leading 0x02 is the sub-block length for the two data bytes that follow it.
    QCOMPARE(bytes, QByteArray("\x02\xFD\x0F", 3));
}

void TestLzwBitWriter::fullBlocksHold255Bytes()
{
    const QByteArray bytes = written([](LzwBitWriter &writer, FILE *file) {
        for (int i = 0; i < 256; ++i)
            writer.writeCode(file, 0xAB, 8);
    });
    // 256 bytes overflow one 255-byte sub-block, so a second block of length 1 carries the last
    // byte.
    QCOMPARE(bytes, '\xFF' + QByteArray(255, '\xAB') + '\x01' + '\xAB');
}

void TestLzwBitWriter::nothingWrittenGivesNoBlock()
{
    // With no codes, finish writes nothing, not even an empty block.
    QCOMPARE(written([](LzwBitWriter &, FILE *) {}), QByteArray());
}

KR_TEST_MAIN(TestLzwBitWriter)
#include "tst_lzwbitwriter.moc"
