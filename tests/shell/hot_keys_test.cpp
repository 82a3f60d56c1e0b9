/*
 * Checks how stored key bindings become registrations with a hot key service, and how a press
 * travels on to the recorded actions, the settings or the window. The fixture holds the state, a
 * recording service and a window; its tests store bindings and then call start(), which builds the
 * manager over them. Presses go in through the service, and the result is read from the recorded
 * calls, the settings or the window's visibility. The last test stands apart and compares key
 * codes with their labels.
 */
#include <gtest/gtest.h>

#include <QWindow>

#include "platform/hot_key_service.h"
#include "shell/hot_key_manager.h"
#include "shell/key_labels.h"
#include "shell/system_action.h"
#include "shell/window_service.h"
#include "shell_test_support.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {

// Same numbering as the label cases at the end, where 0x00070004 reads A.
constexpr qint64 kKeyA = 0x00070004;
constexpr qint64 kKeyF1 = 0x0007003A;
constexpr qint64 kKeyS = 0x00070016;

// A missing key or an empty modifier list is accepted, which is how the tests build incomplete
// bindings.
HotKeyAction binding(HotAction action, std::optional<qint64> key, std::vector<KeyboardModifier> modifiers) {
    HotKeyAction b;
    b.action = action;
    b.key = key;
    for (auto m : modifiers) b.modifiers.insert(m);
    return b;
}

struct HotKeyFixture : ::testing::Test {
    test::ShellState state;
    test::RecordingActions actions;
    RecordingHotKeyService service;
    Window window;
    QWindow w;
    std::unique_ptr<SystemAction> system;
    // Declared last so that it is destroyed first: the manager is built over the service, the
    // actions and *system, and these must outlive it.
    std::unique_ptr<HotKeyManager> manager;

    void SetUp() override {
        // The window works on w, so the tests can read the outcome from w.isVisible().
        window.attach(&w);
        SystemAction::Services services;
        services.window = &window;
        system = std::make_unique<SystemAction>(state.settings, state.app, state.derived.trayStateProvider, services);
    }
    // Kept out of SetUp so that a test can store bindings or refuse a key before the manager
    // registers anything.
    void start() { manager = std::make_unique<HotKeyManager>(service, state.settings.hotKeyActionsProvider, actions, *system); }
    void store(QList<HotKeyAction> bindings) { state.settings.hotKeyActionsProvider.set(std::move(bindings)); }
};

}  // namespace

// Of the three bindings one is complete, one lacks a modifier and one lacks a key, so a single
// registration must remain.
TEST_F(HotKeyFixture, OnlyBindingsWithAKeyAndAModifierAreRegistered) {
    store({binding(HotAction::start, kKeyA, {KeyboardModifier::control}), binding(HotAction::view, kKeyF1, {}),
           binding(HotAction::mode, std::nullopt, {KeyboardModifier::alt})});
    start();
    ASSERT_EQ(service.registrations().size(), 1u);
    EXPECT_EQ(service.registrations()[0].key, kKeyA);
    EXPECT_TRUE(service.press(kKeyA, {KeyboardModifier::control}));
    // Comparing the whole list also proves that the press caused no other call.
    EXPECT_EQ(actions.calls, std::vector<QString>{"updateStart"});
}

TEST_F(HotKeyFixture, TheSameBindingsStoredAgainAreNotRegisteredAgain) {
    store({binding(HotAction::start, kKeyA, {KeyboardModifier::control})});
    start();
    // The first registration already counts one unregister, so 1 is the baseline: storing equal
    // bindings keeps it there, and adding shift raises it to 2.
    EXPECT_EQ(service.unregisterCount(), 1);
    store({binding(HotAction::start, kKeyA, {KeyboardModifier::control})});
    EXPECT_EQ(service.unregisterCount(), 1);
    store({binding(HotAction::start, kKeyA, {KeyboardModifier::control, KeyboardModifier::shift})});
    EXPECT_EQ(service.unregisterCount(), 2);
    EXPECT_TRUE(service.press(kKeyA, {KeyboardModifier::control, KeyboardModifier::shift}));
    // The old combination must be gone once the new one is in place.
    EXPECT_FALSE(service.press(kKeyA, {KeyboardModifier::control}));
}

TEST_F(HotKeyFixture, CommandsRunThroughTheActions) {
    // F1 is bound twice with different modifiers, so the right command is found only if key and
    // modifiers are matched together.
    store({binding(HotAction::view, kKeyA, {KeyboardModifier::alt}), binding(HotAction::mode, kKeyS, {KeyboardModifier::alt}),
           binding(HotAction::proxy, kKeyF1, {KeyboardModifier::alt}), binding(HotAction::tun, kKeyF1, {KeyboardModifier::meta})});
    start();
    test::runTask(window.show());
    service.press(kKeyA, {KeyboardModifier::alt});
    // The second press shows the window only if the first has finished hiding it, hence the wait
    // between them.
    ASSERT_TRUE(test::waitUntil([&] { return !w.isVisible(); }));
    service.press(kKeyA, {KeyboardModifier::alt});
    ASSERT_TRUE(test::waitUntil([&] { return w.isVisible(); }));

    service.press(kKeyS, {KeyboardModifier::alt});
    EXPECT_EQ(actions.count("updateMode"), 1);
    // Read just before the press, so the check is for a toggle and does not depend on the default.
    const bool proxy = state.settings.networkSettingProvider().systemProxy;
    service.press(kKeyF1, {KeyboardModifier::alt});
    EXPECT_EQ(state.settings.networkSettingProvider().systemProxy, !proxy);
    const bool tun = state.settings.patchClashConfigProvider().tun.enable;
    service.press(kKeyF1, {KeyboardModifier::meta});
    EXPECT_EQ(state.settings.patchClashConfigProvider().tun.enable, !tun);
}

TEST_F(HotKeyFixture, ARefusedCombinationLeavesTheOthersRegistered) {
    // Must come before start(), where the bindings are registered. The refused one is stored
    // first, so the manager has to carry on past it.
    service.refuseKey(kKeyA);
    store({binding(HotAction::start, kKeyA, {KeyboardModifier::control}), binding(HotAction::tun, kKeyS, {KeyboardModifier::control})});
    start();
    ASSERT_EQ(service.registrations().size(), 1u);
    EXPECT_EQ(service.registrations()[0].key, kKeyS);
}

TEST(KeyLabels, NameEveryKnownKeyAndOnlyThose) {
    const std::vector<std::pair<qint64, QString>> cases{
        {0x00070004, "A"}, {0x0007001D, "Z"}, {0x0007001E, "1"}, {0x00070027, "0"}, {0x00070028, "ENTER"},
        {0x00070031, "\\"}, {0x00070034, "\""}, {0x00070035, "`"}, {0x00070045, "F12"}, {0x0007004F, "→"},
        {0x00070052, "↑"}, {0x000700E4, "CTRL"}, {0x000700E7, "WIN"}, {0x00000012, "FN"},
        {0x00070046, "Unknown"}, {0, "Unknown"}};
    for (const auto& [key, label] : cases) EXPECT_EQ(keyboardKeyLabel(key), label) << std::hex << key;
    // The total catches a label added or dropped outside the sampled cases above.
    EXPECT_EQ(knownKeyLabelCount(), 83);
}
