#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "enum/enums.h"

// What a proxy card shows, decided without a window.

namespace vantrel {

// The region flag for a proxy name: the first row of the table with a keyword
// in the name (letter case counts); empty when none matches.
QString regionFlag(const QString& name);
// The flag, a blank and the name; the name alone without a flag.
QString proxyDisplayName(const QString& name);
// A subscription's note (traffic left, plan, expiry …) rather than a proxy.
bool isInfoBanner(const QString& name);
// A note's text: the name without its box-drawing rules, trimmed.
QString infoBannerText(const QString& name);
// A protocol name in any letter case; such a type tells the user nothing.
bool isProtocolTypeName(const QString& type);
// The type or description as a card shows it: empty for a protocol name.
QString shownProxyType(const QString& type);

// The delay line's states: never tested, running, fast (< 600 ms), slow, failed.
enum class DelayLook { untested, testing, fast, slow, timeout };

DelayLook delayLook(const std::optional<int>& delay);
// "<n> ms" for a result, `timeoutText` for a failure, empty otherwise.
QString delayText(const std::optional<int>& delay, const QString& timeoutText);
// Opaque colour of a result; transparent while untested or running.
QColor delayColor(const std::optional<int>& delay);
// The pin mark is drawn on cards of groups the core chooses in.
inline bool showsPinMark(GroupType type) { return isComputedSelected(type); }

// The choice a tap on `proxyName` stores: the name, or "" to unpin the pinned
// proxy of a url-test or fallback group. None for groups that cannot be chosen
// in (load-balance, relay).
std::optional<QString> choiceForTap(GroupType type, const std::optional<QString>& stored, const QString& proxyName);

}  // namespace vantrel
