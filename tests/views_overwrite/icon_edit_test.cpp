/*
 * Drives the icon edit model against a loopback server and checks which file it previews, when it
 * asks for it and what gets recorded. IconRig puts an HTTP client and an icon store behind the
 * model through process-wide settings, so each test builds the rig before its model. The
 * parameterised test shows a red PNG, types another text, looks again halfway through the typing
 * delay, then checks the final preview and the request count.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "actions_test_support.h"
#include "loopback_servers.h"
#include "network/http_client.h"
#include "support/test_support.h"
#include "views/overwrite/custom_timings.h"
#include "views/overwrite/icon_edit_model.h"
#include "views/overwrite/overwrite_deps.h"
#include "widgets/models/icon_images.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;
using Reply = ScriptedHttpServer::Reply;

namespace {

// The tests compare previews byte by byte, so equal colours must encode to equal bytes; the blue
// variant tells a new preview from the red one.
QByteArray pngBytes(Qt::GlobalColor colour = Qt::red) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray kSvg = QByteArrayLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>");

// The icon page's model over the app's icon store, which downloads from a
// loopback server with the app's HTTP client; the search waits 200 ms.
struct IconRig {
    IconRig() {
        OverwriteDeps deps;
        deps.container = &rig.container;
        setOverwriteDeps(deps);
        setIconImages(&images);
        customTimings().iconSearchDebounce = 200ms;
        server.on("/proxy.png", Reply{200, pngBytes()});
    }
    // A destructor body runs before the members go, so the globals drop their pointers while the
    // container and the images still exist.
    ~IconRig() {
        customTimings() = saved;
        setIconImages(nullptr);
        setOverwriteDeps(std::nullopt);
    }
    QByteArray previewBytes(const IconEditModel& model) {
        // A preview that is hidden or cannot be opened reads as no bytes, so polling for a PNG
        // simply goes on.
        QFile file(model.previewFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Shows the PNG, as a text typed before would have.
    void showPng(IconEditModel& model) {
        model.start(server.url("/proxy.png"));
        ASSERT_TRUE(waitUntil([&] { return !model.previewFile().isEmpty(); }));
        ASSERT_EQ(previewBytes(model), pngBytes());
    }

    // The order matters: `saved` copies the timings before the constructor body changes them, and
    // `images` is built from `client` and `rig`, so it follows both and is destroyed before them.
    CustomTimings saved = customTimings();
    ActionsRig rig;
    HttpClient client{[] { return QByteArrayLiteral("Vantrel test"); }};
    IconImages images{client, &rig.database.iconRecordsDao(), tempRoot() + "/icon-edit-cache"};
    ScriptedHttpServer server;
};

struct PreviewCase {
    const char* name;
    const char* path;    // served at this path; null: nothing is served
    Reply reply;
    // A function rather than a string, because the address is known only once the test's server
    // exists.
    QString (*text)(const ScriptedHttpServer&);  // what is typed
    bool shown;          // a file is previewed in the end
    bool svg;            // drawn as SVG
    int requests;        // how often the server was asked for `path`
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class IconPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(IconPreviewTest, ThePreviewWaitsForTheTypingToPauseThenShowsOnlyWhatDownloaded) {
    const PreviewCase& c = GetParam();
    IconRig t;
    if (c.path) t.server.on(c.path, c.reply);
    IconEditModel model;
    t.showPng(model);

    const QString text = c.text(t.server);
    model.setText(text);
    // Until the typing pauses the old preview stays and nothing is fetched.
    QTest::qWait(100);
    EXPECT_EQ(t.previewBytes(model), pngBytes());
    if (c.path) {
        EXPECT_EQ(t.server.count(c.path), 0);
    }

    if (c.shown) {
        ASSERT_TRUE(waitUntil([&] { return t.previewBytes(model) == c.reply.body; }));
    } else {
        ASSERT_TRUE(waitUntil([&] { return model.previewFile().isEmpty(); }));
        if (c.path) {
            ASSERT_TRUE(waitUntil([&] { return t.server.count(c.path) == c.requests; }));
        }
        // Leaves time for a late file or a repeated request to appear before the final checks.
        QTest::qWait(100);
        EXPECT_TRUE(model.previewFile().isEmpty()) << "a failed download leaves the preview hidden";
    }
    EXPECT_EQ(model.previewSvg(), c.svg);
    if (c.path) {
        EXPECT_EQ(t.server.count(c.path), c.requests);
    }
}

// For the two refused addresses the server has a valid PNG ready, so zero requests means none was
// tried. `section("://", 1)` keeps what follows the scheme, and `mid(4)` cuts the letters "http"
// so that "ftp" can take their place.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconPreviewTest,
    ::testing::Values(
        PreviewCase{"another_png", "/other.png", Reply{200, pngBytes(Qt::blue)},
                    [](const ScriptedHttpServer& s) { return s.url("/other.png"); }, true, false, 1},
        PreviewCase{"svg_ending", "/logo.svg", Reply{200, kSvg},
                    [](const ScriptedHttpServer& s) { return s.url("/logo.svg"); }, true, true, 1},
        PreviewCase{"svg_ending_in_capitals_is_raster", "/logo.SVG", Reply{200, kSvg},
                    [](const ScriptedHttpServer& s) { return s.url("/logo.SVG"); }, true, false, 1},
        PreviewCase{"not_found", "/missing.png", Reply{404, "no"},
                    [](const ScriptedHttpServer& s) { return s.url("/missing.png"); }, false, false, 1},
        PreviewCase{"host_without_scheme", "/bare.png", Reply{200, pngBytes()},
                    [](const ScriptedHttpServer& s) { return s.url("/bare.png").section("://", 1); }, false, false, 0},
        PreviewCase{"ftp_is_not_downloaded", "/ftp.png", Reply{200, pngBytes()},
                    [](const ScriptedHttpServer& s) { return "ftp" + s.url("/ftp.png").mid(4); }, false, false, 0},
        PreviewCase{"emptied", nullptr, {}, [](const ScriptedHttpServer&) { return QString(); }, false, false, 0}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST(IconPreview, ThePreviewItselfRecordsNoIcon) {
    IconRig t;
    IconEditModel model;
    t.showPng(model);
    QTest::qWait(100);
    EXPECT_TRUE(runTask(t.rig.database.iconRecordsDao().query(QString())).empty());
    // An icon shown elsewhere is still recorded at its first download.
    t.server.on("/shown.png", Reply{200, pngBytes()});
    // The spy is connected before the watch starts, so the signal cannot be missed.
    QSignalSpy recorded(&t.images, &IconImages::recorded);
    auto watch = t.images.watch(t.server.url("/shown.png"), [](const CachedFile&) {});
    ASSERT_TRUE(recorded.wait(5000));
    // One record here also shows that the empty result above did not come from a store unable to
    // record.
    EXPECT_EQ(runTask(t.rig.database.iconRecordsDao().query(QString())).size(), 1u);
}

}  // namespace
