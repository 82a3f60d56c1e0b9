/*
 * Covers the small helpers for numbers, texts, dates, colors, collections and files, then the icon
 * cache built on them. Most tests walk a table of inputs and expected results chosen at the edges
 * where the answer changes. The text scale is shared state and is set back to 1.0 at the end of
 * its test. The file tests write below the temporary root, and the cache tests replace the network
 * with a counting fake server.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/collection_ext.h"
#include "common/color_ext.h"
#include "common/date_ext.h"
#include "common/file_ext.h"
#include "common/num_ext.h"
#include "common/string_ext.h"
#include "support/test_support.h"

using namespace vantrel;

TEST(NumbersTraffic, UnitsInStepsOf1024) {
    struct Case {
        double bytes;
        const char* value;
        const char* unit;
    };
    const double tb = 1024.0 * 1024 * 1024 * 1024;
    // Traffic moves up a unit at exactly 1024 and shows one decimal at most: 1.25 MB becomes "1.3"
    // and 1.04 TB becomes "1". TB is the largest unit, so 1024 TB keeps its number.
    const std::vector<Case> cases = {
        {0, "0", "B"},         {1023, "1023", "B"},    {1024, "1", "KB"},        {1536, "1.5", "KB"},
        {tb * 1024, "1024", "TB"}, {1024.0 * 1024 * 1.25, "1.3", "MB"}, {tb * 1.04, "1", "TB"},
    };
    for (const auto& c : cases) {
        const TrafficShow t = traffic(c.bytes);
        EXPECT_EQ(t.value, c.value) << c.bytes;
        EXPECT_EQ(t.unit, c.unit) << c.bytes;
    }
    EXPECT_EQ(traffic(1536).show(), "1.5KB");
}

TEST(NumbersFixed, OneDecimalWithoutTrailingZeros) {
    // A fraction that rounds to zero is dropped, and -0.04 must not appear as "-0".
    const std::vector<std::pair<double, const char*>> cases = {
        {1.04, "1"}, {1.26, "1.3"}, {100, "100"}, {12.0, "12"}, {12.5, "12.5"}, {0.04, "0"}, {-0.04, "0"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(fixed(v), text) << v;
}

TEST(NumbersScale, LayoutScaleFollowsTheTextScale) {
    setTextScale(1.4);
    // Layout follows the text scale at half strength: 1.4 gives 1 + 0.4 / 2 = 1.2, and 0.8 gives
    // 0.9. mAp follows it downwards only, so 10 stays 10 at the larger scale.
    EXPECT_DOUBLE_EQ(ap(10), 12);
    EXPECT_DOUBLE_EQ(mAp(10), 10);
    setTextScale(0.8);
    EXPECT_DOUBLE_EQ(ap(10), 9);
    EXPECT_DOUBLE_EQ(mAp(10), 9);
    setTextScale(3);  // limited to 1.4
    EXPECT_DOUBLE_EQ(textScale(), 1.4);
    // The scale is global, so it is set back to normal for later tests.
    setTextScale(1.0);
}

TEST(Texts, UrlsSvgBase64AndFirstValid) {
    EXPECT_TRUE(isUrl("https://example.com/sub?x=1"));
    // The scheme is matched without regard to case, unlike the file ending in isSvg below.
    EXPECT_TRUE(isUrl("FTP://host/file"));
    EXPECT_FALSE(isUrl("file:///etc/passwd"));
    EXPECT_FALSE(isUrl("https://"));
    EXPECT_FALSE(isUrl("not a url"));
    EXPECT_TRUE(isSvg("icon.svg"));
    EXPECT_FALSE(isSvg("icon.SVG"));
    EXPECT_EQ(getBase64("data:image/png;base64,aGVsbG8="), QByteArray("hello"));
    // An empty payload, invalid base64 and a text without the data prefix all give no value, so a
    // caller has one failure case to handle.
    EXPECT_EQ(getBase64("data:image/png;base64,"), std::nullopt);
    EXPECT_EQ(getBase64("data:image/png;base64,@@@"), std::nullopt);
    EXPECT_EQ(getBase64("plain"), std::nullopt);
    // Blank texts and missing values are skipped, and the winner comes back trimmed. With nothing
    // usable the result is an empty string.
    EXPECT_EQ(takeFirstValid(QStringLiteral("   "), {std::nullopt, QStringLiteral("  x ")}), "x");
    EXPECT_EQ(takeFirstValid(QStringLiteral(" a "), {QStringLiteral("b")}), "a");
    EXPECT_EQ(takeFirstValid(std::nullopt, {}), "");
    EXPECT_EQ(toMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // A non-ASCII character pins the encoding that is hashed, since another encoding would give
    // other bytes and another sum.
    EXPECT_EQ(toMd5(QStringLiteral("\u4E2D")), "aed1dfbc31703955e64806b799b67645");
}

TEST(Dates, ShowAndRelativeAges) {
    const QDateTime t(QDate(2025, 1, 31), QTime(8, 5, 9));
    EXPECT_EQ(dateShow(t), "2025-01-31");
    EXPECT_EQ(dateShowFull(t), "2025-01-31 08:05:09");
    EXPECT_TRUE(isBeforeNow(t));
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0, 0));
    // Units are whole divisions, with 30 days to a month and 365 to a year: 364 / 30 gives 12
    // months, and 730 / 365 gives 2 years. A time in the future, here 500 seconds ahead, counts as
    // "Just now".
    const std::vector<std::pair<qint64, const char*>> cases = {
        {59, "Just now"},         {60, "1 minute ago"},      {3599, "59 minutes ago"}, {3600, "1 hour ago"},
        {86400, "1 day ago"},     {86400 * 29, "29 days ago"}, {86400 * 30, "1 month ago"},
        {86400 * 364, "12 months ago"}, {86400 * 730, "2 years ago"}, {-500, "Just now"},
    };
    // The current time is passed in, so the ages do not depend on when the test runs.
    for (const auto& [secondsAgo, text] : cases)
        EXPECT_EQ(lastUpdateTimeDesc(now.addSecs(-secondsAgo), now), text) << secondsAgo;
}

TEST(Colors, HexOpacityAndBlends) {
    EXPECT_EQ(colorHex(QColor(0x7C, 0x5C, 0xF6, 10)), "#7C5CF6");
    // Alpha runs to 255: opacity80 gives 0.8 * 255 = 204, while opacity10 gives 15, about 6
    // percent.
    EXPECT_EQ(opacity10(QColor(Qt::red)).alpha(), 15);
    EXPECT_EQ(opacity80(QColor(Qt::red)).alpha(), 204);
    EXPECT_EQ(opacity0(QColor(Qt::red)).alpha(), 0);
    // Compared with a tolerance because a color stores its channels as integers and loses a little
    // in the conversions.
    EXPECT_NEAR(darken(QColor::fromHslF(0.5f, 0.5f, 0.5f)).toHsl().lightnessF(), 0.45, 0.01);
    EXPECT_EQ(darken(QColor(Qt::black)).lightness(), 0);
    // With true the color is blended towards white, so half of 255 rounds to 128; with false it
    // goes towards black, which a factor of 1.0 reaches fully.
    EXPECT_EQ(blendDarken(QColor(0, 0, 0), true, 0.5), QColor(128, 128, 128));
    EXPECT_EQ(blendDarken(QColor(200, 100, 0), false, 1.0), QColor(0, 0, 0));
}

TEST(Collections, ListHelpers) {
    EXPECT_EQ(separated<int>({1}, 0), (std::vector<int>{1}));
    EXPECT_EQ(separated<int>({1, 2, 3}, 0), (std::vector<int>{1, 0, 2, 0, 3}));
    // The generator gets the index of the place being filled, so it is asked for 1 and 2 and never
    // for 0. A list that is already too long is cut to the wanted length.
    EXPECT_EQ(fill<QString>({"a"}, 3, [](std::size_t i) { return QString::number(i); }),
              (std::vector<QString>{"a", "1", "2"}));
    EXPECT_EQ(fill<QString>({"a", "b", "c", "d"}, 3, [](std::size_t) { return QString(); }),
              (std::vector<QString>{"a", "b", "c"}));
    std::vector<int> hundredFifty(150);
    const auto batches = batch(hundredFifty);
    ASSERT_EQ(batches.size(), 2u);
    // The default size is 100, so 150 items leave 50 for the second batch.
    EXPECT_EQ(batches[1].size(), 50u);
    EXPECT_TRUE(chunks(std::vector<int>{}, 3).empty());
    EXPECT_EQ(copyAndPut<int>({1, 2, 3}, 9, [](int v) { return v == 2; }), (std::vector<int>{1, 9, 3}));
    // With no match the new value goes to the front instead of being dropped.
    EXPECT_EQ(copyAndPut<int>({1, 2}, 9, [](int v) { return v == 5; }), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(safeLast<int>({}, 4), 4);
    std::vector<int> list = {1, 2, 3, 4};
    // Keeps the newest end of the list: the first elements go until two are left.
    truncateList(list, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 4}));
    std::set<int> s = {1};
    addOrRemove(s, 1);
    addOrRemove(s, 2);
    EXPECT_EQ(s, (std::set<int>{2}));
    std::map<QString, int> cache;
    int made = 0;
    updateCacheValue(cache, QStringLiteral("k"), [&] { return ++made; });
    // The second call finds the key and must not run the maker again, so the stored 1 comes back
    // and not 2.
    EXPECT_EQ(updateCacheValue(cache, QStringLiteral("k"), [&] { return ++made; }), 1);
}

TEST(Collections, FindInterval) {
    const std::vector<double> list = {0, 10, 20};
    // The result is the index of the last element not above x: 19.9 still belongs to 10 at index
    // 1, and 20 starts index 2. Values below the first element give -1, as does an empty list.
    const std::vector<std::pair<double, int>> cases = {{5, 0}, {10, 1}, {25, 2}, {-1, -1}, {0, 0}, {19.9, 1}, {20, 2}};
    for (const auto& [x, expected] : cases) EXPECT_EQ(findInterval(list, x), expected) << x;
    EXPECT_EQ(findInterval({}, 3), -1);
}

TEST(Files, SafeWritersCopyAndDelete) {
    const QString root = test::tempRoot() + "/files";
    const QString nested = root + "/a/b/c.txt";
    // Missing parent folders are created on the way, and the text is stored as UTF-8.
    safeWriteAsString(nested, QStringLiteral("hello \u4E2D"));
    QFile f(nested);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("hello \u4E2D"));
    f.close();

    safeCopy(nested, root + "/new/folder/copy.txt");
    EXPECT_TRUE(QFile::exists(root + "/new/folder/copy.txt"));

    // A missing source is created, parents included, but nothing is copied, so the target must not
    // appear.
    safeCopy(root + "/missing/source.txt", root + "/never.txt");
    EXPECT_TRUE(QFile::exists(root + "/missing/source.txt"));
    EXPECT_FALSE(QFile::exists(root + "/never.txt"));

    // Deleting a path that does not exist counts as done and raises nothing.
    safeDelete(root + "/does-not-exist");
    EXPECT_THROW(safeDelete(root + "/a"), AppError);  // not empty, not recursive
    safeDelete(root + "/a", true);
    EXPECT_FALSE(QDir(root + "/a").exists());
}

#include "common/file_cache.h"

namespace {
// Stands in for the network and counts the downloads. The downloader keeps a pointer to this
// object, so the server must outlive every cache that uses it. fail and body are read at download
// time and can be changed between requests.
struct FakeServer {
    int downloads = 0;
    bool fail = false;
    QByteArray body = "icon-bytes";
    FileCache::Downloader downloader() {
        return [this](QString) -> QCoro::Task<QByteArray> {
            ++downloads;
            if (fail) throw AppError("offline");
            co_return body;
        };
    }
};

std::vector<CachedFile> stream(FileCache& cache, const QString& url, int* downloadedCalls) {
    std::vector<CachedFile> files;
    // runTask returns only when the stream has ended, so the callbacks may refer to the local
    // list.
    test::runTask(getFileStreamV2(cache, url, [&](const CachedFile& f) { files.push_back(f); },
                                  [downloadedCalls] { ++*downloadedCalls; }));
    return files;
}
}  // namespace

TEST(CachedFileStream, FirstDownloadThenCacheThenRefreshWhenStale) {
    FakeServer server;
    const QString dir = test::tempRoot() + "/icon-cache";
    int downloaded = 0;
    {
        FileCache cache(dir, server.downloader());
        const auto first = stream(cache, "http://icons.test/a.png", &downloaded);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(downloaded, 1);
        QFile f(first[0].path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "icon-bytes");

        const auto second = stream(cache, "http://icons.test/a.png", &downloaded);
        EXPECT_EQ(second, first);  // valid: no new download
        EXPECT_EQ(server.downloads, 1);
    }
    {
        // A validity of minus one hour puts the expiry in the past at the moment of saving, so
        // every cached file is stale without any waiting.
        FileCache stale(dir, server.downloader(), std::chrono::hours(-1));
        stream(stale, "http://icons.test/b.png", &downloaded);  // cached already stale
        EXPECT_EQ(downloaded, 2);
        const auto files = stream(stale, "http://icons.test/b.png", &downloaded);
        // The stale file is handed out first so that something can be shown at once; the refreshed
        // one follows in the same stream.
        EXPECT_EQ(files.size(), 2u);  // the stale one, then the fresh one
        EXPECT_EQ(downloaded, 2);     // only a first download calls back
    }
}

TEST(CachedFileStream, AFailedDownloadEmitsNothingAndRaisesNothing) {
    FakeServer server;
    server.fail = true;
    FileCache cache(test::tempRoot() + "/icon-cache-2", server.downloader());
    int downloaded = 0;
    // The download error ends inside the stream: the caller sees an empty list, and the
    // first-download callback stays silent.
    EXPECT_TRUE(stream(cache, "http://icons.test/c.png", &downloaded).empty());
    EXPECT_EQ(downloaded, 0);
}
