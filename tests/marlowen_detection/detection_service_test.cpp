/*
 * Drives DetectionService over real loopback HTTP and compares its verdicts with fixed
 * expectations. A case scripts replies by path on a ScriptedHttpServer, points the settings' URLs
 * at it through allAt, builds the service and runs its coroutine to the end with runTask. Settings
 * are complete before the service is built, while replies may be changed between two calls on the
 * same service. A URL left at kNobody plays a service that cannot be reached. The last test calls
 * the text helpers directly, with no server.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QElapsedTimer>

#include "core_harness.h"
#include "loopback_servers.h"
#include "marlowen/detection/marlowen_detection.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Reply = ScriptedHttpServer::Reply;

// Every outside service at one loopback server (each case scripts the paths it needs).
DetectionSettings allAt(const QString& base) {
    // The loop overwrites each listed URL through a pointer. A URL member missing from the list
    // would keep the default of DetectionSettings, so a new service has to be added here too or
    // its probe may leave loopback.
    DetectionSettings s;
    for (QUrl* url : {&s.cloudflare, &s.google, &s.youtubeImages, &s.jsdelivr, &s.baidu, &s.taobao, &s.bilibili, &s.wechat,
                      &s.douyin, &s.ipFirst, &s.ipSecond, &s.ipThird, &s.chatgpt, &s.chatgptApi, &s.claude, &s.biliApi,
                      &s.youtube, &s.netflixApi, &s.netflix, &s.disney, &s.spotify, &s.tiktok})
        *url = QUrl(base);
    // The three limits are given by position, so their order must follow the members of timings.
    // The ping test sets its own limit by name afterwards.
    s.timings = {Millis(3000), Millis(3000), Millis(10000)};
    return s;
}

// A base where nobody listens: refused at once.
const QString kNobody = QStringLiteral("http://127.0.0.1:1");

// Members of Reply are filled by position: status, body, then headers. The body is taken by value
// and moved, so a literal or a temporary costs no second copy.
Reply ok(QByteArray body) { return Reply{200, std::move(body)}; }
Reply status(int code, QByteArray body = {}) { return Reply{code, std::move(body)}; }
// The redirect has an empty body, so a check can only judge it by its status and its Location, or
// by following it.
Reply redirect(int code, QByteArray location) { return Reply{code, {}, {{"Location", location}}}; }

// One row of the unlock table: which check to run, what the server says, and the full result
// expected. Results are compared as a whole, so a wrong region or message fails a row even when
// the status is right.
struct CheckCase {
    const char* label;
    // Takes the service as an argument because the table is built before any service exists; each
    // row gets its own in the loop.
    std::function<QCoro::Task<UnlockResult>(DetectionService&)> check;
    // Keys are paths without the query: "/premium" also serves the request for "/premium?hl=en".
    std::map<QString, Reply> routes;  // none: nobody answers
    UnlockResult expected;
};

}  // namespace

// Each decision rule of the unlock checks, against a server answering as that service would.
TEST(DetectionService, UnlockChecksDecideAsTheServiceAnswers) {
    // These wrappers give the member coroutines one common signature for the table. They capture
    // nothing, so they stay valid wherever a row is copied.
    const auto yt = [](DetectionService& d) { return d.youtubePremium(); };
    const auto nf = [](DetectionService& d) { return d.netflix(); };
    const auto dp = [](DetectionService& d) { return d.disney(); };
    const auto gpt = [](DetectionService& d) { return d.chatgpt(); };
    const auto cl = [](DetectionService& d) { return d.claude(); };
    const auto sp = [](DetectionService& d) { return d.spotify(); };
    const auto tt = [](DetectionService& d) { return d.tiktok(); };
    const auto bm = [](DetectionService& d) { return d.biliMainland(); };
    const auto bh = [](DetectionService& d) { return d.biliHkMoTw(); };
    const QString api = QStringLiteral("/netflix/speedtest/v2");
    const QString title = QStringLiteral("/title/81280792");
    const QString trace = QStringLiteral("/cdn-cgi/trace");
    const QString compliance = QStringLiteral("/compliance/cookie_requirements");
    const QString selector = QStringLiteral("/api/content/v1/country-selector");
    const QString play = QStringLiteral("/pgc/player/web/playurl");
    const QString premium = QStringLiteral("/premium");
    // The region arrives only in the third piece and the connection then stays open. The check
    // must therefore keep what it has read across pieces and decide without waiting for the end of
    // the body.
    Reply thirdChunk;
    thirdChunk.chunks = {"<html><head>", "<script>var x = 1;</script>", R"(ytcfg.set({"GL":"US","HL":"en"}))"};
    thirdChunk.holdOpen = true;
    Reply china;
    china.chunks = {"<a href=\"https://www.google.cn/\">"};
    Reply unavailable;
    unavailable.chunks = {"<p>YouTube Premium is not available in your country.</p>"};
    // Both keys are present with different values, JP and US, and JP is expected:
    // INNERTUBE_CONTEXT_GL outranks GL. The spaces around the colon must not hide the match.
    Reply innertube;
    innertube.chunks = {R"({"INNERTUBE_CONTEXT_GL" : "JP", "GL":"US"})"};
    // The body ends with no marker in it. That counts as a failed check, not as a region without
    // the service.
    Reply endsUndecided;
    endsUndecided.chunks = {"<html>nothing here</html>"};

    // Similar answers lead to different verdicts by service. A Netflix title gives yes for 200,
    // 404 (originals only) and a redirect, but no for 403 and 500. Bilibili goes by the code in
    // the body: 0 is yes, -10403 is no, and another code such as -404 is an error. With nobody
    // answering, premium and Bilibili report an error while TikTok reports no. ChatGPT in HK is
    // refused by the trace location even though the compliance answer is fine.
    const std::vector<CheckCase> cases{
        {"premium: GL in the third chunk", yt, {{premium, thirdChunk}}, {"YouTube Premium", UnlockStatus::yes, "US", ""}},
        {"premium: China marker", yt, {{premium, china}}, {"YouTube Premium", UnlockStatus::no, "CN", "Not available in this region"}},
        {"premium: not available", yt, {{premium, unavailable}}, {"YouTube Premium", UnlockStatus::no, "", "Not available in this region"}},
        {"premium: innertube before GL", yt, {{premium, innertube}}, {"YouTube Premium", UnlockStatus::yes, "JP", ""}},
        {"premium: ends undecided", yt, {{premium, endsUndecided}}, {"YouTube Premium", UnlockStatus::error, "", "Check failed"}},
        {"premium: no answer", yt, {}, {"YouTube Premium", UnlockStatus::error, "", "Check failed"}},
        {"netflix: api region, title 200", nf, {{api, ok(R"({"client":{"location" : {"city":"Tokyo","country": "JP"}}})")}, {title, ok("x")}},
         {"Netflix", UnlockStatus::yes, "JP", ""}},
        {"netflix: no api, title 404", nf, {{title, status(404)}}, {"Netflix", UnlockStatus::yes, "", "Originals only"}},
        {"netflix: title redirected", nf, {{title, redirect(302, "/browse")}, {"/browse", ok("x")}}, {"Netflix", UnlockStatus::yes, "", ""}},
        {"netflix: title 403", nf, {{api, ok(R"({"location":{"country":"JP"}})")}, {title, status(403)}},
         {"Netflix", UnlockStatus::no, "", "Region blocked"}},
        {"netflix: title 500", nf, {{title, status(500)}}, {"Netflix", UnlockStatus::no, "", ""}},
        {"disney: 200", dp, {{"/", ok("home")}}, {"Disney+", UnlockStatus::yes, "", ""}},
        {"disney: redirect to unavailable", dp, {{"/", redirect(302, "https://www.disneyplus.com/Unavailable")}},
         {"Disney+", UnlockStatus::no, "", "Region restricted"}},
        {"disney: redirect elsewhere", dp, {{"/", redirect(302, "https://www.disneyplus.com/en-gb")}},
         {"Disney+", UnlockStatus::error, "", "Check failed"}},
        {"disney: 503", dp, {{"/", status(503)}}, {"Disney+", UnlockStatus::error, "", "Check failed"}},
        {"chatgpt: HK", gpt, {{trace, ok("fl=1\nloc=HK\n")}, {compliance, ok("{}")}},
         {"ChatGPT", UnlockStatus::no, "HK", "Not available in this region"}},
        {"chatgpt: unsupported country", gpt, {{trace, ok("loc=US\n")}, {compliance, status(403, R"({"cf_details":"Unsupported_Country"})")}},
         {"ChatGPT", UnlockStatus::no, "US", "Not available in this region"}},
        {"chatgpt: US", gpt, {{trace, ok("loc=US\n")}, {compliance, ok("{}")}}, {"ChatGPT", UnlockStatus::yes, "US", ""}},
        {"chatgpt: trace refused", gpt, {{trace, status(403)}}, {"ChatGPT", UnlockStatus::no, "", ""}},
        {"claude: MO", cl, {{trace, ok("loc=MO\n")}}, {"Claude", UnlockStatus::no, "MO", "Region restricted"}},
        {"claude: no loc", cl, {{trace, ok("ip=1.2.3.4\n")}}, {"Claude", UnlockStatus::yes, "", ""}},
        {"spotify: 451", sp, {{selector, status(451)}}, {"Spotify", UnlockStatus::no, "", "Region restricted"}},
        {"spotify: 200", sp, {{selector, ok(R"({"countryCode":"SG"})")}}, {"Spotify", UnlockStatus::yes, "SG", ""}},
        {"spotify: 500", sp, {{selector, status(500)}}, {"Spotify", UnlockStatus::no, "", ""}},
        {"tiktok: 403 still answers", tt, {{"/", status(403, R"({"region":"JP"})")}}, {"TikTok", UnlockStatus::yes, "JP", ""}},
        {"tiktok: no answer", tt, {}, {"TikTok", UnlockStatus::no, "", ""}},
        {"bili: code 0 with spaces", bm, {{play, ok(R"({"code" : 0,"message":"0"})")}}, {"Bilibili (Mainland)", UnlockStatus::yes, "", ""}},
        {"bili: -10403", bh, {{play, ok(R"({"code":-10403})")}}, {"Bilibili (HK/MO/TW)", UnlockStatus::no, "", "Region restricted"}},
        {"bili: -404", bm, {{play, ok(R"({"code":-404})")}}, {"Bilibili (Mainland)", UnlockStatus::error, "", "Check failed"}},
        {"bili: no answer", bh, {}, {"Bilibili (HK/MO/TW)", UnlockStatus::error, "", "Check failed"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh server for each row keeps the routes of one row from answering the next.
        ScriptedHttpServer server;
        for (const auto& [path, reply] : c.routes) server.on(path, reply);
        // A row without routes goes to kNobody rather than to a server with nothing scripted, so
        // the check meets a refused connection instead of an HTTP answer.
        DetectionService detection(0, allAt(c.routes.empty() ? kNobody : server.base()));
        // runTask hands back the finished result, so the coroutine is done with `detection` and
        // `server` before both go out of scope at the end of the pass.
        EXPECT_EQ(runTask(c.check(detection)), c.expected);
    }
}

// The premium page is read as a stream and left as soon as it decides.
TEST(DetectionService, PremiumStopsReadingOnceDecided) {
    ScriptedHttpServer server;
    Reply endless;
    // No piece holds a marker. Two pieces make 140000 characters, already past the limit of
    // 120000, so the third is not needed for the decision; holdOpen rules out the end of the body
    // as the reason for stopping.
    endless.chunks = {QByteArray(70000, 'a'), QByteArray(70000, 'b'), QByteArray(70000, 'c')};
    endless.holdOpen = true;
    server.on("/premium", endless);
    DetectionService detection(0, allAt(server.base()));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(detection.youtubePremium()).status, UnlockStatus::error);
    EXPECT_LT(clock.elapsed(), 5000) << "decided past 120000 characters, not at the time-out";
    // One request only: giving up on the page must not lead to a second try. The assertion also
    // guards the calls to first() below.
    ASSERT_EQ(server.requests().size(), 1);
    const auto& headers = server.requests().first().headers;
    // English is asked for in three places: this cookie, the accept-language header and hl=en in
    // the query. The phrase looked for in the "not available" row is English, so a translated page
    // would not match it. Header names are looked up in lower case.
    EXPECT_EQ(headers.at("cookie"), "SOCS=CAI; PREF=hl=en");
    EXPECT_EQ(headers.at("accept-language"), "en-US,en;q=0.9");
    EXPECT_EQ(headers.at("user-agent"), DetectionService::userAgent());
    EXPECT_EQ(server.requests().first().target, "/premium?hl=en");
}

TEST(DetectionService, SplitTestJudgesEachProbe) {
    // One server for each probe, because three of them ask for the same path, /cdn-cgi/trace, and
    // must get different answers.
    ScriptedHttpServer cloudflare, gpt, claude, bili;
    cloudflare.on("/cdn-cgi/trace", ok("ip=1.1.1.1\nloc=US\n"));
    gpt.on("/cdn-cgi/trace", ok("loc=CN\n"));
    claude.on("/cdn-cgi/trace", ok("ip=1.1.1.1\n"));
    bili.on("/x/web-interface/zone", ok(R"({"code":0,"data":{"addr":"1.2.3.4","country":"中国","province":"上海"}})"));
    DetectionSettings settings = allAt(kNobody);
    settings.cloudflare = cloudflare.base();
    settings.chatgpt = gpt.base();
    settings.claude = claude.base();
    settings.biliApi = bili.base();
    DetectionService detection(0, settings);
    // The order of the results is fixed, and the lookups by index 3 below rely on it. The first
    // flag is true for Bilibili alone and turns the judgement round: there CN passes, while for
    // the others a known region other than CN passes. A trace without a loc line leaves the region
    // empty and fails.
    EXPECT_EQ(runTask(detection.splitTest()), (std::vector<SplitRouteResult>{
                                                  {"Cloudflare", false, "US", true},
                                                  {"ChatGPT", false, "CN", false},
                                                  {"Claude", false, "", false},
                                                  {"Bilibili", true, "CN", true},
                                              }));

    // Scripting the path again replaces the earlier reply, so the same service can be asked once
    // more. A country that is not China becomes XX and fails.
    bili.on("/x/web-interface/zone", ok(R"({"data":{"country":"Japan"}})"));
    EXPECT_EQ(runTask(detection.splitTest())[3], (SplitRouteResult{"Bilibili", true, "XX", false}));
    bili.on("/x/web-interface/zone", ok(R"({"data":{}})"));
    EXPECT_EQ(runTask(detection.splitTest())[3], (SplitRouteResult{"Bilibili", true, "", false}));
    // The body names China, yet the region stays empty: an error status keeps the body from being
    // used.
    bili.on("/x/web-interface/zone", status(500, R"({"country":"China"})"));
    EXPECT_EQ(runTask(detection.splitTest())[3], (SplitRouteResult{"Bilibili", true, "", false}));
}

TEST(DetectionService, ExitAddressReadsEachSourceAndSkipsEmptyOnes) {
    ScriptedHttpServer first, second, third;
    first.on("/", ok(R"({"ip":"203.0.113.7","country_code":"JP","country":"Japan","city":"Tokyo","connection":{"isp":"IIJ"}})"));
    second.on("/json/", ok(R"({"ip":"203.0.113.8","country_code":"DE","country_name":"Germany","city":"Berlin","org":"AS3320"})"));
    // Null fields must not break the reading: a null city becomes an empty string, and a null isp
    // makes way for the organization, here "Org".
    third.on("/geoip", ok(R"({"ip":"203.0.113.9","country_code":"SG","country":"Singapore","city":null,"isp":null,"organization":"Org"})"));
    // The flags a, b and c say which of the three sources answers; the others stay at kNobody.
    // Each source has its own field names, so each is tried alone.
    struct Case {
        const char* label;
        bool a, b, c;
        std::optional<ExitIpInfo> expected;
    };
    const std::vector<Case> cases{
        {"first", true, false, false, ExitIpInfo{"203.0.113.7", "JP", "Japan", "Tokyo", "IIJ"}},
        {"second", false, true, false, ExitIpInfo{"203.0.113.8", "DE", "Germany", "Berlin", "AS3320"}},
        {"third, organization for a null isp", false, false, true, ExitIpInfo{"203.0.113.9", "SG", "Singapore", "", "Org"}},
        {"none", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DetectionSettings settings = allAt(kNobody);
        if (c.a) settings.ipFirst = first.base();
        if (c.b) settings.ipSecond = second.base();
        if (c.c) settings.ipThird = third.base();
        DetectionService detection(0, settings);
        EXPECT_EQ(runTask(detection.exitIp()), c.expected);
    }

    // An empty address, a body that is no object and a "connection" that is no
    // object all give nothing, so the lookup goes on to the one that answers.
    ScriptedHttpServer empty, notObject;
    // The address is empty although the connection data is well formed, so the source as a whole
    // must be passed over.
    empty.on("/", ok(R"({"ip":"","connection":{"isp":"x"}})"));
    notObject.on("/json/", ok("[1,2]"));
    ScriptedHttpServer badConnection;
    badConnection.on("/geoip", ok(R"({"ip":"1.2.3.4"})"));
    DetectionSettings settings = allAt(kNobody);
    settings.ipFirst = empty.base();
    settings.ipSecond = notObject.base();
    settings.ipThird = third.base();
    DetectionService detection(0, settings);
    // Repeated so that the same source has to win on each of four lookups, not just on one lucky
    // run.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(runTask(detection.exitIp())->ip, "203.0.113.9");
    // The address is valid here, but "connection" is a string. With this as the only reachable
    // source, the empty result shows that the whole answer is dropped instead of being returned
    // without an isp.
    first.on("/", ok(R"({"ip":"1.2.3.4","connection":"IIJ"})"));
    settings = allAt(kNobody);
    settings.ipFirst = first.base();
    DetectionService onlyFirst(0, settings);
    EXPECT_EQ(runTask(onlyFirst.exitIp()), std::nullopt);
}

TEST(DetectionService, PingWarmsUpThenKeepsTheBestTimedTry) {
    ScriptedHttpServer server;
    server.on("/missing", status(404));
    Reply silent;
    silent.never = true;
    server.on("/silent", silent);
    DetectionSettings settings = allAt(server.base());
    // A short limit keeps the silent case quick: its five tries wait about 5 x 300 ms = 1.5 s in
    // all.
    settings.timings.ping = Millis(300);
    DetectionService detection(0, settings);

    const std::optional<int> ms = runTask(detection.ping(QUrl(server.url("/missing"))));
    ASSERT_TRUE(ms.has_value()) << "any status counts";
    EXPECT_GE(*ms, 0);
    // The first warm-up is answered, even if with 404, so no further warm-up follows: 1 + 2 = 3
    // requests. A silent server uses up all three warm-ups before the timed tries, which gives the
    // 5 below.
    EXPECT_EQ(server.count("/missing"), 3) << "one warm-up, two timed";

    EXPECT_EQ(runTask(detection.ping(QUrl(server.url("/silent")))), std::nullopt);
    EXPECT_EQ(server.count("/silent"), 5) << "three warm-ups and two timed tries";

    Reply slowThenFast = status(204);
    slowThenFast.delay = 250ms;
    server.on("/slow", slowThenFast);
    // The reply takes 250 ms, which is close to the former limit of 300 ms and could time out on a
    // busy machine. The limit is raised before a new service is built from the settings.
    settings.timings.ping = Millis(3000);
    DetectionService patient(0, settings);
    const std::optional<int> slow = runTask(patient.ping(QUrl(server.url("/slow"))));
    ASSERT_TRUE(slow.has_value());
    // The delay applies to the timed tries as well, so even the best of them cannot be much under
    // 250 ms; 10 ms are left for timer rounding.
    EXPECT_GE(*slow, 240);
}

// With a mixed port every probe goes through 127.0.0.1 on it; with 0 directly.
TEST(DetectionService, ProbesRideTheMixedPortOrGoDirect) {
    ScriptedHttpServer server;
    server.on("/cdn-cgi/trace", ok("loc=JP\n"));
    // The proxy is already listening during the direct probe, so its empty target list shows that
    // port 0 really passes it by.
    RecordingProxy mixedPort;
    {
        DetectionService direct(0, allAt(server.base("localhost")));
        EXPECT_EQ(runTask(direct.claude()).region, "JP");
        EXPECT_TRUE(mixedPort.targets.isEmpty());
    }
    DetectionService proxied(mixedPort.serverPort(), allAt(server.base("localhost")));
    EXPECT_EQ(runTask(proxied.claude()).region, "JP");
    // A plain HTTP proxy is sent the full URL in the request line, hence the host in the expected
    // target. The list holds this one entry, so the probe made a single request.
    EXPECT_EQ(mixedPort.targets, QStringList{QStringLiteral("GET %1").arg(server.url("/cdn-cgi/trace", "localhost"))});
    EXPECT_EQ(server.requests().last().headers.at("user-agent"), DetectionService::userAgent());
}

// The real stand-in core's mixed port carries the probes.
TEST(DetectionService, ProbesRideTheStandInCore) {
    CoreHarness core;
    core.startInitialised();
    const quint16 port = freeTcpPort();
    // The one rule sends all traffic to the group Proxy, where DIRECT comes first. The other
    // member, `a`, points at port 1, where nobody listens, so a probe sent through it could not
    // reach the server.
    core.setupConfig("mixed-port: " + std::to_string(port) + R"(
mode: rule
proxies:
  - name: a
    type: http
    server: 127.0.0.1
    port: 1
proxy-groups:
  - name: Proxy
    type: select
    proxies: [DIRECT, a]
rules:
  - MATCH,Proxy
)");
    // The listener is started after the configuration is set up, since that is where the port
    // comes from. Probes sent earlier would be refused.
    ASSERT_EQ(core.request("startListener"), Json(true));
    ScriptedHttpServer server;
    server.on("/x/web-interface/zone", ok(R"({"country":"中国"})"));
    DetectionSettings settings = allAt(server.base("localhost"));
    DetectionService detection(port, settings);
    EXPECT_EQ(runTask(detection.splitTest())[3], (SplitRouteResult{"Bilibili", true, "CN", true}));
    // The result alone would look the same without the core, so its "request" event proves the way
    // taken. Events may arrive after the answer, hence the wait.
    EXPECT_TRUE(waitUntil([&] {
        for (const Json& event : core.events())
            if (event["data"]["type"] == Json("request")) return true;
        return false;
    }));
}

TEST(DetectionText, TwoCapitalsAndFlags) {
    // The first "region" is in lower case and is skipped; the search goes on to the second, which
    // also has spaces round its colon.
    EXPECT_EQ(twoCapitalsOf(R"({"region":"jp","region" : "JP"})", "region"), "JP") << "the first two-capital value";
    // With false as the last argument, spaces round the colon are not accepted, so the same kind
    // of text gives nothing.
    EXPECT_EQ(twoCapitalsOf(R"({"GL" : "US"})", "GL", false), "");
    // The value must be exactly two capitals: "USA" is not cut down to "US".
    EXPECT_EQ(twoCapitalsOf(R"({"GL":"USA"})", "GL"), "");
    EXPECT_EQ(traceLocation("h=x\nloc=GB\n"), "GB");
    struct Case {
        QString code;
        QString flag;
    };
    // Two ASCII letters in either case make a flag, even XX, which is no country; the rest gives
    // the globe. "{" and "[" come right after "z" and "Z" in ASCII, so they catch a range check
    // that is one too wide, and "äö" catches a test that accepts letters outside ASCII.
    const std::vector<Case> cases{
        {"jp", "🇯🇵"}, {"JP", "🇯🇵"}, {"XX", "🇽🇽"}, {"", "🌐"}, {"USA", "🌐"}, {"1A", "🌐"}, {"{{", "🌐"}, {"äö", "🌐"}, {"a[", "🌐"},
    };
    for (const Case& c : cases) EXPECT_EQ(countryCodeToEmoji(c.code), c.flag) << c.code.toStdString();
}
