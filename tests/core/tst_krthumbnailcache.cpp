#include "krtestmain.h"

#include "krthumbnailcache.h"

namespace {

using FileTime = KRThumbnailCache::FileTime;
using Source = KRThumbnailCache::Source;
using Thumbnail = KRThumbnailCache::Thumbnail;

const qint64 second = 1000000000;

// A picture read an hour after it was saved.
Source settledFile()
{
    Source source;
    source.path = "/pictures/red.png";
    source.regular = true;
    source.device = 2049;
    source.inode = 131;
    source.size = 1207;
    source.modified = { 1700000000, 100000 };
    source.statusChanged = { 1700000000, 200000 };
    source.settled = true;
    return source;
}

// The same picture, told apart from the kept one by one of the things the cache compares.
template<typename Field>
Source settledFileWith(Field Source::*field, Field value)
{
    Source source = settledFile();
    source.*field = value;
    return source;
}

// The file time the given number of nanoseconds before (or, negative, after) the time given.
FileTime before(const FileTime &time, qint64 nanoseconds)
{
    const qint64 total = time.first * second + time.second - nanoseconds;
    return { total / second, total % second };
}

Thumbnail painted(const QColor &colour)
{
    QPixmap pixmap(240, 240);
    pixmap.fill(colour);
    return { pixmap, QSize(64, 48) };
}

} // namespace

Q_DECLARE_METATYPE(Source)

class TestKRThumbnailCache : public QObject
{
    Q_OBJECT

private slots:
    void equalSourceGetsTheSharedPixmap();
    void thumbnailNoIconShowsIsDropped();
    void anotherSourceGetsItsOwnThumbnail_data();
    void anotherSourceGetsItsOwnThumbnail();
    void settledOnlyWhenBothTimesAreTwoSecondsOld_data();
    void settledOnlyWhenBothTimesAreTwoSecondsOld();
    void keepsOnlyWhatCannotChangeUnseen_data();
    void keepsOnlyWhatCannotChangeUnseen();
};

// A second read of the same file answers the pixmap the first icon shows, not its own.
void TestKRThumbnailCache::equalSourceGetsTheSharedPixmap()
{
    KRThumbnailCache cache;
    const Thumbnail shown = cache.keep(settledFile(), painted(Qt::red));
    const Thumbnail again = cache.keep(settledFile(), painted(Qt::blue));
    QCOMPARE(again.pixmap.cacheKey(), shown.pixmap.cacheKey());
    QCOMPARE(again.originalSize, QSize(64, 48));
    const std::optional<Thumbnail> found = cache.find(settledFile());
    QVERIFY(found);
    QCOMPARE(found->pixmap.cacheKey(), shown.pixmap.cacheKey());
}

void TestKRThumbnailCache::thumbnailNoIconShowsIsDropped()
{
    KRThumbnailCache cache;
    cache.keep(settledFile(), painted(Qt::red));
    QVERIFY(!cache.find(settledFile()));
    const Thumbnail blue = painted(Qt::blue);
    QCOMPARE(cache.keep(settledFile(), blue).pixmap.cacheKey(), blue.pixmap.cacheKey());
}

void TestKRThumbnailCache::anotherSourceGetsItsOwnThumbnail_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("shared");
    QTest::newRow("the same file") << settledFile() << true;
    QTest::newRow("the same name in another folder")
        << settledFileWith(&Source::path, QString("/pictures/other/red.png")) << false;
    QTest::newRow("on another device") << settledFileWith(&Source::device, quint64(2050)) << false;
    QTest::newRow("another inode") << settledFileWith(&Source::inode, quint64(132)) << false;
    QTest::newRow("another size") << settledFileWith(&Source::size, qint64(1208)) << false;
    QTest::newRow("modified a nanosecond later")
        << settledFileWith(&Source::modified, before(settledFile().modified, -1)) << false;
    QTest::newRow("changed a nanosecond later")
        << settledFileWith(&Source::statusChanged, before(settledFile().statusChanged, -1))
        << false;
    // A thumbnail made for another screen would be drawn at the wrong size.
    QTest::newRow("at another screen scale")
        << settledFileWith(&Source::pixelRatio, qreal(2)) << false;
}

// Anything the file could have changed by, or the screens, gives a thumbnail of its own.
void TestKRThumbnailCache::anotherSourceGetsItsOwnThumbnail()
{
    QFETCH(Source, source);
    QFETCH(bool, shared);
    KRThumbnailCache cache;
    const Thumbnail shown = cache.keep(settledFile(), painted(Qt::red));
    const std::optional<Thumbnail> found = cache.find(source);
    QCOMPARE(found && found->pixmap.cacheKey() == shown.pixmap.cacheKey(), shared);
    const Thumbnail blue = painted(Qt::blue);
    QCOMPARE(cache.keep(source, blue).pixmap.cacheKey() == blue.pixmap.cacheKey(), !shared);
}

void TestKRThumbnailCache::settledOnlyWhenBothTimesAreTwoSecondsOld_data()
{
    // Nanoseconds before the read began; negative: after.
    QTest::addColumn<qint64>("modifiedBefore");
    QTest::addColumn<qint64>("changedBefore");
    QTest::addColumn<bool>("settled");
    const qint64 hour = 3600 * second;
    QTest::newRow("both an hour before") << hour << hour << true;
    QTest::newRow("both two seconds before") << 2 * second << 2 * second << true;
    QTest::newRow("modified a second before") << second << hour << false;
    QTest::newRow("modified a nanosecond too late") << 2 * second - 1 << hour << false;
    QTest::newRow("modified an hour ahead") << -hour << hour << false;
    // A save can put the modification time back; where the status-change time moves in whole
    // seconds, a save within the second of the read would leave both as they were.
    QTest::newRow("changed a second before, modified an hour before") << hour << second << false;
    QTest::newRow("changed a nanosecond too late") << hour << 2 * second - 1 << false;
    QTest::newRow("changed an hour ahead") << hour << -hour << false;
}

void TestKRThumbnailCache::settledOnlyWhenBothTimesAreTwoSecondsOld()
{
    QFETCH(qint64, modifiedBefore);
    QFETCH(qint64, changedBefore);
    QFETCH(bool, settled);
    const FileTime readBegan { 1700000000, 100 };
    Source source = settledFile();
    source.modified = before(readBegan, modifiedBefore);
    source.statusChanged = before(readBegan, changedBefore);
    QCOMPARE(source.settledBy(readBegan), settled);
}

void TestKRThumbnailCache::keepsOnlyWhatCannotChangeUnseen_data()
{
    QTest::addColumn<bool>("regular");
    QTest::addColumn<bool>("settled");
    QTest::newRow("pipe") << false << true;
    QTest::newRow("saved just before the read") << true << false;
}

void TestKRThumbnailCache::keepsOnlyWhatCannotChangeUnseen()
{
    QFETCH(bool, regular);
    QFETCH(bool, settled);
    Source source = settledFile();
    source.regular = regular;
    source.settled = settled;
    KRThumbnailCache cache;
    // Shown by an icon: only the rule keeps it from being found.
    const Thumbnail shown = cache.keep(source, painted(Qt::red));
    QVERIFY(!cache.find(source));
    const Thumbnail blue = painted(Qt::blue);
    QCOMPARE(cache.keep(source, blue).pixmap.cacheKey(), blue.pixmap.cacheKey());
}

KR_TEST_MAIN(TestKRThumbnailCache)
#include "tst_krthumbnailcache.moc"
