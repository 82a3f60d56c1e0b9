/*
 * Calls the functions of the dashboard namespace with fixed inputs and compares what they return,
 * with no window or event loop. The layout tests fix how widths, text scales, platforms and
 * country codes turn into columns, heights, cards and flags. The account tests take one user,
 * change a field or two in copies of it, and read the AccountLook built from each copy. The
 * current time is passed in, so those results do not follow the clock.
 */
#include "views/dashboard/dashboard_layout.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

namespace vantrel {
namespace {

// Columns grow by 4 for each started 280 px, and never fall below 8. An exact multiple still
// belongs to the lower step: 560 gives 8, 561 gives 12. Zero and negative widths get the minimum.
TEST(DashboardLayout, ColumnsFollowTheContentWidth) {
    // 1040 and 1400 wide windows less the 200-px side bar, and the edges.
    const std::vector<std::pair<double, int>> cases = {{0, 8},   {280, 8},    {560, 8},    {561, 12}, {840, 12},
                                                        {841, 16}, {1120, 16}, {1121, 20}, {1400, 20}, {1401, 24},
                                                        {-5, 8}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(dashboard::columns(width), columns) << width;
}

// Two rows are two single rows plus one gap: at scale 1.0, 2 * 80 + 14 = 174; at 0.8, 2 * 72 +
// 12.6 = 156.6. The gap shrinks below scale 1 but stays at 14 above it, while the row height keeps
// growing.
TEST(DashboardLayout, SpacingAndRowHeightFollowTheTextScale) {
    struct Case {
        double scale, spacing, oneRow, twoRows;
    };
    for (const Case c : {Case{1.0, 14, 80, 174}, Case{0.8, 12.6, 72, 156.6}, Case{1.4, 14, 96, 206}}) {
        EXPECT_NEAR(dashboard::spacing(c.scale), c.spacing, 1e-9) << c.scale;
        EXPECT_NEAR(dashboard::widgetHeight(1, c.scale), c.oneRow, 1e-9) << c.scale;
        EXPECT_NEAR(dashboard::widgetHeight(2, c.scale), c.twoRows, 1e-9) << c.scale;
    }
    // Zero rows must be caught on their own: rows plus the gaps between them would give 0 - 14.
    EXPECT_EQ(dashboard::widgetHeight(0, 1), 0);
}

TEST(DashboardLayout, TheCardListIsFixedAndFollowsThePlatform) {
    using W = DashboardWidget;
    // The comparison includes the order, so moving a card fails the test too. Android drops the
    // tun and system proxy buttons and keeps the rest in the same order.
    const std::vector<W> desktop = {W::marlowenAccount, W::connectButton,     W::currentRoute, W::outboundMode,
                                    W::tunButton,       W::systemProxyButton, W::trafficUsage, W::networkSpeed};
    EXPECT_EQ(dashboard::shownCards(SupportPlatform::Windows), desktop);
    const std::vector<W> android = {W::marlowenAccount, W::connectButton, W::currentRoute, W::outboundMode,
                                    W::trafficUsage, W::networkSpeed};
    EXPECT_EQ(dashboard::shownCards(SupportPlatform::Android), android);
}

TEST(DashboardLayout, AFlagIsMadeOnlyOfTwoLettersAToZ) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"us", QStringLiteral("🇺🇸")}, {"DE", QStringLiteral("🇩🇪")}, {"usa", "usa"}, {"", ""},
        {"1a", "1a"}, {"é1", "é1"}, {"a-", "a-"}, {"ß", "ß"},  // upper-cases to two letters, still no flag
        {"ﬀ", "ﬀ"},  // the ligature upper-cases to "FF"; only the input's own letters count
    };
    for (const auto& [code, shown] : cases) EXPECT_EQ(dashboard::countryCodeToEmoji(code), shown) << code.toStdString();
}

TEST(DashboardAccount, AmountsAndDates) {
    // One byte below 2^30 still counts in MB and rounds up to 1024; from 2^30 on the text is in GB
    // with one decimal.
    EXPECT_EQ(dashboard::gb(1073741823), "1024 MB");
    EXPECT_EQ(dashboard::gb(1073741824), "1.0 GB");
    EXPECT_EQ(dashboard::gb(0), "0 MB");
    EXPECT_EQ(dashboard::expiry(std::nullopt, "Permanent"), "Permanent");
    EXPECT_EQ(dashboard::expiry(0, "Permanent"), "Permanent");
    // Noon UTC is the same calendar day in any zone less than twelve hours from UTC, so the
    // expected date holds on most machines.
    const qint64 noonUtc = QDateTime(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(dashboard::expiry(noonUtc, "Permanent"), "2025-03-07");
    EXPECT_EQ(dashboard::planPrefix(std::nullopt), "");
    EXPECT_EQ(dashboard::planPrefix(QString()), "");
    // The separator is part of the prefix, so the expiry text can follow directly.
    EXPECT_EQ(dashboard::planPrefix(QStringLiteral("Pro")), "Current plan: Pro · ");
}

TEST(DashboardAccount, LooksOfTheAccountCard) {
    const qint64 now = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    MarlowenUser user;
    user.email = QStringLiteral("a@b.example");
    user.planName = QStringLiteral("Pro");
    user.transferEnable = 10LL * 1073741824;
    user.u = 1073741824;
    user.d = 1073741824;
    // expiredAt is in seconds while now is in milliseconds, hence the division.
    user.expiredAt = now / 1000 + 86400 * 30;

    dashboard::AccountLook look = dashboard::accountLook(user, true, now);
    EXPECT_EQ(look.name, "a@b.example");
    EXPECT_TRUE(look.planLine.startsWith("Current plan: Pro · Expires: "));
    // Used is u + d = 2 GB of 10, which leaves 8 and a ratio of 0.8.
    EXPECT_EQ(look.remain, "8.0 GB");
    EXPECT_EQ(look.remainNote, "Left / total 10.0 GB");
    EXPECT_DOUBLE_EQ(look.remainRatio, 0.8);
    EXPECT_FALSE(look.warning);

    MarlowenUser expired = user;
    expired.expiredAt = now / 1000 - 1;
    expired.u = expired.transferEnable;  // and used up
    look = dashboard::accountLook(expired, true, now);
    EXPECT_TRUE(look.expired);
    EXPECT_TRUE(look.exhausted);
    EXPECT_TRUE(look.warning);
    EXPECT_TRUE(look.planLineRed);
    EXPECT_EQ(look.planLine, "Current plan: Pro ·  expired");
    // The user is both expired and used up; the expiry note wins.
    EXPECT_EQ(look.remainNote, "Expired · please renew");

    MarlowenUser exhausted = user;
    exhausted.u = exhausted.transferEnable;
    look = dashboard::accountLook(exhausted, true, now);
    EXPECT_FALSE(look.expired);
    EXPECT_EQ(look.remainNote, "Data used up · please renew");

    // A total of 0 does not count as used up although 2 GB were used. What is left stops at 0 and
    // the ratio is 0 without dividing by the total.
    MarlowenUser unlimited = user;
    unlimited.transferEnable = 0;
    unlimited.expiredAt = 0;
    look = dashboard::accountLook(unlimited, true, now);
    EXPECT_FALSE(look.warning);
    EXPECT_EQ(look.remain, "0 MB");
    EXPECT_EQ(look.remainRatio, 0);
    EXPECT_TRUE(look.planLine.endsWith("Permanent"));

    // Without a user the second argument picks the texts: true means still loading, false means
    // logged out.
    look = dashboard::accountLook(std::nullopt, true, now);
    EXPECT_EQ(look.name, "Loading account…");
    EXPECT_EQ(look.planLine, "Expires: Loading…");
    EXPECT_EQ(look.noUserLine, "Loading plan…");
    look = dashboard::accountLook(std::nullopt, false, now);
    EXPECT_EQ(look.name, "My account");
    EXPECT_EQ(look.planLine, "Expires: —");
    EXPECT_EQ(look.noUserLine, "Not logged in");
}

}  // namespace
}  // namespace vantrel
