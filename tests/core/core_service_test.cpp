#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "common/string_ext.h"
#include "common/task.h"
#include "core/core_service.h"
#include "core_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Gives nullopt when no reply came, which keeps that apart from a core that answered false.
// ReplyKind::boolean lets only a bool through, so get<bool> does not meet another type.
std::optional<bool> askIsInit(CoreService& service, std::optional<Millis> timeout = std::nullopt) {
    auto reply = runTask(service._invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean, timeout));
    if (!reply) return std::nullopt;
    return reply->data.get<bool>();
}

// Expects one JSON value per line. A file that cannot be opened gives an empty list, so a core
// that wrote no journal shows up as a wrong size.
QList<Json> readJournal(const QString& path) {
    QList<Json> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    while (!file.atEnd()) lines.append(Json::parse(file.readLine().toStdString()));
    return lines;
}

}  // namespace

TEST(CoreService, RequestsReachTheStandInWithTheirIdsAndRepliesComeBack) {
    TimingsScope timingsScope;
    const QString journal = tempRoot() + "/journal-ids.jsonl";
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.toUtf8()}};
    ServiceUnderTest s;
    s.startCore();
    EXPECT_EQ(askIsInit(*s), false);
    EXPECT_EQ(askIsInit(*s), false);

    const QList<Json> lines = readJournal(journal);
    ASSERT_EQ(lines.size(), 2);
    // The method name, a hash sign, 16 digits and eight lower-case letters; the anchors make extra
    // text on either side fail.
    const QRegularExpression idForm(QStringLiteral("^getIsInit#[0-9]{16}[a-z]{8}$"));
    const QString first = fromStd(lines[0]["id"].get<std::string>());
    const QString second = fromStd(lines[1]["id"].get<std::string>());
    EXPECT_TRUE(idForm.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(idForm.match(second).hasMatch()) << second.toStdString();
    // Both requests use the same method with the same data, so only the id can tell their replies
    // apart.
    EXPECT_NE(first, second);
    // A request without parameters still carries its data field, as an explicit null.
    EXPECT_EQ(lines[0]["data"], Json(nullptr));
}

TEST(CoreService, RequestsCarryTheirDataAsTheRecordWritesIt) {
    TimingsScope timingsScope;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    // No process is started here: a client that connects to the server named by coreArgument is
    // enough to finish the completer.
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));
    const std::vector<Json> payloads{
        nullptr, true, 7, "a \"quoted\" text, ü and a line\nbreak", encodeParams(ChangeProxyParams{"G", "p"}),
        Json{{"b", 1}, {"a", Json::array({1, "x"})}},
    };
    for (const Json& data : payloads) {
        // The task is held, not run, until the fake core has answered. Running it first would wait
        // for a reply that only the lines below can send.
        auto asking = s->_invoke(ActionMethod::changeProxy, data, ReplyKind::any);
        const auto request = core.waitRequest("changeProxy");
        ASSERT_TRUE(request) << data.dump();
        // The id is made up by the service, so it is taken from the received request; everything
        // else comes from the test.
        const Action expected{ActionMethod::changeProxy, data, fromStd((*request)["id"].get<std::string>())};
        // Compared as text, so key order and number form count too: 7 and 7.0 are equal as Json
        // values but are written differently.
        EXPECT_EQ(request->dump(), expected.toJson().dump());
        core.reply(*request, "");
        EXPECT_TRUE(runTask(std::move(asking)));
    }
}

TEST(CoreService, StartIsSingleFlightAndALaterStartReplacesTheCore) {
    TimingsScope timingsScope;
    LogRecorder logs;
    ServiceUnderTest s;
    const QFuture<void> first = s->start();
    const QFuture<void> second = s->start();
    // Three starts overlap: two whose futures are only held and the preload that is run. All share
    // one attempt, so both futures must be finished when the preload returns.
    runTask(s->preload());
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    spinFor(200ms);  // a second core would have connected by now
    EXPECT_EQ(logs.count("IPC Connected"), 1);
    EXPECT_EQ(logs.count("IPC error"), 0);  // nobody was refused either

    // Once done, a start starts again: the old core is terminated first.
    runTask(s->preload());
    EXPECT_TRUE(s->completer().isFinished());
    // One disconnect against two connects in total: the old core left and exactly one new core
    // took its place.
    EXPECT_EQ(logs.count("IPC Disconnected"), 1);
    EXPECT_EQ(logs.count("IPC Connected"), 2);
    EXPECT_EQ(askIsInit(*s), false);
    // Replacing a running core is reported like losing one, so listeners get "core done" on a
    // restart as well.
    ASSERT_TRUE(waitUntil([&] { return s.listener.crashes.size() == 1; }));
    EXPECT_EQ(s.listener.crashes.front(), "core done");
}

TEST(CoreService, WithoutACoreARequestGivesNothingAfterTheConnectionWait) {
    TimingsScope timingsScope;
    timings().coreConnectTimeout = 300ms;
    LogRecorder logs;
    ServiceUnderTest s;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(askIsInit(*s), std::nullopt);
    // The wait is 300 ms; the bound is 5 % lower (300 - 15 = 285) because Qt's coarse timers may
    // fire that much early. The other lower bounds leave the same kind of room.
    EXPECT_GE(clock.elapsed(), 285);
    EXPECT_TRUE(logs.contains("Invoke pre getIsInit timeout", LogLevel::error));
    EXPECT_TRUE(s->pendingIds().isEmpty());  // nothing was sent
}

TEST(CoreService, EventsCarryTheEmptyIdAndRepliesWithoutAnIdAreDropped) {
    TimingsScope timingsScope;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));

    core.send(Json{{"method", "message"}, {"data", {{"type", "loaded"}, {"data", "provider-1"}}}, {"id", ""}, {"code", 0}});
    // Carries no code, unlike the message before it, and is still delivered.
    core.send(Json{{"method", "message"},
                   {"data", {{"type", "delay"}, {"data", {{"name", "a"}, {"url", "http://t"}, {"value", 87}}}}},
                   {"id", ""}});
    ASSERT_TRUE(waitUntil([&] { return s.listener.delays.size() == 1; }));
    // The delay was sent second, so its arrival means the loaded event has been handled.
    EXPECT_EQ(s.listener.loaded, std::vector<QString>{"provider-1"});
    EXPECT_EQ(s.listener.delays.front(), (Delay{"a", "http://t", 87}));

    auto asking = s->_invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    const auto request = core.waitRequest("getIsInit");
    ASSERT_TRUE(request);
    // The first 32 characters end inside the word null. They pin the order of the fields, method
    // before data, without touching the id, which differs on each run.
    EXPECT_EQ(request->dump().substr(0, 32), R"({"method":"getIsInit","data":nul)");
    core.send(Json{{"method", "getIsInit"}, {"data", false}, {"id", nullptr}, {"code", 0}});
    core.send(Json{{"method", "getIsInit"}, {"data", false}, {"code", 0}});
    // A dropped reply leaves nothing to wait for, so a fixed time lets both be read before the
    // request is checked to be still pending.
    spinFor(100ms);
    EXPECT_EQ(s->pendingIds().size(), 1);
    // The two replies without an id said false, so a true result can only come from this one.
    core.reply(*request, true);
    const CoreReply reply = runTask(std::move(asking));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, Json(true));
    EXPECT_EQ(s.listener.loaded.size(), 1u);  // no stray events from the id-less replies
}

TEST(CoreService, ARequestLeavesWhenAnsweredOrAtItsLimitAndALateReplyCompletesNothing) {
    TimingsScope timingsScope;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));

    // Answered: gone at once, not kept for the length of its limit.
    auto answered = s->_invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    const auto first = core.waitRequest("getIsInit");
    ASSERT_TRUE(first);
    EXPECT_EQ(s->pendingIds(), QStringList{fromStd((*first)["id"].get<std::string>())});
    core.reply(*first, true);
    const CoreReply reply = runTask(std::move(answered));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, Json(true));
    EXPECT_TRUE(s->pendingIds().isEmpty());

    QElapsedTimer clock;
    clock.start();
    // The limit given here replaces the default for this one call. The clock was started before
    // it, so the measured time covers the whole limit.
    auto asking = s->_invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean, 200ms);
    const auto request = core.waitRequest("getIsInit");
    ASSERT_TRUE(request);
    EXPECT_FALSE(runTask(std::move(asking)));
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_TRUE(s->pendingIds().isEmpty());  // gone at its limit
    core.reply(*request, true);              // late: finds nobody
    // Serves as a probe. The late true travels ahead of this request's false on the same
    // connection, so had it been matched to this request, the data below would be true.
    auto next = s->_invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    const auto third = core.waitRequest("getIsInit");
    ASSERT_TRUE(third);
    core.reply(*third, false);
    const CoreReply nextReply = runTask(std::move(next));
    ASSERT_TRUE(nextReply);
    EXPECT_EQ(nextReply->data, Json(false));  // the late reply went to no one else either
    EXPECT_TRUE(s->pendingIds().isEmpty());
}

TEST(CoreService, AReplyOfTheWrongKindEndsItsRequestAtOnce) {
    TimingsScope timingsScope;
    LogRecorder logs;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));

    struct Case {
        ReplyKind kind;
        Json answer;
        bool fits;
    };
    // The check is on the JSON type alone: "{}" is text and does not pass as an object, while an
    // empty text and an empty object do fit their kinds.
    const std::vector<Case> cases{
        {ReplyKind::boolean, "yes", false},  {ReplyKind::boolean, true, true},
        {ReplyKind::text, true, false},      {ReplyKind::text, "", true},
        {ReplyKind::object, "{}", false},    {ReplyKind::object, Json::object(), true},
        {ReplyKind::any, Json::array(), true},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        auto asking = s->_invoke(ActionMethod::getConfig, "p", c.kind);  // the 180 s limit stays
        const auto request = core.waitRequest("getConfig");
        ASSERT_TRUE(request);
        core.reply(*request, c.answer);
        const CoreReply reply = runTask(std::move(asking));
        EXPECT_EQ(bool(reply), c.fits) << c.answer.dump();
        // Two seconds is far below the request's own limit, so a reply of the wrong kind has to
        // end the request itself; leaving it to time out would fail here.
        EXPECT_LT(clock.elapsed(), 2000);
    }
    EXPECT_TRUE(logs.contains("Core reply to getConfig dropped: expected bool, got String", LogLevel::warning));
}

TEST(CoreService, UnreadableMessagesAreLoggedAndTheLinkGoesOn) {
    TimingsScope timingsScope;
    LogRecorder logs;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));

    // sendRaw puts each payload into a proper frame, so only the content is bad: no JSON, an
    // array, an unknown method, an unknown event type, and bytes that are not UTF-8. Four are
    // expected as parse failures, and a stream error has to be logged too.
    core.sendRaw("not json");
    core.sendRaw("[1, 2]");
    core.sendRaw(R"({"method": "noSuchMethod", "data": true, "id": "x"})");
    core.sendRaw(R"({"method": "message", "data": {"type": "boom"}, "id": ""})");
    core.sendRaw("{\"method\": \"message\", \"data\": \"\xff\xfe\", \"id\": \"\"}");
    ASSERT_TRUE(waitUntil([&] { return logs.count("Failed to parse transport data: ") == 4; }));
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Transport data stream error: ", LogLevel::error); }));

    // Whitespace around a message is fine, and the link still works.
    auto asking = s->_invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    const auto request = core.waitRequest("getIsInit");
    ASSERT_TRUE(request);
    // The id is copied from the request, since a reply with another id would not end the waiting
    // task.
    core.sendRaw(QByteArray::fromStdString(
        "\n  " + Json{{"method", "getIsInit"}, {"data", true}, {"id", (*request)["id"]}}.dump() + "  \n"));
    EXPECT_TRUE(runTask(std::move(asking)));
    EXPECT_TRUE(s.listener.crashes.empty());
}

TEST(CoreService, LargeMessagesAreReadLikeSmallOnes) {
    TimingsScope timingsScope;
    ServiceUnderTest s;
    FakeCore core(s->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return s->completer().isFinished(); }));

    Json proxies = Json::object();
    // Each entry takes about 41 bytes, so 2000 of them make roughly 83,000 bytes of JSON.
    for (int i = 0; i < 2000; ++i) proxies["node-" + std::to_string(i)] = Json{{"name", "node"}, {"type", "Http"}};
    auto asking = s->_invoke(ActionMethod::getProxies, nullptr, ReplyKind::object);
    const auto request = core.waitRequest("getProxies");
    ASSERT_TRUE(request);
    const Json answer{{"proxies", proxies}, {"all", Json::array()}};
    // Stops the test if the threshold grows beyond this answer, because it would then no longer
    // cover a large message.
    ASSERT_GE(answer.dump().size(), std::size_t(kBackgroundJsonThreshold));
    core.reply(*request, answer);
    const CoreReply reply = runTask(std::move(asking));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, answer);
}

TEST(CoreService, ACoreThatDiesRaisesCoreDone) {
    TimingsScope timingsScope;
    EnvScope env{{"VANTREL_CORE_NO_REPLY", "getMemory"}};
    ServiceUnderTest s;
    s.startCore();
    // A request left waiting is not ended by the drop itself.
    auto waiting = s->_invoke(ActionMethod::getMemory, nullptr, ReplyKind::text, 800ms);
    auto crashing = s->_invoke(ActionMethod::crash, nullptr, ReplyKind::boolean);
    EXPECT_TRUE(runTask(std::move(crashing)));
    ASSERT_TRUE(waitUntil([&] { return !s.listener.crashes.empty(); }));
    EXPECT_EQ(s.listener.crashes, std::vector<QString>{"core done"});
    // The completer is unfinished again after the loss, just as it was before the first
    // connection.
    EXPECT_FALSE(s->completer().isFinished());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runTask(std::move(waiting)));
    // The 800 ms began at the _invoke, and the crash has used up part of them. At least 300 ms
    // more shows that the request ran to its own limit and was not ended by the disconnect.
    EXPECT_GE(clock.elapsed(), 300);
}

TEST(CoreService, AStartEndsWhenTheCoreExitsBeforeConnectingOrNeverConnects) {
    TimingsScope timingsScope;
    timings().coreStartTimeout = 600ms;
    LogRecorder logs;
    {
        EnvScope env{{"VANTREL_CORE_EXIT_BEFORE_CONNECT", "3"}};
        timings().coreStartTimeout = 20s;  // the exit, not the bound, ends this one
        ServiceUnderTest s;
        QElapsedTimer clock;
        clock.start();
        runTask(s->preload());
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(logs.contains("Core exited before it connected (exit code 3)", LogLevel::error));
        // No core had connected, yet the failed start is told to listeners in the same way as a
        // lost core.
        ASSERT_TRUE(waitUntil([&] { return s.listener.crashes.size() == 1; }));
    }
    {
        // Thirty seconds lies far beyond the 600 ms allowed for a start, so the timeout decides
        // this case and not the process.
        EnvScope env{{"VANTREL_CORE_CONNECT_DELAY_MS", "30000"}};
        timings().coreStartTimeout = 600ms;
        ServiceUnderTest s;
        QElapsedTimer clock;
        clock.start();
        runTask(s->preload());
        EXPECT_GE(clock.elapsed(), 570);
        EXPECT_TRUE(logs.contains("Core did not connect within 600 ms", LogLevel::error));
        ASSERT_TRUE(waitUntil([&] { return s.listener.crashes.size() == 1; }));
        // The lock was released: a shutdown gets its turn.
        EXPECT_TRUE(runTask(s->shutdown(false), 5s));
    }
}

TEST(CoreService, ACoreThatCannotBeStartedRaisesCoreDone) {
    TimingsScope timingsScope;
    LogRecorder logs;
    ServiceUnderTest s(noHelperSettings(), tempRoot() + "/no-such-core");
    runTask(s->preload());
    EXPECT_TRUE(logs.contains("Failed to start core process: ", LogLevel::error));
    // preload gives no result that could tell of the failure; the log and the crash event are
    // where it shows.
    ASSERT_TRUE(waitUntil([&] { return s.listener.crashes.size() == 1; }));
    EXPECT_EQ(s.listener.crashes.front(), "core done");
}

TEST(CoreService, TheCoreGetsOneArgumentAndItsErrorOutputIsLoggedLineByLine) {
    TimingsScope timingsScope;
    LogRecorder logs;
    // $# prints the number of arguments. The printf adds an empty line and ends without a line
    // break, so a reader that logs only complete lines would lose the last piece.
    const QString script = writeScript("talkative-core", "#!/bin/sh\n"
                                                         "echo \"to stdout\"\n"
                                                         "echo \"args=$# $1\" >&2\n"
                                                         "printf 'first line\\n\\nsecond, unfinished' >&2\n"
                                                         "exit 4\n");
    ServiceUnderTest s(noHelperSettings(), script);
    runTask(s->preload());
    // This is the last text written, so the lines before it are in the log by now.
    ASSERT_TRUE(waitUntil([&] { return logs.contains("second, unfinished"); }));
    EXPECT_TRUE(logs.contains("args=1 " + s->coreArgument(), LogLevel::warning));
    EXPECT_TRUE(logs.contains("first line", LogLevel::warning));
    EXPECT_FALSE(logs.contains("to stdout"));
    EXPECT_TRUE(logs.contains("exit code 4"));
}

TEST(CoreService, ShutdownEndsWaitingRequestsAndReleasesThem) {
    TimingsScope timingsScope;
    EnvScope env{{"VANTREL_CORE_NO_REPLY", "getMemory"}};
    ServiceUnderTest s;
    s.startCore();
    auto waiting = s->_invoke(ActionMethod::getMemory, nullptr, ReplyKind::text, 1500ms);
    // Lets the request get as far as the pending list, so that the shutdown has something to end.
    spinFor(100ms);
    ASSERT_EQ(s->pendingIds().size(), 1);

    QElapsedTimer clock;
    // About 1400 of the request's 1500 ms are left at this point, so finishing in under 1000
    // cannot be the limit at work.
    clock.start();
    EXPECT_TRUE(runTask(s->shutdown(true)));
    EXPECT_TRUE(s->pendingIds().isEmpty());
    EXPECT_FALSE(runTask(std::move(waiting)));
    EXPECT_LT(clock.elapsed(), 1000);  // ended by the shutdown, not by its limit

    // A shutdown without wait gives true at once; with no core at all, too.
    s.startCore();
    clock.restart();
    EXPECT_TRUE(runTask(s->shutdown(false)));
    EXPECT_TRUE(runTask(s->shutdown(true)));
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(CoreService, AWaitingShutdownKillsACoreThatIgnoresItsTermination) {
    TimingsScope timingsScope;
    timings().coreShutdownTimeout = 300ms;
    timings().coreKillGrace = 2s;
    LogRecorder logs;
    // The stand-in with SIGTERM ignored (kept across exec).
    const QString script =
        writeScript("stubborn-core", "#!/bin/sh\ntrap '' TERM\nexec '" + standinCorePath() + "' \"$1\"\n");
    ServiceUnderTest s(noHelperSettings(), script);
    s.startCore();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(runTask(s->shutdown(true)));
    // The core has to be given its 300 ms to leave before it is killed; a kill straight away would
    // end too early for this bound.
    EXPECT_GE(clock.elapsed(), 285);
    EXPECT_TRUE(logs.contains("Core still running after its shutdown; killing it", LogLevel::warning));
    EXPECT_FALSE(s->completer().isFinished());
}
