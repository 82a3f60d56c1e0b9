#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "app/first_frame_gate.h"
#include "app/main_window.h"
#include "support/test_support.h"

using namespace vantrel;
using vantrel::test::waitUntil;

TEST(MainWindow, OpensAtItsDefaultSizeInTheMaterialStyle) {
    setApplicationStyle();
    QQmlApplicationEngine engine;
    ASSERT_TRUE(loadMainWindow(engine));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 1040);
    EXPECT_EQ(window->height(), 760);
    EXPECT_EQ(window->minimumWidth(), 900);
    EXPECT_EQ(window->minimumHeight(), 660);
    EXPECT_EQ(window->title(), "Marlowen marlowen");
}

// Start-up work held for the first frame runs once the window drew it, or
// from the event loop when nothing is drawn; the core's step waits for it.
TEST(FirstFrameGate, HoldsWorkUntilTheWindowDrewOrNothingIsDrawn) {
    QQuickWindow window;
    window.resize(200, 100);
    FirstFrameGate gate(std::chrono::seconds(30));
    int ran = 0;
    gate.defer([&] { ++ran; });
    window.show();
    gate.armFor(&window);
    bool waited = false;
    auto waiting = [](FirstFrameGate& g, bool& flag) -> QCoro::Task<> {
        auto opening = g.wait();
        co_await std::move(opening);
        flag = true;
    };
    auto task = waiting(gate, waited);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(waited);
    ASSERT_TRUE(waitUntil([&] { return gate.isOpen(); }));
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(waitUntil([&] { return waited; }));
    gate.defer([&] { ++ran; });  // once open, at once
    EXPECT_EQ(ran, 2);

    // A hidden start: from the event loop; a window that never draws: after the limit.
    FirstFrameGate hidden(std::chrono::seconds(30));
    hidden.defer([&] { ++ran; });
    hidden.openSoon();
    EXPECT_EQ(ran, 2);
    ASSERT_TRUE(waitUntil([&] { return hidden.isOpen(); }));
    EXPECT_EQ(ran, 3);
    QQuickWindow never;
    FirstFrameGate limited(std::chrono::milliseconds(50));
    limited.armFor(&never);
    ASSERT_TRUE(waitUntil([&] { return limited.isOpen(); }));
}
