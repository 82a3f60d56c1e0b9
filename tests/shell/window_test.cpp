/*
 * Checks how stored window geometry becomes a placement, how the window service applies it to a
 * real QWindow, and how the window manager ties window events to settings, tray and exit. The
 * first tests use the placement function and the service alone; the later ones share a fixture
 * that wires a manager to a service, settings and recorded actions. Control runs from a change on
 * the QWindow through the service to the manager, which writes settings or calls an action. Some
 * effects are checked straight after the call and others by running the event loop, because they
 * come after a delay.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

#include "common/timings.h"
#include "platform/user_registry.h"
#include "shell/render.h"
#include "shell/system_action.h"
#include "shell/window_ext_manager.h"
#include "shell/window_manager.h"
#include "shell/window_service.h"
#include "shell_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

WindowProps props(double width, double height, std::optional<double> left, std::optional<double> top) {
    WindowProps p;
    p.width = width;
    p.height = height;
    p.left = left;
    p.top = top;
    return p;
}

}  // namespace

// Sizes are raised to at least 900x660, while a stored 0x0 gives the default 1040x760. A position
// is kept when some corner of the window lies on a display: at (-500, -300) with 1000x700 the far
// corner is (500, 400), inside the first display. A stored (0, 0) counts as no position. The right
// edge of the second display is 1920 + 1280 = 3200, so a window starting there is off it.
TEST(WindowPlacement, FollowsTheStoredGeometryOnlyWhereADisplayIs) {
    const QList<QRectF> displays{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    struct Case {
        const char* name;
        WindowProps stored;
        WindowPlacement expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", props(0, 0, std::nullopt, std::nullopt), {QSizeF(1040, 760), true, std::nullopt}},
        {"too small", props(800, 500, 100, 100), {QSizeF(900, 660), false, QPointF(100, 100)}},
        {"origin centres", props(1200, 800, 0, 0), {QSizeF(1200, 800), true, std::nullopt}},
        {"second display", props(1000, 700, 2000, 50), {QSizeF(1000, 700), false, QPointF(2000, 50)}},
        {"gone display", props(1000, 700, 5000, 3000), {QSizeF(1000, 700), false, std::nullopt}},
        {"far corner only", props(1000, 700, -500, -300), {QSizeF(1000, 700), false, QPointF(-500, -300)}},
        // A corner exactly on the right edge is outside the display.
        {"edge is outside", props(1000, 700, 3200, 1024), {QSizeF(1000, 700), false, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(placeWindow(c.stored, displays), c.expected) << c.name;
}

TEST(WindowService, AttachedWindowGetsItsPlacementAndNeverClosesOnRequest) {
    Window service;
    QWindow w;
    // No window exists yet at this point: init keeps the properties and attach applies them, so
    // 800x500 shows up as 900x660 only after attach.
    test::runTask(service.init(props(800, 500, std::nullopt, std::nullopt)));
    service.attach(&w);
    EXPECT_EQ(w.size(), QSize(900, 660));
    EXPECT_EQ(w.minimumSize(), QSize(900, 660));
    EXPECT_TRUE(w.flags().testFlag(Qt::FramelessWindowHint));

    QSignalSpy closes(&service, &Window::closeRequested);
    test::runTask(service.show());
    EXPECT_TRUE(test::runTask(service.isVisible()));
    w.close();
    // No event loop runs between the close and this check, so the signal has to be emitted from
    // within close() itself.
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(w.isVisible()) << "a close request leaves the decision to the app";

    test::runTask(service.close());
    EXPECT_FALSE(w.isVisible());
}

TEST(WindowService, InitRegistersTheThreeSchemesForThisExecutable) {
    Window service;
    test::runTask(service.init(WindowProps{}));
    UserRegistry registry;
    for (const char* scheme : {"clash", "clashmeta", "vantrel"}) {
        const auto command = registry.value(QStringLiteral("Software\\Classes\\%1\\shell\\open\\command").arg(scheme), "");
        ASSERT_TRUE(command.has_value()) << scheme;
        // The %1 here is literal text, since arg() fills in only the key path above. Windows
        // replaces it with the opened URL, and the quotes keep that URL a single argument.
        EXPECT_TRUE(std::get<QString>(*command).endsWith("\" \"%1\"")) << scheme;
        // Windows treats a class key as a URL scheme only when this value exists; its content does
        // not matter, so just its presence is checked.
        EXPECT_TRUE(registry.value(QStringLiteral("Software\\Classes\\%1").arg(scheme), "URL Protocol").has_value());
    }
}

namespace {

// Members are destroyed in reverse order, so the manager goes first, then the system action it
// refers to, and only then the service, window and state that both of them use. Keep that order
// when adding members.
struct WindowFixture : ::testing::Test {
    test::ShellState state;
    test::RecordingActions actions;
    Window service;
    QWindow w;
    WindowExtManager ext;
    std::vector<bool> autoLaunchUpdates;
    int hides = 0;
    std::unique_ptr<SystemAction> system;
    std::unique_ptr<WindowManager> manager;

    void SetUp() override {
        // Timings are shared by the whole process. The delay is shortened before the manager
        // exists, and TearDown puts the defaults back, including any other timing a test changed.
        timings().debounceDefault = 50ms;
        service.attach(&w);
        SystemAction::Services services;
        services.window = &service;
        services.saveConfig = [](Config) -> QCoro::Task<bool> { co_return true; };
        services.exitProcess = [] {};
        system = std::make_unique<SystemAction>(state.settings, state.app, state.derived.trayStateProvider, services);
        manager = std::make_unique<WindowManager>(service, ext, state.settings, *system, actions,
                                                  [this](bool enabled) { autoLaunchUpdates.push_back(enabled); });
    }
    void TearDown() override { timings() = Timings{}; }
};

}  // namespace

TEST_F(WindowFixture, MovingChangesOnlyThePositionAndResizingOnlyTheSize) {
    // The stored size deliberately differs from the real window's, so a handler that wrote the
    // full geometry on a move would replace 1000x700 and be caught below.
    state.settings.windowSettingProvider.set(props(1000, 700, 10, 20));
    w.setPosition(200, 150);
    WindowProps stored = state.settings.windowSettingProvider();
    EXPECT_EQ(stored.left, 200);
    EXPECT_EQ(stored.top, 150);
    EXPECT_EQ(stored.width, 1000);
    EXPECT_EQ(stored.height, 700);

    w.resize(1111, 777);
    stored = state.settings.windowSettingProvider();
    EXPECT_EQ(stored.width, 1111);
    EXPECT_EQ(stored.height, 777);
    EXPECT_EQ(stored.left, 200);
    EXPECT_EQ(stored.top, 150);
}

TEST_F(WindowFixture, StartAtLoginFollowsTheLastOfQuickChanges) {
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.autoLaunch = true; return p; });
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.autoLaunch = false; return p; });
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.autoLaunch = true; return p; });
    ASSERT_TRUE(test::waitUntil([&] { return !autoLaunchUpdates.empty(); }));
    // Waits twice the 50 ms debounce after the first update, so that a second, late call would
    // still land in the list before it is compared.
    test::spinFor(100ms);
    EXPECT_EQ(autoLaunchUpdates, std::vector<bool>{true});
}

TEST_F(WindowFixture, CloseHidesToTheTrayWithTheDefaultSettingsAndTerminateExits) {
    test::runTask(service.show());
    w.close();
    // Hiding is not immediate, unlike the close signal, so the event loop has to run until it
    // happens.
    ASSERT_TRUE(test::waitUntil([&] { return !w.isVisible(); }));

    bool exited = false;
    SystemAction::Services services;
    services.exitProcess = [&] { exited = true; };
    // This second action and manager share the window service and ext with the fixture's own pair.
    // The fixture's exitProcess does nothing, so only this pair can set the flag.
    SystemAction exiting(state.settings, state.app, state.derived.trayStateProvider, services);
    WindowManager terminating(service, ext, state.settings, exiting, actions, {});
    ext.handleMethodCall("shouldTerminate");
    EXPECT_TRUE(test::waitUntil([&] { return exited; }));
}

TEST_F(WindowFixture, MinimisingSavesAndPausesRestoringResumes) {
    timings().renderPauseDelay = 30ms;
    test::runTask(service.show());
    w.setWindowStates(Qt::WindowMinimized);
    // The save is expected at once, within the state change, whereas the pause comes only after
    // the 30 ms delay and has to be waited for. Resuming is immediate again.
    EXPECT_EQ(actions.count("save"), 1);
    ASSERT_TRUE(test::waitUntil([] { return render().isPaused(); }));
    w.setWindowStates(Qt::WindowNoState);
    EXPECT_FALSE(render().isPaused());
}
