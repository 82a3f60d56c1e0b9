/*
 * Answers requests that arrive as JSON objects with a method, data and an id, working from a model
 * of the applied configuration and a mixed listener. handle() checks the method name, dispatch()
 * picks the member that does the work, and a Respond callback sends the answer after applying the
 * scripted silences, wrong types and delays. Delay tests and provider updates receive that
 * callback themselves, because they may finish after dispatch() has returned. setupConfig() needs
 * the home directory that initClash() stores, and the listener gets its way out from route(),
 * which reads the current mode and model.
 */
#include "standin_core.h"
#include "text_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include "delay_probe.h"
#include "enum/enums.h"
#include "home_paths.h"
#include "yaml_json.h"

namespace standin {
namespace {

using vantrel::ActionMethod;

// Given to setTransferTimeout(), which aborts when no bytes move for this long. A slow download
// that keeps moving may take longer in all.
constexpr int kFetchTimeoutMs = 10000;
// A delay test's time limit when the request names none, and the most it may name.
constexpr int kDefaultDelayTimeoutMs = 5000;
constexpr int kMaxDelayTimeoutMs = 60000;
// The size above which the app decodes an answer off its UI thread.
constexpr std::size_t kLargeMessage = 51200;



// Records arrive as a JSON text holding an object (an object itself is taken too).
std::optional<Json> params(const Json& data) {
    if (data.is_object()) return data;
    if (!data.is_string()) return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object either. Bad JSON and JSON of another kind therefore both end as nullopt.
    Json parsed = Json::parse(data.get<std::string>(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}


// Compact output, with U+FFFD put in place of invalid UTF-8; the default error handler would throw
// on such bytes.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The second field of statm counts resident pages, so 2500 pages of 4096 bytes give "10240000". A
// file that cannot be opened, or one with fewer than two fields, gives "0".
QString residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return QStringLiteral("0");
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const qint64 pages = fields.size() > 1 ? fields[1].trimmed().toLongLong() : 0;
    return QString::number(pages * qint64(sysconf(_SC_PAGESIZE)));
}

// The position in the list is the severity, from 0 for "debug" up to 4 for "silent". An unknown
// word gets 1, the rank of "info".
int levelRank(const QString& level) {
    static const QStringList order{QStringLiteral("debug"), QStringLiteral("info"), QStringLiteral("warning"),
                                   QStringLiteral("error"), QStringLiteral("silent")};
    const int rank = int(order.indexOf(level));
    return rank < 0 ? 1 : rank;
}

bool isLoopbackHost(const QString& host) {
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Creates the missing parent folders first. QSaveFile writes to a temporary file and puts it in
// place at commit(), so a failed write leaves the earlier file whole. `error` must not be null and
// is set on failure only.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    *error = QStringLiteral("write %1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace

// The model is built from an empty configuration, so requests that read it before setupConfig()
// find a valid, if bare, one.
StandinCore::StandinCore(const CoreEnv& env, CoreLink* link, QObject* parent)
    : QObject(parent), m_env(env), m_link(link), m_model(ProfileModel::build(Json::object(), QString())) {
    m_mixed.checkUrls = env.checkUrls;
    m_mixed.router = [this] { return route(); };
    m_mixed.onConnection = [this](const Json& tracker) { m_link->sendEvent("request", tracker); };
    m_mixed.onLog = [this](const QString& level, const QString& line) { log(level, line); };
    // Provider fetches go straight to the host, whatever proxy the application has set as its
    // default.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

// Plays the scripted behaviour: fixed stderr lines at once, then the steady stream, the events and
// the crash on timers. Their delays count from this call, and the timers are tied to this object,
// so they do not fire once it is gone.
void StandinCore::connected() {
    {
        QTextStream err(stderr);
        for (const QString& line : m_env.stderrLines) err << line << Qt::endl;
    }
    if (m_env.stderrRate > 0 && m_env.stderrSeconds > 0) {
        // Every 10 ms a tenth of a hundredth of the second's lines, so they come evenly.
        auto* timer = new QTimer(this);
        // The count and the clock must outlive this function; the shared pointers held by the
        // timer's lambda keep them from tick to tick.
        auto written = std::make_shared<qint64>(0);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        // Widened before the multiplication, so a high rate over many seconds does not overflow an
        // int.
        const qint64 total = qint64(m_env.stderrRate) * m_env.stderrSeconds;
        connect(timer, &QTimer::timeout, this, [this, timer, written, clock, total] {
            // What is due follows from elapsed time, not from the number of ticks, so a late tick
            // catches up. At 500 lines a second, 125 are due after 250 ms; a fraction lost in the
            // division is made up by a later tick.
            const qint64 due = std::min(total, clock->elapsed() * m_env.stderrRate / 1000);
            QTextStream err(stderr);
            for (; *written < due; ++*written) err << "stand-in line " << (*written + 1) << '\n';
            err.flush();
            // The timer is still emitting its signal here, so its deletion has to wait for the
            // event loop.
            if (*written >= total) timer->deleteLater();
        });
        timer->start(10);
    }
    for (const ScriptedEvent& event : m_env.events) {
        auto send = [this, event] { m_link->sendEvent(str(event.type), event.data); };
        QTimer::singleShot(event.afterMs, this, send);
    }
    // Zero is a real setting, a crash as soon as the event loop runs; a negative value means no
    // crash.
    if (m_env.crashAfterMs >= 0)
        QTimer::singleShot(m_env.crashAfterMs, this, [this] {
            warn(QStringLiteral("crashing as asked"));
            // _Exit() runs no destructors and flushes no stdio buffers, so the link is flushed
            // before it.
            m_link->flush();
            std::_Exit(1);
        });
}

// `request` must be a JSON object, since value() throws on other kinds. The id goes back as it
// came, or as null when there was none.
void StandinCore::handle(const Json& request) {
    const Json methodJson = request.value("method", Json());
    const std::string method = methodJson.is_string() ? methodJson.get<std::string>() : std::string();
    const QString name = QString::fromStdString(method);
    const Json id = request.value("id", Json());
    // dispatch() dereferences the same lookup without a test, so an unknown name must not get past
    // this point.
    if (!vantrel::enumFromName<ActionMethod>(name)) {
        // A reply must name one of the 39 methods to be read at all; "message" is the neutral one.
        warn(QStringLiteral("unknown method \"%1\"").arg(name));
        m_link->sendReply("message", "unknown method " + method, id, -1);
        return;
    }

    // Captures by value, because it may run long after handle() has returned. It is to be called
    // once per request: a second call would send a second reply and lower the in-flight count
    // twice.
    Respond respond = [this, method, name, id](Reply reply) {
        // "crash" and "shutdown" end the process once answered, or unanswered.
        auto finish = [this, method] {
            if (method != "crash" && method != "shutdown") return;
            m_link->flush();
            std::_Exit(method == "crash" ? 1 : 0);
        };
        if (m_env.noReply.contains(name)) return finish();
        // The type is sure to differ from the real one: a string becomes true, and anything else
        // becomes a string.
        if (m_env.wrongType.contains(name)) reply.data = reply.data.is_string() ? Json(true) : Json("wrong type");
        auto send = [this, method, id, reply, finish] {
            // Delay tests are journalled with how many were in flight: tests check the app's limit.
            const int inFlight = method == "asyncTestDelay" ? m_inFlight[method] : 0;
            // The count was read before the decrement below, so it includes the test being
            // answered. Three running tests report 3, 2 and 1 as they finish, if no other starts
            // meanwhile.
            m_link->sendReply(method, reply.data, id, reply.code, inFlight);
            --m_inFlight[method];
            finish();
        };
        // Only the answer is held back. The method has done its work by now, so its effect on the
        // state comes before the reply.
        const int delay = m_env.replyDelayMs.value(name, 0);
        if (delay > 0) QTimer::singleShot(delay, this, send);
        else send();
    };

    // Raised before dispatch(), since a method may answer from inside it, as asyncTestDelay() does
    // for a dead proxy, and that answer must count itself.
    ++m_inFlight[method];
    bool later = false;
    const Reply reply = dispatch(method, request.value("data", Json()), respond, later);
    // When `later` is set the method deals with `respond` itself, and the empty Reply it returned
    // is dropped.
    if (!later) respond(reply);
}

// `name` must already have passed the check in handle(). A method that sets `later` answers
// through `respondLater`; the others answer with the returned value.
StandinCore::Reply StandinCore::dispatch(const std::string& name, const Json& data, const Respond& respondLater, bool& later) {
    const ActionMethod method = *vantrel::enumFromName<ActionMethod>(QString::fromStdString(name));
    switch (method) {
    case ActionMethod::initClash: return initClash(data);
    case ActionMethod::getIsInit: return {m_initialised};
    case ActionMethod::forceGc: return {true};
    case ActionMethod::shutdown: return {true};
    case ActionMethod::validateConfig: return validateConfig(data);
    case ActionMethod::updateConfig: return updateConfig(data);
    case ActionMethod::getConfig: return getConfig(data);
    case ActionMethod::getProxies: return getProxies();
    case ActionMethod::changeProxy: return changeProxy(data);
    case ActionMethod::getTraffic:
    case ActionMethod::getTotalTraffic: {
        // Data that is not a boolean counts as false, which asks for all the traffic.
        const bool onlyProxied = data.is_boolean() && data.get<bool>();
        const TrafficCounters t = method == ActionMethod::getTraffic ? m_mixed.rate(onlyProxied) : m_mixed.total(onlyProxied);
        return {dump(Json{{"up", t.up}, {"down", t.down}})};
    }
    case ActionMethod::resetTraffic: m_mixed.resetTraffic(); return {true};
    case ActionMethod::asyncTestDelay:
        later = true;
        asyncTestDelay(data, respondLater);
        return {};
    case ActionMethod::getConnections: return {dump(Json{{"connections", m_mixed.connectionsJson()}})};
    case ActionMethod::closeConnections:
    case ActionMethod::resetConnections: m_mixed.closeAll(); return {true};
    case ActionMethod::closeConnection: return {m_mixed.closeOne(text(data))};
    case ActionMethod::getExternalProviders: {
        Json list = Json::array();
        for (const ProviderState& p : m_model.providers()) list.push_back(ProfileModel::providerJson(p));
        return {dump(list)};
    }
    case ActionMethod::getExternalProvider: {
        const ProviderState* p = m_model.provider(text(data));
        // An unknown provider gives an empty string, not an error code.
        return {p ? dump(ProfileModel::providerJson(*p)) : std::string()};
    }
    case ActionMethod::updateGeoData: return updateGeoData(data);
    case ActionMethod::updateExternalProvider:
        later = true;
        updateExternalProvider(data, respondLater);
        return {};
    case ActionMethod::sideLoadExternalProvider: return sideLoadExternalProvider(data);
    case ActionMethod::startLog: m_logging = true; return {true};
    case ActionMethod::stopLog: m_logging = false; return {true};
    case ActionMethod::startListener: return startListener();
    case ActionMethod::stopListener: m_mixed.stop(); return {true};
    case ActionMethod::getMemory: return {str(residentBytes())};
    // The process does not end here: the callback made in handle() exits once the reply has gone
    // out.
    case ActionMethod::crash: return {true};
    case ActionMethod::setupConfig: return setupConfig(data);
    case ActionMethod::deleteFile: return deleteFile(data);
    // Known names with no work behind them; they fall through to the error reply with code -1. The
    // switch has no default label, so a compiler can warn when a new ActionMethod is left out.
    case ActionMethod::message:
    case ActionMethod::getCountryCode:
    case ActionMethod::setState:
    case ActionMethod::startTun:
    case ActionMethod::stopTun:
    case ActionMethod::getRunTime:
    case ActionMethod::updateDns:
    case ActionMethod::getAndroidVpnOptions:
    case ActionMethod::getCurrentProfileName: break;
    }
    return {"method " + name + " is not supported on this platform", -1};
}

// The path is checked before anything is stored, so a refused call leaves an earlier home
// directory in force. The current model stays until setupConfig() builds another.
StandinCore::Reply StandinCore::initClash(const Json& data) {
    const auto p = params(data);
    const QString home = p ? field(*p, "home-dir") : QString();
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        warn(QStringLiteral("initClash without an absolute \"home-dir\""));
        return {false};
    }
    QDir().mkpath(home);
    m_home = home;
    m_initialised = true;
    return {true};
}

// A dry run: the configuration is loaded, checked and built, but the built model is thrown away
// and the running one stays. "" means it is valid.
StandinCore::Reply StandinCore::validateConfig(const Json& data) {
    if (!m_env.validateError.isEmpty()) return {str(m_env.validateError)};
    try {
        const Json config = loadYamlFile(text(data));
        if (const QString error = ProfileModel::validate(config); !error.isEmpty()) return {"parse config error: " + str(error)};
        if (!m_home.isEmpty()) ProfileModel::build(config, m_home);  // provider paths must stay inside home
    } catch (const std::exception& e) {
        // Messages that start with "yaml: " go out unchanged; others get the "parse config error:
        // " prefix.
        return {std::string(e.what()).starts_with("yaml: ") ? e.what() : std::string("parse config error: ") + e.what()};
    }
    return {""};
}

// Each setting is optional, and one that is missing, empty or of the wrong type keeps its current
// value. The changes go into this object's members, not the model, so a later successful
// setupConfig() can replace them.
StandinCore::Reply StandinCore::updateConfig(const Json& data) {
    const auto p = params(data);
    if (!p) return {"updateConfig: the parameters are not a JSON object"};
    const int oldPort = m_mixedPort;
    const bool oldAllowLan = m_allowLan;
    if (const QString mode = field(*p, "mode"); !mode.isEmpty()) m_mode = mode;
    if (const QString level = field(*p, "log-level"); !level.isEmpty()) m_logLevel = level;
    if (auto it = p->find("mixed-port"); it != p->end() && it->is_number_integer()) m_mixedPort = it->get<int>();
    if (auto it = p->find("allow-lan"); it != p->end() && it->is_boolean()) m_allowLan = it->get<bool>();
    return {str(reopenListenerIfChanged(oldPort, oldAllowLan))};
}

// A closed listener stays closed, and the new values wait for startListener(). An open one
// restarts only if the port or the LAN setting differs from the old values, which callers must
// save before changing them.
QString StandinCore::reopenListenerIfChanged(int oldPort, bool oldAllowLan) {
    if (!m_mixed.isListening() || (oldPort == m_mixedPort && oldAllowLan == m_allowLan)) return {};
    m_mixed.stop();
    // With no usable port the listener has been closed and stays so, which is not an error.
    if (m_mixedPort <= 0) return {};
    const QString error = m_mixed.start(quint16(m_mixedPort), m_allowLan);
    if (!error.isEmpty()) log(QStringLiteral("error"), error);
    return error;
}

StandinCore::Reply StandinCore::getConfig(const Json& data) {
    Json config;
    try {
        config = loadYamlFile(text(data));
    } catch (const std::exception& e) {
        return {e.what(), -1};
    }
    // An empty file parses to null and is answered as an empty map.
    if (config.is_null()) config = Json::object();
    if (!config.is_object()) return {"parse config error: config must be a map", -1};
    // The app reads the rule lines under "rule".
    Json out = Json::object();
    for (auto it = config.begin(); it != config.end(); ++it) out[it.key() == "rules" ? "rule" : it.key()] = it.value();
    return {out};
}

StandinCore::Reply StandinCore::getProxies() {
    Json answer = m_model.proxiesJson();
    if (m_env.inflateProxies) {
        const std::size_t size = dump(answer).size();
        // Brings the answer just over the limit. An answer of 2000 bytes gets 51200 + 1024 - 2000
        // = 50224 bytes of padding, and the key and quotes add a few more.
        if (size < kLargeMessage + 1024) answer["padding"] = std::string(kLargeMessage + 1024 - size, 'x');
    }
    return {answer};
}

StandinCore::Reply StandinCore::changeProxy(const Json& data) {
    const auto p = params(data);
    if (!p) return {"changeProxy: the parameters are not a JSON object"};
    return {str(m_model.select(field(*p, "group-name"), field(*p, "proxy-name")))};
}

// Follows the name through its groups to the proxy in use and probes that one. The answer carries
// the name that was asked for, so a caller can match it to its request. Cases that cannot be
// probed answer -1 at once.
void StandinCore::asyncTestDelay(const Json& data, const Respond& respond) {
    const auto p = params(data);
    const QString name = p ? field(*p, "proxy-name") : QString();
    const QString url = p ? field(*p, "test-url") : QString();
    int timeoutMs = kDefaultDelayTimeoutMs;
    // Read as 64 bits before clamping, so a huge number becomes the maximum and is not cut to fit
    // an int. A timeout of 0 becomes 1, and 120000 becomes 60000.
    if (p && p->contains("timeout") && p->at("timeout").is_number_integer())
        timeoutMs = int(std::clamp<qint64>(p->at("timeout").get<qint64>(), 1, kMaxDelayTimeoutMs));
    auto answer = [respond, name, url](int value) {
        respond({dump(Json{{"name", str(name)}, {"url", str(url)}, {"value", value}})});
    };
    // A group is as fast as the proxy it uses.
    const QString proxy = m_model.route(name).first();
    const ProxyNode* node = m_model.node(proxy);
    const bool rejects = proxy.startsWith(QStringLiteral("REJECT")) || (node && node->type == u"reject");
    // DIRECT is allowed without a node. The scripted dead list is matched against both names, so a
    // group can be dead while its proxy, tested by its own name, still answers.
    if ((proxy != u"DIRECT" && !node) || rejects || m_env.deadProxies.contains(proxy) || m_env.deadProxies.contains(name))
        return answer(-1);
    DelayProbe::Way way;
    if (node && node->type != u"direct") {
        // The upper bound matters for the cast to quint16 below, which would turn 65537 into port
        // 1.
        if (node->server.isEmpty() || node->port <= 0 || node->port > 65535) return answer(-1);
        way.kind = node->type == u"http"     ? DelayProbe::Way::Kind::http
                   : node->type == u"socks5" ? DelayProbe::Way::Kind::socks5
                                             : DelayProbe::Way::Kind::connectOnly;
        way.server = node->server;
        way.port = quint16(node->port);
    }
    DelayProbe::run(way, QUrl(url), timeoutMs, this, answer);
}

StandinCore::Reply StandinCore::updateGeoData(const Json& data) {
    const auto p = params(data);
    if (!p) return {"updateGeoData: the parameters are not a JSON object"};
    const QString name = field(*p, "geo-name");
    // Only a bare file name passes, so the joined path cannot climb out of home or name a
    // subfolder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == u"." || name == u"..")
        return {"updateGeoData: \"" + str(name) + "\" is not a file name"};
    const QString path = realPathInsideHome(name, m_home);
    if (path.isEmpty()) return {"updateGeoData: the home directory is not set"};
    // ReadWrite creates a missing file but does not truncate an existing one, so the content stays
    // and only the modification time moves.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime))
        return {"updateGeoData: " + str(file.errorString())};
    return {""};
}

// A provider that is not "http" is just read again from what is already there; an "http" one is
// fetched, written to its file and then reloaded. With a scripted reply delay the "loaded" event
// overtakes the reply, because respond() then only starts a timer.
void StandinCore::updateExternalProvider(const Json& data, const Respond& respond) {
    const QString name = text(data);
    const ProviderState* p = m_model.provider(name);
    if (!p) return respond({"provider \"" + str(name) + "\" not found"});
    if (p->kind != u"http") {
        // This may replace the model that `p` points into, so from here on only the copied name is
        // used.
        providerChanged(name);
        respond({""});
        m_link->sendEvent("loaded", str(name));
        return;
    }
    const QUrl url(p->url);
    if (!isLoopbackHost(url.host())) return respond({"the stand-in core fetches providers from loopback only: " + str(p->url)});
    if (p->path.isEmpty()) return respond({"provider \"" + str(name) + "\" has no path"});

    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, respond] {
        // The reply is the receiver's to free, but not while its own signal is running.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without an HTTP status reads as 0 and is refused here too.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            return respond({"fetch provider \"" + str(name) + "\": " + str(reply->errorString())});
        // Looked up again by name, because another request may have replaced the model during the
        // download and left the earlier pointer dangling.
        const ProviderState* current = m_model.provider(name);
        // The path is checked again at the write: the folder may have changed meanwhile.
        const QString path = current ? realPathInsideHome(current->path, m_home) : QString();
        if (path.isEmpty()) return respond({"provider \"" + str(name) + "\" has no path inside the home directory"});
        QString error;
        if (!writeFile(path, reply->readAll(), &error)) return respond({str(error)});
        providerChanged(name);
        respond({""});
        m_link->sendEvent("loaded", str(name));
    });
}

// Writes the text sent in "data" to the provider's file and reloads the model. A refusal or a
// failed write leaves the model as it was. No "loaded" event follows, unlike
// updateExternalProvider().
StandinCore::Reply StandinCore::sideLoadExternalProvider(const Json& data) {
    const auto p = params(data);
    if (!p) return {"sideLoadExternalProvider: the parameters are not a JSON object"};
    const QString name = field(*p, "providerName");
    const ProviderState* provider = m_model.provider(name);
    if (!provider) return {"provider \"" + str(name) + "\" not found"};
    const QString path = realPathInsideHome(provider->path, m_home);
    if (path.isEmpty()) return {"provider \"" + str(name) + "\" has no path inside the home directory"};
    // Content the provider cannot use is refused before the file is touched.
    const QByteArray content = field(*p, "data").toUtf8();
    if (const QString refusal = ProfileModel::checkProviderContent(*provider, content); !refusal.isEmpty())
        return {str(refusal)};
    QString error;
    if (!writeFile(path, content, &error)) return {str(error)};
    providerChanged(name);
    return {""};
}

// Replaces the whole model, so pointers taken from provider(), node() or group() before the call
// must not be used after it.
void StandinCore::providerChanged(const QString& name) {
    try {
        // The new model is complete before it is assigned, so an exception leaves the old one
        // running.
        m_model = m_model.rebuilt();
    } catch (const std::exception& e) {
        warn(QStringLiteral("reloading provider %1: %2").arg(name, QString::fromUtf8(e.what())));
    }
}

StandinCore::Reply StandinCore::startListener() {
    if (m_mixedPort <= 0) return {true};  // no mixed port configured: nothing to open
    // Calling this again with the same port and LAN setting leaves the open listener alone.
    if (m_mixed.isListening() && m_mixed.port() == m_mixedPort && m_mixed.allowLan() == m_allowLan) return {true};
    const QString error = m_mixed.start(quint16(m_mixedPort), m_allowLan);
    if (error.isEmpty()) return {true};
    warn(error);
    log(QStringLiteral("error"), error);
    return {false};
}

// Takes config.yaml from the home directory; the request itself supplies the selections. Apart
// from the empty configuration, a failure returns before any state changes, so the earlier model
// and settings go on running.
StandinCore::Reply StandinCore::setupConfig(const Json& data) {
    if (!m_env.setupError.isEmpty()) return {str(m_env.setupError)};
    if (m_home.isEmpty()) return {"the core is not initialised"};
    const auto p = params(data);
    if (!p) return {"setupConfig: the parameters are not a JSON object"};
    Json config;
    try {
        config = loadYamlFile(m_home + QStringLiteral("/config.yaml"));
    } catch (const std::exception& e) {
        return {e.what()};
    }
    if (config.is_null() || (config.is_object() && config.empty())) {
        // An empty configuration does replace the model, but the port, mode and other settings
        // keep their earlier values because of the return below.
        m_model = ProfileModel::build(Json::object(), m_home);
        return {"config is empty"};
    }
    if (const QString error = ProfileModel::validate(config); !error.isEmpty()) return {"parse config error: " + str(error)};
    try {
        m_model = ProfileModel::build(config, m_home);
    } catch (const std::exception& e) {
        return {std::string("parse config error: ") + e.what()};
    }
    // The fresh model does not carry over the choices of the one it replaced, so they are applied
    // after each build.
    m_model.applySelections(p->value("selected-map", Json::object()));

    const int oldPort = m_mixedPort;
    const bool oldAllowLan = m_allowLan;
    // A profile without a mixed port keeps the port in use, perhaps one set by updateConfig(). The
    // LAN setting, mode and log level are taken from the model in every case.
    if (m_model.hasMixedPort()) m_mixedPort = m_model.mixedPort();
    m_allowLan = m_model.allowLan();
    m_mode = m_model.mode();
    m_logLevel = m_model.logLevel();
    // Logged after m_logLevel is set, so the new profile's level decides whether this line is
    // sent.
    log(QStringLiteral("info"), QStringLiteral("Start initial configuration in progress"));
    return {str(reopenListenerIfChanged(oldPort, oldAllowLan))};
}

// Accepts an absolute path or one relative to home. A path that no longer exists counts as deleted
// and answers "".
StandinCore::Reply StandinCore::deleteFile(const Json& data) {
    const QString path = text(data);
    if (m_home.isEmpty()) return {"deleteFile: the home directory is not set"};
    if (path.isEmpty()) return {"deleteFile: no path"};
    const QString absolute = QDir::isAbsolutePath(path) ? path : m_home + QLatin1Char('/') + path;
    const QFileInfo info(absolute);
    // Asked of the unresolved path, since resolving it first would lose sight of the link itself.
    if (info.isSymLink()) {
        // The link goes, not what it points to; a link that leads out of home is refused all the same.
        const QString folder = realPath(info.absolutePath(), m_home);
        // A link lying directly in home is let in by the first comparison, one in a subfolder by
        // the second.
        const bool linkInside = folder == realPath(m_home, m_home) || !realPathInsideHome(folder, m_home).isEmpty();
        if (!linkInside || realPathInsideHome(absolute, m_home).isEmpty())
            return {"deleteFile: " + str(path) + " is outside the home directory"};
        // Built from the resolved folder and the link's own name, so the removal hits the link and
        // not its target.
        if (!QFile::remove(folder + QLatin1Char('/') + info.fileName())) return {"deleteFile: cannot remove " + str(path)};
        return {""};
    }
    const QString target = realPathInsideHome(absolute, m_home);
    if (target.isEmpty()) return {"deleteFile: " + str(path) + " is outside the home directory"};
    const QFileInfo real(target);
    if (!real.exists()) return {""};
    // A folder goes with everything in it.
    const bool removed = real.isDir() ? QDir(target).removeRecursively() : QFile::remove(target);
    if (!removed) return {"deleteFile: cannot remove " + str(path)};
    return {""};
}

// Picks the way out by mode alone: "direct" uses DIRECT, "global" the GLOBAL group, and any other
// word the first group, or DIRECT when there is none. Rules are not consulted here.
RouteChoice StandinCore::route() const {
    QStringList chains;
    if (m_mode == u"direct") chains = QStringList{QStringLiteral("DIRECT")};
    else if (m_mode == u"global") chains = m_model.route(QStringLiteral("GLOBAL"));
    else if (const QString first = m_model.firstGroupName(); !first.isEmpty()) chains = m_model.route(first);
    else chains = QStringList{QStringLiteral("DIRECT")};

    RouteChoice choice;
    choice.chains = chains;
    // The chain starts with the proxy that carries the traffic, followed by the groups passed on
    // the way to it.
    const QString leaf = chains.first();
    const ProxyNode* node = m_model.node(leaf);
    if (leaf.startsWith(QStringLiteral("REJECT")) || (node && node->type == u"reject")) {
        choice.kind = RouteChoice::Kind::reject;
    } else if (node && (node->type == u"http" || node->type == u"socks5") && isLoopbackHost(node->server) && node->port > 0) {
        // Chaining stays on loopback: tests route through their own upstream proxy.
        choice.kind = node->type == u"http" ? RouteChoice::Kind::http : RouteChoice::Kind::socks5;
        choice.server = node->server;
        choice.port = quint16(node->port);
    }
    return choice;
}

void StandinCore::log(const QString& level, const QString& line) {
    // A line must be at least as severe as the set level. With "warning" (2), an "info" line (1)
    // is dropped and an "error" line (3) is sent.
    if (!m_logging || m_logLevel == u"silent" || levelRank(level) < levelRank(m_logLevel)) return;
    m_link->sendEvent("log", Json{{"LogLevel", str(level)}, {"Payload", str(line)}});
}

}  // namespace standin
