#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "enum/enums.h"
#include "marlowen/records.h"

namespace vantrel::dashboard {

// 4 × ⌈width / 280⌉ columns, never fewer than 8.
int columns(double contentWidth);
// f = (text scale − 1) × 0.5 + 1.
double layoutFactor(double textScale);
// Between cards, both ways: 14 × min(f, 1).
double spacing(double textScale);
// A card of `rows` rows: rows × (80·f + spacing) − spacing, never below 0.
double widgetHeight(double rows, double textScale);
// The cards the page shows, in order: a fixed list, whatever is stored.
std::vector<DashboardWidget> shownCards(SupportPlatform platform);

// The flag of a two-letter country code; anything but two letters A–Z
// (after upper-casing) comes back unchanged.
QString countryCodeToEmoji(const QString& code);

// "1.5 GB" from 1073741824 bytes up, else "12 MB".
QString gb(qint64 bytes);
// "2025-03-07" in local time, or `fallback` without a date.
QString expiry(std::optional<qint64> expiredAt, const QString& fallback);
// "Current plan: <name> · ", or empty.
QString planPrefix(const std::optional<QString>& planName);

// What the account card shows.
struct AccountLook {
    QString name;
    QString planLine;
    bool planLineRed = false;
    bool hasUser = false;
    QString noUserLine;  // without a user
    QString remain;      // with one
    QString remainNote;
    double remainRatio = 0;
    bool expired = false;
    bool exhausted = false;
    bool warning = false;

    bool operator==(const AccountLook&) const = default;
};
AccountLook accountLook(const std::optional<MarlowenUser>& user, bool signedIn, qint64 nowMs);

}  // namespace vantrel::dashboard
