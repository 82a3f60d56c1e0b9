#include <gtest/gtest.h>

#include <limits>

#include "marlowen/lenient.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/plan.h"
#include "marlowen/records.h"

using namespace vantrel;

namespace {

Json parse(const char* text) { return Json::parse(text); }

}  // namespace

TEST(MarlowenReaders, IntegersAndFlagsReadLeniently) {
    struct Case {
        const char* json;
        qint64 integer;
        bool flag;
    };
    const Case cases[] = {
        {"42", 42, false},           {"\"42\"", 42, false},    {"3.9", 3, false},         {"-3.9", -3, false},
        {"null", 0, false},          {"\"abc\"", 0, false},    {"\"3.9\"", 0, false},     {"\" -7 \"", -7, false},
        {"\"+8\"", 8, false},        {"\"0x1F\"", 0, false},   {"\"\"", 0, false},        {"true", 0, true},
        {"false", 0, false},         {"1", 1, true},           {"1.0", 1, true},          {"\"1\"", 1, false},
        {"0", 0, false},             {"[1]", 0, false},        {"{\"a\": 1}", 0, false},
        {"\"99999999999999999999\"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(marlowen::readInt(parse(c.json)), c.integer);
        EXPECT_EQ(marlowen::readFlag(parse(c.json)), c.flag);
    }
    // Missing members read as null, hence 0 and false.
    EXPECT_EQ(marlowen::readInt(marlowen::member(parse("{}"), "id")), 0);
    EXPECT_EQ(marlowen::readInt(parse("1e300")), std::numeric_limits<qint64>::max());
}

TEST(MarlowenReaders, PlanPeriodsComeFromTopLevelOrPricesAndNeedAPositivePrice) {
    struct Case {
        const char* json;
        std::vector<std::pair<QString, qint64>> periods;  // key, cents, in table order
    };
    const Case cases[] = {
        // "year_price" as the text 0 gives no period.
        {R"({"month_price": 800, "year_price": "0"})", {{"month_price", 800}}},
        {R"({"prices": {"onetime_price": 500, "quarter_price": 880}})", {{"quarter_price", 880}, {"onetime_price", 500}}},
        // The top level wins; "prices" fills only what it lacks or leaves null.
        {R"({"month_price": 100, "quarter_price": null, "prices": {"month_price": 999, "quarter_price": 300}})",
         {{"month_price", 100}, {"quarter_price", 300}}},
        {R"({"month_price": "199", "quarter_price": 12.7, "year_price": "cheap", "two_year_price": -5})",
         {{"month_price", 199}, {"quarter_price", 12}}},
        {R"({"half_year_price": 1, "three_year_price": 2, "two_year_price": 3, "prices": "none"})",
         {{"half_year_price", 1}, {"two_year_price", 3}, {"three_year_price", 2}}},
        {R"({"name": "Empty"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const MarlowenPlan plan = MarlowenPlan::fromJson(parse(c.json));
        std::vector<std::pair<QString, qint64>> periods;
        for (const MarlowenPlanPeriod& p : plan.periods) periods.emplace_back(p.key, p.priceCents);
        EXPECT_EQ(periods, c.periods);
    }
}

TEST(MarlowenReaders, PlanFieldsAndTheirTexts) {
    const MarlowenPlan plan = MarlowenPlan::fromJson(parse(
        R"({"id": "5", "transfer_enable": 100.9, "speed_limit": "100", "content": "<p>x</p>", "month_price": 800,
            "quarter_price": 880, "year_price": 15000, "three_year_price": 30000, "onetime_price": 500})"));
    EXPECT_EQ(plan.id, 5);
    EXPECT_EQ(plan.name, QStringLiteral("Plan"));
    EXPECT_EQ(plan.transferEnable, 100);
    EXPECT_EQ(plan.speedLimit, 100);
    EXPECT_EQ(plan.content, QStringLiteral("<p>x</p>"));
    ASSERT_EQ(plan.periods.size(), 5u);
    EXPECT_EQ(plan.periods[0].label, QStringLiteral("Monthly"));
    EXPECT_EQ(plan.periods[0].days, 30);
    EXPECT_EQ(plan.minPriceCents(), 500);
    EXPECT_EQ(plan.maxPriceCents(), 30000);
    EXPECT_EQ(plan.priceRangeText(), QStringLiteral("From ¥5"));

    struct Text {
        const char* key;
        const char* price;
        const char* duration;
    };
    const Text texts[] = {{"month_price", "¥8", "1 month"},
                          {"quarter_price", "¥8.80", "3 months"},
                          {"year_price", "¥150", "1 year"},
                          {"three_year_price", "¥300", "3 years"},
                          {"onetime_price", "¥5", "One-time"}};
    for (std::size_t i = 0; i < plan.periods.size(); ++i) {
        SCOPED_TRACE(texts[i].key);
        EXPECT_EQ(plan.periods[i].key, QString::fromLatin1(texts[i].key));
        EXPECT_EQ(plan.periods[i].priceText(), QString::fromUtf8(texts[i].price));
        EXPECT_EQ(plan.periods[i].durationText(), QString::fromUtf8(texts[i].duration));
    }
    // Durations outside the table.
    const std::pair<qint64, const char*> durations[] = {{360, "1 year"}, {720, "2 years"}, {60, "2 months"},
                                                        {45, "45 days"}, {1200, "1200 days"}, {1, "1 day"}};
    for (const auto& [days, text] : durations) EXPECT_EQ((MarlowenPlanPeriod{{}, {}, days, 1}).durationText(), QString::fromLatin1(text));

    // A speed limit that does not read is none; two equal prices show no "From".
    const MarlowenPlan flat = MarlowenPlan::fromJson(parse(R"({"speed_limit": "fast", "month_price": 990, "year_price": 990})"));
    EXPECT_EQ(flat.speedLimit, std::nullopt);
    EXPECT_EQ(flat.priceRangeText(), QStringLiteral("¥9.90"));
}

TEST(MarlowenReaders, CheckoutOutcomes) {
    struct Case {
        int status;
        const char* body;
        MarlowenCheckoutResult expected;
    };
    const Case cases[] = {
        {200, R"({"type": -1, "data": true})", MarlowenCheckoutResult::balance()},
        {200, R"({"type": 0, "data": "weixin://pay/1"})", MarlowenCheckoutResult::qrcode("weixin://pay/1")},
        {200, R"({"type": "0", "data": "weixin://pay/1"})", MarlowenCheckoutResult::qrcode("weixin://pay/1")},
        {200, R"({"type": 1, "data": "https://pay.example/1"})", MarlowenCheckoutResult::url("https://pay.example/1")},
        {200, R"({"data": {"type": 0, "qr_code": "qr-1"}})", MarlowenCheckoutResult::qrcode("qr-1")},
        {200, R"({"data": {"type": "1", "url": "https://pay.example/2", "qr_code": "qr-2"}})",
         MarlowenCheckoutResult::url("https://pay.example/2")},
        {200, R"({"data": {"type": 0, "data": "first", "url": "second"}})", MarlowenCheckoutResult::qrcode("first")},
        // No "type" at all: a link to open, in the text form and in the object form alike.
        {200, R"({"data": "https://pay.example/3"})", MarlowenCheckoutResult::url("https://pay.example/3")},
        {200, R"({"data": {"url": "https://pay.example/4"}})", MarlowenCheckoutResult::url("https://pay.example/4")},
        {200, R"({"type": null, "data": {"type": null, "qr_code": "qr-5"}})", MarlowenCheckoutResult::url("qr-5")},
        // Nothing to pay with.
        {200, R"({"data": ""})", MarlowenCheckoutResult::error("Could not start the payment")},
        {200, R"({"data": {"type": 1, "url": ""}})", MarlowenCheckoutResult::error("Could not start the payment")},
        {200, R"({"data": false, "message": "Order expired"})", MarlowenCheckoutResult::error("Order expired")},
        {200, R"({"data": 5})", MarlowenCheckoutResult::error("Could not start the payment")},
        {400, R"({"message": "Insufficient balance"})", MarlowenCheckoutResult::error("Insufficient balance")},
        {400, R"({"message": "  "})", MarlowenCheckoutResult::error("Could not start the payment")},
        {422, R"({"data": true})", MarlowenCheckoutResult::error("Could not start the payment")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        MarlowenApiReply reply{c.status, c.body, Json::parse(c.body)};
        EXPECT_EQ(MarlowenApi::readCheckout(reply), c.expected);
    }
    EXPECT_EQ(MarlowenCheckoutResult::qrcode("x").toString(),
              QStringLiteral("MarlowenCheckoutResult(kind: MarlowenCheckoutKind.qrcode, message: x)"));
}

TEST(MarlowenReaders, UserAllowanceStaysWithinItsBounds) {
    struct Case {
        qint64 u, d, transferEnable, remain;
        double ratio;
    };
    const Case cases[] = {
        {10, 20, 100, 70, 0.7},   {60, 50, 100, 0, 0.0},    {-30, -20, 100, 100, 1.0}, {0, 0, 0, 0, 0.0},
        {5, 5, -10, 0, 0.0},      {std::numeric_limits<qint64>::min(), 0, 100, 100, 1.0},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 100, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        MarlowenUser user;
        user.u = c.u;
        user.d = c.d;
        user.transferEnable = c.transferEnable;
        EXPECT_EQ(user.remain(), c.remain);
        EXPECT_DOUBLE_EQ(user.remainRatio(), c.ratio);
    }

    const MarlowenUser read = MarlowenUser::fromJson(parse(
        R"({"u": "100", "d": 2.5, "transfer_enable": 1000, "expired_at": null, "plan": {"name": 7},
            "email": "a@b.example", "device_limit": "3"})"));
    EXPECT_EQ(read.u, 100);
    EXPECT_EQ(read.d, 2);
    EXPECT_EQ(read.expiredAt, std::nullopt);
    EXPECT_EQ(read.planName, QStringLiteral("7"));
    EXPECT_EQ(read.deviceLimit, 3);
    const MarlowenUser bare = MarlowenUser::fromJson(parse(R"({"expired_at": "soon", "plan": "Basic"})"));
    EXPECT_EQ(bare.expiredAt, 0);
    EXPECT_EQ(bare.planName, std::nullopt);
    EXPECT_EQ(bare.email, std::nullopt);
}

TEST(MarlowenReaders, AccountRecordsTakeOddMembers) {
    const MarlowenOrder withPlan = MarlowenOrder::fromJson(
        parse(R"({"trade_no": 2024, "plan": {"id": 1}, "plan_name": "Named", "total_amount": "1234", "status": 3})"));
    EXPECT_EQ(withPlan.tradeNo, QStringLiteral("2024"));
    EXPECT_EQ(withPlan.planName, QStringLiteral("Plan"));  // a plan object without a name wins over "plan_name"
    EXPECT_EQ(withPlan.amountText(), QStringLiteral("¥12.34"));
    EXPECT_EQ(withPlan.statusText(), QStringLiteral("Completed"));
    EXPECT_EQ(withPlan.createdAt, 0);
    const MarlowenOrder byName = MarlowenOrder::fromJson(parse(R"({"plan_name": "Named", "status": 9})"));
    EXPECT_EQ(byName.planName, QStringLiteral("Named"));
    EXPECT_EQ(byName.statusText(), QStringLiteral("Unknown"));
    EXPECT_EQ(byName.amountText(), QStringLiteral("¥0.00"));

    const MarlowenInviteData invite =
        MarlowenInviteData::fromJson(parse(R"({"codes": [{"code": "A1"}, "B2", {"code": null}, 7, {"id": 1}], "stat": [3, 9, "1250"]})"));
    EXPECT_EQ(invite.codes, (std::vector<QString>{"A1", "B2"}));
    EXPECT_EQ(invite.firstCode(), QStringLiteral("A1"));
    EXPECT_EQ(invite.invitedCount, 3);
    EXPECT_EQ(invite.commission, 1250);
    const MarlowenInviteData shortStat = MarlowenInviteData::fromJson(parse(R"({"codes": "A1", "stat": [2, 5]})"));
    EXPECT_EQ(shortStat.firstCode(), std::nullopt);
    EXPECT_EQ(shortStat.invitedCount, 2);
    EXPECT_EQ(shortStat.commission, 0);

    const MarlowenTicket ticket = MarlowenTicket::fromJson(parse(
        R"({"id": "12", "subject": null, "status": 1, "reply_status": "1", "created_at": 1700000000.5,
            "message": [{"message": "hi", "is_me": 1, "created_at": "1700000001"}, "skipped", {"is_me": "1"}]})"));
    EXPECT_EQ(ticket.id, 12);
    EXPECT_EQ(ticket.subject, QString());
    EXPECT_TRUE(ticket.isClosed());
    EXPECT_TRUE(ticket.isWaitingForSupport());
    EXPECT_EQ(ticket.createdAt, 1700000000);
    ASSERT_EQ(ticket.messages.size(), 2u);
    EXPECT_EQ(ticket.messages[0], (MarlowenTicketMessage{"hi", true, 1700000001}));
    EXPECT_EQ(ticket.messages[1], (MarlowenTicketMessage{"", false, 0}));
    EXPECT_TRUE(MarlowenTicket::fromJson(parse(R"({"message": "text"})")).messages.empty());

    const MarlowenNotice notice =
        MarlowenNotice::fromJson(parse(R"({"id": 3, "title": 5, "content": "<b>x</b>", "tags": ["a", null, 2]})"));
    EXPECT_EQ(notice.title, QStringLiteral("5"));
    EXPECT_EQ(notice.createdAt, std::nullopt);
    EXPECT_EQ(notice.tags, (std::vector<QString>{"a", "2"}));
    EXPECT_EQ(MarlowenTrafficLog::fromJson(parse(R"({"record_at": "1700000000", "u": 1.5, "d": null})")),
              (MarlowenTrafficLog{1700000000, 1, 0}));

    EXPECT_EQ(MarlowenClientConfig::fromJson(parse(R"({"is_email_verify": 1, "is_captcha": "1", "captcha_type": null})")),
              (MarlowenClientConfig{true, false, "recaptcha-v3", std::nullopt, std::nullopt}));
    EXPECT_EQ(MarlowenTrialStatus::fromJson(parse(R"({"eligible": true, "has_active_paid_plan": 0})")),
              (MarlowenTrialStatus{true, false}));
    EXPECT_EQ(MarlowenPayMethod::fromJson(parse(R"({"id": "2", "icon": ""})")),
              (MarlowenPayMethod{2, "Online payment", QString()}));
}

TEST(MarlowenReaders, AnAuthResultNeverPrintsItsToken) {
    const QString text = MarlowenAuthResult::success(QStringLiteral("Bearer secret-token")).toString();
    EXPECT_FALSE(text.contains(QStringLiteral("secret-token")));
    EXPECT_EQ(text, QStringLiteral("MarlowenAuthResult(token: <hidden>, message: null)"));
}
