/*
 * Runs the detection page: local diagnosis, unlock checks, exit address, split routing and
 * latency, each published as its result arrives. The work is done in coroutines started by
 * runAll(), runDiag() and resetOwnSystemProxy(), with a running flag per job to refuse a second
 * start. They reach the outside through detectionEnvironment(), whose functions can be replaced.
 * Since a coroutine can outlast the view model, it holds a copy of m_alive and checks it after
 * waiting, before touching members again.
 */
#include "views/detection/detection_models.h"

#include <QRegularExpression>
#include <QVariantMap>

#include "common/task.h"
#include "core/platform_services.h"
#include "l10n/app_localizations.h"
#include "marlowen/detection/marlowen_diagnosis.h"
#include "platform/system_proxy.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

// Defined outside any namespace, so it has to be declared here rather than inside vantrel.
void qml_register_types_Vantrel_Detection();

namespace vantrel {

void registerDetectionQmlModule() {
    // The static's initialiser runs on the first call only, so calling this function again
    // registers nothing twice.
    static const bool registered = (qml_register_types_Vantrel_Detection(), true);
    Q_UNUSED(registered);
}

namespace {

DetectionEnvironment defaults() {
    DetectionEnvironment environment;
    environment.makeProber = [](int mixedPort) { return std::make_shared<DetectionService>(mixedPort); };
    // The diagnoser lives in this coroutine's frame. Awaiting here, rather than handing back the
    // inner task, keeps it alive until the diagnosis has ended.
    environment.diagnose = [](bool started, int mixedPort, bool tunEnabled) -> QCoro::Task<LocalDiagnosis> {
        LocalDiagnoser diagnoser(platformCommands());
        co_return co_await diagnoser.diagnoseLocal(started, mixedPort, tunEnabled);
    };
    environment.read = [] {
        DetectionEnvironment::Readings readings;
        AppContainer* c = globalState().containerIfAttached();
        // Without an attached container the readings keep their default values.
        if (!c) return readings;
        const ProxyState& proxy = c->derived.proxyStateProvider.get();
        const PatchClashConfig& config = c->settings.patchClashConfigProvider.get();
        readings.isStart = proxy.isStart;
        readings.mixedPort = config.mixedPort;
        readings.tunEnabled = config.tun.enable;
        readings.port = proxy.port;
        for (const QString& domain : proxy.bassDomain) readings.bypass << domain;
        return readings;
    };
    return environment;
}

}  // namespace

// Returns a reference to the one shared instance, so an assignment to its members affects later
// runs.
DetectionEnvironment& detectionEnvironment() {
    static DetectionEnvironment environment = defaults();
    return environment;
}

void resetDetectionEnvironment() {
    // The proxy channel is not part of defaults(), so it is saved before the assignment overwrites
    // it and put back afterwards.
    ProxyChannel* proxy = detectionEnvironment().proxy;
    detectionEnvironment() = defaults();
    detectionEnvironment().proxy = proxy;
}

namespace detection {

QString latencyColor(std::optional<int> ms) {
    // 299 is green, 300 and 799 are amber, 800 is red; no answer counts as the slowest.
    if (!ms || *ms >= 800) return QString::fromLatin1(kLightRed);
    if (*ms >= 300) return QString::fromLatin1(kAmber);
    return QString::fromLatin1(kGreen);
}

QString detailMarkup(const QString& detail) {
    // Escaped first, so only the texts' own "**" emphasis becomes markup.
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    QString text = detail.toHtmlEscaped();
    // The match is lazy, so two marked words in one text become two bold spans and the words
    // between them stay plain.
    text.replace(bold, QStringLiteral("<b>\\1</b>"));
    return text;
}

// The limits themselves belong to the narrower layout: 600 gives 2 columns, 601 and 900 give 3,
// 901 gives 4. unlockCellRatio switches at the same widths and must stay in step.
int unlockColumns(qreal width) { return width > 900 ? 4 : width > 600 ? 3 : 2; }

qreal unlockCellRatio(qreal width) { return width > 900 ? 2.1 : width > 600 ? 1.9 : 1.7; }

bool latencySideBySide(qreal width) { return width > 640; }

QString statusName(UnlockStatus status) {
    switch (status) {
    case UnlockStatus::yes: return QStringLiteral("yes");
    case UnlockStatus::no: return QStringLiteral("no");
    case UnlockStatus::error: return QStringLiteral("error");
    // Leaves the switch for the shared return below. With no default case, a compiler can warn
    // when a new status is not handled.
    case UnlockStatus::loading: break;
    }
    return QStringLiteral("loading");
}

QString levelName(DiagLevel level) {
    switch (level) {
    case DiagLevel::ok: return QStringLiteral("ok");
    case DiagLevel::warn: return QStringLiteral("warn");
    case DiagLevel::bad: return QStringLiteral("bad");
    case DiagLevel::info: break;
    }
    return QStringLiteral("info");
}

}  // namespace detection

// ---- unlock cards -----------------------------------------------------------------------

QVariant UnlockListModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid, foreign and child indexes, so the row can be used on m_rows unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const UnlockResult& row = m_rows[size_t(index.row())];
    switch (role) {
    case NameRole: return row.name;
    case StatusRole: return detection::statusName(row.status);
    case RegionRole: return row.region;
    case NoteRole: return row.note;
    case FlagRole: return row.region.isEmpty() ? QString() : countryCodeToEmoji(row.region);
    default: return {};
    }
}

QHash<int, QByteArray> UnlockListModel::roleNames() const {
    return {{NameRole, "name"}, {StatusRole, "status"}, {RegionRole, "region"}, {NoteRole, "note"}, {FlagRole, "flag"}};
}

void UnlockListModel::setAll(std::vector<UnlockResult> rows) {
    // Always nine rows: after the first run only their contents change.
    if (rows.size() == m_rows.size()) {
        // With the size unchanged, setRow announces only the rows that differ, and a view keeps
        // its delegates instead of building them anew as after a reset.
        for (size_t i = 0; i < rows.size(); ++i) setRow(int(i), rows[i]);
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void UnlockListModel::setRow(int row, UnlockResult result) {
    // Out-of-range rows and equal results are dropped without a signal.
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)] == result) return;
    m_rows[size_t(row)] = std::move(result);
    emit dataChanged(index(row), index(row));
}

// ---- the page ---------------------------------------------------------------------------

DetectionViewModel::DetectionViewModel(QObject* parent) : QObject(parent) {}

// Coroutines still waiting share this flag; on resuming they see false and end without using the
// destroyed object.
DetectionViewModel::~DetectionViewModel() { *m_alive = false; }

// Sets one of the bool members and emits its signal only on a real change, after the new value is
// in place.
void DetectionViewModel::setFlag(bool& flag, bool value, void (DetectionViewModel::*signal)()) {
    if (flag == value) return;
    flag = value;
    emit(this->*signal)();
}

QVariantList DetectionViewModel::diagItems() const {
    QVariantList rows;
    if (!m_diagnosis) return rows;
    for (const DiagItem& item : m_diagnosis->items)
        rows << QVariantMap{{QStringLiteral("level"), detection::levelName(item.level)},
                            {QStringLiteral("title"), item.title},
                            {QStringLiteral("value"), item.value},
                            {QStringLiteral("detail"), detection::detailMarkup(item.detail.value_or(QString()))}};
    return rows;
}

QVariantList DetectionViewModel::latencyRows(const std::vector<LatencyResult>& rows) {
    QVariantList list;
    for (const LatencyResult& row : rows)
        list << QVariantMap{{QStringLiteral("name"), row.name},
                            {QStringLiteral("text"), row.ms ? QString::number(*row.ms) + QStringLiteral(" ms")
                                                            : AppLocalizations::current().mwTimeout()},
                            {QStringLiteral("color"), detection::latencyColor(row.ms)}};
    return list;
}

QVariantList DetectionViewModel::split() const {
    QVariantList list;
    for (const SplitRouteResult& row : m_split)
        list << QVariantMap{{QStringLiteral("name"), row.name},
                            {QStringLiteral("domestic"), row.domestic},
                            {QStringLiteral("ok"), row.ok},
                            {QStringLiteral("region"), row.region},
                            {QStringLiteral("flag"), countryCodeToEmoji(row.region)}};
    return list;
}

QString DetectionViewModel::exitIp() const {
    return m_exit && !m_exit->ip.isEmpty() ? m_exit->ip : QStringLiteral("-");
}

QString DetectionViewModel::exitCountry() const {
    // Before the first answer this is empty, where the other exit texts show a dash.
    return m_exit ? countryCodeToEmoji(m_exit->countryCode) + QLatin1Char(' ') + m_exit->country : QString();
}

QString DetectionViewModel::exitCity() const {
    return m_exit && !m_exit->city.isEmpty() ? m_exit->city : QStringLiteral("-");
}

QString DetectionViewModel::exitIsp() const {
    return m_exit && !m_exit->isp.isEmpty() ? m_exit->isp : QStringLiteral("-");
}

QString DetectionViewModel::flagOf(const QString& code) { return countryCodeToEmoji(code); }

void DetectionViewModel::runAll() {
    // The flag is raised inside fullRun() before its first co_await. A QCoro task runs at once up
    // to that point, so a second call straight afterwards is already refused.
    if (m_running) return;
    spawn(fullRun(), QStringLiteral("detection"));
}

void DetectionViewModel::runDiag() {
    if (m_diagRunning) return;
    spawn(diagRun(), QStringLiteral("local diagnosis"));
}

void DetectionViewModel::resetOwnSystemProxy() {
    if (m_resetRunning) return;
    spawn(resetRun(), QStringLiteral("system proxy reset"));
}

QCoro::Task<> DetectionViewModel::diagRun() {
    // Copied into the frame before waiting, because m_alive itself goes away with the object.
    const std::shared_ptr<bool> alive = m_alive;
    setFlag(m_diagRunning, true, &DetectionViewModel::diagRunningChanged);
    const DetectionEnvironment::Readings readings = detectionEnvironment().read();
    auto diagnosing = detectionEnvironment().diagnose(readings.isStart, readings.mixedPort, readings.tunEnabled);
    LocalDiagnosis result = co_await std::move(diagnosing);
    if (!*alive) co_return;
    m_diagnosis = std::move(result);
    emit diagnosisChanged();
    // Lowered after the diagnosis is published, so whoever reacts to the end of the run finds the
    // new result.
    setFlag(m_diagRunning, false, &DetectionViewModel::diagRunningChanged);
}

QCoro::Task<> DetectionViewModel::resetRun() {
    const std::shared_ptr<bool> alive = m_alive;
    setFlag(m_resetRunning, true, &DetectionViewModel::resetRunningChanged);
    // Read before the proxy is stopped, so the restart uses the port and bypass list from before
    // the stop.
    const DetectionEnvironment::Readings readings = detectionEnvironment().read();
    if (ProxyChannel* proxy = detectionEnvironment().proxy) {
        // The plugin's answers and failures are not looked at: the diagnosis that follows shows the outcome.
        try {
            auto stopping = proxy->stopProxy();
            co_await std::move(stopping);
            auto starting = proxy->startProxy(readings.port, readings.bypass);
            co_await std::move(starting);
        } catch (...) {
        }
    }
    if (!*alive) co_return;
    setFlag(m_resetRunning, false, &DetectionViewModel::resetRunningChanged);
    // diagRun() has no guard of its own, so each caller checks the flag first.
    if (m_diagRunning) co_return;
    co_await diagRun();
}

namespace {

// The work list shared by the workers of one full run. next is the first check not yet claimed;
// the list stays alive as long as a worker holds it.
struct UnlockRun {
    std::vector<DetectionProber::Check> checks;
    size_t next = 0;
};

// The same scheme for pings. results is as long as targets, and entry i belongs to target i.
struct PingRun {
    std::vector<std::pair<QString, QUrl>> targets;
    std::vector<LatencyResult> results;
    size_t next = 0;
};

QCoro::Task<> pingWorker(std::shared_ptr<DetectionProber> prober, std::shared_ptr<PingRun> run) {
    while (run->next < run->targets.size()) {
        // Claimed before the co_await, so the other worker, resuming meanwhile, takes a different
        // target. With three targets the workers take 0 and 1, and whichever ends first takes 2.
        const size_t index = run->next++;
        auto pinging = prober->ping(run->targets[index].second);
        const std::optional<int> ms = co_await std::move(pinging);
        // Written by index, so the order in which pings end does not matter.
        run->results[index] = LatencyResult{run->targets[index].first, ms};
    }
}

// Two pings at a time; the results in the targets' order.
QCoro::Task<std::vector<LatencyResult>> pingBounded(std::shared_ptr<DetectionProber> prober, std::vector<std::pair<QString, QUrl>> targets) {
    auto run = std::make_shared<PingRun>();
    run->targets = std::move(targets);
    // Must come before the workers start, as they write into existing entries.
    run->results.resize(run->targets.size());
    // Both tasks are started before either is awaited; awaiting the first at once would leave the
    // second nothing to do.
    auto first = pingWorker(prober, run);
    auto second = pingWorker(prober, run);
    co_await std::move(first);
    co_await std::move(second);
    co_return run->results;
}

}  // namespace

QCoro::Task<> DetectionViewModel::latencyRun(std::shared_ptr<DetectionProber> prober) {
    const std::shared_ptr<bool> alive = m_alive;
    // The object may be gone when this starts, so the flag is checked before the lists are
    // cleared.
    if (!*alive) co_return;
    m_domestic.clear();
    m_international.clear();
    emit domesticChanged();
    emit internationalChanged();
    // The domestic group ends and is shown before the international one begins, so this run never
    // has more than two pings open.
    auto domestic = pingBounded(prober, prober->domesticTargets());
    std::vector<LatencyResult> domesticResults = co_await std::move(domestic);
    if (!*alive) co_return;
    m_domestic = std::move(domesticResults);
    emit domesticChanged();
    auto international = pingBounded(prober, prober->internationalTargets());
    std::vector<LatencyResult> internationalResults = co_await std::move(international);
    if (!*alive) co_return;
    m_international = std::move(internationalResults);
    emit internationalChanged();
}

QCoro::Task<> DetectionViewModel::fullRun() {
    const std::shared_ptr<bool> alive = m_alive;
    // Started alongside and not awaited: it has its own flag and may end before or after the rest.
    // If a diagnosis is already running, that one carries on.
    runDiag();
    const DetectionEnvironment::Readings readings = detectionEnvironment().read();
    const std::shared_ptr<DetectionProber> prober = detectionEnvironment().makeProber(readings.mixedPort);
    auto run = std::make_shared<UnlockRun>();
    run->checks = prober->all();

    // Matched to prober->all() by position, so both must keep the same order.
    const QStringList names{QStringLiteral("YouTube Premium"), QStringLiteral("Netflix"), QStringLiteral("Disney+"),
                            QStringLiteral("ChatGPT"), QStringLiteral("Claude"), QStringLiteral("Spotify"),
                            QStringLiteral("TikTok"), AppLocalizations::current().mwBiliMainland(),
                            AppLocalizations::current().mwBiliHkMoTw()};
    std::vector<UnlockResult> placeholders;
    // One placeholder per check, so setRow later finds a row for every index. A check beyond the
    // names gets an empty name, as value() returns a default there.
    for (size_t i = 0; i < run->checks.size(); ++i) placeholders.push_back(UnlockResult{names.value(qsizetype(i)), UnlockStatus::loading, {}, {}});
    setFlag(m_running, true, &DetectionViewModel::runningChanged);
    setFlag(m_exitLoading, true, &DetectionViewModel::exitLoadingChanged);
    m_unlocks.setAll(std::move(placeholders));

    // Everything comes in as parameters, which are kept in the coroutine's frame. Captures would
    // live in this local lambda, which can be gone before the spawned lookup ends.
    const auto lookup = [](DetectionViewModel* self, std::shared_ptr<bool> alive, std::shared_ptr<DetectionProber> prober) -> QCoro::Task<> {
        auto asking = prober->exitIp();
        std::optional<ExitIpInfo> exit = co_await std::move(asking);
        if (!*alive) co_return;
        self->m_exit = std::move(exit);
        emit self->exitChanged();
        self->setFlag(self->m_exitLoading, false, &DetectionViewModel::exitLoadingChanged);
    };
    // Runs beside the unlock checks with its own loading flag; m_running does not wait for it.
    spawn(lookup(this, alive, prober), QStringLiteral("exit address"));

    // Three checks at a time; each shows in its own row as it ends.
    const auto worker = [](DetectionViewModel* self, std::shared_ptr<bool> alive, std::shared_ptr<UnlockRun> run) -> QCoro::Task<> {
        while (run->next < run->checks.size()) {
            const size_t index = run->next++;
            auto checking = run->checks[index]();
            UnlockResult result = co_await std::move(checking);
            // Checked after each answer: once the page is gone this worker drops its result and
            // claims no further check.
            if (!*alive) co_return;
            self->m_unlocks.setRow(int(index), std::move(result));
        }
    };
    // The three start with checks 0, 1 and 2, and whichever ends first takes 3. Holding all three
    // tasks before the first co_await is what makes them overlap.
    auto w1 = worker(this, alive, run);
    auto w2 = worker(this, alive, run);
    auto w3 = worker(this, alive, run);
    co_await std::move(w1);
    co_await std::move(w2);
    co_await std::move(w3);

    // Begins only when the three workers have ended. It needs just the prober, which this frame
    // shares, so the alive check can wait until members are touched.
    auto splitting = prober->splitTest();
    std::vector<SplitRouteResult> split = co_await std::move(splitting);
    if (!*alive) co_return;
    m_split = std::move(split);
    emit splitChanged();
    co_await latencyRun(prober);
    if (!*alive) co_return;
    // Last of all, so runAll() stays refused until split routing and latency are done too.
    setFlag(m_running, false, &DetectionViewModel::runningChanged);
}

}  // namespace vantrel
