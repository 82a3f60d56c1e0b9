// Soak of the core link: 100,000 rounds in which the app asks the core
// something (getIsInit) and the core, besides its reply, reports one log line
// and one connection ("request" event), so 100,000 of each go through the
// link and into the app state as in the app: connections into the bounded
// connection list, error lines (one in ten, from 100 different texts) into
// the notice queue, whose "message: " lines go into the bounded log list. The
// core is played by a peer on a thread of its own; 64 requests are in flight
// at a time, so the peer cannot run ahead of the app.
//
// It reports the UI thread's CPU time per event (every log line, connection
// and reply counts as one) and the resident memory after 10,000 and after
// 100,000 rounds: the growth between them (target: at most 5 MB).
//
// Run: build-rel/bin/bench_soak [rounds]. The app's console lines go to
// /dev/null meanwhile.

#include <cstdio>
#include <ctime>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include "bench_home.h"
#include "common/constants.h"
#include "common/log.h"
#include "common/task.h"
#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "frame/frame_codec.h"
#include "models/tracker_info.h"
#include "platform/ipc_server.h"
#include "providers/app_state_providers.h"
#include "providers/global_state.h"

using namespace vantrel;

namespace {

constexpr int kInFlight = 64;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

template <typename F>
void spinUntil(F done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QByteArray eventFrame(const char* type, const Json& data) {
    const Json message{{"method", "message"}, {"data", Json{{"type", type}, {"data", data}}}, {"id", ""}};
    return encodeFrame(QByteArray::fromStdString(message.dump()));
}

// Plays the core: answers each request, and reports a log line and a connection with it.
class SoakPeer : public QObject {
public:
    explicit SoakPeer(QString serverName) : m_serverName(std::move(serverName)) {
        TrackerInfo info;
        info.start = QDateTime::currentDateTimeUtc();
        info.chains = {QStringLiteral("node-7 Frankfurt"), QStringLiteral("Proxy")};
        info.rule = QStringLiteral("DomainSuffix");
        info.rulePayload = QStringLiteral("example.com");
        info.metadata.host = QStringLiteral("www.example.com");
        m_tracker = info.toJson();
    }

    void connectNow() {
        m_socket = new QLocalSocket(this);
        QObject::connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            QByteArray out;
            for (const QByteArray& payload : m_decoder.feed(m_socket->readAll())) {
                const Json request = Json::parse(payload.constData(), payload.constData() + payload.size());
                const Json reply{{"method", "getIsInit"}, {"data", false}, {"id", request["id"]}, {"code", 0}};
                out += encodeFrame(QByteArray::fromStdString(reply.dump()));
                ++m_round;
                const bool error = m_round % 10 == 0;
                const std::string text = error ? "dial tcp 203.0.113." + std::to_string(m_round % 100) + ":443: i/o timeout"
                                               : "[TCP] 127.0.0.1:5" + std::to_string(m_round % 10000) +
                                                     " --> www.example.com:443 match DomainSuffix(example.com) using Proxy";
                out += eventFrame("log", Json{{"LogLevel", error ? "error" : "info"}, {"Payload", text}});
                m_tracker["id"] = "conn-" + std::to_string(m_round);
                out += eventFrame("request", m_tracker);
            }
            m_socket->write(out);
        });
        m_socket->connectToServer(m_serverName);
    }

private:
    QString m_serverName;
    QLocalSocket* m_socket = nullptr;
    FrameDecoder m_decoder;
    Json m_tracker;
    long m_round = 0;
};

// What the core manager does with the core's reports, on the real app state.
class AppListener : public CoreEventListener {
public:
    explicit AppListener(AppStateProviders& app) : m_app(app) {}
    // onLog: the default, which shows error lines as notices.
    void onDelay(const Delay&) override {}
    void onRequest(const TrackerInfo& info) override { m_app.addRequest(info); }
    void onLoaded(const QString&) override {}
    void onCrash(const QString&) override {}

private:
    AppStateProviders& m_app;
};

struct Progress {
    int rounds = 0;
    int target = 0;
    int markAt = 0;
    double markCpu = 0;
    double markMemory = 0;
    bool marked = false;
};

QCoro::Task<> askInTurn(CoreService& service, Progress& progress, int count) {
    for (int i = 0; i < count; ++i) {
        auto asking = service._invoke(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
        const CoreReply reply = co_await std::move(asking);
        if (!reply) continue;
        ++progress.rounds;
        if (!progress.marked && progress.rounds >= progress.markAt) {
            progress.marked = true;
            progress.markCpu = threadCpuSeconds();
            progress.markMemory = residentMegabytes();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const vantrel::bench::BenchHome home;
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1000) : 100000;

    // The app's console lines (one per notice) would flood the terminal.
    const int console = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);

    AppStateProviders state;
    commonPrint().setAttachedSink([&state](const Log& line) { state.addLog(line); });
    AppListener listener(state);
    CoreEventManager events;
    events.addListener(&listener);
    CoreService service(windowsPipeName(), createIpcServer(), events, CoreLinkSettings{1, QString()});
    spinUntil([&] { return service.isServing(); });
    QThread thread;
    auto* peer = new SoakPeer(service.coreArgument());
    peer->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, peer, &QObject::deleteLater);
    thread.start();
    QMetaObject::invokeMethod(peer, [peer] { peer->connectNow(); });
    spinUntil([&] { return service.completer().isFinished(); });

    Progress progress;
    progress.target = rounds;
    progress.markAt = rounds / 10;
    QElapsedTimer wall;
    wall.start();
    const double startCpu = threadCpuSeconds();
    std::vector<QCoro::Task<>> workers;
    for (int w = 0; w < kInFlight; ++w) workers.push_back(askInTurn(service, progress, rounds / kInFlight + (w < rounds % kInFlight)));
    spinUntil([&] { return progress.rounds >= rounds; });
    // The last events are still queued behind the last replies.
    spinUntil([&] { return state.requestsProvider()->items().back().id == QStringLiteral("conn-%1").arg(rounds); });
    const double endCpu = threadCpuSeconds();
    const double endMemory = residentMegabytes();
    const double seconds = double(wall.elapsed()) / 1000.0;

    dup2(console, STDERR_FILENO);
    const double events3 = 3.0 * rounds;
    std::printf("soak: %d rounds (a request, a log line and a connection each) in %.1f s\n", rounds, seconds);
    std::printf("UI-thread CPU per event: %.1f us (%.1f us per round)\n", 1e6 * (endCpu - startCpu) / events3,
                1e6 * (endCpu - startCpu) / rounds);
    std::printf("  after the first %d rounds: %.1f us per event\n", progress.markAt,
                1e6 * (endCpu - progress.markCpu) / (3.0 * (rounds - progress.markAt)));
    std::printf("resident memory: %.1f MB after %d rounds, %.1f MB after %d: growth %.1f MB (target <= 5 MB)\n",
                progress.markMemory, progress.markAt, endMemory, rounds, endMemory - progress.markMemory);
    std::printf("kept: %zu log lines, %zu connections, %zu notices waiting, %zu requests pending\n",
                state.logsProvider()->size(), state.requestsProvider()->size(), globalState().notices().waiting(),
                std::size_t(service.pendingIds().size()));

    thread.quit();
    thread.wait();
    commonPrint().setAttachedSink(nullptr);
    return 0;
}
