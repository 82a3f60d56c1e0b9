#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/timings.h"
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
    test::spinFor(150ms);
    EXPECT_FALSE(render.isPaused());
    EXPECT_EQ(changes.count(), 0) << "neither paused nor resumed";
}

TEST_F(RenderFixture, PausesOnceAfterTheFirstRequest) {
    QSignalSpy changes(&render, &Render::pausedChanged);
    render.pause();
    test::spinFor(60ms);
    render.pause();  // does not push the pause back
    ASSERT_TRUE(test::waitUntil([&] { return render.isPaused(); }, 80ms));
    test::spinFor(150ms);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(RenderFixture, ActiveDrawsNowAndPausesAgainLater) {
    render.pause();
    ASSERT_TRUE(test::waitUntil([&] { return render.isPaused(); }));
    render.active();
    EXPECT_FALSE(render.isPaused());
    EXPECT_TRUE(test::waitUntil([&] { return render.isPaused(); }));
}
