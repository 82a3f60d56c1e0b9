/*
 * Checks that the tray's icon and menu are drawn from a TrayState and that its items run the right
 * actions. Simple tests call update() by hand, while TrayRig joins the tray to real state through
 * a TrayManager, so a click changes the settings, the derived state follows and the manager draws
 * the tray again. A redraw puts a new menu in place of the old one, and the tests take a changed
 * menu pointer as the sign of it. Items are found by their English labels, so that catalog has to
 * be loaded first.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>

#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "shell/render.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "shell/tray_manager.h"
#include "shell/window_service.h"
#include "shell_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

TrayState trayState(bool isStart, bool tun, Mode mode = Mode::rule) {
    TrayState s;
    s.isStart = isStart;
    s.tunEnable = tun;
    s.mode = mode;
    s.port = 7890;
    return s;
}

// The menu as text: "-" for a separator, "[x]"/"[ ]" before checkable items.
QStringList menuText(const QMenu* menu) {
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) items << "-";
        else if (a->isCheckable()) items << (a->isChecked() ? "[x] " : "[ ] ") + a->text();
        else items << a->text();
    }
    return items;
}

// Finds an item by its exact label, or gives null when the state leaves it out. Look it up again
// after a redraw, as the tray then has another menu.
QAction* item(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// The tray redrawn by its manager from the state, as in the app.
struct TrayRig {
    TrayRig() { loadAppLocalizations(QStringLiteral("en"), QLocale::c()); }

    test::ShellState state;
    Tray tray;
    Window window;
    // The lambda is called on the spot to fill in the one service needed here, the tray. The
    // members stand in order of use: system needs state and tray, and manager needs all of them.
    SystemAction system{state.settings, state.app, state.derived.trayStateProvider, [this] {
                            SystemAction::Services services;
                            services.tray = &tray;
                            return services;
                        }()};
    TrayManager manager{tray, window, system, state.derived.trayStateProvider};
};

}  // namespace

TEST(Tray, IconAndMenuFollowTheState) {
    loadAppLocalizations(QStringLiteral("en"), QLocale::c());
    Tray tray;
    // Running counts before TUN in the choice of icon: stopped with TUN on gives status_1, running
    // without TUN status_2, and running with it status_3.
    test::runTask(tray.update(trayState(false, true)));
    EXPECT_EQ(tray.currentIconPath(), "assets/images/icon/status_1.ico");
    EXPECT_FALSE(tray.icon()->icon().isNull()) << "the icon is shipped with the app";
    EXPECT_EQ(tray.icon()->toolTip(), "Marlowen marlowen");
    EXPECT_EQ(menuText(tray.menu()), (QStringList{"Show", "[ ] Start", "-", "[x] Rule", "[ ] Global", "[ ] Direct", "-",
                                                  "[ ] Auto launch", "Copying environment variables", "-", "Exit"}));

    TrayState running = trayState(true, false, Mode::global);
    running.systemProxy = true;
    test::runTask(tray.update(running));
    EXPECT_EQ(tray.currentIconPath(), "assets/images/icon/status_2.ico");
    // TUN and System proxy are offered only while running. The start item changes its label to
    // "Stop" but is never shown checked.
    EXPECT_EQ(menuText(tray.menu()),
              (QStringList{"Show", "[ ] Stop", "-", "[ ] Rule", "[x] Global", "[ ] Direct", "-", "[ ] TUN",
                           "[x] System proxy", "-", "[ ] Auto launch", "Copying environment variables", "-", "Exit"}));

    test::runTask(tray.update(trayState(true, true)));
    EXPECT_EQ(tray.currentIconPath(), "assets/images/icon/status_3.ico");

    test::runTask(tray.destroy());
    EXPECT_EQ(tray.icon(), nullptr);
}

TEST(Tray, ItemsRunTheirActionsAndCopyTheProxyVariable) {
    loadAppLocalizations(QStringLiteral("en"), QLocale::c());
    Tray tray;
    std::vector<QString> calls;
    // The actions are given by position: show, start, mode, TUN, system proxy, auto launch, exit.
    tray.setActions(TrayMenuActions{
        [&] { calls.push_back("show"); },
        [&] { calls.push_back("start"); },
        [&](Mode m) { calls.push_back("mode:" + enumName(m)); },
        [&] { calls.push_back("tun"); },
        [&] { calls.push_back("proxy"); },
        [&] { calls.push_back("autoLaunch"); },
        [&] { calls.push_back("exit"); },
    });
    // A running state, because the TUN and System proxy items are missing from the menu otherwise.
    test::runTask(tray.update(trayState(true, false)));
    for (const char* text : {"Show", "Stop", "Direct", "TUN", "System proxy", "Auto launch", "Exit"}) {
        QAction* a = item(tray.menu(), text);
        ASSERT_NE(a, nullptr) << text;
        a->trigger();
    }
    EXPECT_EQ(calls, (std::vector<QString>{"show", "start", "mode:direct", "tun", "proxy", "autoLaunch", "exit"}));

    item(tray.menu(), "Copying environment variables")->trigger();
    // The port is the 7890 that trayState() puts into the state.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "set $env:all_proxy=http://127.0.0.1:7890");
}

// Qt checks a clicked item by itself; the menu shows the state instead: the
// mode already chosen stays checked, and a click that changes nothing (a
// start that was refused) leaves the menu as it was.
TEST(Tray, ClickedItemsShowTheStateAndNotTheClick) {
    TrayRig r;
    test::ShellState& state = r.state;
    Tray& tray = r.tray;
    const auto changeMode = [&state](Mode mode) {
        state.settings.patchClashConfigProvider.update([mode](PatchClashConfig p) {
            p.mode = mode;
            return p;
        });
    };
    // The start action does nothing, which plays a start that was refused; the mode action really
    // changes the setting.
    tray.setActions(TrayMenuActions{{}, [] {}, changeMode, {}, {}, {}, {}});
    test::runTask(tray.update(state.derived.trayStateProvider()));
    const QStringList stopped = menuText(tray.menu());
    ASSERT_TRUE(stopped.contains("[x] Rule"));

    item(tray.menu(), "Rule")->trigger();
    item(tray.menu(), "Start")->trigger();
    // Neither click changes the state, so no redraw comes to put the check marks right; the tray
    // must do that itself. The wait lets a late change show up.
    test::spinFor(50ms);
    EXPECT_EQ(menuText(tray.menu()), stopped);

    const QMenu* before = tray.menu();
    item(tray.menu(), "Global")->trigger();
    // The old pointer is only compared and never followed, since its menu may be gone by now.
    ASSERT_TRUE(test::waitUntil([&] { return tray.menu() != before; }));
    EXPECT_EQ(menuText(tray.menu()).filter(QRegularExpression(R"(^\[.\] (Rule|Global|Direct)$)")),
              (QStringList{"[ ] Rule", "[x] Global", "[ ] Direct"}));
}

TEST(Tray, ChangingTheLanguageRedrawsTheMenuInIt) {
    TrayRig r;
    test::ShellState& state = r.state;
    Tray& tray = r.tray;
    SystemAction& system = r.system;
    system.updateTray();
    // The call may return before anything is drawn, so the test waits for the first menu.
    ASSERT_TRUE(test::waitUntil([&] { return tray.menu() != nullptr; }));
    EXPECT_EQ(tray.menu()->actions().constFirst()->text(), "Show");

    // The other catalogs are not filled in yet: what is checked is that the
    // menu is drawn anew, so its labels come from the new language.
    const QMenu* before = tray.menu();
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.locale = QStringLiteral("ja"); return p; });
    EXPECT_TRUE(test::waitUntil([&] { return tray.menu() != before; }));
    // The catalog is shared by the process; later tests look their items up by English labels.
    loadAppLocalizations(QStringLiteral("en"), QLocale::c());
}

TEST(Tray, AMenuClickThatRedrawsTheTrayIsSafeAndKeepsDrawingBriefly) {
    timings().renderPauseDelay = 30ms;
    TrayRig r;
    test::ShellState& state = r.state;
    Tray& tray = r.tray;
    SystemAction& system = r.system;
    // The action flips the setting while trigger() is still running, and the manager answers by
    // drawing a new menu. The clicked menu therefore has to outlast its own handler.
    tray.setActions(TrayMenuActions{{}, {}, {}, {}, {}, [&] { system.updateAutoLaunch(); }, {}});
    test::runTask(tray.update(state.derived.trayStateProvider()));
    // Its own menu is redrawn while the click is handled.
    item(tray.menu(), "Auto launch")->trigger();
    EXPECT_TRUE(state.settings.appSettingProvider().autoLaunch);
    // The setting has changed by the time trigger() returns, but the check mark follows only with
    // the redraw, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return item(tray.menu(), "Auto launch")->isChecked(); }));
    // A click wakes drawing and lets it run for the pause delay, set to 30 ms above, so it is
    // still on here and stops soon after.
    EXPECT_FALSE(render().isPaused());
    EXPECT_TRUE(test::waitUntil([] { return render().isPaused(); })) << "drawing pauses again after the click";
    render().resume();
    timings() = Timings{};
}
