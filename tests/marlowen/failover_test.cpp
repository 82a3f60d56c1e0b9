/*
 * Runs the API client against a harness of four local mirrors and checks which outcomes send a
 * request on to the next mirror and which end it. A test puts mirrors into a mode, such as
 * refusing, stalling or giving a fixed answer, makes a call, then reads the mirrors' journals to
 * see who was asked. The rule under test is whether sending twice could do harm: an idempotent
 * call may be repeated, a change just when it cannot have reached a server. Modes and journals
 * last through a test, so later counts build on earlier calls unless the journal is cleared.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QTcpServer>
#include <QTcpSocket>
#include <QHostAddress>

#include "service_harness.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The test framework builds a new fixture for each test, so no mirror mode or journal entry
// carries over. Mirrors are numbered from 1, while the list of base URLs counts from 0.
class MarlowenFailover : public ::testing::Test {
protected:
    // The members are built before this body runs, so the guard is in place before the timeouts
    // change. A stalled mirror costs a test about one second, the receive timeout.
    MarlowenFailover() {
        timings().marlowenConnectTimeout = 3s;
        timings().marlowenReceiveTimeout = 1s;
    }

    MarlowenApiReply call(const QString& path, MarlowenApi::Call c = {}) {
        return runTask(service.api().tryRequest(path, std::move(c)));
    }
    // The kind of the error the call raises; fails the test when it answers.
    MarlowenHttpError failure(const QString& path, MarlowenApi::Call c = {}) {
        try {
            const MarlowenApiReply reply = call(path, std::move(c));
            // This failure does not return, since the macro that does cannot be used in a function
            // with a result.
            ADD_FAILURE() << "answered " << reply.statusCode;
        } catch (const MarlowenHttpError& e) {
            return e;
        }
        // Reached just after the failure above; the caller still needs a value to compare.
        return MarlowenHttpError(MarlowenHttpErrorKind::unknown, QString());
    }
    // Counts requests on every path, sign-in included, so a test that signs in clears the journal
    // before it relies on this.
    int requests(int mirror) { return int(service.journal(mirror).size()); }

    // Declared before the harness and so destroyed after it: the harness shuts down while the
    // guard still exists.
    TimingsGuard timingsGuard;
    ServiceHarness service;
};

// The caller states whether a repeat is harmless; the method does not decide it. The tests below
// send the same POST with both values and get opposite results.
MarlowenApi::Call post(const Json& body, bool idempotent) {
    MarlowenApi::Call c;
    c.method = "POST";
    c.data = body;
    c.idempotent = idempotent;
    return c;
}

}  // namespace

TEST_F(MarlowenFailover, AGetMovesPastARefusedMirrorToTheNextAnswer) {
    ASSERT_TRUE(service.isRunning());
    service.refuse(1);
    const MarlowenApiReply reply = call(QStringLiteral("/guest/comm/config"));
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.data().value("captcha_type", ""), "turnstile");
    EXPECT_EQ(requests(1), 0);
    EXPECT_EQ(requests(2), 1);
    EXPECT_EQ(requests(3), 0);

    // Back in service, the first mirror is asked first again.
    service.setMode(1, Json{{"mode", "normal"}});
    // The journal was not cleared: mirror 2 still shows the one request from before, and mirror 1
    // gets its first. A past refusal does not change where the next call begins.
    EXPECT_EQ(call(QStringLiteral("/guest/comm/config")).statusCode, 200);
    EXPECT_EQ(requests(1), 1);
    EXPECT_EQ(requests(2), 1);
}

TEST_F(MarlowenFailover, AChangeMovesOnOnlyWhenItNeverReachedAServer) {
    const QString token = service.signIn();
    struct Operation {
        const char* name;
        const char* path;
        std::function<bool(MarlowenApi&, const QString&)> succeeds;
    };
    // Each entry reduces its own result type to a bool, so one loop can check them all. The
    // register entry uses the same address in both halves, so it relies on the stalled attempt
    // leaving no account behind.
    const Operation operations[] = {
        {"createOrder", "/api/v1/user/order/save",
         [](MarlowenApi& api, const QString& t) { return runTask(api.createOrder(t, "month_price", 1)).tradeNo.has_value(); }},
        {"resetSecurity", "/api/v1/user/resetSecurity",
         [](MarlowenApi& api, const QString& t) { return runTask(api.resetSecurity(t)).ok; }},
        {"submitFeedback", "/api/v1/user/ticket/save",
         [](MarlowenApi& api, const QString& t) { return runTask(api.submitFeedback(t, "the log")).ok; }},
        {"transferCommission", "/api/v1/user/transfer",
         [](MarlowenApi& api, const QString& t) { return runTask(api.transferCommission(t, 100)).ok; }},
        {"register", "/api/v1/passport/auth/register",
         [](MarlowenApi& api, const QString&) {
             return runTask(api.register_("new@marlowen.example", "", "", "password 123")).isSuccess();
         }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // Paths in the journal carry the "/api/v1" prefix, which callers of tryRequest leave out.
        const auto seen = [&](int mirror) {
            int n = 0;
            for (const Json& entry : service.journal(mirror)) n += entry["path"] == op.path;
            return n;
        };
        service.clearJournal();
        // A stalled mirror has received the request, as its journal shows, but never answers. The
        // client cannot tell whether the change was made, so it must report failure.
        service.stall(1);
        EXPECT_FALSE(op.succeeds(service.api(), token));
        EXPECT_EQ(seen(1), 1);
        EXPECT_EQ(seen(2), 0) << "a change that may have been carried out was sent again";

        service.clearJournal();
        // A refused connection proves that nothing was sent, so the same change may go to mirror
        // 2.
        service.refuse(1);
        EXPECT_TRUE(op.succeeds(service.api(), token));
        EXPECT_EQ(seen(2), 1);
        service.setMode(1, Json{{"mode", "normal"}});
    }
}

TEST_F(MarlowenFailover, AStalledMirrorRaisesTheReceiveTimeoutOfAChange) {
    service.stall(1);
    const MarlowenHttpError error =
        failure(QStringLiteral("/passport/comm/sendEmailVerify"), post(Json{{"email", "x@marlowen.example"}}, false));
    EXPECT_EQ(error.kind(), MarlowenHttpErrorKind::receiveTimeout);
    EXPECT_FALSE(error.neverReachedServer());
    EXPECT_EQ(requests(2), 0);

    // An idempotent call goes on after the same wait.
    EXPECT_EQ(call(QStringLiteral("/passport/comm/sendEmailVerify"), post(Json{{"email", "x@marlowen.example"}}, true))
                  .statusCode,
              200);
    // One request in total: the call that was not idempotent left mirror 2 at zero.
    EXPECT_EQ(requests(2), 1);
}

TEST_F(MarlowenFailover, AConnectionThatIsNeverEstablishedCountsAsNotReached) {
    // The test waits this limit out in full, so it is shortened.
    timings().marlowenConnectTimeout = 300ms;
    // Takes the connection but never speaks TLS.
    QTcpServer silent;
    // Without a port argument the system picks a free one. The TCP connection succeeds, so it is
    // the TLS handshake that runs into the connect timeout.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    RequestSettings settings = service.settings();
    settings.marlowenMirrorBases[0] = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    MarlowenApi api = service.makeApi(settings);
    const MarlowenApiReply reply =
        runTask(api.tryRequest(QStringLiteral("/passport/comm/sendEmailVerify"), post(Json{{"email", "x@marlowen.example"}}, false)));
    // The call is not idempotent, so an answer from mirror 2 shows that an unfinished handshake
    // counts as nothing sent.
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(requests(2), 1);
}

TEST_F(MarlowenFailover, RetryOn401GivesTheLastRefusalUnlessAMirrorFailed) {
    const QString token = service.signIn();
    // Signing in has already left an entry, which would spoil the counts of one per mirror below.
    service.clearJournal();
    for (int mirror = 1; mirror <= 4; ++mirror)
        service.answer(mirror, 401, Json{{"message", "refused by " + std::to_string(mirror)}}.dump());
    MarlowenApi::Call retrying;
    retrying.token = QStringLiteral("stale");
    retrying.retryOn401 = true;
    const MarlowenApiReply refused = call(QStringLiteral("/user/getSubscribe"), retrying);
    EXPECT_EQ(refused.statusCode, 401);
    EXPECT_EQ(refused.message(), QStringLiteral("refused by 4"));
    for (int mirror = 1; mirror <= 4; ++mirror) EXPECT_EQ(requests(mirror), 1);
    const MarlowenSubscribeBundle bundle = runTask(service.api().getSubscribeBundle(QStringLiteral("stale")));
    EXPECT_EQ(bundle.status, 401);
    EXPECT_EQ(bundle.user, std::nullopt);

    // One error among the refusals is what the call raises.
    service.answer(3, 503);
    // The answers are now 401, 401, 503, 401. The 503 is raised although a refusal comes after it,
    // so a failing mirror is not mistaken for a stale token.
    const MarlowenHttpError error = failure(QStringLiteral("/user/getSubscribe"), retrying);
    EXPECT_EQ(error.kind(), MarlowenHttpErrorKind::badResponse);
    EXPECT_EQ(error.statusCode(), 503);
    EXPECT_THROW(runTask(service.api().getSubscribeBundle(QStringLiteral("stale"))), MarlowenHttpError);

    // Without retryOn401 the first refusal is the answer; 403 moves on like 401.
    service.clearJournal();
    EXPECT_EQ(call(QStringLiteral("/user/trial/status")).message(), QStringLiteral("refused by 1"));
    EXPECT_EQ(requests(2), 0);
    service.answer(1, 403, R"({"message": "forbidden"})");
    service.setMode(2, Json{{"mode", "normal"}});
    retrying.token = token;
    EXPECT_EQ(call(QStringLiteral("/user/getSubscribe"), retrying).statusCode, 200);
    EXPECT_EQ(requests(2), 1);
}

TEST_F(MarlowenFailover, A5xxMovesOnlyAnIdempotentCallOnAndA4xxIsTheAnswer) {
    service.answer(1, 503);
    EXPECT_EQ(call(QStringLiteral("/guest/comm/config")).statusCode, 200);
    EXPECT_EQ(requests(2), 1);

    service.clearJournal();
    const MarlowenHttpError error =
        failure(QStringLiteral("/passport/comm/sendEmailVerify"), post(Json{{"email", "x@marlowen.example"}}, false));
    // The server did answer, but a 503 does not say whether the change was made, so the call ends
    // here.
    EXPECT_EQ(error.kind(), MarlowenHttpErrorKind::badResponse);
    EXPECT_EQ(requests(2), 0);

    service.answer(1, 422, R"({"message": "The email field is required."})");
    const MarlowenApiReply rejected = call(QStringLiteral("/guest/comm/config"));
    EXPECT_EQ(rejected.statusCode, 422);
    EXPECT_EQ(rejected.message(), QStringLiteral("The email field is required."));
    // The journal was last cleared before the change above, so this zero covers both calls.
    EXPECT_EQ(requests(2), 0);
}

TEST_F(MarlowenFailover, WithEveryMirrorDownOperationsGiveTheirFailureValues) {
    // Signing in has to come first, while a mirror still answers.
    const QString token = service.signIn();
    for (int mirror = 1; mirror <= 4; ++mirror) service.refuse(mirror);
    EXPECT_EQ(failure(QStringLiteral("/guest/comm/config")).kind(), MarlowenHttpErrorKind::connectionError);
    MarlowenApi& api = service.api();
    // The ways of failing differ: the bundle and the URL throw, a list comes back empty, single
    // values are absent, and the outcomes carry a text to show.
    EXPECT_THROW(runTask(api.getSubscribeBundle(token)), MarlowenHttpError);
    EXPECT_THROW(runTask(api.getSubscribeUrl(token)), MarlowenHttpError);
    EXPECT_TRUE(runTask(api.fetchPlans(token)).empty());
    EXPECT_EQ(runTask(api.checkOrder(token, "1")), std::nullopt);
    EXPECT_EQ(runTask(api.fetchBalanceCents(token)), std::nullopt);
    EXPECT_EQ(runTask(api.getClientConfig()), MarlowenClientConfig{});
    EXPECT_FALSE(runTask(api.cancelOrder(token, "1")));
    const MarlowenAuthResult login = runTask(api.login(ServiceHarness::kEmail, ServiceHarness::kPassword));
    EXPECT_TRUE(login.message->startsWith(QStringLiteral("Network error: "))) << login.message->toStdString();
    const MarlowenOutcome reset = runTask(api.resetSecurity(token));
    EXPECT_FALSE(reset.ok);
    EXPECT_TRUE(reset.message.startsWith(QStringLiteral("Network error: HTTP client error [connectionError]")))
        << reset.message.toStdString();

    MarlowenApi none = service.makeApi([] {
        RequestSettings s;
        s.marlowenMirrorBases.clear();
        return s;
    }());
    try {
        runTask(none.tryRequest(QStringLiteral("/guest/comm/config"), {}));
        ADD_FAILURE() << "answered without a mirror";
    } catch (const AppError& e) {
        // With no mirror to try there is no HTTP error to pass on, so the error has a text of its
        // own.
        EXPECT_EQ(e.message(), QStringLiteral("No endpoint is reachable"));
    }
}

TEST_F(MarlowenFailover, CertificatesAreAlwaysVerified) {
    RequestSettings untrusting = service.settings();
    // The harness's settings carry the authority that signed its mirrors; without it their
    // certificates lead to no known root.
    untrusting.testCaCertificates.clear();
    MarlowenApi api = service.makeApi(untrusting);
    try {
        runTask(api.tryRequest(QStringLiteral("/guest/comm/config"), {}));
        ADD_FAILURE() << "a server of an unknown CA was trusted";
    } catch (const MarlowenHttpError& e) {
        EXPECT_EQ(e.kind(), MarlowenHttpErrorKind::badCertificate);
    }
    const MarlowenAuthResult login = runTask(api.login(ServiceHarness::kEmail, ServiceHarness::kPassword));
    EXPECT_FALSE(login.isSuccess());
    // The handshake fails before any HTTP is sent, so the login's password never left the client.
    for (int mirror = 1; mirror <= 4; ++mirror) EXPECT_EQ(requests(mirror), 0);
}
