/*
 * Replaces the functions behind the detection page with scripted ones, so its pictures need no
 * network and run no commands. installDetectionPictureWorld() puts a prober factory, a diagnosis
 * and fixed readings into the shared detectionEnvironment(). The prober answers from tables, while
 * the diagnosis runs the real LocalDiagnoser over made-up command output. Answers that must stay
 * under way await never(), which leaves their coroutine suspended. Install it before the page asks
 * for a prober or a diagnosis.
 */
#include "view_detection.h"

#include <memory>

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include "marlowen/detection/marlowen_diagnosis.h"
#include "platform/command_runner.h"
#include "views/detection/detection_models.h"

namespace vantrel {

namespace {

// Work that never ends: the picture catches it under way.
QFuture<void> never() {
    // Started but never finished, and kept on the heap on purpose: destroying an unfinished
    // QPromise cancels and finishes its future, which would wake everything that waits on it. One
    // promise serves all waiters.
    static auto* promise = [] {
        auto* p = new QPromise<void>;
        p->start();
        return p;
    }();
    return promise->future();
}

class PictureProber : public DetectionProber {
public:
    explicit PictureProber(bool finish) : m_finish(finish) {}

    QCoro::Task<std::optional<int>> ping(QUrl url) override {
        if (!m_finish) co_await never();
        static const QMap<QString, int> ms{{"www.baidu.com", 38},   {"www.taobao.com", 52},   {"www.bilibili.com", 312},
                                           {"res.wx.qq.com", 61},   {"www.cloudflare.com", 148}, {"www.google.com", 221},
                                           {"i.ytimg.com", 486},    {"cdn.jsdelivr.net", 1120}};
        if (!ms.contains(url.host())) co_return std::nullopt;
        co_return ms.value(url.host());
    }
    // The address comes from a range reserved for documentation, so the picture shows no real
    // host's address.
    QCoro::Task<std::optional<ExitIpInfo>> exitIp() override {
        if (!m_finish) co_await never();
        co_return ExitIpInfo{"203.0.113.58", "JP", "Japan", "Tokyo", "Example Transit K.K."};
    }
    QCoro::Task<std::vector<SplitRouteResult>> splitTest() override {
        if (!m_finish) co_await never();
        co_return std::vector<SplitRouteResult>{{"Cloudflare", false, "JP", true},
                                                {"ChatGPT", false, "JP", true},
                                                {"Claude", false, "", false},
                                                {m_domesticName, true, "XX", false}};
    }
    // Builds one callable per result, in the order of the list; nothing runs until a callable is
    // called. The list mixes yes, no and error, with and without a region or note, so one picture
    // shows the different row forms.
    std::vector<Check> all() override {
        const std::vector<UnlockResult> results{
            {"YouTube Premium", UnlockStatus::yes, "JP", ""},
            {"Netflix", UnlockStatus::yes, "JP", "Originals only"},
            {"Disney+", UnlockStatus::no, "", "Region restricted"},
            {"ChatGPT", UnlockStatus::yes, "JP", ""},
            {"Claude", UnlockStatus::no, "HK", "Region restricted"},
            {"Spotify", UnlockStatus::yes, "JP", ""},
            {"TikTok", UnlockStatus::error, "", "Check failed"},
            {"Bilibili (Mainland)", UnlockStatus::no, "", "Region restricted"},
            {"Bilibili (HK/MO/TW)", UnlockStatus::yes, "", ""},
        };
        std::vector<Check> checks;
        for (size_t i = 0; i < results.size(); ++i) {
            // Without m_finish the first four, up to ChatGPT, still answer and the other five
            // wait, which gives a half-filled list. Reordering the results changes which ones are
            // pending.
            const bool waits = !m_finish && i >= 4;
            // The closure holds its own copy of the result, because the local list is gone by the
            // time the page calls it.
            checks.push_back([result = results[i], waits]() -> QCoro::Task<UnlockResult> { return answer(result, waits); });
        }
        return checks;
    }
    // The target lists come from the real service, so the picture has the app's own rows; only the
    // times are scripted.
    std::vector<std::pair<QString, QUrl>> domesticTargets() const override { return m_real.domesticTargets(); }
    std::vector<std::pair<QString, QUrl>> internationalTargets() const override { return m_real.internationalTargets(); }

private:
    // Static and with parameters by value, so the suspended coroutine owns all it needs and
    // depends on neither the closure nor the prober.
    static QCoro::Task<UnlockResult> answer(UnlockResult result, bool waits) {
        if (waits) co_await never();
        co_return result;
    }

    bool m_finish;
    DetectionService m_real{0};
    QString m_domesticName = QStringLiteral("Bilibili");
};

// The Windows commands of a machine with the TUN route, the core on its port
// and two other programs; the system proxy is the app's or another's.
class PictureCommands : public CommandRunner {
public:
    explicit PictureCommands(bool proxyTaken) : m_proxyTaken(proxyTaken) {}
    // Answers at once and ignores the time limit; an unknown command gets a default CommandOutput.
    // The texts must agree with each other: netstat gives the port to process 8812, and both
    // tasklist answers name that process VantrelCore.exe. Change the number in all three together.
    QCoro::Task<CommandOutput> run(QString program, QStringList arguments, std::optional<Millis>) override {
        // Joined so that the registry queries can be told apart by their last argument,
        // ProxyEnable or ProxyServer.
        const QString line = (QStringList{program} + arguments).join(QLatin1Char(' '));
        CommandOutput out;
        // The bare command gets the full table. With arguments the joined line differs, so the
        // call falls through to the last branch and gets one CSV row. Testing the program name
        // first would swallow both.
        if (line == u"tasklist")
            out.standardOutput = QStringLiteral("Image Name                     PID Session Name        Session#    Mem Usage\r\n"
                                                "Marlowen marlowen.exe         8620 Console                    1    214,908 K\r\n"
                                                "VantrelCore.exe               8812 Console                    1     45,312 K\r\n"
                                                "clash-verge.exe               7344 Console                    1     88,404 K\r\n"
                                                "tailscaled.exe                7501 Services                   0     30,996 K\r\n");
        else if (program == u"route")
            out.standardOutput = QStringLiteral("          0.0.0.0        128.0.0.0         On-link        198.18.0.1      0\r\n");
        else if (line.endsWith(u"ProxyEnable"))
            out.standardOutput = QStringLiteral("    ProxyEnable    REG_DWORD    0x1\r\n");
        else if (line.endsWith(u"ProxyServer"))
            out.standardOutput = m_proxyTaken ? QStringLiteral("    ProxyServer    REG_SZ    127.0.0.1:7897\r\n")
                                              : QStringLiteral("    ProxyServer    REG_SZ    127.0.0.1:7890\r\n");
        else if (program == u"netstat")
            out.standardOutput = QStringLiteral("  TCP    127.0.0.1:7890         0.0.0.0:0              LISTENING       8812\r\n");
        else if (program == u"tasklist")
            out.standardOutput = QStringLiteral("\"VantrelCore.exe\",\"8812\",\"Console\",\"1\",\"45,312 K\"\r\n");
        co_return out;
    }

private:
    bool m_proxyTaken;
};

}  // namespace

// The flags are captured by value, so the installed functions stay valid after this call. A second
// call replaces all three functions.
void installDetectionPictureWorld(bool finish, bool proxyTaken) {
    DetectionEnvironment& e = detectionEnvironment();
    e.makeProber = [finish](int) { return std::make_shared<PictureProber>(finish); };
    e.diagnose = [finish, proxyTaken](bool started, int port, bool tun) -> QCoro::Task<LocalDiagnosis> {
        if (!finish) co_await never();
        // Two objects, not one built from proxyTaken: a static is initialised once and would keep
        // the first picture's choice for later ones. They are never deleted, so the reference the
        // diagnoser takes stays valid however long it runs.
        static PictureCommands* taken = new PictureCommands(true);
        static PictureCommands* ours = new PictureCommands(false);
        LocalDiagnoser diagnoser(proxyTaken ? *taken : *ours);
        co_return co_await diagnoser.diagnoseLocal(started, port, tun);
    };
    // The port repeats the one in the scripted netstat line and in the app's own ProxyServer
    // value; a different number here would contradict the commands.
    e.read = [] { return DetectionEnvironment::Readings{true, 7890, true, 7890, {}}; };
}

}  // namespace vantrel
