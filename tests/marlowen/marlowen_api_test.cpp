/*
 * Exercises the client's account, order, ticket, invite and subscription operations against the
 * harness's mirrors, checking both what the client makes of a reply and what it sent. Each test
 * builds its own harness, so balances, orders and tickets start again from the seed, but the steps
 * inside a test build on one another and cannot be reordered freely. Replies come from the
 * simulated service, from a fixed answer set on one mirror, or after a control request has changed
 * the account behind the API. Requests are read back from the mirrors' journals, mostly from
 * mirror 1, which is asked first.
 */
#include <gtest/gtest.h>

#include <set>

#include <QDateTime>
#include <QSslConfiguration>
#include <QUrlQuery>

#include "models/subscription_fetcher.h"
#include "models/subscription_info.h"
#include "network/network_test_support.h"
#include "service_harness.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Each call parses a new copy, so a test can edit it before building a harness from it. The
// directory macro has to be a string literal, because it is joined to the file name at compile
// time.
Json fixtureSeed() { return Json::parse(readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/marlowen/seed.json")).toStdString()); }

// Comparing whole key sets catches an extra field as well as a missing one, without fixing values
// that vary, such as a time stamp.
std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// The last request mirror n received on `path`.
Json lastRequest(ServiceHarness& service, int mirror, const std::string& path) {
    // The journal is in order of arrival, so walking it backwards finds the newest match first.
    // Callers give the path without "/api/v1".
    const Json journal = service.journal(mirror);
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if ((*it)["path"] == "/api/v1" + path) return *it;
    ADD_FAILURE() << "mirror " << mirror << " got no request on " << path;
    return Json::object();
}

}  // namespace

TEST(MarlowenApi, SignInReadsItsReplies) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    // The spaces around the address are trimmed before sending, as the body below shows.
    const MarlowenAuthResult signedIn = runTask(api.login(QStringLiteral("  ada@marlowen.example "), ServiceHarness::kPassword));
    ASSERT_TRUE(signedIn.isSuccess());
    EXPECT_TRUE(signedIn.token->startsWith(QStringLiteral("Bearer ")));
    const Json sent = lastRequest(service, 1, "/passport/auth/login");
    // The journal masks the password, so this proves that the field was sent but not what it held.
    EXPECT_EQ(sent["body"], (Json{{"email", "ada@marlowen.example"}, {"password", "***"}}));
    EXPECT_FALSE(sent["headers"].contains("authorization"));
    EXPECT_EQ(runTask(api.login(ServiceHarness::kEmail, "wrong")).message, QStringLiteral("Incorrect e-mail or password"));

    struct Case {
        int status;
        const char* body;
        std::optional<QString> token;
        QString message;
    };
    // The first three rows give the order of choice: "auth_data" wins over "token", a null one
    // falls back to it, and the number 42 is read as the text "42". An empty "auth_data" counts as
    // no token. Among the failures, a message from the service is shown as it is; without one, a
    // 401 blames the credentials and an unreadable body does not.
    const Case cases[] = {
        {200, R"({"data": {"token": "tok"}})", "tok", {}},
        {200, R"({"data": {"auth_data": "Bearer a", "token": "t"}})", "Bearer a", {}},
        {200, R"({"data": {"auth_data": null, "token": 42}})", "42", {}},
        {200, R"({"data": {}})", std::nullopt, "Empty response, please try again"},
        {200, R"({"data": {"auth_data": ""}})", std::nullopt, "Empty response, please try again"},
        {200, R"({"data": "tok"})", std::nullopt, "Wrong email or password: the answer's data is not an object"},
        // A reply nobody can read is the service's fault: it never blames the password.
        {200, R"(<html>maintenance</html>)", std::nullopt, "Empty response, please try again"},
        {200, "", std::nullopt, "Empty response, please try again"},
        {200, R"(["data"])", std::nullopt, "Empty response, please try again"},
        {404, R"(<html>not found</html>)", std::nullopt, "Empty response, please try again"},
        {200, R"({"data": null, "message": "Account banned"})", std::nullopt, "Account banned"},
        {422, R"({"message": "The email field is required."})", std::nullopt, "The email field is required."},
        {401, R"({})", std::nullopt, "Wrong email or password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The fixed answer replaces the previous case's, so the cases do not affect each other.
        service.answer(1, c.status, c.body);
        const MarlowenAuthResult result = runTask(api.login(ServiceHarness::kEmail, ServiceHarness::kPassword));
        EXPECT_EQ(result.token, c.token);
        // The message matters just for a failed sign-in; the rows with a token leave it empty and
        // it is not compared.
        if (!c.token) {
            EXPECT_EQ(result.message, c.message);
        }
    }
}

TEST(MarlowenApi, SignUpSendsTheCodesOnlyWhenGiven) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    // The invite code is a single space, which trims to nothing and is left out like an empty one.
    ASSERT_TRUE(runTask(api.register_("carol@marlowen.example", " ", "", "password 123")).isSuccess());
    EXPECT_EQ(keysOf(lastRequest(service, 1, "/passport/auth/register")["body"]), (std::set<std::string>{"email", "password"}));

    ASSERT_TRUE(runTask(api.register_("dave@marlowen.example", " 4711 ", " ADA2024 ", "password 123")).isSuccess());
    // The codes were given with spaces around them and arrive without.
    const Json body = lastRequest(service, 1, "/passport/auth/register")["body"];
    EXPECT_EQ(body["invite_code"], "ADA2024");
    EXPECT_EQ(body["email_code"], "4711");
    // The inviter counts one more.
    const QString token = service.signIn();
    // The seed has four invited users. The sign-up with the code makes five; the one without a
    // code does not count.
    EXPECT_EQ(runTask(api.fetchInviteData(token))->invitedCount, 5);

    EXPECT_EQ(runTask(api.register_("dave@marlowen.example", "", "", "password 123")).message,
              QStringLiteral("This e-mail is already registered"));
    EXPECT_EQ(runTask(api.register_("erin@marlowen.example", "", "NOPE", "password 123")).message,
              QStringLiteral("The invite code is not valid"));
    // A sign-up is not repeated after a server error, since the account may already exist. Mirror
    // 1's status therefore ends up in the message although the other mirrors work.
    service.answer(1, 500);
    EXPECT_EQ(runTask(api.register_("erin@marlowen.example", "", "", "password 123")).message,
              QStringLiteral("Network error: the server answered with status 500"));
}

TEST(MarlowenApi, SignUpWithAnEmailCode) {
    Json seed = fixtureSeed();
    // The seed has to be changed before the harness is built from it.
    seed["config"]["is_email_verify"] = 1;
    ServiceHarness service(seed);
    MarlowenApi& api = service.api();
    EXPECT_TRUE(runTask(api.getClientConfig()).isEmailVerify);
    EXPECT_TRUE(runTask(api.sendEmailVerify(QStringLiteral(" new@marlowen.example "))));
    EXPECT_FALSE(runTask(api.sendEmailVerify(QStringLiteral("not an address"))));
    // The control side stands in for the mailbox: it hands out the code that the service would
    // have mailed.
    const Json code = service.controlGet(QStringLiteral("/email-code?email=new@marlowen.example"));
    EXPECT_EQ(code["code"], "135790");
    // A wrong code does not use up the right one, which still works in the next call.
    EXPECT_EQ(runTask(api.register_("new@marlowen.example", "000000", "", "password 123")).message,
              QStringLiteral("The e-mail code is wrong"));
    EXPECT_TRUE(runTask(api.register_("new@marlowen.example", "135790", "", "password 123")).isSuccess());
}

TEST(MarlowenApi, TheTokenTravelsExactlyAsIssuedAndTheBundleReadsTheAccount) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    const MarlowenSubscribeBundle bundle = runTask(api.getSubscribeBundle(token));
    // The issued token already begins with "Bearer ", so the client must send it unchanged; adding
    // the scheme again would break this comparison.
    EXPECT_EQ(lastRequest(service, 1, "/user/getSubscribe")["headers"]["authorization"], token.toStdString());
    EXPECT_EQ(bundle.status, 200);
    ASSERT_TRUE(bundle.user);
    EXPECT_EQ(bundle.user->email, QStringLiteral("ada@marlowen.example"));
    EXPECT_EQ(bundle.user->planName, QStringLiteral("Basic"));
    // 100 GiB in bytes, 107374182400. The shift needs a 64-bit operand because the result does not
    // fit in an int. With 96 GiB remaining, the seeded account has used 4 GiB.
    EXPECT_EQ(bundle.user->transferEnable, 100LL << 30);
    EXPECT_EQ(bundle.user->remain(), 96LL << 30);
    EXPECT_EQ(bundle.user->deviceLimit, 3);
    // A missing expiry becomes 0 and fails the comparison, where dereferencing it would be
    // undefined.
    EXPECT_GT(bundle.user->expiredAt.value_or(0), QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(bundle.subscribeUrl);
    // The URL is on the base address of the mirror that answered.
    EXPECT_TRUE(bundle.subscribeUrl->startsWith(service.bases()[0].toString() + QStringLiteral("/api/v1/client/subscribe?token=")));
    EXPECT_EQ(runTask(api.getSubscribeUrl(token)), bundle.subscribeUrl);
    EXPECT_EQ(runTask(api.fetchBalanceCents(token)), 10000);
    const MarlowenSubscribeBundle stranger = runTask(api.getSubscribeBundle(QStringLiteral("Bearer forged")));
    // A refusal is returned as a status without a user, not thrown, so a caller can tell a
    // rejected token from a network failure.
    EXPECT_EQ(stranger.status, 403);
    EXPECT_EQ(stranger.user, std::nullopt);
}

TEST(MarlowenApi, TheSubscriptionComesFromTheFirstMirrorThatServesIt) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    const QString url = *runTask(api.getSubscribeUrl(token));
    // Kept so that the expected URLs below can be built for other hosts.
    const QString subscribeToken = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("token"));

    // Two kinds of failure stand before the third mirror: a refused connection and a 503. The
    // journal is cleared afterwards so that it holds just the download.
    service.refuse(1);
    service.answer(2, 503);
    service.clearJournal();
    const std::optional<MarlowenSubscription> third = runTask(api.fetchSubscribeBytes(url));
    ASSERT_TRUE(third);
    // The URL handed back names the mirror that served the file and leaves out the "_t" stamp,
    // which is added to the request alone.
    EXPECT_EQ(third->url, service.bases()[2].toString() + QStringLiteral("/api/v1/client/subscribe?token=") + subscribeToken);
    EXPECT_TRUE(third->bytes.contains("Marlowen Tokyo 01"));
    const Json sent = lastRequest(service, 3, "/client/subscribe");
    EXPECT_EQ(keysOf(sent["query"]), (std::set<std::string>{"token", "_t"}));
    // The stamp is in milliseconds since the epoch and differs on each request, so it is checked
    // to within a minute.
    const qint64 stamp = QString::fromStdString(sent["query"]["_t"].get<std::string>()).toLongLong();
    EXPECT_NEAR(double(stamp), double(QDateTime::currentMSecsSinceEpoch()), 60000.0);
    EXPECT_EQ(sent["headers"]["user-agent"], "clash/2.0.0 Vantrel");
    EXPECT_EQ(sent["headers"]["cache-control"], "no-cache");
    EXPECT_EQ(sent["headers"]["pragma"], "no-cache");
    // The walk ends at the first usable body, so the fourth mirror is not asked.
    EXPECT_EQ(service.journal(4).size(), 0u);

    // An empty body or another status moves on as well; nothing at all gives none.
    service.answer(1, 200, "");
    // This one has a plausible body, so it shows that the status is checked as well as the
    // content.
    service.answer(2, 404, "proxies: []");
    service.answer(3, 403, "");
    const std::optional<MarlowenSubscription> fourth = runTask(api.fetchSubscribeBytes(url));
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(fourth->url.startsWith(service.bases()[3].toString()));
    service.refuse(4);
    // When no mirror delivers, the result is empty and nothing is thrown, unlike getSubscribeUrl.
    EXPECT_EQ(runTask(api.fetchSubscribeBytes(url)), std::nullopt);

    // Any host, port and scheme give way to the mirror's; the query stays and "_t" is replaced.
    for (int mirror = 1; mirror <= 4; ++mirror) service.setMode(mirror, Json{{"mode", "normal"}});
    service.clearJournal();
    // The URL already has a "_t" of its own and a further parameter, to show which parts of a
    // query survive.
    const QString elsewhere =
        QStringLiteral("http://sub.example.net:8080/api/v1/client/subscribe?token=%1&flag=clash&_t=1").arg(subscribeToken);
    const std::optional<MarlowenSubscription> first = runTask(api.fetchSubscribeBytes(elsewhere));
    ASSERT_TRUE(first);
    // The URL handed back keeps the caller's "_t=1", while the request below carried a new stamp
    // in its place.
    EXPECT_EQ(first->url, service.bases()[0].toString() +
                              QStringLiteral("/api/v1/client/subscribe?token=%1&flag=clash&_t=1").arg(subscribeToken));
    const Json query = lastRequest(service, 1, "/client/subscribe")["query"];
    EXPECT_EQ(query["flag"], "clash");
    EXPECT_NE(query["_t"], "1");
    // A URL that cannot be parsed gives no result, the same as when no mirror delivers.
    EXPECT_EQ(runTask(api.fetchSubscribeBytes(QStringLiteral("::not a url::"))), std::nullopt);
}

TEST(MarlowenApi, PlansOrdersAndCheckout) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();

    const std::vector<MarlowenPlan> plans = runTask(api.fetchPlans(token));
    ASSERT_EQ(plans.size(), 2u);  // the plan without a price is left out
    EXPECT_EQ(plans[0].name, QStringLiteral("Basic"));
    EXPECT_EQ(plans[0].periods.size(), 3u);
    EXPECT_EQ(plans[1].periods.back().key, QStringLiteral("onetime_price"));
    EXPECT_EQ(plans[1].speedLimit, 1000);

    // The plan has no price for this period. The refusal creates no order, which the count of
    // orders at the end depends on.
    const MarlowenOrderOutcome refused = runTask(api.createOrder(token, "two_year_price", 1));
    EXPECT_EQ(refused.error, QStringLiteral("This period cannot be bought, please choose another"));
    EXPECT_EQ(refused.tradeNo, std::nullopt);
    const MarlowenOrderOutcome order = runTask(api.createOrder(token, "quarter_price", 1));
    ASSERT_TRUE(order.tradeNo);
    EXPECT_EQ(lastRequest(service, 1, "/user/order/save")["body"], (Json{{"plan_id", 1}, {"period", "quarter_price"}}));
    const QString tradeNo = *order.tradeNo;

    const std::vector<MarlowenPayMethod> methods = runTask(api.fetchPaymentMethods(token));
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_EQ(methods[1], (MarlowenPayMethod{2, "WeChat Pay", std::nullopt}));
    // The payment method decides the kind of result: the first gives a page to open, the second a
    // code to scan, and an unknown one an error text.
    EXPECT_EQ(runTask(api.checkout(token, 1, tradeNo)),
              MarlowenCheckoutResult::url(service.bases()[0].toString() + QStringLiteral("/pay/") + tradeNo));
    EXPECT_EQ(runTask(api.checkout(token, 2, tradeNo)), MarlowenCheckoutResult::qrcode("marlowen-pay://order/" + tradeNo));
    EXPECT_EQ(runTask(api.checkout(token, 9, tradeNo)), MarlowenCheckoutResult::error("This payment method is not available"));

    EXPECT_EQ(runTask(api.checkOrder(token, tradeNo)), 0);
    // Marks the order as paid from outside, as a payment provider would. The status goes from 0 to
    // 3, and a paid order can no longer be checked out.
    service.control("POST", QStringLiteral("/orders/paid"), Json{{"trade_no", tradeNo.toStdString()}});
    EXPECT_EQ(runTask(api.checkOrder(token, tradeNo)), 3);
    EXPECT_EQ(runTask(api.checkout(token, 1, tradeNo)),
              MarlowenCheckoutResult::error("The order does not exist or has been paid"));

    // Query values are encoded: the service sees the trade number as given.
    const QString odd = QStringLiteral("a&b=c #d+é");
    EXPECT_EQ(runTask(api.checkOrder(token, odd)), 0);  // refused without "data"
    EXPECT_EQ(lastRequest(service, 1, "/user/order/check")["query"], (Json{{"trade_no", odd.toStdString()}}));

    // Paid from the balance, then one the balance cannot cover.
    const QString second = *runTask(api.createOrder(token, "quarter_price", 1)).tradeNo;
    // Method 0 pays from the balance. The balance falls from 10000 to 6000, so the order cost
    // 4000; the earlier order was paid from outside and took nothing from it.
    EXPECT_EQ(runTask(api.checkout(token, 0, second)), MarlowenCheckoutResult::balance());
    EXPECT_EQ(runTask(api.fetchBalanceCents(token)), 6000);
    const QString third = *runTask(api.createOrder(token, "year_price", 1)).tradeNo;
    // The year costs 15000 and 6000 is left. The order stays open after the failed payment, so it
    // can still be cancelled, but just once.
    EXPECT_EQ(runTask(api.checkout(token, 0, third)), MarlowenCheckoutResult::error("Insufficient balance"));
    EXPECT_TRUE(runTask(api.cancelOrder(token, third)));
    EXPECT_FALSE(runTask(api.cancelOrder(token, third)));

    const std::vector<MarlowenOrder> orders = runTask(api.fetchOrders(token));
    // Three orders were placed here and one comes from the seed. The newest is first: the
    // cancelled one, the one paid from the balance, the one paid from outside, then the seeded
    // one.
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[0].tradeNo, third);
    EXPECT_EQ(orders[0].statusText(), QStringLiteral("Cancelled"));
    EXPECT_EQ(orders[0].amountText(), QStringLiteral("¥150.00"));
    EXPECT_EQ(orders[1].status, 3);
    EXPECT_EQ(orders[3].planName, QStringLiteral("Basic"));
}

TEST(MarlowenApi, TicketsAndFeedback) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    const std::vector<MarlowenTicket> tickets = runTask(api.fetchTickets(token));
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].subject, QStringLiteral("Slow in the evening"));
    // The list leaves the messages out; they come with the detail request.
    EXPECT_TRUE(tickets[0].messages.empty());
    const qint64 id = tickets[0].id;

    const std::optional<MarlowenTicket> detail = runTask(api.fetchTicketDetail(token, id));
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->messages.size(), 2u);
    EXPECT_TRUE(detail->messages[0].isMe);
    EXPECT_FALSE(detail->messages[1].isMe);
    EXPECT_EQ(lastRequest(service, 1, "/user/ticket/fetch")["query"], (Json{{"id", std::to_string(id)}}));
    // An unknown ticket gives no value, not an empty ticket.
    EXPECT_EQ(runTask(api.fetchTicketDetail(token, 999)), std::nullopt);

    EXPECT_EQ(runTask(api.replyTicket(token, id, "Still slow")), (MarlowenOutcome{"Sent", true}));
    EXPECT_EQ(runTask(api.replyTicket(token, id, "  ")), (MarlowenOutcome{"The message must not be empty", false}));
    const MarlowenTicket replied = *runTask(api.fetchTicketDetail(token, id));
    // Two seeded messages and one reply make three; the blank reply added nothing.
    EXPECT_EQ(replied.messages.size(), 3u);
    // The user wrote last, so the ticket is waiting for an answer.
    EXPECT_TRUE(replied.isWaitingForSupport());
    EXPECT_TRUE(runTask(api.closeTicket(token, id)));
    // Closing is final for replies: the text is valid, and it is the ticket's state that refuses
    // it.
    EXPECT_EQ(runTask(api.replyTicket(token, id, "Hello?")), (MarlowenOutcome{"The ticket is closed", false}));
    EXPECT_FALSE(runTask(api.closeTicket(token, 999)));

    EXPECT_EQ(runTask(api.submitFeedback(token, "log lines")),
              (MarlowenOutcome{"Submitted. Support will follow up shortly.", true}));
    // The caller supplies just the message; the subject and the level are fixed by the client.
    EXPECT_EQ(lastRequest(service, 1, "/user/ticket/save")["body"],
              (Json{{"subject", "App feedback / logs"}, {"level", 1}, {"message", "log lines"}}));
    // A new ticket is at the end of the list, whereas a new order is at the front of its list.
    EXPECT_EQ(runTask(api.fetchTickets(token)).back().subject, QStringLiteral("App feedback / logs"));
    EXPECT_EQ(runTask(api.submitFeedback(token, "")), (MarlowenOutcome{"Subject and message are required", false}));
}

TEST(MarlowenApi, InvitesCommissionNoticesAndTraffic) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    const MarlowenInviteData invite = *runTask(api.fetchInviteData(token));
    EXPECT_EQ(invite.codes, (std::vector<QString>{"ADA2024"}));
    EXPECT_EQ(invite.invitedCount, 4);
    EXPECT_EQ(invite.commission, 2500);
    EXPECT_TRUE(runTask(api.generateInviteCode(token)));
    // The seeded code stays valid beside the new one.
    EXPECT_EQ(runTask(api.fetchInviteData(token))->codes.size(), 2u);

    EXPECT_EQ(runTask(api.transferCommission(token, 1000)), (MarlowenOutcome{"Transferred to balance", true}));
    // Amounts are in cents: 10000 from the seed plus the 1000 transferred. The commission falls
    // from 2500 to 1500, so the next transfer is far too large.
    EXPECT_EQ(runTask(api.fetchBalanceCents(token)), 11000);
    EXPECT_EQ(runTask(api.transferCommission(token, 999999)),
              (MarlowenOutcome{"The amount exceeds the commission balance", false}));
    EXPECT_EQ(runTask(api.withdraw(token, "ada-account", "Alipay")),
              (MarlowenOutcome{"Withdrawal request submitted. Support will process it shortly.", true}));
    // A withdrawal is filed through the ticket path, which is why its success text speaks of
    // support.
    EXPECT_EQ(lastRequest(service, 1, "/user/ticket/withdraw")["body"],
              (Json{{"withdraw_method", "Alipay"}, {"withdraw_account", "ada-account"}}));

    const std::vector<MarlowenNotice> notices = runTask(api.fetchNotices(token));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].tags, (std::vector<QString>{"nodes"}));
    // A notice without a date keeps the field empty, so it is not mistaken for one from 1970.
    EXPECT_EQ(notices[1].createdAt, std::nullopt);
    const std::vector<MarlowenTrafficLog> days = runTask(api.fetchTrafficLog(token));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].d, 20000);
    // The records are one day apart in seconds, the newest first.
    EXPECT_EQ(days[0].recordAt - days[1].recordAt, 86400);
}

TEST(MarlowenApi, TrialPasswordAndSubscriptionReset) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    // A second seeded account, because the trial is not open to the first one, as its status
    // further down shows.
    const QString bob = *runTask(api.login("bob@marlowen.example", "another horse 2")).token;
    EXPECT_EQ(runTask(api.getTrialStatus(bob)), (MarlowenTrialStatus{true, false}));
    EXPECT_EQ(runTask(api.applyTrial(bob)), (MarlowenOutcome{"Free trial activated", true}));
    EXPECT_EQ(lastRequest(service, 1, "/user/trial/apply")["body"],
              (Json{{"source", "android_app"}, {"goal", "One-tap trial in app"}}));
    // Using the trial clears the first flag, and a second request is then refused.
    EXPECT_EQ(runTask(api.getTrialStatus(bob)), (MarlowenTrialStatus{false, false}));
    EXPECT_EQ(runTask(api.applyTrial(bob)), (MarlowenOutcome{"The free trial is not available for this account", false}));

    const QString ada = service.signIn();
    EXPECT_EQ(runTask(api.getTrialStatus(ada)), (MarlowenTrialStatus{false, true}));
    // The failed attempt must leave the password as it was, since the next call gives the same old
    // password and succeeds.
    EXPECT_EQ(runTask(api.changePassword(ada, "new password 9", "wrong")),
              (MarlowenOutcome{"The old password is wrong", false}));
    EXPECT_EQ(runTask(api.changePassword(ada, "new password 9", ServiceHarness::kPassword)),
              (MarlowenOutcome{"Password changed", true}));
    EXPECT_TRUE(runTask(api.login(ServiceHarness::kEmail, "new password 9")).isSuccess());

    // Read before the reset, so that the old link can be tried afterwards.
    const QString before = *runTask(api.getSubscribeUrl(ada));
    EXPECT_EQ(runTask(api.resetSecurity(ada)), (MarlowenOutcome{"Subscription reset. Fetching new nodes…", true}));
    const QString after = *runTask(api.getSubscribeUrl(ada));
    EXPECT_NE(after, before);
    // The reset ends the old link on every mirror, while the account's own token keeps working: it
    // has just fetched the new link.
    EXPECT_EQ(runTask(api.fetchSubscribeBytes(before)), std::nullopt);
    EXPECT_TRUE(runTask(api.fetchSubscribeBytes(after)));
}

TEST(MarlowenApi, AnswersThatAreNoJsonObjectFailLikeErrors) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    // The status is a success, so the client takes this as the answer and does not go on to the
    // working mirrors. Otherwise the two seeded plans would come back below.
    service.answer(1, 200, "<html>maintenance</html>");
    EXPECT_TRUE(runTask(api.fetchPlans(token)).empty());
    EXPECT_EQ(runTask(api.checkOrder(token, "1")), std::nullopt);
    EXPECT_EQ(runTask(api.fetchInviteData(token)), std::nullopt);
    // The reply arrived but cannot be read, so the bundle throws a format error, not an HTTP one.
    EXPECT_THROW(runTask(api.getSubscribeBundle(token)), FormatError);
    // The reason is the same in these operations, but each puts its own words in front of it.
    EXPECT_EQ(runTask(api.createOrder(token, "month_price", 1)).error,
              QStringLiteral("Could not place the order: the answer is not a JSON object"));
    EXPECT_EQ(runTask(api.checkout(token, 1, "1")),
              MarlowenCheckoutResult::error("Could not start the payment: the answer is not a JSON object"));
    EXPECT_EQ(runTask(api.replyTicket(token, 1, "x")).message, QStringLiteral("Sending failed: the answer is not a JSON object"));
    EXPECT_EQ(runTask(api.transferCommission(token, 1)).message,
              QStringLiteral("Network error: the answer is not a JSON object"));
    EXPECT_FALSE(runTask(api.closeTicket(token, 1)));
    // A list answered with a refusal is simply empty.
    service.answer(1, 401, R"({"message": "Unauthenticated"})");
    // All four mirrors refuse, so the result is the same whether or not the call moves on after a
    // 401.
    service.answer(2, 401, R"({"message": "Unauthenticated"})");
    service.answer(3, 401, R"({"message": "Unauthenticated"})");
    service.answer(4, 401, R"({"message": "Unauthenticated"})");
    EXPECT_TRUE(runTask(api.fetchOrders(token)).empty());
}

TEST(MarlowenApi, ControlSwitchesChangeWhatTheAccountAndItsSubscriptionSay) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    // Both switches act on the account behind the API, so the token from the earlier sign-in still
    // works and shows the changes.
    service.control("POST", QStringLiteral("/users/expire"), Json{{"email", ServiceHarness::kEmail}});
    service.control("POST", QStringLiteral("/users/use-up-data"), Json{{"email", ServiceHarness::kEmail}});
    const MarlowenUser user = *runTask(api.getSubscribeBundle(token)).user;
    EXPECT_LT(*user.expiredAt, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(user.remain(), 0);

    // The app's ordinary subscription download reads the same account from the header.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(service.tls().authorities());
    QSslConfiguration::setDefaultConfiguration(trusting);
    NetworkSubscriptionFetcher fetcher;
    const SubscriptionResponse response = runTask(fetcher.getFileResponseForUrl(*runTask(api.getSubscribeUrl(token))));
    QSslConfiguration::setDefaultConfiguration(saved);
    const SubscriptionInfo info = SubscriptionInfo::formHString(response.header("subscription-userinfo"));
    EXPECT_EQ(info.total, 100LL << 30);
    // With the data used up, upload and download together equal the total, which matches the zero
    // remaining above.
    EXPECT_EQ(info.upload + info.download, info.total);
    // The header and the API must agree on the expiry to the second.
    EXPECT_EQ(info.expire, *user.expiredAt);
    EXPECT_TRUE(response.body.startsWith("proxies:"));
}

TEST(MarlowenApi, NoTokenPasswordOrQueryReachesTheLog) {
    ServiceHarness service;
    MarlowenApi& api = service.api();
    const QString token = service.signIn();
    const QString url = *runTask(api.getSubscribeUrl(token));
    // The link's own token differs from the sign-in token, so the log is searched for both.
    const QString subscribeToken = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("token"));
    TimingsGuard timingsGuard;
    LogCapture log;
    // Every call fails on the first mirror, and each failure is logged.
    service.stall(1);
    // Calls that meet the stalled mirror wait this long, so it is kept short.
    timings().marlowenReceiveTimeout = 1s;
    // The results do not matter here; the calls are made for what they log.
    runTask(api.login(ServiceHarness::kEmail, ServiceHarness::kPassword));
    runTask(api.changePassword(token, "secret new password", ServiceHarness::kPassword));
    runTask(api.checkOrder(token, "trade-4711"));
    runTask(api.getSubscribeBundle(token));
    // Mirror 2 now fails with a status, so the download logs a second kind of failure on its way
    // to mirror 3.
    service.answer(2, 404);
    runTask(api.fetchSubscribeBytes(url));

    // Five calls were made, so at least five lines are needed; with an empty log the checks below
    // would pass without testing anything.
    ASSERT_GE(log.lines.size(), 5);
    for (const Log& line : log.lines) {
        SCOPED_TRACE(line.payload.toStdString());
        // Dropping the first seven characters removes "Bearer ", so a line holding just the bare
        // token is caught as well.
        for (const QString& secret : {token, token.mid(7), QString::fromLatin1(ServiceHarness::kPassword),
                                      QStringLiteral("secret new password"), QStringLiteral("trade-4711"), subscribeToken})
            EXPECT_FALSE(line.payload.contains(secret));
        // A question mark would mean that a query was logged, whatever its parameters, so this
        // also covers values not listed above.
        EXPECT_FALSE(line.payload.contains(QLatin1Char('?')));
    }
}
