/*
 * Works out which path carries this Windows machine's traffic by running system commands, parsing
 * their printed text and weighing the answers together. `diagnoseLocal` drives the work: it awaits
 * one command after another, turns the answers into display items and derives the summary from the
 * same flags. The parsers in `diagnosis` do no I/O of their own and only see text. A failed
 * command reaches them as empty text, which they read as nothing found.
 */
#include "marlowen/detection/marlowen_diagnosis.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include "errors/errors.h"
#include "common/log.h"
#include "l10n/app_localizations.h"
#include "platform/command_runner.h"
#include "platform/windows_text.h"

namespace vantrel {

namespace {

// Plain diagnosisTexts: a QStringLiteral inside an awaited expression trips the compiler.
QString diagnosisText(const char* text) { return QString::fromUtf8(text); }

const AppLocalizations& diagnosisTexts() { return AppLocalizations::current(); }

const QString kInternetSettings = diagnosisText("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// `key` is searched for in a lowercased process line, so it must be lowercase itself. `name` is
// called at each match, so a localized name comes from the texts current then, although the table
// is built only once.
struct ThirdParty {
    QString key;
    QString (*name)();
};

// The other programs, by a part of their process line.
const std::vector<ThirdParty>& knownThirdParty() {
    static const std::vector<ThirdParty> table{
        {diagnosisText("clash verge"), [] { return diagnosisText("Clash Verge"); }},
        {diagnosisText("clash-verge"), [] { return diagnosisText("Clash Verge"); }},
        {diagnosisText("clash for windows"), [] { return diagnosisText("Clash for Windows"); }},
        {diagnosisText("clashx"), [] { return diagnosisText("ClashX"); }},
        {diagnosisText("mihomo-party"), [] { return diagnosisText("Mihomo Party"); }},
        {diagnosisText("mihomo"), [] { return diagnosisTexts().mwMihomoCore(); }},
        {diagnosisText("vantrel"), [] { return diagnosisTexts().mwVantrelOriginal(); }},
        {diagnosisText("shadowrocket"), [] { return diagnosisTexts().mwShadowrocket(); }},
        {diagnosisText("macpackettunnel"), [] { return diagnosisTexts().mwShadowrocket(); }},
        {diagnosisText("surge"), [] { return diagnosisText("Surge"); }},
        {diagnosisText("quantumult"), [] { return diagnosisText("Quantumult X"); }},
        {diagnosisText("stash"), [] { return diagnosisText("Stash"); }},
        {diagnosisText("loon"), [] { return diagnosisText("Loon"); }},
        {diagnosisText("v2ray"), [] { return diagnosisTexts().mwV2RayFamilyClient(); }},
        {diagnosisText("nekoray"), [] { return diagnosisText("NekoRay"); }},
        {diagnosisText("sing-box"), [] { return diagnosisText("sing-box"); }},
        {diagnosisText("singbox"), [] { return diagnosisText("sing-box"); }},
        {diagnosisText("tailscale"), [] { return diagnosisText("Tailscale"); }},
        {diagnosisText("outline"), [] { return diagnosisText("Outline"); }},
        {diagnosisText("daed"), [] { return diagnosisText("daed"); }},
        {diagnosisText("wireguard"), [] { return diagnosisText("WireGuard"); }},
        {diagnosisText("openvpn"), [] { return diagnosisText("OpenVPN"); }},
    };
    return table;
}

// Longest first, so "mihomo-party" is tried before "mihomo"; equal lengths keep the table's order.
const std::vector<ThirdParty>& thirdPartyKeysLongestFirst() {
    static const std::vector<ThirdParty> sorted = [] {
        std::vector<ThirdParty> keys = knownThirdParty();
        std::stable_sort(keys.begin(), keys.end(), [](const ThirdParty& a, const ThirdParty& b) { return a.key.size() > b.key.size(); });
        return keys;
    }();
    return sorted;
}

// Gives a lowercase name, which the comparisons in `thirdPartyPrograms` and `diagnoseLocal` depend
// on. A name in the settings wins over the running executable's file name. Without a
// QCoreApplication the result is empty, which switches the own-image comparisons off.
QString ownImageName(const DiagnosisSettings& settings) {
    if (!settings.ownImageName.isEmpty()) return settings.ownImageName.toLower();
    if (!QCoreApplication::instance()) return {};
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
}

}  // namespace

namespace diagnosis {

// A substring test on lowercased text, so it takes a bare image name as well as a whole tasklist
// line. The empty check on `applicationId` matters: every string contains the empty string, so
// without it any process would count as the app's own.
bool isOurs(const QString& text, const QString& applicationId) {
    const QString lower = text.toLower();
    for (const QString& marker : {diagnosisText("marlowen"), diagnosisText("vantrelcore"), diagnosisText("vantrelco")})
        if (lower.contains(marker)) return true;
    return !applicationId.isEmpty() && lower.contains(applicationId.toLower());
}

std::optional<QString> proxyServerOf(const QString& regOutput) {
    // Captures up to the next blank, whatever the column padding: `ProxyServer    REG_SZ
    // host:8080` gives `host:8080`.
    static const QRegularExpression value(diagnosisText("ProxyServer\\s+REG_SZ\\s+(\\S+)"));
    const QRegularExpressionMatch match = value.match(regOutput);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

QStringList listeningPids(const QString& netstatOutput, int port) {
    QStringList pids;
    // The colon and the trailing space pin the whole port number: for 789 the needle matches
    // neither `:7890 ` nor `:1789 `.
    const QString needle = QLatin1Char(':') + QString::number(port) + QLatin1Char(' ');
    static const QRegularExpression blanks(diagnosisText("\\s+"));
    static const QRegularExpression digits(diagnosisText("^[0-9]{1,10}$"));
    for (const QString& line : netstatOutput.split(QLatin1Char('\n'))) {
        if (!line.contains(needle) || !line.toUpper().contains(diagnosisText("LISTENING"))) continue;
        // The process id is the last column, and trimming removes a carriage return left by the
        // split at line feeds. `last()` needs a non-empty list, which holds because the line
        // contains the needle.
        const QString pid = line.trimmed().split(blanks, Qt::SkipEmptyParts).last();
        // Only a plain number is passed on to tasklist's filter.
        if (digits.match(pid).hasMatch()) pids << pid;
    }
    return pids;
}

QString csvImageName(const QString& tasklistOutput) {
    for (const QString& line : tasklistOutput.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        return line.split(QLatin1Char(',')).value(0).remove(QLatin1Char('"')).trimmed();
    }
    return {};
}

// `ownImage` must arrive in lowercase, as `ownImageName` gives it, because it is compared with
// lowercased lines. The set merges duplicates, so a `sing-box` line and a `singbox` line yield one
// name.
QStringList thirdPartyPrograms(const QString& tasklistOutput, const QString& applicationId, const QString& ownImage) {
    std::set<QString> names;  // ordered by code units
    for (const QString& raw : tasklistOutput.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed().toLower();
        if (line.isEmpty() || isOurs(line, applicationId)) continue;
        // Covers the bare name, the name followed by a table's padding space, and the quoted first
        // field of CSV. The delimiter keeps `app.exe` from matching `app.exe2`.
        if (!ownImage.isEmpty() && (line == ownImage || line.startsWith(ownImage + QLatin1Char(' ')) ||
                                    line.startsWith(QLatin1Char('"') + ownImage + QLatin1Char('"'))))
            continue;
        for (const ThirdParty& entry : thirdPartyKeysLongestFirst()) {
            if (line.contains(entry.key)) {
                names.insert(entry.name());
                // One line yields at most one name; going on would also report the shorter
                // `mihomo` for a `mihomo-party` line.
                break;
            }
        }
    }
    return QStringList(names.begin(), names.end());
}

}  // namespace diagnosis

LocalDiagnoser::LocalDiagnoser(CommandRunner& commands, DiagnosisSettings settings)
    : m_commands(commands), m_settings(std::move(settings)) {}

// A failure is logged at debug level and becomes empty text, so a caller can't tell a failed
// command from one that printed nothing. Output printed before a non-zero exit is dropped as well.
QCoro::Task<QString> LocalDiagnoser::run(QString command, QStringList arguments) {
    try {
        // An argument list, never a shell; the runner ends the command once its limit passes.
        auto running = m_commands.run(command, arguments, m_settings.commandLimit);
        const CommandOutput output = co_await std::move(running);
        if (output.exitCode != 0) throw AppError(diagnosisText("exit code %1").arg(output.exitCode));
        co_return output.standardOutput;
    } catch (const std::exception& error) {
        appLog(diagnosisText("[DIAG] ") + command + diagnosisText(" 执行失败: ") + QString::fromUtf8(error.what()), LogLevel::debug);
    }
    co_return QString();
}

QCoro::Task<QStringList> LocalDiagnoser::scanThirdParty() {
    const QString output = co_await run(diagnosisText("tasklist"), QStringList());
    co_return diagnosis::thirdPartyPrograms(output, m_settings.applicationId, ownImageName(m_settings));
}

QCoro::Task<std::optional<QString>> LocalDiagnoser::windowsSystemProxyTarget() {
    const QStringList enableQuery{diagnosisText("query"), kInternetSettings, diagnosisText("/v"), diagnosisText("ProxyEnable")};
    const QString enabled = co_await run(diagnosisText("reg"), enableQuery);
    // Windows can keep a ProxyServer value while the proxy is switched off, so the switch is read
    // first and `0x0` ends the lookup before the second query.
    if (!enabled.toLower().contains(diagnosisText("0x1"))) co_return std::nullopt;
    const QStringList serverQuery{diagnosisText("query"), kInternetSettings, diagnosisText("/v"), diagnosisText("ProxyServer")};
    const QString server = co_await run(diagnosisText("reg"), serverQuery);
    co_return diagnosis::proxyServerOf(server);
}

QCoro::Task<std::optional<QString>> LocalDiagnoser::portOwner(int port) {
    if (port < 1) co_return std::nullopt;
    const QStringList netstatArguments{diagnosisText("-ano"), diagnosisText("-p"), diagnosisText("TCP")};
    const QString netstat = co_await run(diagnosisText("netstat"), netstatArguments);
    // Ids are tried in netstat's order until one yields a name, since a process may end between
    // the two commands.
    for (const QString& pid : diagnosis::listeningPids(netstat, port)) {
        const QStringList filter{diagnosisText("/FI"), diagnosisText("PID eq ") + pid, diagnosisText("/FO"), diagnosisText("CSV"), diagnosisText("/NH")};
        const QString tasklist = co_await run(diagnosisText("tasklist"), filter);
        const QString owner = diagnosis::csvImageName(tasklist);
        // tasklist's "no tasks" notice is no image name.
        if (!owner.isEmpty() && !owner.startsWith(diagnosisText("INFO:"))) co_return owner;
    }
    co_return std::nullopt;
}

// Tests by connecting, so true means that a connection was accepted; a refusal, another socket
// error or the time limit gives false. It needs a running event loop, because signals and the
// timer settle the promise.
QCoro::Task<bool> LocalDiagnoser::portInUse(int port) {
    // The range check has to precede the cast to quint16 below, which would wrap 65537 to port 1.
    if (port <= 0 || port > 65535) co_return false;
    auto socket = std::make_unique<QTcpSocket>();
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto settle = [promise](bool inUse) {
        // The first outcome wins: a timeout or socket error arriving after a successful connection
        // must not add a second result.
        if (promise->future().isFinished()) return;
        promise->addResult(inUse);
        promise->finish();
    };
    // Handlers are connected before `connectToHost` so that no early outcome is lost. The socket
    // is also their context object, so destroying it disconnects them.
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [settle] { settle(true); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, socket.get(), [settle] { settle(false); });
    // A port that neither answers nor refuses must not hold the diagnosis up.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, socket.get(), [settle] { settle(false); });
    bound.start(m_settings.portCheckLimit);
    socket->connectToHost(diagnosisText("127.0.0.1"), quint16(port));
    const bool inUse = co_await promise->future();
    bound.stop();
    socket->abort();
    co_return inUse;
}

// Returns before running any command when the core is not started. Otherwise the facts are
// gathered in sequence, and flags such as `tunRoute`, `taken` and `ours` feed both the items and
// the summary, so a change to one affects both.
QCoro::Task<LocalDiagnosis> LocalDiagnoser::diagnoseLocal(bool started, int mixedPort, bool tunEnabled) {
    const AppLocalizations& l = diagnosisTexts();
    if (!started) co_return LocalDiagnosis{{}, l.mwNotConnectedTapCircle(), DiagLevel::info, false};

    const QStringList others = co_await scanThirdParty();

    const QStringList routeArguments{diagnosisText("print"), diagnosisText("-4")};
    const QString routes = co_await run(diagnosisText("route"), routeArguments);
    const bool tunRoute = routeTableHasTunRoute(routes);
    DiagItem tun{l.mwVirtualNicTun(), {}, std::nullopt, DiagLevel::info};
    // The route table decides, not the setting: `tunEnabled` only tells a TUN that is missing from
    // the table from one that is switched off.
    if (tunRoute) {
        tun.value = l.mwMarlowenInControl();
        tun.level = DiagLevel::ok;
        tun.detail = l.mwRouteTableSeesOurTun();
    } else if (tunEnabled) {
        tun.value = l.mwNotInControl();
        tun.level = DiagLevel::bad;
        tun.detail = l.mwTunOnButNotInRouteTable();
    } else {
        tun.value = l.mwNotEnabled();
        tun.detail = l.mwTunOffUsingCompatMode();
    }

    const std::optional<QString> target = co_await windowsSystemProxyTarget();
    // Ours only when every entry names a loopback host and exactly the mixed port.
    const bool pointsToUs = target && proxyServerPointsAt(*target, mixedPort);
    const bool taken = target && !pointsToUs;
    DiagItem proxy{l.mwSystemProxy(), {}, std::nullopt, DiagLevel::info};
    if (!target) {
        proxy.value = l.mwNotEnabled();
    } else if (pointsToUs) {
        proxy.value = l.mwPointsToMarlowenWith(*target);
        proxy.level = DiagLevel::ok;
    } else {
        proxy.value = l.mwTakenByOtherAppWith(*target);
        proxy.level = DiagLevel::warn;
        proxy.detail = l.mwSystemProxySingleSlot(*target, mixedPort) +
                       (tunRoute ? l.mwTunUnaffectedNote() : l.mwTunAlsoNotInControlNote());
    }

    const std::optional<QString> owner = co_await portOwner(mixedPort);
    const bool listening = owner ? true : co_await portInUse(mixedPort);
    // A listener without a known owner counts as ours. Hence `listening && !ours` implies that
    // `owner` holds a value, and the later uses of `*owner` rely on that.
    const bool ours = owner ? (diagnosis::isOurs(*owner, m_settings.applicationId) ||
                               (!ownImageName(m_settings).isEmpty() && owner->toLower() == ownImageName(m_settings)))
                            : listening;
    DiagItem port{l.mwLocalPortNum(mixedPort), {}, std::nullopt, DiagLevel::info};
    if (!listening) {
        port.value = l.mwNotListening();
        port.level = DiagLevel::bad;
        port.detail = l.mwCoreFailedToBindPort();
    } else if (ours) {
        port.value = l.mwMarlowenListening();
        port.level = DiagLevel::ok;
    } else {
        port.value = l.mwTakenByOtherProcessWith(*owner);
        port.level = DiagLevel::bad;
        port.detail = l.mwPortHeldByOther(*owner, mixedPort) + l.mwPortHeldByOther2();
    }

    DiagItem alongside{l.mwRunningAlongside(), {}, std::nullopt, DiagLevel::info};
    // Other programs are reported at info level and have no part in the summary.
    if (others.isEmpty()) {
        alongside.value = l.mwNoOtherProxyDetected();
    } else {
        alongside.value = others.join(diagnosisText("、"));
        alongside.detail = l.mwCoexistFine();
    }

    LocalDiagnosis result;
    result.items = {tun, proxy, port, alongside};
    result.systemProxyTaken = taken;
    const bool carrying = tunRoute || pointsToUs;
    // The order of the branches sets the priority. A foreign proxy without a TUN route gives
    // `taken` true and `carrying` false, so it ends as bad, not as a warning. In the `taken`
    // branch a TUN route is therefore certain.
    if (listening && !ours) {
        result.summary = l.mwLocalPortHeldSuggestChange(*owner);
        result.level = DiagLevel::bad;
    } else if (!carrying) {
        result.summary = l.mwNoPathCarryingTraffic();
        result.level = DiagLevel::bad;
    } else if (taken) {
        result.summary = l.mwOnlineViaTunProxyTaken();
        result.level = DiagLevel::warn;
    } else {
        // With both paths active, the TUN is the one named.
        result.summary = l.mwLocalEnvOkInControl(tunRoute ? l.mwVirtualNic() : l.mwSystemProxy());
        result.level = DiagLevel::ok;
    }
    co_return result;
}

}  // namespace vantrel
