/*
 * Lists the hotkey actions with their combinations and records new ones. A key event enters as a
 * Qt key code, is translated to a USB HID usage and goes to KeyRecorder, which keeps the held keys
 * and a working binding. Nothing is stored until confirm() has checked that binding against the
 * stored list, or remove() replaces it with an unbound one. Both write to hotKeyActionsProvider,
 * whose listener in HotKeysModel then refreshes the affected rows.
 */
#include "views/settings/hot_keys_model.h"

#include <map>

#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/key_labels.h"

namespace vantrel {

namespace {

// The HID keyboard page, 0x07, sits in the upper 16 bits and the usage ID in the lower 16, so the
// key A is 0x00070004.
constexpr qint64 kPage = 0x00070000;

// Built on the first call and shared afterwards. Several Qt codes may lead to one usage, so the
// table cannot simply be reversed.
const std::map<int, qint64>& qtKeyUsages() {
    static const std::map<int, qint64> usages = [] {
        std::map<int, qint64> m;
        // Letters run in the same order in Qt and in HID, so an offset is enough: Z is 0x04 + 25 =
        // 0x1D.
        for (int i = 0; i < 26; ++i) m[Qt::Key_A + i] = kPage + 0x04 + i;
        for (int i = 0; i < 9; ++i) m[Qt::Key_1 + i] = kPage + 0x1E + i;
        // HID places 0 after 9 while Qt places it before 1, so it cannot be part of the loop: 9
        // ends at 0x26 and 0 is 0x27.
        m[Qt::Key_0] = kPage + 0x27;
        m[Qt::Key_Return] = m[Qt::Key_Enter] = kPage + 0x28;
        m[Qt::Key_Escape] = kPage + 0x29;
        m[Qt::Key_Backspace] = kPage + 0x2A;
        // Qt reports Shift+Tab as Key_Backtab; without this entry that combination could not be
        // recorded.
        m[Qt::Key_Tab] = m[Qt::Key_Backtab] = kPage + 0x2B;
        m[Qt::Key_Space] = kPage + 0x2C;
        m[Qt::Key_Minus] = kPage + 0x2D;
        m[Qt::Key_Equal] = kPage + 0x2E;
        m[Qt::Key_BracketLeft] = kPage + 0x2F;
        m[Qt::Key_BracketRight] = kPage + 0x30;
        m[Qt::Key_Backslash] = kPage + 0x31;
        m[Qt::Key_Semicolon] = kPage + 0x33;
        m[Qt::Key_Apostrophe] = kPage + 0x34;
        m[Qt::Key_QuoteLeft] = kPage + 0x35;
        m[Qt::Key_Comma] = kPage + 0x36;
        m[Qt::Key_Period] = kPage + 0x37;
        m[Qt::Key_Slash] = kPage + 0x38;
        m[Qt::Key_CapsLock] = kPage + 0x39;
        for (int i = 0; i < 12; ++i) m[Qt::Key_F1 + i] = kPage + 0x3A + i;
        m[Qt::Key_Print] = kPage + 0x46;
        m[Qt::Key_ScrollLock] = kPage + 0x47;
        m[Qt::Key_Pause] = kPage + 0x48;
        m[Qt::Key_Insert] = kPage + 0x49;
        m[Qt::Key_Home] = kPage + 0x4A;
        m[Qt::Key_PageUp] = kPage + 0x4B;
        m[Qt::Key_Delete] = kPage + 0x4C;
        m[Qt::Key_End] = kPage + 0x4D;
        m[Qt::Key_PageDown] = kPage + 0x4E;
        m[Qt::Key_Right] = kPage + 0x4F;
        m[Qt::Key_Left] = kPage + 0x50;
        m[Qt::Key_Down] = kPage + 0x51;
        m[Qt::Key_Up] = kPage + 0x52;
        // Qt uses one code for the left and the right Control, and likewise for Shift, so the left
        // key's usage stands for both.
        m[Qt::Key_Control] = kPage + 0xE0;
        m[Qt::Key_Shift] = kPage + 0xE1;
        m[Qt::Key_Alt] = m[Qt::Key_AltGr] = kPage + 0xE2;
        m[Qt::Key_Meta] = m[Qt::Key_Super_L] = kPage + 0xE3;
        m[Qt::Key_Super_R] = kPage + 0xE7;
        return m;
    }();
    return usages;
}

bool isKeyOf(KeyboardModifier modifier, qint64 usage) {
    for (quint32 key : keyboardModifierPhysicalKeys(modifier))
        if (qint64(key) == usage) return true;
    return false;
}

// A modifier may have several physical keys; the first one names it. The empty check must come
// before front().
QString modifierLabel(KeyboardModifier modifier) {
    const auto keys = keyboardModifierPhysicalKeys(modifier);
    return keys.empty() ? QStringLiteral("Unknown") : keyboardKeyLabel(keys.front());
}

std::optional<HotAction> actionOf(const QString& name) { return enumFromName<HotAction>(name); }

// Null as long as there is no container, so every use has to test it.
SettingsProviders* hotKeySettings() {
    return globalState().hasContainer() ? &globalState().container().settings : nullptr;
}

QList<HotKeyAction> storedBindings() {
    SettingsProviders* s = hotKeySettings();
    return s ? s->hotKeyActionsProvider() : QList<HotKeyAction>{};
}

// Takes the first match, the same entry that withBinding() replaces. An action with no entry
// yields a binding that carries just the action, so callers need no separate "not found" case.
HotKeyAction bindingOf(const QList<HotKeyAction>& stored, HotAction action) {
    for (const HotKeyAction& b : stored)
        if (b.action == action) return b;
    HotKeyAction none;
    none.action = action;
    return none;
}

}  // namespace

namespace hotkeys {

std::optional<qint64> usageOfQtKey(int qtKey) {
    const auto& usages = qtKeyUsages();
    const auto it = usages.find(qtKey);
    if (it == usages.end()) return std::nullopt;
    return it->second;
}

// Blanks separate the modifiers and a single plus precedes the key: the labels "Ctrl", "Shift" and
// "A" give "Ctrl Shift+A".
QString subtitle(const HotKeyAction& binding) {
    if (!binding.key) return AppLocalizations::current().noHotKey();
    QString text;
    if (!binding.modifiers.empty()) {
        QStringList labels;
        for (KeyboardModifier m : binding.modifiers) labels << modifierLabel(m);
        text = labels.join(QLatin1Char(' ')) + QLatin1Char('+');
    }
    return text + keyboardKeyLabel(*binding.key);
}

// Rebuilds the binding from the held keys on each press. Pressing Control and then A first gives
// Control as the key with no modifiers, then A as the key with Control as its modifier.
void KeyRecorder::press(qint64 usage) {
    m_held.insert(usage);
    OrderedSet<KeyboardModifier> modifiers;
    for (KeyboardModifier m : enumValues<KeyboardModifier>()) {
        // The key just pressed is already in m_held, so without this skip a lone Shift would be
        // recorded as Shift with itself as modifier.
        if (isKeyOf(m, usage)) continue;
        for (quint32 key : keyboardModifierPhysicalKeys(m))
            if (m_held.count(qint64(key))) {
                modifiers.insert(m);
                break;
            }
    }
    m_working.key = usage;
    m_working.modifiers = modifiers;
}

// Works on a copy, so the caller's list is untouched, and a replaced binding keeps its position.
// If an action occurs twice, the later entry stays as it was.
QList<HotKeyAction> withBinding(const QList<HotKeyAction>& stored, const HotKeyAction& binding) {
    QList<HotKeyAction> next = stored;
    for (HotKeyAction& b : next)
        if (b.action == binding.action) {
            b = binding;
            return next;
        }
    next.append(binding);
    return next;
}

// Writes to "next" only when the result is "saved", and accepts null from a caller that wants just
// the verdict. Registrability is tested first, so an incomplete combination is reported as
// incorrect and never as a conflict.
ConfirmResult confirm(const QList<HotKeyAction>& stored, const HotKeyAction& working, QList<HotKeyAction>* next) {
    if (!working.isRegistrable()) return ConfirmResult::incorrect;
    for (const HotKeyAction& b : stored)
        if (b.action != working.action && b.key == working.key && b.modifiers == working.modifiers)
            return ConfirmResult::conflict;
    if (next) *next = withBinding(stored, working);
    return ConfirmResult::saved;
}

}  // namespace hotkeys

// ---- the page's rows ----

HotKeysModel::HotKeysModel(QObject* parent) : QAbstractListModel(parent) {
    // The rows themselves are fixed, so a change in the store needs dataChanged() for single rows
    // and never a model reset. The subtitles are compared as well as the bindings, so a row whose
    // visible text differs is refreshed even if the two bindings count as equal.
    SettingsProviders* s = hotKeySettings();
    if (!s) return;
    m_subscription = s->hotKeyActionsProvider.listen([this](const QList<HotKeyAction>& before, const QList<HotKeyAction>& after) {
        for (int row = 0; row < rowCount(); ++row) {
            const HotAction action = enumValues<HotAction>()[std::size_t(row)];
            if (!(bindingOf(before, action) == bindingOf(after, action)) ||
                hotkeys::subtitle(bindingOf(before, action)) != hotkeys::subtitle(bindingOf(after, action)))
                emit dataChanged(index(row), index(row), {SubtitleRole});
        }
    });
}

int HotKeysModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, and Qt's model contract asks for zero children under a valid parent.
    return parent.isValid() ? 0 : int(enumValues<HotAction>().size());
}

QVariant HotKeysModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const HotAction action = enumValues<HotAction>()[std::size_t(index.row())];
    switch (role) {
        case ActionRole: return enumName(action);
        case TitleRole: return AppLocalizations::current().lookupKey(QStringLiteral("action_") + enumName(action));
        case SubtitleRole: return hotkeys::subtitle(bindingOf(storedBindings(), action));
        default: return {};
    }
}

QHash<int, QByteArray> HotKeysModel::roleNames() const {
    return {{ActionRole, "action"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}

// ---- the recorder ----

HotKeyRecorderModel::HotKeyRecorderModel(QObject* parent) : QObject(parent) {}

QString HotKeyRecorderModel::action() const { return enumName(working().action); }

// Replacing the recorder also forgets the keys held so far. There is no test for the same action,
// so setting it again discards an unconfirmed combination and starts over from the stored one. An
// unknown name changes nothing.
void HotKeyRecorderModel::setAction(const QString& name) {
    const auto action = actionOf(name);
    if (!action) return;
    m_recorder = hotkeys::KeyRecorder(bindingOf(storedBindings(), *action));
    emit actionChanged();
    emit workingChanged();
}

QString HotKeyRecorderModel::title() const {
    return AppLocalizations::current().lookupKey(QStringLiteral("action_") + action());
}

QStringList HotKeyRecorderModel::modifierLabels() const {
    QStringList labels;
    for (KeyboardModifier m : working().modifiers) labels << modifierLabel(m);
    return labels;
}

QString HotKeyRecorderModel::keyLabel() const { return working().key ? keyboardKeyLabel(*working().key) : QString(); }

void HotKeyRecorderModel::keyPressed(int qtKey) {
    const auto usage = hotkeys::usageOfQtKey(qtKey);
    if (!usage) return;
    const HotKeyAction before = working();
    m_recorder.press(*usage);
    // Auto-repeat leaves the binding as it was and emits nothing. The item lists are compared too
    // because modifierLabels() shows the modifiers in that order, so a change of order alone must
    // also refresh QML.
    if (!(before == working()) || before.modifiers.items() != working().modifiers.items()) emit workingChanged();
}

// No signal is needed: a release changes only the held keys, and the recorded combination stays
// visible after the user lets go.
void HotKeyRecorderModel::keyReleased(int qtKey) {
    if (const auto usage = hotkeys::usageOfQtKey(qtKey)) m_recorder.release(*usage);
}

QString HotKeyRecorderModel::confirm() {
    QList<HotKeyAction> next;
    // Both refusals return before the write below, so "next" is used only after it has been
    // filled.
    switch (hotkeys::confirm(storedBindings(), working(), &next)) {
        case hotkeys::ConfirmResult::incorrect: return AppLocalizations::current().inputCorrectHotkey();
        case hotkeys::ConfirmResult::conflict: return AppLocalizations::current().hotkeyConflict();
        case hotkeys::ConfirmResult::saved: break;
    }
    if (SettingsProviders* s = hotKeySettings()) s->hotKeyActionsProvider.set(next);
    return QString();
}

// Keeps an entry for the action without a key instead of deleting it. The recorder's working copy
// is not changed, and no signal is emitted from here.
void HotKeyRecorderModel::remove() {
    HotKeyAction unbound;
    unbound.action = working().action;
    if (SettingsProviders* s = hotKeySettings())
        s->hotKeyActionsProvider.set(hotkeys::withBinding(s->hotKeyActionsProvider(), unbound));
}

}  // namespace vantrel
