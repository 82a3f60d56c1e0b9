// The core link under load.
//
// Requests: 10,000 getIsInit requests through the core service, one at a
// time and pipelined, against the baseline of the same messages sent as
// plain frames over a QLocalSocket pair. In both, the other end is the same
// peer on a thread of its own: it reads each message and answers it with a
// reply carrying its id. So the difference is the app's side of a request:
// the id, the request text, the reply's decoding and matching, and handing
// the reply to the waiting caller. Each case reports its wall time and the
// UI thread's CPU time per request; the ratios (app / baseline) are printed
// at the end.
//
// Large answer: a 5 MB proxies answer read through the link while the UI
// thread's event loop is watched for its longest stall, against a baseline
// that decodes the same text on that thread.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "bench_home.h"
#include "common/constants.h"
#include "common/json.h"
#include "common/task.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "frame/frame_codec.h"
#include "platform/ipc_server.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

constexpr int kRequests = 10000;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop until `done` holds.
template <typename F>
void spinUntil(F done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QByteArray requestText(int i) {
    const Action action{ActionMethod::getIsInit, nullptr, QStringLiteral("getIsInit#%1abcdefgh").arg(1734000000000000LL + i)};
    return dumpJson(action.toJson()).toUtf8();
}

// What the peer answers to a message: a getIsInit reply with the message's id.
QByteArray replyTo(const QByteArray& message) {
    static const QByteArray marker = QByteArrayLiteral("\"id\":\"");
    const qsizetype from = message.indexOf(marker) + marker.size();
    const qsizetype to = message.indexOf('"', from);
    QByteArray reply = QByteArrayLiteral("{\"method\":\"getIsInit\",\"data\":false,\"id\":\"");
    reply.append(message.constData() + from, to - from);
    reply.append("\",\"code\":0}");
    return reply;
}

// The other end of the link, on a thread of its own: answers every message.
class Peer : public QObject {
public:
    explicit Peer(QString serverName) : m_serverName(std::move(serverName)) {}
    void connectNow() {
        m_socket = new QLocalSocket(this);
        QObject::connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            QByteArray out;
            for (const QByteArray& payload : m_decoder.feed(m_socket->readAll())) out += encodeFrame(replyTo(payload));
            m_socket->write(out);
        });
        m_socket->connectToServer(m_serverName);
    }

private:
    QString m_serverName;
    QLocalSocket* m_socket = nullptr;
    FrameDecoder m_decoder;
};

// A peer on its own thread for as long as it lives.
class PeerThread {
public:
    explicit PeerThread(const QString& serverName) {
        auto* peer = new Peer(serverName);
        peer->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, peer, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(peer, [peer] { peer->connectNow(); });
    }
    ~PeerThread() {
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
};

CoreLinkSettings noHelper() { return CoreLinkSettings{1, QString()}; }  // nothing listens on port 1

struct Measured {
    double wallSeconds = 0;
    double uiCpuSeconds = 0;
};
std::map<std::string, Measured> g_measured;  // per case, per run of 10,000 requests

void report(benchmark::State& state, const std::string& name, const Measured& total) {
    const double runs = double(state.iterations());
    g_measured[name] = Measured{total.wallSeconds / runs, total.uiCpuSeconds / runs};
    state.counters["ui_cpu_us_per_request"] = 1e6 * total.uiCpuSeconds / runs / kRequests;
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// ---- the app's side: the core service ------------------------------------------

// A core service whose core is the peer.
class LinkedService {
public:
    LinkedService() : m_service(windowsPipeName(), createIpcServer(), m_events, noHelper()) {
        spinUntil([&] { return m_service.isServing(); });
        m_peer = std::make_unique<PeerThread>(m_service.coreArgument());
        spinUntil([&] { return m_service.completer().isFinished(); });
    }
    CoreService& operator*() { return m_service; }

private:
    CoreEventManager m_events;
    CoreService m_service;
    std::unique_ptr<PeerThread> m_peer;
};

QCoro::Task<> askOnce(CoreService& service, int& done) {
    auto asking = service._invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    const CoreReply reply = co_await std::move(asking);
    if (reply) ++done;
}

QCoro::Task<> askInTurn(CoreService& service, int& done) {
    for (int i = 0; i < kRequests; ++i) {
        auto asking = service._invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
        const CoreReply reply = co_await std::move(asking);
        if (reply) ++done;
    }
}

void BM_RequestsOneAtATime(benchmark::State& state) {
    LinkedService service;
    Measured total;
    for (auto _ : state) {
        int done = 0;
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuSeconds();
        auto asking = askInTurn(*service, done);
        spinUntil([&] { return done == kRequests; });
        total.uiCpuSeconds += threadCpuSeconds() - cpu;
        total.wallSeconds += double(wall.nsecsElapsed()) / 1e9;
    }
    report(state, "one at a time", total);
}
BENCHMARK(BM_RequestsOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RequestsPipelined(benchmark::State& state) {
    LinkedService service;
    Measured total;
    for (auto _ : state) {
        int done = 0;
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuSeconds();
        for (int i = 0; i < kRequests; ++i) spawn(askOnce(*service, done));
        spinUntil([&] { return done == kRequests; });
        total.uiCpuSeconds += threadCpuSeconds() - cpu;
        total.wallSeconds += double(wall.nsecsElapsed()) / 1e9;
    }
    report(state, "pipelined", total);
}
BENCHMARK(BM_RequestsPipelined)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- the baseline: plain frames over a local socket ----------------------------------

class PlainLink {
public:
    PlainLink() {
        QLocalServer::removeServer(QStringLiteral("vantrel-bench-echo"));
        m_server.listen(QStringLiteral("vantrel-bench-echo"));
        m_peer = std::make_unique<PeerThread>(m_server.fullServerName());
        spinUntil([&] { return m_server.hasPendingConnections(); });
        m_socket = m_server.nextPendingConnection();
        for (int i = 0; i < kRequests; ++i) m_payloads.append(requestText(i));
    }
    QLocalSocket& socket() { return *m_socket; }
    FrameDecoder& decoder() { return m_decoder; }
    const QList<QByteArray>& payloads() const { return m_payloads; }

private:
    QLocalServer m_server;
    std::unique_ptr<PeerThread> m_peer;
    QLocalSocket* m_socket = nullptr;
    FrameDecoder m_decoder;
    QList<QByteArray> m_payloads;
};

void BM_BaselineOneAtATime(benchmark::State& state) {
    PlainLink link;
    Measured total;
    for (auto _ : state) {
        int received = 0;
        // Each reply sends the next message.
        const auto connection = QObject::connect(&link.socket(), &QLocalSocket::readyRead, [&] {
            received += int(link.decoder().feed(link.socket().readAll()).size());
            if (received < kRequests) link.socket().write(encodeFrame(link.payloads()[received]));
        });
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuSeconds();
        link.socket().write(encodeFrame(link.payloads()[0]));
        spinUntil([&] { return received == kRequests; });
        total.uiCpuSeconds += threadCpuSeconds() - cpu;
        total.wallSeconds += double(wall.nsecsElapsed()) / 1e9;
        QObject::disconnect(connection);
    }
    report(state, "baseline one at a time", total);
}
BENCHMARK(BM_BaselineOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BaselinePipelined(benchmark::State& state) {
    PlainLink link;
    Measured total;
    for (auto _ : state) {
        int received = 0;
        const auto connection = QObject::connect(&link.socket(), &QLocalSocket::readyRead, [&] {
            received += int(link.decoder().feed(link.socket().readAll()).size());
        });
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuSeconds();
        for (const QByteArray& p : link.payloads()) link.socket().write(encodeFrame(p));
        spinUntil([&] { return received == kRequests; });
        total.uiCpuSeconds += threadCpuSeconds() - cpu;
        total.wallSeconds += double(wall.nsecsElapsed()) / 1e9;
        QObject::disconnect(connection);
    }
    report(state, "baseline pipelined", total);
}
BENCHMARK(BM_BaselinePipelined)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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

void printRatios() {
    const auto line = [](const char* what, const std::string& app, const std::string& base) {
        if (!g_measured.count(app) || !g_measured.count(base)) return;
        const Measured& a = g_measured[app];
        const Measured& b = g_measured[base];
        std::printf("%-14s wall %7.1f ms vs %7.1f ms: %.2fx   UI-thread CPU per request %5.1f us vs %5.1f us (app side %+.1f us)\n",
                    what, 1e3 * a.wallSeconds, 1e3 * b.wallSeconds, a.wallSeconds / b.wallSeconds,
                    1e6 * a.uiCpuSeconds / kRequests, 1e6 * b.uiCpuSeconds / kRequests,
                    1e6 * (a.uiCpuSeconds - b.uiCpuSeconds) / kRequests);
    };
    std::printf("10,000 requests, core service vs plain frames (target one at a time: <= 1.5x)\n");
    line("one at a time", "one at a time", "baseline one at a time");
    line("pipelined", "pipelined", "baseline pipelined");
}

}  // namespace

int main(int argc, char** argv) {
    const vantrel::bench::BenchHome home;
    QCoreApplication app(argc, argv);
    // Quiet: each log line is a console write.
    commonPrint().setAttachedSink(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
