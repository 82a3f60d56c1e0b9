#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>

#include "common/app_path.h"
#include "common/log.h"
#include "common/timings.h"
#include "models/download_progress.h"
#include "models/profile.h"
#include "models/profile_core.h"
#include "models/subscription_fetcher.h"
#include "support/test_support.h"

using vantrel::test::readFile;
using vantrel::test::writeFile;

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// Hidden files are listed too, so a temporary file whose name begins with a dot does not escape
// the checks.
QStringList profileFolderEntries() { return QDir(appPath().profilesPath()).entryList(QDir::Files | QDir::Hidden); }
// Files in the profiles folder that are not profile files: leftovers of saves.
QStringList strayProfileFiles() {
    QStringList stray;
    for (const QString& name : profileFolderEntries())
        if (!QRegularExpression(QStringLiteral("^\\d+\\.yaml$")).match(name).hasMatch()) stray << name;
    return stray;
}

// A subscription host on loopback. "/sub" answers with the configured
// response; the streaming paths send their bodies piece by piece.
class SubscriptionServer {
public:
    QByteArray body = QByteArrayLiteral("proxies:\n  - {name: a, type: ss}\n");
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray lastUserAgent;
    QByteArray lastCacheControl;
    int hits = 0;

    SubscriptionServer() {
        // Body, status and headers are read when a request comes in, so a test can change them
        // between downloads. Only this path counts hits and records request headers.
        m_server.route(QStringLiteral("/sub"), [this](const QHttpServerRequest& request) {
            ++hits;
            lastUserAgent = request.value("User-Agent");
            lastCacheControl = request.value("Cache-Control");
            QHttpServerResponse response(body, status);
            for (const auto& [key, value] : headers) response.setHeader(key, value);
            return response;
        });
        // Headers and three bytes of a promised hundred, then silence.
        m_server.route(QStringLiteral("/stall"), [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            // The responder can be moved but not copied, and the answer stays open after the
            // handler returns. Shared ownership in m_held keeps it alive until the server object
            // goes away.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            held->writeStatusLine();
            // With 3 of 100 bytes sent the client keeps waiting for 97 more, so the stall limit
            // has to end the download.
            held->writeHeader("Content-Length", "100");
            held->writeBody("abc");
            m_held.push_back(held);
        });
        // Ten pieces, `pieceGap` apart: slow, but never silent for long.
        m_server.route(QStringLiteral("/slow"), [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            stream(std::move(responder), 10, false);
        });
        // An endless chunked body without a length.
        m_server.route(QStringLiteral("/endless"), [this](const QHttpServerRequest&, QHttpServerResponder&& responder) {
            // At the default gap 1000 pieces last 40 seconds, far beyond the limits used in these
            // tests, so to the client the body has no end.
            stream(std::move(responder), 1000, true);
        });
        // No port is given, so the system picks a free one and listen returns it. Test runs side
        // by side do not clash over a fixed number.
        m_port = m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    // Has to stay well below the stall limit of 200 ms, or the slow paths would count as stalled.
    std::chrono::milliseconds pieceGap = 40ms;
    static constexpr int kPieceSize = 1024;

private:
    void stream(QHttpServerResponder&& responder, int pieces, bool chunked) {
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        held->writeStatusLine();
        if (chunked) held->writeHeader("Transfer-Encoding", "chunked");
        else held->writeHeader("Content-Length", QByteArray::number(pieces * kPieceSize));
        auto timer = std::make_unique<QTimer>();
        // The counter lives on the heap because the lambda is not mutable and could not change a
        // captured int.
        auto sent = std::make_shared<int>(0);
        // The client may give up first: its connection then goes away.
        const QPointer<QTcpSocket> socket(held->socket());
        // The timer's plain pointer is captured to let the callback stop it. It stays valid when
        // the unique_ptr moves into m_timers, since moving the owner does not move the timer.
        // Capturing the owner instead would make the timer hold itself.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [held, socket, timer = timer.get(), sent, pieces, chunked] {
            // The pointer turns null once the socket is deleted, and a socket that still exists
            // may already be disconnected, so both are checked before writing.
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            const QByteArray piece(kPieceSize, 'x');
            // A chunk is its size in hexadecimal, a line break, the data and another line break;
            // 1024 is written as 400. No closing chunk of size zero is ever sent, so the client
            // never sees a regular end.
            if (chunked) held->writeBody(QByteArray::number(kPieceSize, 16) + "\r\n" + piece + "\r\n");
            else held->writeBody(piece);
            if (++*sent == pieces) timer->stop();
        });
        // The first piece goes out after one gap, not at once, so ten pieces take about 400 ms.
        timer->start(pieceGap);
        m_held.push_back(held);
        m_timers.push_back(std::move(timer));
    }

    // Members go in reverse order: the timers stop before the responders and the server.
    QHttpServer m_server;
    quint16 m_port = 0;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

// Stands in for the core's validation: answers what `answer` says of the text
// it was given, and records what it saw.
class FakeCore : public ProfileCore {
public:
    // An empty string means the text is accepted, other text is the core's complaint, and none
    // means the core gave no answer.
    std::function<std::optional<QString>(const QByteArray&)> answer = [](const QByteArray&) { return QString(); };
    std::chrono::milliseconds delay = 0ms;
    QStringList paths;
    QString watchedFile;            // a file whose content is noted during each validation
    QList<QByteArray> watchedSeen;
    int inFlight = 0;
    int maxInFlight = 0;

    // The path is taken by value because the coroutine reads it again after the wait, when a
    // caller's string might be gone.
    QCoro::Task<std::optional<QString>> validateConfig(QString path) override {
        paths << path;
        // Read before the wait, so it shows the watched file as it is while validation is still
        // under way.
        if (!watchedFile.isEmpty()) watchedSeen << readFile(watchedFile);
        // Counts the validation as begun before noting the peak. Two that overlap therefore leave
        // a peak of 2, and saves that take turns leave 1.
        maxInFlight = std::max(maxInFlight, ++inFlight);
        if (delay > 0ms) co_await QCoro::sleepFor(delay);
        // The text is read after the wait, so the file under validation has to stay in place until
        // the answer comes.
        const QByteArray bytes = readFile(path);
        --inFlight;
        co_return answer(bytes);
    }
};

// Collects the log lines written during its lifetime. The sink holds a pointer to this object, so
// the destructor has to detach it. It sets no sink rather than an earlier one, so captures must
// not be nested.
class LogCapture {
public:
    LogCapture() {
        commonPrint().setAttachedSink([this](const Log& l) { lines << l.payload; });
    }
    ~LogCapture() { commonPrint().setAttachedSink(nullptr); }
    QStringList lines;
};

class ProfileDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        // The timings are global, so they are saved here and put back in TearDown, which also runs
        // after a failed check. Otherwise the short limits would leak into other tests.
        m_savedTimings = timings();
        // The limits fit the server's pace: pieces 40 ms apart never stall at 200 ms, and the slow
        // body of about 400 ms ends before 600 ms.
        timings().subscriptionStallTimeout = 200ms;
        timings().subscriptionDownloadLimit = 600ms;
        QDir(appPath().profilesPath()).removeRecursively();
    }
    void TearDown() override { timings() = m_savedTimings; }

    SubscriptionServer server;
    NetworkSubscriptionFetcher fetcher;
    FakeCore core;

private:
    Timings m_savedTimings;
};
}  // namespace

TEST_F(ProfileDownloadTest, FetcherSendsFixedHeadersAndGivesBodyAndHeaders) {
    server.headers = {{"Subscription-Userinfo", "upload=1; download=2"}, {"X-Other", "v"}};
    const SubscriptionResponse response = test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/sub"))));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, server.body);
    // The name is looked up in lower case although the server set it with capitals, since header
    // names ignore case. A header that was not sent gives none.
    EXPECT_EQ(response.header("subscription-userinfo"), QStringLiteral("upload=1; download=2"));
    EXPECT_EQ(response.header("content-disposition"), std::nullopt);
    EXPECT_TRUE(server.lastUserAgent.endsWith("Vantrel"));
    EXPECT_EQ(server.lastUserAgent, NetworkSubscriptionFetcher::userAgent());
    EXPECT_EQ(server.lastCacheControl, "no-cache");
}

TEST_F(ProfileDownloadTest, FetcherFailuresSayWhatHappenedAndKeepTheTokenOutOfTheLog) {
    // Listening once and closing again gives a port that was free a moment ago and has no
    // listener, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/sub?token=secret").arg(closed.serverPort());
    closed.close();

    server.status = QHttpServerResponse::StatusCode::NotFound;
    NetworkSubscriptionFetcher capped(nullptr, 2048);
    // The fetcher is held by reference, so the capped one above has to be made before the table
    // and outlive it.
    struct Case {
        SubscriptionFetcher& fetcher;
        QString url;
        QString message;  // empty: any text
        QString reason;   // what the user is told besides the friendly text
        bool timeout;
    };
    // Every address carries a token, which must show up in neither the error nor the log. In the
    // capped case the third piece of 1024 bytes passes 2048 after about 120 ms, before either time
    // limit can end the download.
    const std::vector<Case> cases = {
        {fetcher, server.url(QStringLiteral("/sub?token=secret")),
         QStringLiteral("Network exception, please check your connection and try again"),
         QStringLiteral("The server answered with HTTP status 404."), false},
        {fetcher, refusedUrl, QString(), QStringLiteral("The server refused the connection."), false},
        {fetcher, server.url(QStringLiteral("/stall?token=secret")), QStringLiteral("The download timed out: no data for 0.2 s"),
         QStringLiteral("No data arrived for 0.2 s."), true},
        {capped, server.url(QStringLiteral("/endless?token=secret")),
         QStringLiteral("The download is too large (more than 2048 bytes)"),
         QStringLiteral("The download is larger than the limit of 2 KB."), false},
        // Data keeps coming, so it never stalls; the overall limit ends it.
        {fetcher, server.url(QStringLiteral("/endless?token=secret")), QStringLiteral("The download timed out after 0.6 s"),
         QStringLiteral("The download did not finish within 0.6 s."), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " " + c.message.toStdString());
        LogCapture logs;
        try {
            // The 10 seconds only bound the wait if a limit fails to work; the downloads should
            // end far sooner.
            test::runTask(c.fetcher.getFileResponseForUrl(c.url), 10s);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
            EXPECT_EQ(e.reason(), c.reason);
            // Only the stall and the overall limit may give a TimeoutError. A refused connection,
            // an HTTP error or a too large body must stay a different kind of error.
            EXPECT_EQ(dynamic_cast<const TimeoutError*>(&e) != nullptr, c.timeout);
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret")));
        }
        // Each failure is logged exactly once. The assertion stops the test here so that the lines
        // below do not read from an empty list.
        ASSERT_EQ(logs.lines.size(), 1);
        EXPECT_TRUE(logs.lines[0].startsWith(QStringLiteral("[APP] getFileResponseForUrl error "))) << logs.lines[0].toStdString();
        EXPECT_FALSE(logs.lines[0].contains(QStringLiteral("secret")));
    }
}

TEST_F(ProfileDownloadTest, FetcherSizeCapAndTimeLimits) {
    // A declared length over the cap stops the download before the body.
    server.body = QByteArray(5000, 'y');
    NetworkSubscriptionFetcher capped(nullptr, 2048);
    EXPECT_THROW(test::runTask(capped.getFileResponseForUrl(server.url(QStringLiteral("/sub")))), AppError);
    // The cap itself is still allowed: 2048 bytes pass, while the 5000 announced before are
    // refused.
    server.body = QByteArray(2048, 'y');
    EXPECT_EQ(test::runTask(capped.getFileResponseForUrl(server.url(QStringLiteral("/sub")))).body.size(), 2048);

    // A slow server that keeps sending is not a stalled one, even past the
    // stall limit in total, as long as it ends within the overall limit
    // (here well above the body's 0.4 s, so a busy machine keeps it).
    timings().subscriptionDownloadLimit = 1500ms;
    const SubscriptionResponse slow = test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/slow"))));
    EXPECT_EQ(slow.body, QByteArray(10 * SubscriptionServer::kPieceSize, 'x'));

    // One that never ends fails at the overall limit, not later.
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/endless")))), TimeoutError);
    // The body would go on for about 40 seconds. Ending within 3 means the limit of 1.5 seconds
    // stopped it, with as much again to spare for a busy machine.
    EXPECT_LT(clock.elapsed(), 3000);

    EXPECT_THROW(test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/stall")))), TimeoutError);
}

TEST_F(ProfileDownloadTest, ProgressFollowsTheBytesAndItsCancelStopsTheDownload) {
    DownloadProgress progress;
    std::vector<qint64> seen;
    QStringList texts;
    QObject::connect(&progress, &DownloadProgress::receivedBytesChanged, [&] { seen.push_back(progress.receivedBytes()); });
    QObject::connect(&progress, &DownloadProgress::textChanged, [&] { texts << progress.text(); });
    EXPECT_EQ(progress.text(), QStringLiteral("Downloading the profile… 0 B received"));

    const SubscriptionResponse slow = test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/slow")), &progress));
    ASSERT_GE(seen.size(), 2u) << "more than one report for a body in pieces";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Sorted and without equal neighbours means strictly rising, so no report repeats a number of
    // bytes.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a report only on a change";
    EXPECT_EQ(seen.back(), slow.body.size());
    // The slow body is 10 pieces of 1024 bytes, hence 10 KB.
    EXPECT_EQ(texts.back(), QStringLiteral("Downloading the profile… 10 KB received"));
    // removeDuplicates returns how many entries it took out, so 0 means no text was reported
    // twice.
    EXPECT_EQ(texts.removeDuplicates(), 0);

    // Cancelled while data keeps coming: it stops at once, reported as cancelled.
    DownloadProgress cancelling;
    QObject::connect(&cancelling, &DownloadProgress::receivedBytesChanged, [&] {
        // The cancel comes from inside the progress report itself, after three pieces or about 120
        // ms. The fetcher therefore has to cope with being cancelled while it is still handling
        // data.
        if (cancelling.receivedBytes() >= 3 * SubscriptionServer::kPieceSize) cancelling.cancel();
    });
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    // The type matters here: a cancel that had no effect would run into the overall limit and
    // throw a TimeoutError instead.
    EXPECT_THROW(test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/endless?token=secret")), &cancelling)),
                 DownloadCancelledError);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(cancelling.isCancelled());
    // The whole list is compared, so a cancel leaves one short line and no address.
    EXPECT_EQ(logs.lines, QStringList{QStringLiteral("[APP] getFileResponseForUrl error cancelled")});

    // Cancelled before it began: nothing is asked of the server.
    const int hits = server.hits;
    EXPECT_THROW(test::runTask(fetcher.getFileResponseForUrl(server.url(QStringLiteral("/sub")), &cancelling)),
                 DownloadCancelledError);
    EXPECT_EQ(server.hits, hits);
}

TEST_F(ProfileDownloadTest, UpdateTakesLabelAndQuotaFromTheAnswer) {
    struct Case {
        QString label;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QString expectedLabel;  // "<id>": the decimal id
        SubscriptionInfo expectedInfo;
    };
    // The label is chosen in order: the user's own text with blanks trimmed, then the file name
    // from Content-Disposition, then the profile's id. In the first case "Work" wins although a
    // file name is sent, and in the second a label of blanks counts as empty.
    const std::vector<Case> cases = {
        {QStringLiteral("  Work  "),
         {{"Content-Disposition", "attachment; filename=sub.yaml"}, {"subscription-userinfo", "upload=1; download=2; total=3; expire=4"}},
         QStringLiteral("Work"),
         {1, 2, 3, 4}},
        {QStringLiteral("  "), {{"Content-Disposition", "attachment; filename=sub.yaml"}}, QStringLiteral("sub.yaml"), {}},
        {QString(), {}, QStringLiteral("<id>"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        server.headers = c.headers;
        const Profile profile = Profile::normal(server.url(QStringLiteral("/sub")), c.label);
        LogCapture logs;
        // One second is taken off so that an update date stored without milliseconds does not fall
        // before it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Profile updated = test::runTask(profile.update(fetcher, core));

        EXPECT_EQ(updated.label, c.expectedLabel == u"<id>" ? QString::number(profile.id) : c.expectedLabel);
        EXPECT_EQ(updated.subscriptionInfo, c.expectedInfo);  // four zeros, not none, without the header
        ASSERT_TRUE(updated.lastUpdateDate.has_value());
        EXPECT_GE(*updated.lastUpdateDate, before);
        // Puts the three fields an update may change back to their old values. Equality with the
        // original then shows that nothing else, such as the id or the address, was altered.
        Profile rest = updated;
        rest.label = profile.label;
        rest.subscriptionInfo = profile.subscriptionInfo;
        rest.lastUpdateDate = profile.lastUpdateDate;
        EXPECT_EQ(rest, profile);

        EXPECT_EQ(readFile(profile.file()), server.body);
        // Besides the profile itself nothing may stay in the folder, so the file used for
        // validation has to be gone.
        EXPECT_EQ(strayProfileFiles(), QStringList());
        EXPECT_TRUE(logs.lines.contains(QStringLiteral("[APP] profile.saveFile bytes=%1 validate=OK").arg(server.body.size())));
    }
}

TEST_F(ProfileDownloadTest, ARejectedOrUnansweredSaveKeepsTheOldFile) {
    struct Case {
        std::optional<QString> answer;
        QString error;
        QString reason;
        QString logged;
    };
    // A complaint from the core becomes the error message, with a friendlier reason beside it. No
    // answer at all is an error too and must not pass as acceptance, but it comes with an empty
    // reason.
    const std::vector<Case> cases = {
        {QStringLiteral("yaml: parse error on line 1"), QStringLiteral("yaml: parse error on line 1"),
         QStringLiteral("The downloaded file is not a valid profile."), QStringLiteral("yaml: parse error on line 1")},
        {std::nullopt, QStringLiteral("The core did not answer the validation of the profile"), QString(),
         QStringLiteral("no answer")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        Profile profile = Profile::normal(server.url(QStringLiteral("/sub")), QStringLiteral("P"));
        // The carriage return and the control byte would show a file that was rewritten as text,
        // since the old content has to survive byte for byte.
        const QByteArray old = QByteArrayLiteral("proxies: [old]\r\n\x01");
        writeFile(profile.file(), old);
        core.answer = [&](const QByteArray&) { return c.answer; };
        LogCapture logs;
        try {
            test::runTask(profile.update(fetcher, core));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.error);
            EXPECT_EQ(e.reason(), c.reason);
        }
        EXPECT_EQ(readFile(profile.file()), old);
        // The exact list shows both that the old file is still there and that the refused download
        // left nothing beside it.
        EXPECT_EQ(profileFolderEntries(), QStringList{QStringLiteral("%1.yaml").arg(profile.id)});
        EXPECT_TRUE(logs.lines.contains(QStringLiteral("[APP] profile.saveFile bytes=%1 validate=%2").arg(server.body.size()).arg(c.logged)));
        // Every case makes a new profile with its own file, so the folder is emptied for the exact
        // listing in the next round.
        QDir(appPath().profilesPath()).removeRecursively();
    }
}

TEST_F(ProfileDownloadTest, SaveValidatesBesideTheFileAndReplacesItWhole) {
    const Profile profile = Profile::normal();
    writeFile(profile.file(), "old");
    // The fake core reads this file while it validates, which shows whether the old text is still
    // in place at that moment.
    core.watchedFile = profile.file();
    const Profile saved = test::runTask(profile.saveFile("new text", core));
    ASSERT_EQ(core.paths.size(), 1);
    // The text under validation sits in the profiles folder, and the old file is untouched meanwhile.
    EXPECT_EQ(QFileInfo(core.paths[0]).absolutePath(), QFileInfo(profile.file()).absolutePath());
    EXPECT_EQ(core.watchedSeen, QList<QByteArray>{"old"});
    EXPECT_EQ(readFile(profile.file()), "new text");
    // The temporary path must not outlive the save.
    EXPECT_FALSE(QFileInfo::exists(core.paths[0]));
    EXPECT_TRUE(saved.lastUpdateDate.has_value());
}

TEST_F(ProfileDownloadTest, SavesOfOneProfileRunOneAfterAnother) {
    // Without a wait the fake core would finish each validation before another could start, and
    // the peak would be 1 even if saves did not take turns.
    core.delay = 50ms;
    const Profile profile = Profile::normal();
    // These coroutines start running when they are called, so both saves are under way before the
    // first is waited for. The second has to queue behind the first, and its text is what the file
    // holds in the end.
    auto first = profile.saveFile("first", core);
    auto second = profile.saveFile("second", core);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    EXPECT_EQ(core.maxInFlight, 1);
    EXPECT_EQ(readFile(profile.file()), "second");

    // Different profiles do not wait for each other.
    core.maxInFlight = 0;
    const Profile other = Profile::normal();
    auto a = profile.saveFile("a", core);
    auto b = other.saveFile("b", core);
    test::runTask(std::move(a));
    test::runTask(std::move(b));
    EXPECT_EQ(core.maxInFlight, 2);
}

TEST_F(ProfileDownloadTest, MissingFilesAreDownloadedOnlyWithAUrl) {
    struct Case {
        const char* name;
        std::optional<QByteArray> existing;  // none: no file
        bool withUrl;
        bool downloads;
    };
    // A file that exists but is empty counts as missing and is downloaded again. Without an
    // address nothing can be fetched, so a missing file then stays missing and raises no error.
    const std::vector<Case> cases = {
        {"present file", QByteArrayLiteral("proxies: []"), true, false},
        {"empty file", QByteArray(), true, true},
        {"missing file, no url", std::nullopt, false, false},
        {"missing file", std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server counts over all cases, so each one compares with the count at its own start.
        const int hitsBefore = server.hits;
        const Profile profile = Profile::normal(c.withUrl ? server.url(QStringLiteral("/sub")) : QString());
        // An empty byte array still writes a file of no length, while none writes no file at all.
        if (c.existing) writeFile(profile.file(), *c.existing);
        const std::optional<Profile> result = test::runTask(profile.checkAndUpdateAndCopy(fetcher, core));
        // A profile comes back only when a download took place, so the caller can tell whether
        // there is anything new to store.
        EXPECT_EQ(result.has_value(), c.downloads);
        EXPECT_EQ(server.hits - hitsBefore, c.downloads ? 1 : 0);
        if (c.downloads) {
            EXPECT_EQ(readFile(profile.file()), server.body);
        }
        // Looking at the file never creates it.
        EXPECT_EQ(QFileInfo::exists(profile.file()), c.existing.has_value() || c.downloads);
    }
}
