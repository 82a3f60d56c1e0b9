// The feedback sheet's form: the diagnostics block, the cleaning of log
// lines, and the send against the stand-in service on loopback.

#include <gtest/gtest.h>

#include "service_harness.h"
#include "support/test_support.h"
#include "views/me/feedback_form.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::vector<Log> logsOf(int count, LogLevel level = LogLevel::info) {
    std::vector<Log> logs;
    for (int i = 0; i < count; ++i) logs.push_back(Log{level, QStringLiteral("line %1").arg(i), "2026-12-15 09:30:00"});
    return logs;
}

const PackageInfo kPackage{QStringLiteral("Vantrel"), QStringLiteral("1.4.0"), QStringLiteral("57")};

// The requests the service got on the feedback path, newest last.
std::vector<Json> feedbackRequests(ServiceHarness& service) {
    std::vector<Json> found;
    for (const Json& request : service.journal(1))
        if (request["path"] == "/api/v1/user/ticket/save") found.push_back(request);
    return found;
}

}  // namespace

TEST(FeedbackDiagnostics, VersionHeaderAndTheNewest120Entries) {
    struct Case {
        int entries;
        int firstSent;  // the number of the oldest entry sent, -1 for none
    };
    for (const Case c : {Case{0, -1}, Case{1, 0}, Case{120, 0}, Case{121, 1}, Case{1000, 880}}) {
        const QString block = feedback::diagnostics(kPackage, logsOf(c.entries), {});
        const QStringList lines = block.split('\n');
        ASSERT_GE(lines.size(), 3) << c.entries;
        EXPECT_EQ(lines[0], "Version: 1.4.0+57");
        EXPECT_EQ(lines[1], "--- recent logs ---");
        EXPECT_EQ(lines.back(), "");  // every line ends with a break
        const int sent = int(lines.size()) - 3;
        EXPECT_EQ(sent, std::min(c.entries, 120)) << c.entries;
        if (c.firstSent >= 0) {
            EXPECT_EQ(lines[2], QStringLiteral("2026-12-15 09:30:00 [info] line %1").arg(c.firstSent));
        }
    }
    EXPECT_TRUE(feedback::diagnostics(PackageInfo{}, logsOf(0), {}).startsWith("--- recent logs ---\n"));
    EXPECT_EQ(feedback::diagnostics(kPackage, logsOf(1, LogLevel::warning), {}).split('\n')[2],
              "2026-12-15 09:30:00 [warning] line 0");
}

TEST(FeedbackDiagnostics, SecretsNeverLeaveInALogLine) {
    struct Case {
        const char* line;
        const char* sent;
    };
    const Case cases[] = {
        {"update https://sub.example.com/api/v1/client/subscribe?token=abc123def",
         "update https://sub.example.com/…"},
        {"fetch http://user:pa55@host.example:8080/link/s3cr3t ok", "fetch http://host.example:8080/… ok"},
        {"profile url=https://x.test/a?b=c done", "profile url=https://x.test/… done"},
        {"plain https://example.com and more", "plain https://example.com and more"},
        {"Authorization: Bearer eyJhbGciOi.payload.sig", "Authorization: Bearer ***"},
        {"password=hunter2&user=ada", "password=***&user=ada"},
        {R"({"token":"abcdef","n":1})", R"({"token":"***","n":1})"},
        {"secret: topsecret", "secret: ***"},
        {"the token TOKEN-42 again", "the token *** again"},
        {"no secret words here", "no secret words here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feedback::cleanedLine(QString::fromUtf8(c.line), {QStringLiteral("TOKEN-42")}), QString::fromUtf8(c.sent))
            << c.line;
}

TEST(FeedbackForm, SendsTheTextWithDiagnosticsAndClosesOnlyOnSuccess) {
    ServiceHarness service;
    const QString token = service.signIn();
    std::optional<QString> signedIn = token;
    QStringList notices;
    std::vector<Log> logs = logsOf(121);
    logs.back().payload = QStringLiteral("subscribe https://s.example/sub?token=") + token;

    FeedbackForm form;
    form.setServices({[&] { return signedIn; },
                      [&](QString t, QString message) { return service.api().submitFeedback(std::move(t), std::move(message)); },
                      [] { return kPackage; }, [&] { return logs; }, [&](const QString& text) { notices << text; }});
    int sent = 0;
    QObject::connect(&form, &FeedbackForm::sent, [&] { ++sent; });

    form.setText("  Pages stop loading after connecting.  ");
    EXPECT_TRUE(runTask(form.submitAsync()));
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(form.submitting());
    EXPECT_EQ(notices.back(), "Submitted. Support will follow up shortly.");
    std::vector<Json> requests = feedbackRequests(service);
    ASSERT_EQ(requests.size(), 1u);
    const QString message = QString::fromStdString(requests[0]["body"]["message"].get<std::string>());
    EXPECT_TRUE(message.startsWith("Pages stop loading after connecting.\n\n=== Diagnostics (attached automatically) ===\n"
                                   "Version: 1.4.0+57\n--- recent logs ---\n2026-12-15 09:30:00 [info] line 1\n"));
    EXPECT_FALSE(message.contains("line 0\n"));
    EXPECT_FALSE(message.contains(token));
    EXPECT_EQ(requests[0]["body"]["subject"], "App feedback / logs");

    // Blanks: an empty text and the diagnostics.
    form.setText("   ");
    EXPECT_TRUE(runTask(form.submitAsync()));
    requests = feedbackRequests(service);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(requests[1]["body"]["message"].get<std::string>())
                    .startsWith("\n\n=== Diagnostics (attached automatically) ===\nVersion: 1.4.0+57\n"));

    // A refusal keeps the text and the sheet.
    service.answer(1, 200, R"({"status":"fail","message":"Try later","data":null})");
    form.setText("Still broken");
    EXPECT_FALSE(runTask(form.submitAsync()));
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(form.text(), "Still broken");
    EXPECT_FALSE(form.submitting());
    EXPECT_EQ(notices.back(), "Try later");

    // Signed out: nothing is sent.
    service.setMode(1, Json{{"mode", "normal"}});
    signedIn.reset();
    const std::size_t before = feedbackRequests(service).size();
    EXPECT_FALSE(runTask(form.submitAsync()));
    EXPECT_EQ(notices.back(), "Please sign in before sending feedback");
    EXPECT_EQ(feedbackRequests(service).size(), before);
}

TEST(FeedbackForm, ASendThatEndsAfterTheSheetClosedChangesNothing) {
    QStringList notices;
    QPromise<MarlowenOutcome> reply;
    auto form = std::make_unique<FeedbackForm>();
    form->setServices({[] { return std::optional<QString>("t0ken-value"); },
                       [&](QString, QString) -> QCoro::Task<MarlowenOutcome> {
                           QFuture<MarlowenOutcome> answer = reply.future();
                           co_return co_await answer;
                       },
                       [] { return kPackage; }, [] { return std::vector<Log>{}; },
                       [&](const QString& text) { notices << text; }});
    reply.start();
    QCoro::Task<bool> sending = form->submitAsync();
    EXPECT_TRUE(form->submitting());
    form->submit();  // a second press while sending starts nothing
    form.reset();
    reply.addResult(MarlowenOutcome{"Submitted. Support will follow up shortly.", true});
    reply.finish();
    EXPECT_TRUE(runTask(std::move(sending)));
    EXPECT_TRUE(notices.isEmpty());
}
