/*
 * Follows an icon from its address to a decoded image. downloadIcon is run against a scripted
 * local TLS server, IconImages adds a cache directory and database records on top of it,
 * IconSource sorts icon texts into kinds, and CommonImage decodes files and bytes. Downloads
 * finish in the event loop, so the service tests wait for the recorded signal or for the server's
 * counters before they check results. The time-out lives in shared timings, which the base fixture
 * saves and restores.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "errors/errors.h"
#include "common/timings.h"
#include "database/database.h"
#include "loopback_servers.h"
#include "network/http_client.h"
#include "network/icon_download.h"
#include "support/test_support.h"
#include "widgets/items/common_image.h"
#include "widgets/models/icon_images.h"
#include "widgets/test_names.h"

using namespace vantrel;
using Reply = test::ScriptedHttpServer::Reply;

namespace {

QByteArray fixture(const QString& name) { return test::readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/icons/") + name); }

// Shorter limits, restored after each test, and the app's HTTP client as the
// app has it: certificates checked.
class IconTest : public ::testing::Test {
protected:
    HttpClient& appClient() { return m_client; }
    // timings() hands out one shared object, so the whole struct is copied before it is changed. A
    // derived fixture that overrides SetUp must call this one, or TearDown would write an m_saved
    // that was never filled over the shared values.
    void SetUp() override {
        m_saved = timings();
        timings().iconDownloadTimeout = 5s;  // tests that are about the time-out shorten it
    }
    void TearDown() override { timings() = m_saved; }

private:
    Timings m_saved;
    HttpClient m_client{[] { return QByteArrayLiteral("Vantrel test"); }};
};

struct DownloadCase {
    const char* name;
    Reply reply;
    bool trusted;        // the test CA is trusted
    const char* scheme;  // of the URL asked for
    const char* error;   // part of the error, or null for success
    // Short only where the time-out is what the case is about: a 1 MiB reply
    // must not run into it on a loaded machine.
    std::chrono::milliseconds timeout = 5s;
};

class IconDownloadTest : public IconTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(IconDownloadTest, GivesTheIconOrRefusesIt) {
    const DownloadCase& c = GetParam();
    timings().iconDownloadTimeout = c.timeout;
    test::ScriptedHttpServer server(test::testServerTls());
    server.on("/icon.png", c.reply);
    // The optional lets the trust exist only in cases that want it, and still last until the end
    // of the test, past the download.
    std::optional<test::TrustTestCa> trust;
    if (c.trusted) trust.emplace();
    // The query carries a marker that the error check below looks for. The reply is scripted for
    // the path alone, so the success cases also show that the query does not disturb the match.
    QString url = server.url("/icon.png", "localhost") + "?key=secret";
    if (QString(c.scheme) != "https") url = QString(c.scheme) + ":" + url.section(':', 1);

    if (!c.error) {
        EXPECT_EQ(test::runTask(downloadIcon(appClient(), url)), c.reply.body);
        return;
    }
    // Only AppError is caught. An exception of another type leaves the test body and is reported
    // by GoogleTest as a failure, so the error's type is checked too.
    try {
        test::runTask(downloadIcon(appClient(), url));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("secret")) << "the query stays out of the error";
    }
    // A refused scheme must be turned down before any connection is made, hence no request at all.
    if (QString(c.scheme) == "file") {
        EXPECT_EQ(server.requests().size(), 0);
    }
}

// Read during static initialization, before main runs, so loading a fixture must not depend on an
// application object.
const QByteArray kPng = fixture("group.png");
// One byte over the cap is the smallest body that must be refused; the table also has a body of
// exactly kIconMaxBytes, which must pass.
const QByteArray kTooLarge(kIconMaxBytes + 1, 'x');

// A chunked reply announces no length, so the cap has to hold for the bytes as they arrive. The
// trickle keeps sending data within the 300 ms, so the limit must cover the whole download and not
// just a silent connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconDownloadTest,
    ::testing::Values(
        DownloadCase{"a small icon", Reply{200, kPng}, true, "https", nullptr},
        DownloadCase{"exactly the cap", Reply{200, QByteArray(kIconMaxBytes, 'x')}, true, "https", nullptr},
        DownloadCase{"announced over the cap", Reply{200, kTooLarge}, true, "https", "larger than 1048576 bytes"},
        DownloadCase{"over the cap without a length", Reply{.status = 200, .body = kTooLarge, .chunked = true}, true,
                     "https", "larger than 1048576 bytes"},
        DownloadCase{"a server that never answers", Reply{.never = true}, true, "https", "timed out after 300 ms", 300ms},
        DownloadCase{"a trickle that outlasts the limit",
                     Reply{.status = 200, .body = QByteArray(50, 'x'), .trickle = 20ms}, true, "https", "timed out", 300ms},
        DownloadCase{"not found", Reply{404, "no"}, true, "https", "HTTP status 404"},
        DownloadCase{"a certificate nobody trusts", Reply{200, kPng}, false, "https", "certificate was refused"},
        DownloadCase{"a local file", Reply{200, kPng}, true, "file", "Not an icon address"}),
    CaseName());

// The cache, the records and the views of one icon service.
class IconImagesTest : public IconTest {
protected:
    // Members are initialized in the order of their declaration, so m_database raises s_count
    // before m_images reads it, and both names carry the same number. Declaring m_images first
    // would give its cache the number of the previous test.
    IconImagesTest()
        : m_database(test::tempRoot() + "/icons-" + QString::number(++s_count) + ".sqlite"),
          m_images(appClient(), &m_database.iconRecordsDao(), test::tempRoot() + "/icon-cache-" + QString::number(s_count)) {}
    // A destructor's body runs before its members are destroyed, so the database is closed while
    // m_images still exists. m_images then goes before m_database, whose DAO it was given a
    // pointer to.
    ~IconImagesTest() override { m_database.close(); }

    std::vector<db::IconRecord> records() { return test::runTask(m_database.iconRecordsDao().query("")); }

    test::ScriptedHttpServer m_server{test::testServerTls()};
    test::TrustTestCa m_trust;
    db::Database m_database;
    IconImages m_images;
    // Static, so it goes on counting across tests and each one gets its own database file and
    // cache directory within a run.
    static inline int s_count = 0;
};

TEST_F(IconImagesTest, TheFirstDownloadIsRecordedOnceAndLaterViewsUseTheCache) {
    // The delay keeps the first download under way while the second view is added; with an instant
    // reply the test would say less about sharing.
    m_server.on("/a.png", Reply{.status = 200, .body = kPng, .delay = 50ms});
    const QString url = m_server.url("/a.png", "localhost");
    // The spy must exist before the first watch, because it counts only signals emitted after its
    // creation.
    QSignalSpy recorded(&m_images, &IconImages::recorded);

    // Two views at once: one download between them.
    std::vector<QString> first, second;
    auto a = m_images.watch(url, [&](const CachedFile& f) { first.push_back(f.path); });
    auto b = m_images.watch(url, [&](const CachedFile& f) { second.push_back(f.path); });
    // The lists are checked right after this, so both views must have been given the file by the
    // time recorded is emitted.
    ASSERT_TRUE(test::waitUntil([&] { return recorded.count() == 1; }));
    // ASSERT rather than EXPECT, since front() on an empty vector below would be undefined.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(test::readFile(first.front()), kPng);
    EXPECT_EQ(m_server.count("/a.png"), 1);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().url, url);

    // Shown again: the cached copy at once, no download, no new record.
    std::vector<QString> third;
    // No event loop runs between this call and the next check, so a cached file has to reach the
    // callback from within watch itself.
    auto c = m_images.watch(url, [&](const CachedFile& f) { third.push_back(f.path); });
    EXPECT_EQ(third, first);
    // Gives an unwanted second download time to reach the server; without the pause the unchanged
    // counts would prove little.
    test::spinFor(100ms);
    EXPECT_EQ(m_server.count("/a.png"), 1);
    EXPECT_EQ(recorded.count(), 1);
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(IconImagesTest, ADownloadOfAnAddressAlreadyRecordedLeavesItsRecordAsItWas) {
    m_server.on("/b.png", Reply{.status = 200, .body = kPng});
    const QString url = m_server.url("/b.png", "localhost");
    test::runTask(m_database.iconRecordsDao().put(url));
    const qint64 before = records().front().lastAccessed;
    // Lets the clock move on, so that a rewritten lastAccessed would differ from the value read
    // before.
    test::spinFor(20ms);
    QSignalSpy recorded(&m_images, &IconImages::recorded);
    auto view = m_images.watch(url, [](const CachedFile&) {});
    // The signal is expected even though the address already has a record, which makes it usable
    // as the end mark of the download here too.
    ASSERT_TRUE(test::waitUntil([&] { return recorded.count() == 1; }));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().lastAccessed, before);
}

TEST_F(IconImagesTest, AFailedDownloadShowsNothingRecordsNothingAndIsTriedAgainLater) {
    timings().iconDownloadTimeout = 300ms;
    m_server.on("/slow.png", Reply{.never = true});
    const QString url = m_server.url("/slow.png", "localhost");
    QSignalSpy recorded(&m_images, &IconImages::recorded);
    int files = 0;
    auto a = m_images.watch(url, [&](const CachedFile&) { ++files; });
    // The server counts a connection the client gave up, which marks the time-out from the
    // outside. The short spin after it lets the failure travel on to the service before the checks
    // for nothing.
    ASSERT_TRUE(test::waitUntil([&] { return m_server.abandoned() == 1; }));
    test::spinFor(50ms);
    EXPECT_EQ(files, 0);
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_TRUE(records().empty());

    // Replaces the scripted reply for the same path. The second watch then has to ask the server
    // again, so the count ends at 2: the failure was not kept as a result.
    m_server.on("/slow.png", Reply{200, kPng});
    auto b = m_images.watch(url, [&](const CachedFile&) { ++files; });
    ASSERT_TRUE(test::waitUntil([&] { return recorded.count() == 1; }));
    EXPECT_EQ(files, 1) << "one file, to the second view: the first one's stream had ended";
    EXPECT_EQ(m_server.count("/slow.png"), 2);
}

TEST_F(IconImagesTest, AViewThatLetGoHearsNothing) {
    m_server.on("/b.svg", Reply{.status = 200, .body = fixture("group.svg"), .delay = 50ms});
    const QString url = m_server.url("/b.svg", "localhost");
    QSignalSpy recorded(&m_images, &IconImages::recorded);
    int files = 0;
    auto a = m_images.watch(url, [&](const CachedFile&) { ++files; });
    // Dropping the handle ends the subscription while the reply is still held back by its 50 ms
    // delay.
    a.reset();
    // The download goes on without a view and is still recorded. Waiting for that matters: before
    // the file has arrived, zero callbacks would be true in any case.
    ASSERT_TRUE(test::waitUntil([&] { return recorded.count() == 1; }));
    EXPECT_EQ(files, 0);
}

struct SourceCase {
    const char* name;
    QString src;
    const char* kind;
    QByteArray bytes;
    bool isSvg;
};

class IconSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(IconSourceTest, TellsWhatAnIconTextHolds) {
    const SourceCase& c = GetParam();
    IconSource source;  // no icon service: URLs never load
    QSignalSpy changed(&source, &IconSource::srcChanged);
    source.setSrc(c.src);
    EXPECT_EQ(source.kind(), c.kind);
    EXPECT_EQ(source.bytes(), c.bytes);
    EXPECT_EQ(source.isSvg(), c.isSvg);
    EXPECT_EQ(source.file(), QString());
    // A new source already has an empty text, so setting an empty one is no change and must not
    // emit the signal.
    EXPECT_EQ(changed.count(), c.src.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconSourceTest,
    ::testing::Values(
        SourceCase{"empty", "", "none", {}, false},
        SourceCase{"a data URI", QString::fromLatin1("data:image/png;base64," + kPng.toBase64()), "bytes", kPng, false},
        // The payload does not decode: the whole text is tried as a URL.
        SourceCase{"a broken data URI", "data:image/png;base64,@@@@", "url", {}, false},
        SourceCase{"a raster URL", "https://example.com/a.png", "url", {}, false},
        SourceCase{"an SVG URL", "https://example.com/a.svg", "url", {}, true}),
    CaseName());

// ready and failed together tell three states: both false means nothing was given yet, and no case
// expects both true.
struct ImageCase {
    const char* name;
    const char* file;  // in tests/data/icons, or null
    QByteArray bytes;
    bool isSvg;
    bool ready;
    bool failed;
};

class CommonImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(CommonImageTest, DecodesRasterAndSvgAndTellsAFailure) {
    const ImageCase& c = GetParam();
    CommonImage image;
    // Set before the file or the bytes, so that they are decoded with the flag already in place.
    // The states are checked with no event loop in between, so decoding must be done when the
    // setters return.
    image.setIsSvg(c.isSvg);
    if (c.file) image.setFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/icons/") + c.file);
    if (!c.bytes.isEmpty()) image.setBytes(c.bytes);
    EXPECT_EQ(image.ready(), c.ready);
    EXPECT_EQ(image.failed(), c.failed);
}

// isSvg set to false does not rule SVG out: the SVG bytes without the flag must still decode. The
// missing-file case relies on gone.png never being added to the fixtures.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonImageTest,
    ::testing::Values(ImageCase{"nothing yet", nullptr, {}, false, false, false},
                      ImageCase{"a PNG file", "group.png", {}, false, true, false},
                      ImageCase{"an SVG file", "group.svg", {}, true, true, false},
                      ImageCase{"not an image", "broken.png", {}, false, false, true},
                      ImageCase{"not an SVG", "broken.png", {}, true, false, true},
                      ImageCase{"a missing file", "gone.png", {}, false, false, true},
                      ImageCase{"PNG bytes", nullptr, kPng, false, true, false},
                      ImageCase{"SVG bytes not said to be SVG", nullptr, fixture("group.svg"), false, true, false},
                      ImageCase{"bytes that are no image", nullptr, "plain words", false, false, true}),
    CaseName());

}  // namespace
