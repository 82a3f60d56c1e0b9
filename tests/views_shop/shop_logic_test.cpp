/*
 * Exact-value checks of the shop's text and decision helpers. Plans start as JSON text, are parsed
 * into a plan with its periods, and then pass through the chip, price and title helpers, so a
 * parsing change shows up here as a changed string. The other helpers take plain values: amounts
 * in hundredths of a yuan, links, payment names, order times and statuses, and QR content. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/json.h"
#include "views/shop/shop_logic.h"

namespace vantrel::test {
namespace {

// Plans are parsed rather than filled in by hand, so the accepted JSON shapes (numbers given as
// strings, prices at the top level or under "prices") are tested along with the helpers that read
// them.
MarlowenPlan planOf(const char* json) { return MarlowenPlan::fromJson(Json::parse(json)); }

TEST(ShopLogic, PlanContentBecomesTwoPlainLines) {
    struct Case {
        std::optional<QString> content;
        // Blank content, or content with nothing left once its tags are gone, must give no
        // subtitle at all. An empty string would compare unequal to nullopt and fail the row.
        std::optional<QString> subtitle;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("  \n "), std::nullopt},
        {QStringLiteral("<p></p><div> </div>"), std::nullopt},
        {QStringLiteral("one<br>two<BR/>three"), QStringLiteral("one\ntwo")},
        {QStringLiteral("<p>100 GB</p><P>3 devices</P>"), QStringLiteral("100 GB\n3 devices")},
        {QStringLiteral("<ul><li>a</li><LI>b</LI></ul>"), QStringLiteral("a\nb")},
        // Entities are decoded once each, in order: a doubly encoded "<" ends as "<".
        {QStringLiteral("a&nbsp;&amp;&nbsp;b &amp;lt;x&gt;"), QStringLiteral("a & b <x>")},
        // Tags go, their text stays plain: nothing of it is markup any more.
        {QStringLiteral("<b onclick=\"x()\">Fast</b> <img src=x onerror=y>now"), QStringLiteral("Fast now")},
        {QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"), QStringLiteral("<b>bold</b>")},
    };
    for (const Case& c : cases) EXPECT_EQ(shop::planSubtitle(c.content), c.subtitle) << c.content.value_or("none").toStdString();
}

TEST(ShopLogic, PlanAndPeriodChipsKeepTheirOrder) {
    // The year price is the string "0", which makes no period, so the month is the only one left.
    // Prices count hundredths: 800 becomes ¥8.
    const MarlowenPlan monthly = planOf(R"({"transfer_enable": 100, "speed_limit": 300, "month_price": 800, "year_price": "0"})");
    EXPECT_EQ(shop::planTags(monthly),
              (QStringList{"Data 100 GB", "Speed limit 300 Mbps", "Duration 1 month"}));
    // Fatal, because periods[0] is read below and would be out of range on an empty list.
    ASSERT_EQ(monthly.periods.size(), 1u);
    EXPECT_EQ(monthly.priceRangeText(), QStringLiteral("¥8"));
    // The period card puts the speed after the duration.
    EXPECT_EQ(shop::periodTags(monthly, monthly.periods[0]),
              (QStringList{"Data 100 GB", "Duration 1 month", "Speed limit 300 Mbps"}));

    // Here the prices sit in their own object, and a speed limit of 0 means no limit, so no speed
    // chip appears.
    const MarlowenPlan nested =
        planOf(R"({"name": "Pack", "transfer_enable": 50, "speed_limit": 0, "prices": {"quarter_price": 880, "onetime_price": 500}})");
    ASSERT_EQ(nested.periods.size(), 2u);
    // The decimals show only when they are needed: 880 gives ¥8.80, while 500 gives ¥5.
    EXPECT_EQ(nested.periods[0].priceText(), QStringLiteral("¥8.80"));
    // With several prices the text names the lowest one: 500 is below 880, hence "From ¥5".
    EXPECT_EQ(nested.priceRangeText(), QStringLiteral("From ¥5"));
    // The one-time period adds no chip of its own while a period with a duration exists.
    EXPECT_EQ(shop::planTags(nested), (QStringList{"Data 50 GB", "Duration 3 months"}));
    // A one-time period has no duration chip.
    EXPECT_EQ(shop::periodTags(nested, nested.periods[1]), (QStringList{"Data 50 GB"}));
    EXPECT_EQ(shop::orderTitle(nested, nested.periods[1]), QStringLiteral("Pack · One-time  ¥5"));

    // With nothing but a one-time price the plan card does say "One-time". The speed limit is
    // given as a string and must be read like a number.
    const MarlowenPlan once = planOf(R"({"transfer_enable": 5, "onetime_price": 990, "speed_limit": "100"})");
    EXPECT_EQ(shop::planTags(once), (QStringList{"Data 5 GB", "Speed limit 100 Mbps", "One-time"}));
}

TEST(ShopLogic, BalanceCoversFromTheExactAmount) {
    // The edge is inclusive: 1500 pays for 1500, and 1499 falls one hundredth short.
    EXPECT_TRUE(shop::balanceCovers(1500, 1500));
    EXPECT_FALSE(shop::balanceCovers(1499, 1500));
    // A free order is covered even by an empty balance.
    EXPECT_TRUE(shop::balanceCovers(0, 0));
    EXPECT_FALSE(shop::balanceCovers(0, 1));
    // Unlike the plan prices above, this text keeps two decimals even for whole amounts.
    EXPECT_EQ(marlowenYuanText(0), QStringLiteral("¥0.00"));
    EXPECT_EQ(marlowenYuanText(1500), QStringLiteral("¥15.00"));
}

TEST(ShopLogic, OnlyWebLinksLeaveForTheBrowser) {
    const std::pair<const char*, bool> cases[] = {
        {"https://pay.example/p/1", true},
        {"HTTP://pay.example/", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", false},
        {"marlowen-pay://order/1", false},
        {"//pay.example/relative", false},
        {"", false},
    };
    // Strict parsing leaves a malformed link invalid instead of repairing it. QUrl lowercases the
    // scheme, so the upper-case rows test the same rule, and "//pay.example/relative" fails
    // because it has a host but no scheme.
    for (const auto& [link, web] : cases)
        EXPECT_EQ(shop::isWebLink(QUrl(QString::fromUtf8(link), QUrl::StrictMode)), web) << link;
}

TEST(ShopLogic, PaymentPicturesFollowTheNameTests) {
    // An empty kind means that no picture matches the name. Matching ignores case and looks inside
    // longer names, in English and Chinese.
    const std::pair<const char*, const char*> cases[] = {
        {"支付宝", "alipay"},       {"ALIPAY", "alipay"},  {"微信支付", "wechat"},    {"WeChat Pay", "wechat"},
        {"Weixin", "wechat"},       {"USDT (TRC20)", "usdt"}, {"trc-20", "usdt"},   {"加密货币", "usdt"},
        {"Crypto", "usdt"},         {"信用卡", "card"},    {"Apple Pay", "card"},   {"Card (Stripe)", "card"},
        {"Bank transfer", ""},      {"usdt", "usdt"},
        // The first test that holds decides.
        {"Alipay or WeChat", "alipay"},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(shop::payIconKind(QString::fromUtf8(name)), QString::fromUtf8(kind)) << name;
    // Only the Chinese balance wording gives the wallet. The English one matches no picture and
    // falls back to the credit card, while a name with a picture keeps that picture's kind.
    EXPECT_EQ(shop::payLeading(QStringLiteral("使用余额支付")), QStringLiteral("wallet"));
    EXPECT_EQ(shop::payLeading(QStringLiteral("Pay with balance")), QStringLiteral("credit_card"));
    EXPECT_EQ(shop::payLeading(QStringLiteral("WeChat Pay")), QStringLiteral("wechat"));
}

TEST(ShopLogic, OrderDatesAndTones) {
    // Zero means no date and must give empty text, not a day in 1970.
    EXPECT_EQ(shop::orderDateText(0), QString());
    // Built in local time and turned into seconds, so the expected text holds in whatever time
    // zone the test runs.
    const QDateTime local(QDate(2026, 3, 4), QTime(5, 6));
    EXPECT_EQ(shop::orderDateText(local.toSecsSinceEpoch()), QStringLiteral("2026-03-04 05:06"));
    // Status 7 lies outside the run of 0 to 4 and shows that an unlisted value falls back to
    // "muted".
    const std::pair<qint64, const char*> tones[] = {{0, "amber"}, {1, "amber"}, {2, "muted"},
                                                    {3, "green"}, {4, "muted"}, {7, "muted"}};
    for (const auto& [status, tone] : tones) EXPECT_EQ(shop::orderStatusTone(status), QString::fromLatin1(tone));
}

TEST(ShopLogic, QrCodesEncodeTheContent) {
    const auto small = shop::qrModules(QStringLiteral("marlowen-pay://order/1"));
    // The smallest QR code is 21 modules a side. The check is fatal because the next ones index
    // the first row.
    ASSERT_GE(small.size(), 21u);
    EXPECT_EQ(small.front().size(), small.size());
    // The finder pattern's corner is dark.
    EXPECT_TRUE(small[0][0]);
    // 600 characters do not fit the size that holds the short link, so the code has to grow with
    // its content.
    const auto large = shop::qrModules(QString(600, QLatin1Char('x')));
    EXPECT_GT(large.size(), small.size());
}

}  // namespace
}  // namespace vantrel::test
