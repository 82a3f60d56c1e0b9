// The update installer against loopback downloads: the stages in order, the
// progress, the publisher check before any start, the time-outs, and the one
// file kept in "updates".

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "marlowen/update/win_installer.h"
#include "platform/installer_launch.h"
#include "support/test_support.h"

using namespace vantrel;
using vantrel::test::runTask;
using vantrel::test::tempRoot;

namespace {

// Four pieces of 64 KiB let a download with a known length show steps such as 0.25 before it
// reaches 1.
constexpr int kPieces = 4;
constexpr int kPieceSize = 64 * 1024;

// Makes 4 × 65536 = 262144 bytes of one letter. Each answer uses its own letter, so the stored
// file tells which download it came from.
QByteArray payload(char fill) { return QByteArray(kPieces * kPieceSize, fill); }

// Sends the body in pieces a little apart, with or without its length.
void answerInPieces(QTcpSocket* socket, QByteArray body, bool withLength) {
    // Without a Content-Length the closing of the connection is what marks the end of the body, so
    // the header announces it and the last piece is followed by a disconnect.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket->write(head + "\r\n");
    // The socket owns the timer, so a client that drops the connection ends the ticks along with
    // the socket.
    auto timer = new QTimer(socket);
    // The lambda's own copies are const, so the position lives behind a shared pointer that each
    // tick can advance.
    auto offset = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, offset] {
        // The offsets sent are 0, 65536, 131072 and 196608; after the fourth piece the offset is
        // 262144, equal to the size, and the sending stops.
        socket->write(body.mid(*offset, kPieceSize));
        *offset += kPieceSize;
        if (*offset >= body.size()) {
            timer->stop();
            // Closes only after the bytes still queued are written, so the last piece is not cut
            // off.
            socket->disconnectFromHost();
        }
    });
    timer->start();
}

// Trusts every file (or none) and remembers what it checked.
class FakeVerifier : public InstallerVerifier {
public:
    // The platform's verifier is kept beside the fixed verdict because only the verdict is faked;
    // opening files stays real.
    explicit FakeVerifier(bool trusted) : m_trusted(trusted), m_real(createInstallerVerifier()) {}
    std::unique_ptr<InstallerHandle> open(const QString& path, QString* error) override { return m_real->open(path, error); }
    // Reads the file at the moment of the check, so a test can prove that the whole download was
    // on disk before any start. A file that cannot be read leaves empty content, which then fails
    // the comparison with the payload.
    PublisherCheck verify(const InstallerHandle& file, const QString& publisher) override {
        QFile f(file.path());
        checkedContent = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        checkedPublisher = publisher;
        return {m_trusted, m_trusted ? QString() : QStringLiteral("refused")};
    }
    QByteArray checkedContent;
    QString checkedPublisher;

private:
    bool m_trusted;
    std::unique_ptr<InstallerVerifier> m_real;
};

// Notes the path before it returns the preset result, so a start that fails still counts as an
// attempt.
class FakeLauncher : public InstallerLauncher {
public:
    bool launch(const InstallerHandle& file, QString*) override {
        launched << file.path();
        return result;
    }
    QStringList launched;
    bool result = true;
};

// The installer gets plain pointers to the client, the launcher and the test's verifier, so a test
// declares its verifier before the installer and all of them outlive it.
class WinInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter gives every test its own home, and whatever already lies at that path is
        // removed, so the checks on "updates" see only files of the current test.
        home = tempRoot() + QStringLiteral("/installer-home-") + QString::number(++runs);
        QDir(home).removeRecursively();
    }

    // The time limits are copied here, so a test that shortens one has to do so before this call.
    std::unique_ptr<WinInstaller> installer(InstallerVerifier& verifier) {
        WinInstaller::Deps deps;
        deps.client = &client;
        deps.homeDir = home;
        deps.verifier = &verifier;
        deps.launcher = &launcher;
        deps.stallTimeout = stallTimeout;
        deps.downloadLimit = downloadLimit;
        return std::make_unique<WinInstaller>(deps);
    }

    // Collects each reported state in order until the task ends. The 30 seconds allowed here are
    // far above the 300 and 400 ms limits that the failure tests set.
    std::vector<WinInstallState> run(WinInstaller& w, const QString& url) {
        std::vector<WinInstallState> states;
        runTask(w.downloadAndRun([&states](WinInstallState s) { states.push_back(s); }, url), std::chrono::seconds(30));
        return states;
    }

    // Hidden files are listed too, so a leftover under a dot name would also be noticed. A missing
    // folder gives an empty list.
    QStringList updates() const { return QDir(home + QStringLiteral("/updates")).entryList(QDir::Files | QDir::Hidden); }

    // Both defaults are far above the roughly 80 ms a payload takes, so a limit is only reached in
    // a test that lowers it.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds downloadLimit = std::chrono::minutes(30);
    QString home;
    QNetworkAccessManager client;
    FakeLauncher launcher;
    // Static, because the framework builds a new fixture object for each test and a plain member
    // would start at 0 again.
    static inline int runs = 0;
};

TEST_F(WinInstallerTest, WithoutContentLengthTheStagesRunInOrderAtZeroPercent) {
    LoopbackServer server([](const QByteArray&, QTcpSocket* s) { answerInPieces(s, payload('a'), false); });
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    const auto states = run(*w, QString::fromLatin1(server.base() + "/marlowen-setup.exe"));

    // Without a length no fraction can be worked out, so four arriving pieces still give a single
    // downloading state at 0.0. The exact comparison also rules out repeated states.
    const std::vector<WinInstallState> expected{{WinInstallStage::downloading, 0.0, std::nullopt},
                                                {WinInstallStage::launching, 0.0, std::nullopt}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(verifier.checkedContent, payload('a'));
    EXPECT_EQ(verifier.checkedPublisher, QStringLiteral("Marlowen"));
    EXPECT_EQ(launcher.launched, QStringList{home + QStringLiteral("/updates/marlowen-setup.exe")});
}

TEST_F(WinInstallerTest, WithContentLengthProgressRisesToOne) {
    LoopbackServer server([](const QByteArray&, QTcpSocket* s) { answerInPieces(s, payload('b'), true); });
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    const auto states = run(*w, QString::fromLatin1(server.base() + "/setup.exe"));

    // At least the opening 0.0, one downloading state and the launching state.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), (WinInstallState{WinInstallStage::downloading, 0.0, std::nullopt}));
    EXPECT_EQ(states.back().stage, WinInstallStage::launching);
    double last = 0;
    int partial = 0;
    // Skips the first and last states, which are checked above; what lies between has to be
    // downloading and must not fall back.
    for (std::size_t i = 1; i + 1 < states.size(); ++i) {
        EXPECT_EQ(states[i].stage, WinInstallStage::downloading);
        EXPECT_GE(states[i].progress, last);
        if (states[i].progress > 0 && states[i].progress < 1) ++partial;
        last = states[i].progress;
    }
    // The last state before launching must have reached the full size, not merely come close to
    // it.
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_GE(partial, 1) << "no progress between 0 and 1 was shown";
}

// On this platform there is no system signature check: the download ends in
// the error stage and nothing is started.
TEST_F(WinInstallerTest, ThePlatformVerifierRefusesSoNothingStarts) {
    LoopbackServer server([](const QByteArray&, QTcpSocket* s) { answerInPieces(s, payload('c'), false); });
    const std::unique_ptr<InstallerVerifier> verifier = createInstallerVerifier();
    auto w = installer(*verifier);
    const auto states = run(*w, QString::fromLatin1(server.base() + "/setup.exe"));

    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), (WinInstallState{WinInstallStage::error, 0.0, QStringLiteral("Download failed, please try again later")}));
    // Checks every state and not just the last, since a refused file must not show the launching
    // stage even briefly.
    for (const auto& s : states) EXPECT_NE(s.stage, WinInstallStage::launching);
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(WinInstallerTest, FailuresEndInTheErrorStageWithoutAStartOrAPartialFile) {
    // "launches" means that a start is attempted. In that case the launcher is set to fail, so the
    // run still ends in the error stage.
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
        bool trusted;
        bool launches;
    };
    // Short enough to end the silent case quickly, yet well above the 20 ms between pieces, so the
    // two cases that send a whole body do not stall.
    stallTimeout = std::chrono::milliseconds(300);
    const Case cases[] = {
        {"not found", [](const QByteArray&, QTcpSocket* s) {
             s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
             s->disconnectFromHost();
         }, true, false},
        {"stalls after the headers", [](const QByteArray&, QTcpSocket* s) {
             // Sends a few bytes and keeps the connection open, so only the stall time-out can end
             // this run.
             s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst bytes");
         }, true, false},
        {"publisher refused", [](const QByteArray&, QTcpSocket* s) { answerInPieces(s, payload('d'), false); }, false, false},
        {"start fails", [](const QByteArray&, QTcpSocket* s) { answerInPieces(s, payload('e'), false); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launcher.launched.clear();
        launcher.result = !c.launches;
        LoopbackServer server(c.handler);
        FakeVerifier verifier(c.trusted);
        auto w = installer(verifier);
        const auto states = run(*w, QString::fromLatin1(server.base() + "/setup.exe"));
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().stage, WinInstallStage::error);
        EXPECT_EQ(launcher.launched.size(), c.launches ? 1 : 0);
        // The empty-folder check is for the two downloads that broke off; in the other two cases
        // the whole body had arrived before the refusal or the failed start.
        if (!c.trusted || c.launches) continue;
        EXPECT_TRUE(updates().isEmpty()) << updates().join(QLatin1Char(',')).toStdString();
    }
    launcher.result = true;
}

TEST_F(WinInstallerTest, ADownloadStillRunningAfterTheTransferLimitFails) {
    // The stall limit stays at 30 seconds, so only the limit on the whole transfer can end this
    // run, after about eight single bytes.
    downloadLimit = std::chrono::milliseconds(400);
    // A byte every 50 ms: never stalled, never done.
    LoopbackServer server([](const QByteArray&, QTcpSocket* s) {
        s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        auto timer = new QTimer(s);
        QObject::connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
        timer->start(50);
    });
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    const auto states = run(*w, QString::fromLatin1(server.base() + "/setup.exe"));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().stage, WinInstallStage::error);
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(WinInstallerTest, OnlyHttpAndHttpsAddressesAreDownloaded) {
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    // Covers well-formed addresses with other schemes as well as texts without one. Each must
    // report an error state instead of ending silently.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/setup.exe", "not a url", ""}) {
        SCOPED_TRACE(url);
        const auto states = run(*w, QString::fromLatin1(url));
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().stage, WinInstallStage::error);
    }
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(WinInstallerTest, TwoUpdatesInARowLeaveOneFileTheLatest) {
    int served = 0;
    LoopbackServer server([&served](const QByteArray&, QTcpSocket* s) {
        answerInPieces(s, payload(served++ == 0 ? 'f' : 'g'), false);
    });
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    run(*w, QString::fromLatin1(server.base() + "/one.exe"));
    run(*w, QString::fromLatin1(server.base() + "/two.exe"));
    // The addresses end in one.exe and two.exe, yet the stored name is fixed, which is why the
    // second download replaces the first.
    EXPECT_EQ(updates(), QStringList{QStringLiteral("marlowen-setup.exe")});
    QFile file(home + QStringLiteral("/updates/marlowen-setup.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), payload('g'));
}

// A second run started while one downloads waits for it, so the file is
// never written by two at once.
TEST_F(WinInstallerTest, RunsStartedTogetherGoOneAfterTheOther) {
    int served = 0;
    LoopbackServer server([&served](const QByteArray&, QTcpSocket* s) {
        answerInPieces(s, payload(served++ == 0 ? 'h' : 'i'), false);
    });
    FakeVerifier verifier(true);
    auto w = installer(verifier);
    std::vector<WinInstallState> first, second;
    // Both calls are made before runTask waits for either, so the second run overlaps the first.
    auto a = w->downloadAndRun([&first](WinInstallState s) { first.push_back(s); }, QString::fromLatin1(server.base() + "/a"));
    auto b = w->downloadAndRun([&second](WinInstallState s) { second.push_back(s); }, QString::fromLatin1(server.base() + "/b"));
    runTask(std::move(a), std::chrono::seconds(30));
    runTask(std::move(b), std::chrono::seconds(30));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.back().stage, WinInstallStage::launching);
    EXPECT_EQ(second.back().stage, WinInstallStage::launching);
    // The second run is delayed, not dropped: both reach their start.
    EXPECT_EQ(launcher.launched.size(), 2);
    QFile file(home + QStringLiteral("/updates/marlowen-setup.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second request is answered with 'i', so a file of nothing but that letter shows that no
    // bytes of the two runs were mixed.
    EXPECT_EQ(file.readAll(), payload('i'));
}

}  // namespace
