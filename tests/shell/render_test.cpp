/*
 * Checks when drawing pauses and resumes: pause() only starts a delay, and the state changes once
 * that delay has run out. The delay comes from the global timings(), which the tests shorten and
 * then put back to the defaults. The fixture's tests use a Render of their own, while the view
 * test goes through the shared render() that the QML follows.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QSignalSpy>

#include "common/timings.h"
#include "qml/shell/shell_module.h"
#include "shell/render.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
struct RenderFixture : ::testing::Test {
    Render render;
    void SetUp() override { timings().renderPauseDelay = 100ms; }
    void TearDown() override {
        render.resume();
        timings() = Timings{};
    }
};
}  // namespace

TEST_F(RenderFixture, ABriefTripToTheBackgroundNeverPauses) {
    QSignalSpy changes(&render, &Render::pausedChanged);
    render.pause();
    test::spinFor(40ms);
    render.resume();
    // The 40 ms above stay within the delay of 100 ms; these 150 ms go past the moment at which a
    // pause left pending would have come.
    test::spinFor(150ms);
    EXPECT_FALSE(render.isPaused());
    EXPECT_EQ(changes.count(), 0) << "neither paused nor resumed";
}

TEST_F(RenderFixture, PausesOnceAfterTheFirstRequest) {
    QSignalSpy changes(&render, &Render::pausedChanged);
    render.pause();
    test::spinFor(60ms);
    render.pause();  // does not push the pause back
    // The first request falls due at 100 ms. Had the second one, at 60 ms, started the delay anew,
    // the pause would come at 160 ms, beyond this wait's end at 60 + 80 = 140 ms.
    ASSERT_TRUE(test::waitUntil([&] { return render.isPaused(); }, 80ms));
    test::spinFor(150ms);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(RenderFixture, ActiveDrawsNowAndPausesAgainLater) {
    render.pause();
    ASSERT_TRUE(test::waitUntil([&] { return render.isPaused(); }));
    render.active();
    EXPECT_FALSE(render.isPaused());
    // No further pause() is needed: active() itself sets the next pause going.
    EXPECT_TRUE(test::waitUntil([&] { return render.isPaused(); }));
}

// The download dialog's bar runs for as long as the download: it stands
// still while drawing is paused, like every endless animation.
TEST(RenderViews, TheDownloadBarStandsStillWhileDrawingIsPaused) {
    timings().renderPauseDelay = 20ms;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerShellQmlModule();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import Vantrel.Shell\nDownloadProgressDialog { title: \"Add Profile\" }\n",
                      QUrl(QStringLiteral("qrc:/test/Download.qml")));
    std::unique_ptr<QObject> dialog(component.create());
    ASSERT_NE(dialog, nullptr) << component.errorString().toStdString();
    auto* bar = dialog->findChild<QQuickItem*>(QStringLiteral("downloadBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->property("indeterminate").toBool());

    render().pause();
    ASSERT_TRUE(test::waitUntil([] { return render().isPaused(); }));
    EXPECT_FALSE(bar->property("indeterminate").toBool());
    // The whole process shares this Render, so it must not stay paused for the tests that follow.
    render().resume();
    EXPECT_TRUE(bar->property("indeterminate").toBool());
    timings() = Timings{};
}
