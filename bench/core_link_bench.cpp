// The core link under load. Requests: 10,000 requests to the stand-in core
// and back, against a baseline of the same payloads echoed over a bare local
// socket pair (framing and transfer only). Large answer: a 5 MB proxies answer
// read through the link while the UI thread's event loop is watched for its
// longest stall, against a baseline that decodes the same text on that thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "common/constants.h"
#include "common/json.h"
#include "common/task.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "core/frame_codec.h"
#include "platform/ipc_server.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

constexpr int kRequests = 10000;

// Runs the event loop until `done` holds.
template <typename F>
void spinUntil(F done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QString requestText(int i) {
    const Action action{ActionMethod::getIsInit, nullptr, QStringLiteral("getIsInit#%1abcdefgh").arg(1734000000000000LL + i)};
    return dumpJson(action.toJson());
}

CoreLinkSettings noHelper() { return CoreLinkSettings{1, QString()}; }  // nothing listens on port 1

QCoro::Task<> askOnce(CoreService& service, int& done) {
    auto asking = service._invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    co_await std::move(asking);
    ++done;
}

// ---- 10,000 requests -------------------------------------------------------------

void BM_RequestsThroughStandInCore(benchmark::State& state) {
    CoreEventManager events;
    CoreService service(windowsPipeName(), createIpcServer(), events, noHelper());
    spinUntil([&] { return service.isServing(); });
    bool started = false;
    auto starting = [](CoreService& s, bool& flag) -> QCoro::Task<> {
        auto preloading = s.preload();
        co_await std::move(preloading);
        flag = true;
    };
    auto run = starting(service, started);
    spinUntil([&] { return started; });
    if (!service.completer().isFinished()) {
        state.SkipWithError("the stand-in core did not connect");
        return;
    }
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kRequests; ++i) spawn(askOnce(service, done));
        spinUntil([&] { return done == kRequests; });
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    bool stopped = false;
    auto stopping = [](CoreService& s, bool& flag) -> QCoro::Task<> {
        auto destroying = s.destroy();
        co_await std::move(destroying);
        flag = true;
    };
    auto end = stopping(service, stopped);
    spinUntil([&] { return stopped; });
}
BENCHMARK(BM_RequestsThroughStandInCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BaselineEchoOverLocalSockets(benchmark::State& state) {
    QLocalServer server;
    QLocalServer::removeServer(QStringLiteral("vantrel-bench-echo"));
    server.listen(QStringLiteral("vantrel-bench-echo"));
    QLocalSocket* peer = nullptr;
    FrameDecoder peerDecoder;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, [&] {
            for (const QByteArray& payload : peerDecoder.feed(peer->readAll())) peer->write(encodeFrame(payload));
        });
    });
    QLocalSocket client;
    FrameDecoder clientDecoder;
    int received = 0;
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { received += int(clientDecoder.feed(client.readAll()).size()); });
    client.connectToServer(QStringLiteral("vantrel-bench-echo"));
    spinUntil([&] { return peer != nullptr && client.state() == QLocalSocket::ConnectedState; });

    QList<QByteArray> payloads;
    for (int i = 0; i < kRequests; ++i) payloads.append(requestText(i).toUtf8());
    for (auto _ : state) {
        received = 0;
        for (const QByteArray& p : payloads) client.write(encodeFrame(p));
        spinUntil([&] { return received == kRequests; });
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_BaselineEchoOverLocalSockets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- a 5 MB answer ------------------------------------------------------------------

// 13,500 proxies and one group holding them all: about 5 MB of JSON.
Json largeProxiesAnswer() {
    Json proxies = Json::object();
    Json all = Json::array();
    Json members = Json::array();
    for (int i = 0; i < 13500; ++i) {
        const std::string name = "node-" + std::to_string(i) + " Frankfurt premium relay";
        proxies[name] = Json{{"name", name},     {"type", "Shadowsocks"}, {"udp", true},
                             {"xudp", false},    {"tfo", false},          {"mptcp", false},
                             {"history", Json::array({Json{{"time", "2024-05-01T10:00:00Z"}, {"delay", 87}}})},
                             {"alive", true},    {"id", "6f1c2e9a-" + std::to_string(i)},
                             {"interface", ""},  {"dialer-proxy", ""}, {"smux", false}, {"now", nullptr}};
        members.push_back(name);
        all.push_back(name);
    }
    proxies["Proxy"] = Json{{"name", "Proxy"}, {"type", "Selector"}, {"all", members}, {"now", "node-0 Frankfurt premium relay"}, {"hidden", false}};
    all.insert(all.begin(), "Proxy");
    return Json{{"proxies", proxies}, {"all", all}};
}

// Plays the core on a thread of its own, so the UI thread only sees the app's side.
class ThreadedCore : public QObject {
public:
    ThreadedCore(QString serverName, QByteArray answerData) : m_serverName(std::move(serverName)), m_data(std::move(answerData)) {}
    void connectNow() {
        m_socket = new QLocalSocket(this);
        QObject::connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            for (const QByteArray& payload : m_decoder.feed(m_socket->readAll())) {
                const Json request = Json::parse(payload.toStdString());
                QByteArray reply = "{\"method\":\"getProxies\",\"data\":" + m_data + ",\"id\":\"" +
                                   QByteArray::fromStdString(request["id"].get<std::string>()) + "\",\"code\":0}";
                m_socket->write(encodeFrame(reply));
            }
        });
        m_socket->connectToServer(m_serverName);
    }

private:
    QString m_serverName;
    QByteArray m_data;
    QLocalSocket* m_socket = nullptr;
    FrameDecoder m_decoder;
};

// Longest gap between the ticks of a 1 ms timer on the UI thread.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.elapsed());
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

void BM_LargeAnswerThroughCoreLink(benchmark::State& state) {
    const QByteArray data = QByteArray::fromStdString(largeProxiesAnswer().dump());
    CoreEventManager events;
    CoreService service(windowsPipeName(), createIpcServer(), events, noHelper());
    spinUntil([&] { return service.isServing(); });
    QThread thread;
    auto* core = new ThreadedCore(service.coreArgument(), data);
    core->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, core, &QObject::deleteLater);
    thread.start();
    QMetaObject::invokeMethod(core, [core] { core->connectNow(); });
    spinUntil([&] { return service.completer().isFinished(); });

    CoreController controller(service);
    StallMeter meter;
    qint64 worst = 0;
    std::size_t groups = 0;
    for (auto _ : state) {
        bool done = false;
        auto reading = [](CoreController& c, bool& flag, std::size_t& count) -> QCoro::Task<> {
            auto computing = c.getProxiesGroups(ProxiesSortType::none, {}, {}, QStringLiteral("http://t"));
            const std::vector<Group> result = co_await std::move(computing);
            count = result.size();
            flag = true;
        };
        meter.start();
        auto run = reading(controller, done, groups);
        spinUntil([&] { return done; });
        worst = std::max(worst, meter.stop());
    }
    state.counters["answer_MB"] = double(data.size()) / 1e6;
    state.counters["longest_stall_ms"] = double(worst);
    state.counters["groups"] = double(groups);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_LargeAnswerThroughCoreLink)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BaselineLargeAnswerDecodedOnTheUiThread(benchmark::State& state) {
    const QByteArray data = QByteArray::fromStdString(largeProxiesAnswer().dump());
    StallMeter meter;
    qint64 worst = 0;
    for (auto _ : state) {
        meter.start();
        // What reading the answer inline would cost the event loop.
        QTimer::singleShot(0, [&] { benchmark::DoNotOptimize(parseJson(QString::fromUtf8(data))); });
        QElapsedTimer settle;
        settle.start();
        spinUntil([&] { return settle.elapsed() > 20; });
        worst = std::max(worst, meter.stop());
    }
    state.counters["answer_MB"] = double(data.size()) / 1e6;
    state.counters["longest_stall_ms"] = double(worst);
}
BENCHMARK(BM_BaselineLargeAnswerDecodedOnTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // A home of its own, as the tests have, for the socket folder.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("XDG_DATA_HOME", root + "/data");
    QCoreApplication app(argc, argv);
    // Quiet: each log line is a console write.
    commonPrint().setAttachedSink(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
