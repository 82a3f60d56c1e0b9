/*
 * Sends CoreEvents into a CoreEventManager and checks what its listeners hold once the event loop
 * has run. Delivery is deferred, so each test sends its events first and then spins with waitUntil
 * until the effect of the last one shows. Events are handed out in order, so by then the earlier
 * ones have been dealt with too, and a check that something did not arrive has meaning. A crash
 * event often serves as that end marker.
 */
#include <gtest/gtest.h>

#include "core/core_event_manager.h"
#include "core_test_support.h"
#include "providers/global_state.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

CoreEvent event(CoreEventType type, Json data) { return CoreEvent{type, std::move(data)}; }

// Keeps the log handler every listener gets.
class PlainListener : public CoreEventListener {
public:
    void onDelay(const Delay&) override {}
    void onRequest(const TrackerInfo&) override {}
    void onLoaded(const QString&) override {}
    void onCrash(const QString& message) override {
        crashes.push_back(message);
        // Runs after the message is stored, so a hook that changes the listeners cannot cost this
        // listener its own record.
        if (onCrashDo) onCrashDo();
    }
    std::vector<QString> crashes;
    std::function<void()> onCrashDo;
};

// Keeps the order of the global state, so a test can compare the whole list and catch extra
// notices as well as missing ones.
std::vector<QString> shownNotices() {
    std::vector<QString> texts;
    for (const auto& m : globalState().notices().shown().get()) texts.push_back(m.text);
    return texts;
}

}  // namespace

TEST(CoreEventManager, EventsReachListenersLaterInOrderAndReadAsTheirType) {
    CoreEventManager events;
    RecordingListener first;
    RecordingListener second;
    events.addListener(&first);
    events.addListener(&second);
    events.addListener(&first);  // once only

    const Json tracker = Json::parse(
        R"({"id":"c1","upload":1,"download":2,"start":"2024-05-01T10:00:00Z","metadata":{"host":"example.test"},
            "chains":["DIRECT"],"rule":"Match","rulePayload":""})");
    events.sendEvent(event(CoreEventType::loaded, "p1"));
    events.sendEvent(event(CoreEventType::delay, {{"name", "a"}, {"url", "http://t"}, {"value", -1}}));
    events.sendEvent(event(CoreEventType::request, tracker));
    events.sendEvent(event(CoreEventType::log, {{"LogLevel", "warning"}, {"Payload", "careful"}}));
    events.sendEvent(event(CoreEventType::crash, "core done"));
    events.sendEvent(event(CoreEventType::loaded, "p2"));
    EXPECT_TRUE(first.loaded.empty());  // not during sendEvent

    // p2 is the last of six events, so the others are done once it arrives. The exact counts below
    // also cover the repeated addListener: registered twice, first would hold p1, p1, p2, p2.
    ASSERT_TRUE(waitUntil([&] { return second.loaded.size() == 2; }));
    for (const RecordingListener* l : {&first, &second}) {
        EXPECT_EQ(l->loaded, (std::vector<QString>{"p1", "p2"}));
        ASSERT_EQ(l->delays.size(), 1u);
        EXPECT_EQ(l->delays[0], (Delay{"a", "http://t", -1}));
        ASSERT_EQ(l->requests.size(), 1u);
        EXPECT_EQ(l->requests[0].id, "c1");
        EXPECT_EQ(l->requests[0].metadata.host, "example.test");
        ASSERT_EQ(l->logs.size(), 1u);
        EXPECT_EQ(l->logs[0].logLevel, LogLevel::warning);
        EXPECT_EQ(l->logs[0].payload, "careful");
        EXPECT_EQ(l->crashes, std::vector<QString>{"core done"});
    }
    events.removeListener(&first);
    events.sendEvent(event(CoreEventType::loaded, "p3"));
    // The second listener proves that p3 was dispatched; without it, first staying at two could
    // just mean the event had not run yet.
    ASSERT_TRUE(waitUntil([&] { return second.loaded.size() == 3; }));
    EXPECT_EQ(first.loaded.size(), 2u);
}

TEST(CoreEventManager, EventsOfTheWrongFormAreDroppedAlone) {
    LogRecorder logs;
    CoreEventManager events;
    RecordingListener listener;
    events.addListener(&listener);
    // Each of these four fails its own conversion: text for a delay, an object for a loaded name,
    // an unknown log level, and a request without its required fields.
    events.sendEvent(event(CoreEventType::delay, "not an object"));
    events.sendEvent(event(CoreEventType::loaded, Json{{"name", "p"}}));
    events.sendEvent(event(CoreEventType::log, {{"LogLevel", "loud"}, {"Payload", "x"}}));
    events.sendEvent(event(CoreEventType::request, {{"id", "c1"}}));  // "start" and more are required
    events.sendEvent(event(CoreEventType::crash, "core done"));
    ASSERT_TRUE(waitUntil([&] { return !listener.crashes.empty(); }));
    EXPECT_TRUE(listener.delays.empty());
    EXPECT_TRUE(listener.loaded.empty());
    EXPECT_TRUE(listener.logs.empty());
    EXPECT_TRUE(listener.requests.empty());
    EXPECT_EQ(logs.count("dropped"), 4);
}

TEST(CoreEventManager, OnlyErrorEntriesOfTheCoreLogBecomeNotices) {
    CoreEventManager events;
    PlainListener listener;
    events.addListener(&listener);
    // The payload repeats the level, so an unwanted notice tells which one got through, such as
    // "quiet warning".
    for (const char* level : {"debug", "info", "warning", "silent"})
        events.sendEvent(event(CoreEventType::log, {{"LogLevel", level}, {"Payload", std::string("quiet ") + level}}));
    events.sendEvent(event(CoreEventType::log, {{"LogLevel", "error"}, {"Payload", "dial tcp: refused"}}));
    events.sendEvent(event(CoreEventType::crash, "end"));
    ASSERT_TRUE(waitUntil([&] { return !listener.crashes.empty(); }));
    EXPECT_EQ(shownNotices(), std::vector<QString>{"dial tcp: refused"});
}

TEST(CoreEventManager, ChangingTheListenersDuringADispatchEndsIt) {
    LogRecorder logs;
    CoreEventManager events;
    PlainListener first;
    PlainListener second;
    events.addListener(&first);
    events.addListener(&second);
    // The removal happens while "one" is being handed round: first has it, and the round ends
    // before second gets it. The hook runs again for "two", when second is already gone, so
    // removing an absent listener is covered as well.
    first.onCrashDo = [&] { events.removeListener(&second); };
    events.sendEvent(event(CoreEventType::crash, "one"));
    events.sendEvent(event(CoreEventType::crash, "two"));
    ASSERT_TRUE(waitUntil([&] { return first.crashes.size() == 2; }));
    EXPECT_TRUE(second.crashes.empty());
    EXPECT_TRUE(logs.contains("listeners changed during a dispatch", LogLevel::error));
}
