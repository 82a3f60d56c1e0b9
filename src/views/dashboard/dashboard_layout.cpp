/*
 * Holds the dashboard's calculations as free functions: grid measures, the card list, text
 * formatting and the content of the account card. They keep no state between calls apart from one
 * constant list, and take the time, platform and text scale as arguments. The grid measures build
 * on each other, from layoutFactor() to spacing() to widgetHeight(), so a change to the first
 * moves the others. accountLook() puts its lines together from gb(), expiry() and planPrefix().
 */
#include "views/dashboard/dashboard_layout.h"

#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"

namespace vantrel::dashboard {

int columns(double contentWidth) {
    // A NaN, infinite or negative width counts as 0 and gives the minimum, and no such value
    // reaches the cast to int. A width of 560 gives 8 columns, 561 gives 12.
    if (!std::isfinite(contentWidth) || contentWidth < 0) contentWidth = 0;
    return std::max(4 * int(std::ceil(contentWidth / 280)), 8);
}

double layoutFactor(double textScale) { return (textScale - 1) * 0.5 + 1; }

// Gaps shrink with small text but don't grow with large: a scale of 0.8 gives a factor of 0.9 and
// 12.6, while 1.2 gives a factor of 1.1 and still 14.
double spacing(double textScale) { return 14 * std::min(layoutFactor(textScale), 1.0); }

double widgetHeight(double rows, double textScale) {
    const double s = spacing(textScale);
    // Each row brings one gap and the last gap is taken off again. At scale 1, two rows are 2 × 94
    // − 14 = 174; zero rows would be −14 and become 0.
    return std::max(0.0, rows * (80 * layoutFactor(textScale) + s) - s);
}

std::vector<DashboardWidget> shownCards(SupportPlatform platform) {
    using W = DashboardWidget;
    static const std::vector<W> order = {W::marlowenAccount, W::connectButton,     W::currentRoute, W::outboundMode,
                                         W::tunButton,       W::systemProxyButton, W::trafficUsage, W::networkSpeed};
    std::vector<W> cards;
    // The platform only filters; the order is that of the list above.
    for (W w : order) {
        const auto& platforms = dashboardWidgetPlatforms(w);
        if (std::find(platforms.begin(), platforms.end(), platform) != platforms.end()) cards.push_back(w);
    }
    return cards;
}

QString countryCodeToEmoji(const QString& code) {
    // Only two letters A–Z have regional indicators; anything else (digits,
    // "ß" that upper-cases to two letters) would make stray symbols.
    if (code.size() != 2) return code;
    QString flag;
    for (QChar c : code) {
        const char16_t upper = c.toUpper().unicode();
        // The test on the original character is needed as well: "ı" lies outside ASCII but
        // upper-cases to "I". Returning here discards a half-built flag.
        if (upper < u'A' || upper > u'Z' || c.unicode() > 0x7F) return code;
        // The offset maps "A" (65) to 127462, the first regional indicator, and the other letters
        // follow in order.
        const char32_t symbol = char32_t(upper) + 127397;
        flag += QString::fromUcs4(&symbol, 1);
    }
    return flag;
}

// The units are powers of 1024 despite their labels. One byte below the limit rounds to "1024 MB".
QString gb(qint64 bytes) {
    constexpr qint64 kGiB = 1073741824;
    if (bytes >= kGiB) return QString::number(double(bytes) / double(kGiB), 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(bytes) / 1048576.0, 'f', 0) + QStringLiteral(" MB");
}

QString expiry(std::optional<qint64> expiredAt, const QString& fallback) {
    if (!expiredAt || *expiredAt == 0) return fallback;
    return QDateTime::fromSecsSinceEpoch(*expiredAt).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString planPrefix(const std::optional<QString>& planName) {
    if (!planName || planName->isEmpty()) return {};
    return AppLocalizations::current().mwCurrentPlanPrefixWith(*planName);
}

AccountLook accountLook(const std::optional<MarlowenUser>& user, bool signedIn, qint64 nowMs) {
    const auto& l = AppLocalizations::current();
    AccountLook look;
    look.hasUser = user.has_value();
    if (user) {
        // expiredAt is in seconds and nowMs in milliseconds, hence the factor. A missing or zero
        // date never expires, and the exact moment of expiry doesn't count as expired yet.
        look.expired = user->expiredAt && *user->expiredAt > 0 && *user->expiredAt * 1000 < nowMs;
        // A total of 0 is not treated as used up, whatever remain() returns.
        look.exhausted = user->transferEnable > 0 && user->remain() <= 0;
    }
    look.warning = look.expired || look.exhausted;
    if (user && user->email && !user->email->isEmpty())
        look.name = *user->email;
    else
        look.name = signedIn ? l.mwLoadingAccount() : l.mrwMyAccount();
    // Without a user, the remaining fields keep their defaults. signedIn then tells an account
    // still loading from one that isn't logged in.
    if (!user) {
        look.planLine = l.mrwExpiry() + QStringLiteral(": ") + (signedIn ? l.mwLoadingEllipsis() : QStringLiteral("—"));
        look.noUserLine = signedIn ? l.mwLoadingPlan() : l.mrwNotLoggedIn();
        return look;
    }
    look.planLineRed = look.expired;
    if (look.expired)
        look.planLine = l.mwExpiredSuffix(planPrefix(user->planName));
    else
        look.planLine = planPrefix(user->planName) + l.mrwExpiry() + QStringLiteral(": ") +
                        expiry(user->expiredAt, l.mrwPermanent());
    look.remain = gb(user->remain());
    // Expiry takes precedence over used-up data when both apply.
    if (look.expired)
        look.remainNote = l.mwExpiredRenew();
    else if (look.exhausted)
        look.remainNote = l.mwDataExhaustedRenew();
    else
        look.remainNote = l.mrwRemainTotal() + QLatin1Char(' ') + gb(user->transferEnable);
    look.remainRatio = user->remainRatio();
    return look;
}

}  // namespace vantrel::dashboard
