// The hot keys page: what the recorder makes of key presses, what Confirm and
// Remove store, the rows' subtitles, and the system registrations following
// the stored bindings (recorded by the Linux service).

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "platform/hot_key_service.h"
#include "settings_rig.h"
#include "shell/hot_key_manager.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"
#include "views/settings/hot_keys_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The codes usageOfQtKey gives for the A and K keys; bindings store them as they are.
constexpr qint64 kA = 0x00070004;
constexpr qint64 kK = 0x0007000E;

// Without a key the result is an action that is present but unbound. The modifiers keep the order
// in which they are given.
HotKeyAction binding(HotAction action, std::optional<qint64> key, std::initializer_list<KeyboardModifier> modifiers) {
    HotKeyAction b;
    b.action = action;
    b.key = key;
    b.modifiers = OrderedSet<KeyboardModifier>(modifiers);
    return b;
}

// Gives the modifiers as a sequence, so that comparing them checks their order too.
std::vector<KeyboardModifier> order(const HotKeyAction& b) { return b.modifiers.items(); }

}  // namespace

TEST(HotKeyRecorder, PressesMakeTheKeyAndTheHeldModifiersInTheirFixedOrder) {
    struct Step {
        bool press;
        int qtKey;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::optional<qint64> key;
        std::vector<KeyboardModifier> modifiers;
    };
    using M = KeyboardModifier;
    // The last key pressed becomes the key, and the other modifiers held at that moment go with
    // it. So pressing Control while K is held makes Control the key and leaves no modifiers, since
    // K is not one. Releasing changes nothing that is shown, but a modifier let go before the next
    // press is not counted for it.
    const Case cases[] = {
        {"shift first, then control, then A", {{true, Qt::Key_Shift}, {true, Qt::Key_Control}, {true, Qt::Key_A}}, kA,
         {M::control, M::shift}},
        {"control then K", {{true, Qt::Key_Control}, {true, Qt::Key_K}}, kK, {M::control}},
        {"K then control while K is held", {{true, Qt::Key_K}, {true, Qt::Key_Control}}, 0x000700E0, {}},
        {"a modifier alone", {{true, Qt::Key_Alt}}, 0x000700E2, {}},
        {"releases keep what was shown", {{true, Qt::Key_Control}, {true, Qt::Key_K}, {false, Qt::Key_K}, {false, Qt::Key_Control}},
         kK, {M::control}},
        {"a released modifier no longer counts", {{true, Qt::Key_Control}, {false, Qt::Key_Control}, {true, Qt::Key_K}}, kK, {}},
        {"keys without a usage are ignored", {{true, Qt::Key_Control}, {true, Qt::Key_K}, {true, Qt::Key_VolumeUp}}, kK,
         {M::control}},
    };
    for (const Case& c : cases) {
        hotkeys::KeyRecorder recorder(binding(HotAction::start, std::nullopt, {}));
        for (const Step& s : c.steps)
            if (auto usage = hotkeys::usageOfQtKey(s.qtKey)) s.press ? recorder.press(*usage) : recorder.release(*usage);
        EXPECT_EQ(recorder.working().key, c.key) << c.what;
        EXPECT_EQ(order(recorder.working()), c.modifiers) << c.what;
    }
}

TEST(HotKeyConfirm, RefusesWithoutAModifierAndOnAnotherActionsCombination) {
    using M = KeyboardModifier;
    // The view action has an entry without a key, so the table also covers an action that is
    // listed but unbound.
    const QList<HotKeyAction> stored = {binding(HotAction::start, kA, {M::control, M::shift}),
                                        binding(HotAction::view, std::nullopt, {})};
    struct Case {
        const char* what;
        HotKeyAction working;
        hotkeys::ConfirmResult result;
    };
    // A binding needs both a key and a modifier. A conflict is the same key with the same set of
    // modifiers on another action; the action's own entry is left out of the comparison, and
    // Control+A is free although Control+Shift+A is taken.
    const Case cases[] = {
        {"no key", binding(HotAction::view, std::nullopt, {}), hotkeys::ConfirmResult::incorrect},
        {"no modifier", binding(HotAction::view, kK, {}), hotkeys::ConfirmResult::incorrect},
        {"the start action's combination, order ignored", binding(HotAction::view, kA, {M::shift, M::control}),
         hotkeys::ConfirmResult::conflict},
        {"start's own binding unchanged", binding(HotAction::start, kA, {M::control, M::shift}),
         hotkeys::ConfirmResult::saved},
        {"a free combination", binding(HotAction::view, kA, {M::control}), hotkeys::ConfirmResult::saved},
    };
    for (const Case& c : cases) {
        // Starts as a copy of the stored list, so that the check below shows a refused binding
        // leaves the output alone.
        QList<HotKeyAction> next = stored;
        EXPECT_EQ(hotkeys::confirm(stored, c.working, &next), c.result) << c.what;
        if (c.result != hotkeys::ConfirmResult::saved) {
            EXPECT_EQ(next, stored) << c.what;
        }
    }
    // Starts empty to show that a save writes the whole list and not just the changed entry.
    // Confirming the start action replaces its entry in place, while the tun action has no entry
    // yet and is appended as the third.
    QList<HotKeyAction> next;
    hotkeys::confirm(stored, binding(HotAction::start, kA, {M::control, M::shift}), &next);
    EXPECT_EQ(next, stored);
    hotkeys::confirm(stored, binding(HotAction::tun, kK, {M::alt}), &next);
    ASSERT_EQ(next.size(), 3);
    EXPECT_EQ(next[2], binding(HotAction::tun, kK, {M::alt}));
}

TEST(HotKeysPage, CtrlShiftAIsStoredWithItsModifiersAndKeyCodeAndShownOnItsRow) {
    SettingsRig rig;
    HotKeysModel rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(rows.rowCount(), 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(rows.data(rows.index(row), HotKeysModel::SubtitleRole).toString(), "No HotKey");
    EXPECT_EQ(rows.data(rows.index(0), HotKeysModel::TitleRole).toString(), "Start/Stop");
    EXPECT_EQ(rows.data(rows.index(4), HotKeysModel::TitleRole).toString(), "TUN");
    // The spy is set before the recording, so its count covers every row change the confirmations
    // below cause.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

    HotKeyRecorderModel recorder;
    recorder.setAction("start");
    EXPECT_FALSE(recorder.hasKey());
    recorder.keyPressed(Qt::Key_Control);
    recorder.keyPressed(Qt::Key_Shift);
    recorder.keyPressed(Qt::Key_A);
    EXPECT_EQ(recorder.modifierLabels(), QStringList({"CTRL", "SHIFT"}));
    EXPECT_EQ(recorder.keyLabel(), "A");
    // An empty string means the binding was saved; otherwise the result is the message to show.
    EXPECT_EQ(recorder.confirm(), "");

    // Compares the config's JSON, where the action and modifiers are stored by name and the key as
    // a number.
    const Json stored = rig.config().toJson()["hotKeyActions"];
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["action"], "start");
    EXPECT_EQ(stored[0]["key"], 0x00070004);
    EXPECT_EQ(stored[0]["modifiers"], Json::parse(R"(["control","shift"])"));
    EXPECT_EQ(rows.data(rows.index(0), HotKeysModel::SubtitleRole).toString(), "CTRL SHIFT+A");
    // Only the row of the changed action may be refreshed: one signal, whose first argument is the
    // index of row 0.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);

    // The view action cannot take it; the start action can confirm it unchanged.
    HotKeyRecorderModel other;
    other.setAction("view");
    other.keyPressed(Qt::Key_Shift);
    other.keyPressed(Qt::Key_Control);
    other.keyPressed(Qt::Key_A);
    // The modifiers were pressed in the other order, which makes no difference to the conflict.
    EXPECT_EQ(other.confirm(), "Hotkey conflict");
    HotKeyRecorderModel again;
    again.setAction("start");
    // No key was pressed here, so setAction must have loaded the stored binding for it to be
    // confirmed. Saving it unchanged alters neither the config nor the rows, which is why the
    // signal count stays at 1.
    EXPECT_EQ(again.confirm(), "");
    EXPECT_EQ(rig.config().toJson()["hotKeyActions"], stored);
    EXPECT_EQ(changed.count(), 1);

    HotKeyRecorderModel single;
    single.setAction("mode");
    single.keyPressed(Qt::Key_K);
    // K alone has no modifier and is refused, so no entry for the mode action is added to the one
    // stored.
    EXPECT_EQ(single.confirm(), "Please enter the correct hotkey");
    EXPECT_EQ(rig.settings().hotKeyActionsProvider().size(), 1);
}

TEST(HotKeysPage, RemovingABindingUnregistersIt) {
    SettingsRig rig;
    AppContainer& c = globalState().container();
    RecordingHotKeyService service;
    ShellActions actions;
    SystemAction system(c.settings, c.app, c.derived.trayStateProvider, SystemAction::Services{});
    // The manager is given the service, the actions and the system action, and is declared after
    // them so that it is destroyed first. It exists before a binding is recorded, so the test sees
    // it follow a change and not just an initial list.
    HotKeyManager manager(service, c.settings.hotKeyActionsProvider, actions, system);

    HotKeyRecorderModel recorder;
    recorder.setAction("proxy");
    recorder.keyPressed(Qt::Key_Alt);
    recorder.keyPressed(Qt::Key_K);
    ASSERT_EQ(recorder.confirm(), "");
    // The registrations are polled here and after the removal, since they may follow the stored
    // bindings with a delay.
    ASSERT_TRUE(waitUntil([&] { return service.registrations().size() == 1; }));
    EXPECT_EQ(service.registrations()[0].key, kK);
    EXPECT_EQ(service.registrations()[0].modifiers, std::set<KeyboardModifier>{KeyboardModifier::alt});

    HotKeyRecorderModel remover;
    remover.setAction("proxy");
    // Removing needs no key press; choosing the action is enough.
    remover.remove();
    ASSERT_TRUE(waitUntil([&] { return service.registrations().empty(); }));
    // A press that finds no registration reports false, so the old combination no longer does
    // anything.
    EXPECT_FALSE(service.press(kK, {KeyboardModifier::alt}));
    // The action keeps an entry, unbound.
    const QList<HotKeyAction> stored = rig.settings().hotKeyActionsProvider();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], binding(HotAction::proxy, std::nullopt, {}));
    HotKeysModel rows;
    // The unbound entry reads the same on its row as an action that was never stored.
    EXPECT_EQ(rows.data(rows.index(3), HotKeysModel::SubtitleRole).toString(), "No HotKey");
}
