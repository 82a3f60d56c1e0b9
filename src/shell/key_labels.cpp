/*
 * Finds the display text of a key in a table that is built on first use and not changed
 * afterwards. The table is keyed by the full usage code, that is, the page plus the key's number
 * on it. Both public functions read this one table, so the count and the lookup agree.
 */
#include "shell/key_labels.h"

#include <map>

namespace vantrel {

namespace {

// The low 16 bits are zero, so a key's number can simply be added: with 0x28 it gives 0x00070028,
// ENTER.
constexpr qint64 kKeyboardPage = 0x00070000;

const std::map<qint64, QString>& knownKeyLabels() {
    // A local static is initialised once, even with several threads calling, and the returned
    // reference stays valid between calls.
    static const std::map<qint64, QString> labels = [] {
        std::map<qint64, QString> m;
        // The codes follow the alphabet: i = 0 gives 0x04, A, and i = 25 gives 0x1D, Z.
        for (int i = 0; i < 26; ++i) m[kKeyboardPage + 0x04 + i] = QString(QChar('A' + i));
        // Covers 1 at 0x1E to 9 at 0x26. Zero follows nine in the code order, so it has its own
        // entry.
        for (int i = 0; i < 9; ++i) m[kKeyboardPage + 0x1E + i] = QString(QChar('1' + i));
        m[kKeyboardPage + 0x27] = QStringLiteral("0");
        m[kKeyboardPage + 0x28] = QStringLiteral("ENTER");
        m[kKeyboardPage + 0x29] = QStringLiteral("ESCAPE");
        m[kKeyboardPage + 0x2A] = QStringLiteral("BACKSPACE");
        m[kKeyboardPage + 0x2B] = QStringLiteral("TAB");
        m[kKeyboardPage + 0x2C] = QStringLiteral("SPACE");
        m[kKeyboardPage + 0x2D] = QStringLiteral("-");
        m[kKeyboardPage + 0x2E] = QStringLiteral("=");
        m[kKeyboardPage + 0x2F] = QStringLiteral("[");
        m[kKeyboardPage + 0x30] = QStringLiteral("]");
        m[kKeyboardPage + 0x31] = QStringLiteral("\\");
        m[kKeyboardPage + 0x33] = QStringLiteral(";");
        m[kKeyboardPage + 0x34] = QStringLiteral("\"");
        m[kKeyboardPage + 0x35] = QStringLiteral("`");
        m[kKeyboardPage + 0x36] = QStringLiteral(",");
        m[kKeyboardPage + 0x37] = QStringLiteral(".");
        m[kKeyboardPage + 0x38] = QStringLiteral("/");
        m[kKeyboardPage + 0x39] = QStringLiteral("CAPSLOCK");
        // F1 is 0x3A and F12 is 0x45.
        for (int i = 0; i < 12; ++i) m[kKeyboardPage + 0x3A + i] = QStringLiteral("F%1").arg(i + 1);
        m[kKeyboardPage + 0x4A] = QStringLiteral("HOME");
        m[kKeyboardPage + 0x4B] = QStringLiteral("PAGEUP");
        m[kKeyboardPage + 0x4C] = QStringLiteral("DELETE");
        m[kKeyboardPage + 0x4D] = QStringLiteral("END");
        m[kKeyboardPage + 0x4E] = QStringLiteral("PAGEDOWN");
        m[kKeyboardPage + 0x4F] = QStringLiteral("→");
        m[kKeyboardPage + 0x50] = QStringLiteral("←");
        m[kKeyboardPage + 0x51] = QStringLiteral("↓");
        m[kKeyboardPage + 0x52] = QStringLiteral("↑");
        // The left and right forms of a modifier have separate codes but share one label.
        m[kKeyboardPage + 0xE0] = m[kKeyboardPage + 0xE4] = QStringLiteral("CTRL");
        m[kKeyboardPage + 0xE1] = m[kKeyboardPage + 0xE5] = QStringLiteral("SHIFT");
        m[kKeyboardPage + 0xE2] = m[kKeyboardPage + 0xE6] = QStringLiteral("ALT");
        m[kKeyboardPage + 0xE3] = m[kKeyboardPage + 0xE7] = QStringLiteral("WIN");
        m[0x00000012] = QStringLiteral("FN");  // the fn key has no keyboard-page usage
        return m;
    }();
    return labels;
}

}  // namespace

QString keyboardKeyLabel(qint64 usbHidUsage) {
    const auto& labels = knownKeyLabels();
    const auto it = labels.find(usbHidUsage);
    // find leaves the table as it is, where operator[] would need a writable map and add an empty
    // label for an unknown code.
    return it == labels.end() ? QStringLiteral("Unknown") : it->second;
}

// Counts codes, not distinct texts: CTRL counts twice.
int knownKeyLabelCount() { return int(knownKeyLabels().size()); }

}  // namespace vantrel
