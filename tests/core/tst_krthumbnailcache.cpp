#include "krtestmain.h"

#include "krthumbnailcache.h"

namespace {

using Source = KRThumbnailCache::Source;
using Thumbnail = KRThumbnailCache::Thumbnail;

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

Thumbnail painted(const QColor &colour)
{
    QPixmap pixmap(240, 240);
    pixmap.fill(colour);
    return { pixmap, QSize(64, 48) };
}

} // namespace

class TestKRThumbnailCache : public QObject
{
    Q_OBJECT

private slots:
    void equalSourceGetsTheSharedPixmap();
    void thumbnailNoIconShowsIsDropped();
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
