/*
 * Checks what a tap on the connect button leads to, with no real time passing and no proxy
 * running. A test taps or sets a state, the button starts its timers on FakeClock, and advance()
 * runs those that fall due; Hooks records what the button asks of the app. The recorded calls
 * change nothing in the button itself: it counts as running only once the test calls
 * setIsStart(true), as the app would report it. Three waits recur: 300 ms before a status change
 * is sent, a countdown in steps of 600 ms, and 15 s before the notice that no connection came
 * about.
 */
#include "views/dashboard/connect_button_state.h"

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

namespace vantrel {
namespace {

// Timers on a clock that moves only when the test says so.
class FakeClock : public TimerHost {
public:
    // Shared by the clock's list and by the handle or debounce slot that can cancel it. Cancelling
    // only clears alive; the entry itself is removed later by advance(). Times are in milliseconds
    // on the fake clock.
    struct Timer {
        qint64 due = 0;
        qint64 interval = 0;
        bool repeat = false;
        bool alive = true;
        std::function<void()> tick;
    };
    class Handle : public TimerHandle {
    public:
        explicit Handle(std::shared_ptr<Timer> timer) : m_timer(std::move(timer)) {}
        // Dropping the handle cancels the timer. As it only sets a flag, a tick may drop its own
        // handle while advance() is still working with the list.
        ~Handle() override { m_timer->alive = false; }

    private:
        std::shared_ptr<Timer> m_timer;
    };

    std::unique_ptr<TimerHandle> start(Millis interval, bool repeat, std::function<void()> tick) override {
        auto timer = std::make_shared<Timer>(Timer{m_now + interval.count(), interval.count(), repeat, true, std::move(tick)});
        m_timers.push_back(timer);
        return std::make_unique<Handle>(timer);
    }
    // A single slot: a new call cancels the pending one. With a wait of 300 ms, calls at 0 and 200
    // give one run at 500. No handle is returned, so the work stays due even when the button that
    // asked for it is gone.
    void debounceUpdateStatus(Millis wait, std::function<void()> work) override {
        if (m_debounce) m_debounce->alive = false;
        m_debounce = std::make_shared<Timer>(Timer{m_now + wait.count(), 0, false, true, std::move(work)});
        m_timers.push_back(m_debounce);
    }

    // Runs every timer that falls due up to now + ms, in time order.
    void advance(qint64 ms) {
        const qint64 end = m_now + ms;
        for (;;) {
            // The search starts afresh after each tick, because a tick may start or cancel timers;
            // a new one that falls due before the end runs in the same call. Of two due at the
            // same time, the one started first wins.
            std::shared_ptr<Timer> next;
            for (const auto& t : m_timers)
                if (t->alive && t->due <= end && (!next || t->due < next->due)) next = t;
            if (!next) break;
            // The clock stands at the due time while the tick runs, so a timer started inside
            // counts from there and not from the end of the step.
            m_now = next->due;
            // Rescheduled or ended before the tick, or the search would find the same timer again
            // forever. A timer repeating every 600 ms ticks at 600, 1200 and 1800 within one
            // advance(2000).
            if (next->repeat)
                next->due += next->interval;
            else
                next->alive = false;
            auto tick = next->tick;  // the tick may cancel its own timer
            tick();
        }
        m_now = end;
        // Cleared once the loop is over, so timers cancelled between two calls stay in the list
        // until the next one. That is why liveTimers() counts by the flag and not by the size.
        std::erase_if(m_timers, [](const auto& t) { return !t->alive; });
    }
    std::size_t liveTimers() const {
        return std::size_t(std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return t->alive; }));
    }

private:
    qint64 m_now = 0;
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::shared_ptr<Timer> m_debounce;
};

// Records the calls and answers the two questions from plain fields that a test sets.
struct Hooks : ConnectButtonHooks {
    bool tun = false;
    bool systemProxy = false;
    int enableTunCalls = 0;
    // One entry for each request sent, in order: true for a start, false for a stop.
    std::vector<bool> statusCalls;
    std::vector<QString> notices;
    int imports = 0;
    int onboardings = 0;

    bool tunEnabled() const override { return tun; }
    bool systemProxyEnabled() const override { return systemProxy; }
    void enableTun() override {
        ++enableTunCalls;
        // Switching on takes effect at once, so a later question finds TUN enabled.
        tun = true;
    }
    void updateStatus(bool start) override { statusCalls.push_back(start); }
    void showNotice(const QString& text) override { notices.push_back(text); }
    void importSubscription() override { ++imports; }
    void showOnboarding() override { ++onboardings; }
};

class ConnectButtonTest : public ::testing::Test {
protected:
    ConnectButtonTest() : hooks(std::make_shared<Hooks>()), button(std::make_unique<ConnectButtonState>(clock, hooks)) {
        // Without profiles a tap would retry the import or open the onboarding instead of starting
        // the proxy.
        button->setHasProfiles(true);
    }

    FakeClock clock;
    std::shared_ptr<Hooks> hooks;
    // Held by pointer so that a test can destroy the button while its timers are pending. The
    // clock and the hooks outlive it.
    std::unique_ptr<ConnectButtonState> button;
};

TEST_F(ConnectButtonTest, TwoQuickTapsGiveOneStatusChangeAndRestartTheCountdown) {
    button->tap();
    clock.advance(200);
    button->tap();  // not running yet: another start
    EXPECT_EQ(button->countdown(), 3);
    // The clock now stands at 499 ms. The first tap's wait would have ended at 300, so an empty
    // list means it was dropped; the second one ends at 200 + 300 = 500.
    clock.advance(299);
    EXPECT_TRUE(hooks->statusCalls.empty()) << "the second tap restarted the wait";
    clock.advance(1);
    EXPECT_EQ(hooks->statusCalls, std::vector<bool>{true});
    EXPECT_EQ(button->countdown(), 3) << "the countdown restarted at the second tap";
    clock.advance(300);  // 600 ms after the second tap
    EXPECT_EQ(button->countdown(), 2);
    clock.advance(5000);
    EXPECT_EQ(hooks->statusCalls.size(), 1u);
}

TEST_F(ConnectButtonTest, TapsInOppositeDirectionsWithinTheWaitSendOnlyTheLast) {
    button->setIsStart(true);
    button->tap();  // stop
    clock.advance(100);
    // The state changes before the stop was sent, so the second tap asks for a start. The stop was
    // due at 300 ms, the start is due at 400, and only the start arrives.
    button->setIsStart(false);
    button->tap();  // start
    clock.advance(300);
    EXPECT_EQ(hooks->statusCalls, std::vector<bool>{true});
}

TEST_F(ConnectButtonTest, TheCountdownStepsEvery600MsAndTheStartingLookEndsAfter1800Ms) {
    button->tap();
    // Each step is looked at one millisecond before it and right on it. The times count from the
    // tap, so the loop advances by the difference to the previous one.
    const std::vector<std::pair<qint64, int>> steps = {{599, 3}, {600, 2}, {1199, 2}, {1200, 1}, {1799, 1}, {1800, 0}};
    qint64 at = 0;
    for (const auto& [time, number] : steps) {
        clock.advance(time - at);
        at = time;
        EXPECT_EQ(button->countdown(), number) << "at " << time << " ms";
        EXPECT_EQ(button->starting(), number > 0) << "at " << time << " ms";
    }
    // The start was sent at 300 ms, yet the proxy never reported running, so the button falls back
    // to idle when the countdown ends.
    EXPECT_EQ(button->look(), ConnectLook::idle);
    EXPECT_EQ(button->indicator(), ConnectIndicator::power);
}

TEST_F(ConnectButtonTest, ACoreThatStartsDuringTheCountdownTurnsGreenWhileTheNumberKeepsCounting) {
    button->tap();
    // At 1000 ms the countdown shows 2. The look follows the running proxy at once, while the
    // indicator keeps the number until 1800 ms.
    clock.advance(1000);
    button->setIsStart(true);
    EXPECT_EQ(button->look(), ConnectLook::connected);
    EXPECT_EQ(button->mainLabelKey(), "mwConnected");
    EXPECT_EQ(button->indicator(), ConnectIndicator::countdown);
    clock.advance(800);
    EXPECT_EQ(button->indicator(), ConnectIndicator::power);
    // The clock passes 15 s here; the start reported at 1000 ms has called off the notice.
    clock.advance(15000);
    EXPECT_TRUE(hooks->notices.empty());
}

TEST_F(ConnectButtonTest, ATapDuringTheCountdownWhileRunningStopsAndClearsTheNumber) {
    button->tap();
    clock.advance(700);
    button->setIsStart(true);
    // The start went out at 300 ms, so this tap does not replace it: the stop is sent as a second
    // request at 1000 ms.
    button->tap();
    EXPECT_FALSE(button->starting());
    EXPECT_EQ(button->countdown(), 0);
    clock.advance(300);
    EXPECT_EQ(hooks->statusCalls, (std::vector<bool>{true, false}));
}

TEST_F(ConnectButtonTest, OneNoticeAt15SecondsWithoutAStartEvenAfterSeveralTaps) {
    button->tap();
    clock.advance(5000);
    button->tap();
    clock.advance(5000);
    button->tap();
    // Taps came at 0, 5000 and 10000 ms, and the clock stands at 14999. Later taps do not push the
    // deadline back, or the notice would come only at 25 s.
    clock.advance(4999);
    EXPECT_TRUE(hooks->notices.empty());
    clock.advance(1);  // 15 s after the first tap
    ASSERT_EQ(hooks->notices.size(), 1u);
    EXPECT_EQ(hooks->notices[0], AppLocalizations::current().mwConnectTimeoutTryAnotherRoute());
    EXPECT_FALSE(button->awaitingConnect());
    // Runs to 35 s, past the 20 s and 25 s marks where checks of the later taps would have fallen.
    clock.advance(20000);
    EXPECT_EQ(hooks->notices.size(), 1u);
}

TEST_F(ConnectButtonTest, NoNoticeWhenTheProxyStartsOrTheUserStops) {
    button->tap();
    clock.advance(3000);
    button->setIsStart(true);
    clock.advance(20000);
    EXPECT_TRUE(hooks->notices.empty());

    button->tap();  // stop
    button->setIsStart(false);
    button->tap();  // start again
    clock.advance(1000);
    button->setIsStart(true);
    // The start before it was tapped at 23 s, so its check would fall at 38 s. The proxy is
    // stopped by then, but by the user's wish, and the clock runs on to 44 s without a notice.
    button->tap();  // stop before the check
    button->setIsStart(false);
    clock.advance(20000);
    EXPECT_TRUE(hooks->notices.empty());
}

TEST_F(ConnectButtonTest, RemovedDuringTheCountdownLeavesNoTimerBehind) {
    button->tap();
    clock.advance(600);
    button.reset();
    // Long enough to reach the 15 s check, had it survived the button.
    clock.advance(20000);
    EXPECT_TRUE(hooks->notices.empty());
    EXPECT_EQ(hooks->statusCalls, std::vector<bool>{true}) << "the debounced start still runs, as the app's debouncer does";
    EXPECT_EQ(clock.liveTimers(), 0u);
}

TEST(ConnectButtonTun, TunIsSwitchedOnOnlyWhenNeitherTunNorTheSystemProxyIsOn) {
    struct Case {
        bool tun, systemProxy;
        int enableCalls;
    };
    // One row for each combination of the two switches. With either of them on, traffic already
    // has a path and the tap leaves TUN alone.
    for (const Case c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 0}}) {
        FakeClock clock;
        auto hooks = std::make_shared<Hooks>();
        hooks->tun = c.tun;
        hooks->systemProxy = c.systemProxy;
        ConnectButtonState button(clock, hooks);
        button.setHasProfiles(true);
        button.tap();
        EXPECT_EQ(hooks->enableTunCalls, c.enableCalls) << c.tun << c.systemProxy;
        // Before the status change, not after it.
        EXPECT_TRUE(hooks->statusCalls.empty());
        clock.advance(300);
        EXPECT_EQ(hooks->statusCalls, std::vector<bool>{true});
        // A stop never touches TUN.
        button.setIsStart(true);
        // TUN is off again, so in the first row the condition for switching it on holds once more.
        // The unchanged count shows that a stop does not ask for it.
        hooks->tun = false;
        button.tap();
        EXPECT_EQ(hooks->enableTunCalls, c.enableCalls);
    }
}

TEST(ConnectButtonLooks, EachOfTheSevenLooksShowsInItsState) {
    struct Case {
        const char* name;
        bool hasProfiles, importing, importFailed, isStart, suspend, starting;
        ConnectLook look;
        ConnectIndicator indicator;
        const char* label;
        bool pulse;
        const char* status;
    };
    // The rows also fix which flag wins: importing beats an earlier failure, and a suspend shows
    // only while the proxy runs.
    const Case cases[] = {
        {"idle", true, false, false, false, false, false, ConnectLook::idle, ConnectIndicator::power, "mwTurnOnMarlowen", true, ""},
        {"starting", true, false, false, false, false, true, ConnectLook::starting, ConnectIndicator::countdown, "mwStarting", false, ""},
        {"connected", true, false, false, true, false, false, ConnectLook::connected, ConnectIndicator::power, "mwConnected", false, "speed"},
        {"suspended", true, false, false, true, true, false, ConnectLook::suspended, ConnectIndicator::power, "mwAccelerationSkipped", false, "suspended"},
        {"importing", false, true, true, false, false, false, ConnectLook::importing, ConnectIndicator::spinner, "mwLoadingSubscription", false, ""},
        {"importFailed", false, false, true, false, false, false, ConnectLook::importFailed, ConnectIndicator::refresh, "mwLoadFailedTapRetry", false, ""},
        {"activate", false, false, false, false, false, false, ConnectLook::activate, ConnectIndicator::power, "mwTapToActivate", true, ""},
        // A suspend without a running proxy is no suspend; profiles hide the import flags.
        {"idle though suspended", true, true, true, false, true, false, ConnectLook::idle, ConnectIndicator::power, "mwTurnOnMarlowen", true, ""},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        auto hooks = std::make_shared<Hooks>();
        // With the system proxy on, the tap below does not switch on TUN.
        hooks->systemProxy = true;
        ConnectButtonState button(clock, hooks);
        button.setHasProfiles(c.hasProfiles);
        button.setImportingRaw(c.importing);
        button.setImportFailedRaw(c.importFailed);
        button.setSuspendRaw(c.suspend);
        // The starting state has no setter and arises only from a tap, which needs the profiles
        // set first and the proxy not yet running.
        if (c.starting) button.tap();
        button.setIsStart(c.isStart);
        EXPECT_EQ(button.look(), c.look) << c.name;
        // The expected name is the first word of the row's name, so "idle though suspended"
        // expects "idle".
        EXPECT_EQ(connectLookName(button.look()), QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0)) << c.name;
        EXPECT_EQ(button.indicator(), c.indicator) << c.name;
        EXPECT_EQ(button.mainLabelKey(), QString::fromLatin1(c.label)) << c.name;
        EXPECT_EQ(button.pulse(), c.pulse) << c.name;
        EXPECT_EQ(button.statusKind(), QString::fromLatin1(c.status)) << c.name;
    }
}

TEST(ConnectButtonLooks, TheSubLabelNamesThePathThatCarriesTheTraffic) {
    struct Case {
        bool realTun, systemProxy, suspend;
        const char* subLabel;
    };
    // With neither path on, the label falls back to the system proxy; a suspend empties it even
    // when both are on.
    for (const Case c : {Case{true, false, false, "TUN"}, Case{false, true, false, "mwSystemProxy"},
                         Case{true, true, false, "mwTunPlusSystemProxy"}, Case{false, false, false, "mwSystemProxy"},
                         Case{true, true, true, ""}}) {
        FakeClock clock;
        ConnectButtonState button(clock, std::make_shared<Hooks>());
        button.setHasProfiles(true);
        button.setRealTun(c.realTun);
        button.setSystemProxy(c.systemProxy);
        button.setSuspendRaw(c.suspend);
        EXPECT_EQ(button.subLabel(), QString()) << "nothing while stopped";
        button.setIsStart(true);
        EXPECT_EQ(button.subLabel(), QString::fromLatin1(c.subLabel));
    }
}

TEST(ConnectButtonTaps, WithoutProfilesATapWaitsRetriesTheImportOrOpensTheOnboarding) {
    struct Case {
        bool importing, failed;
        int imports, onboardings;
    };
    // A running import wins over a failed one, so the tap does nothing; a failure alone retries
    // the import, and with neither flag the onboarding opens.
    for (const Case c : {Case{true, false, 0, 0}, Case{true, true, 0, 0}, Case{false, true, 1, 0}, Case{false, false, 0, 1}}) {
        FakeClock clock;
        auto hooks = std::make_shared<Hooks>();
        ConnectButtonState button(clock, hooks);
        button.setImportingRaw(c.importing);
        button.setImportFailedRaw(c.failed);
        button.tap();
        // Well past the 300 ms wait, so a start sent by mistake would be recorded by now.
        clock.advance(1000);
        EXPECT_EQ(hooks->imports, c.imports);
        EXPECT_EQ(hooks->onboardings, c.onboardings);
        EXPECT_TRUE(hooks->statusCalls.empty());
        EXPECT_FALSE(button.starting());
    }
}

TEST(ConnectButtonTaps, AStartFromElsewhereTurnsTheButtonGreenWithoutACountdown) {
    FakeClock clock;
    auto hooks = std::make_shared<Hooks>();
    ConnectButtonState button(clock, hooks);
    button.setHasProfiles(true);
    int changes = 0;
    // Set after the profiles, so the count covers only the changes of the running state.
    button.setOnChanged([&] { ++changes; });
    button.setIsStart(true);
    EXPECT_EQ(button.look(), ConnectLook::connected);
    EXPECT_EQ(button.countdown(), 0);
    EXPECT_EQ(changes, 1);
    button.setIsStart(true);
    EXPECT_EQ(changes, 1) << "the same value redraws nothing";
}

}  // namespace
}  // namespace vantrel
