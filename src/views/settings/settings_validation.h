#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace vantrel::settings {

// The port range a listener may take; 0 turns a further listener off.
inline constexpr int kMinPort = 1024;
inline constexpr int kMaxPort = 49151;

// A whole number in decimal, blanks around it allowed; none otherwise
// (decimals, letters, values beyond int).
std::optional<int> parseWholeNumber(const QString& text);

// Each gives the message to show under the field, or "" when the text passes.
// Keep-alive seconds: a whole number of 0 or more (0 is the core's default).
QString keepAliveError(const QString& text);
// The delay-test URL: http, https or ftp with a host.
QString testUrlError(const QString& text);
// One port field. `others` holds the texts of the other four fields; a
// further port (not the mixed one) may be 0, which skips the other checks.
QString portError(const QString& label, const QString& text, const QStringList& others, bool further);
// The DNS input rows: only emptiness is refused, blanks pass as typed.
QString requiredError(const QString& label, const QString& text);

}  // namespace vantrel::settings
