/*
 * Checks the text typed into settings fields and returns the message to show, or an empty string
 * when the text passes. Emptiness is tested first, then the form, then the range where there is
 * one, so a field shows one message at a time. The numeric fields share one parser and so agree on
 * what counts as a number.
 */
#include "views/settings/settings_validation.h"

#include "common/string_ext.h"
#include "l10n/app_localizations.h"

namespace vantrel::settings {

std::optional<int> parseWholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QString keepAliveError(const QString& text) {
    const auto& l = AppLocalizations::current();
    // Blanks alone are not empty here; they fail the parse below and get the number message.
    if (text.isEmpty()) return l.emptyTip(l.interval());
    const std::optional<int> value = parseWholeNumber(text);
    if (!value) return l.numberTip(l.interval());
    if (*value < 0) return l.nonNegativeTip(l.interval());
    return {};
}

QString testUrlError(const QString& text) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.emptyTip(l.testUrl());
    if (!isUrl(text)) return l.urlTip(l.testUrl());
    return {};
}

QString portError(const QString& label, const QString& text, const QStringList& others, bool further) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.emptyTip(label);
    const std::optional<int> value = parseWholeNumber(text);
    if (!value) return l.numberTip(label);
    // Must come before the range test, which would refuse 0, and before the conflict test, so
    // several further ports can be off together.
    if (further && *value == 0) return {};
    if (*value < kMinPort || *value > kMaxPort) return l.portTip(label);
    // Compared as trimmed texts, as typed: "07891" and "7891" are two ports to this check.
    const QString trimmed = text.trimmed();
    for (const QString& other : others)
        if (other.trimmed() == trimmed) return l.portConflictTip();
    return {};
}

QString requiredError(const QString& label, const QString& text) {
    return text.isEmpty() ? AppLocalizations::current().emptyTip(label) : QString();
}

}  // namespace vantrel::settings
