/*
 * Turns typed calls into requests to the core and its replies back into typed results. Most
 * methods follow one path: encode the parameters, send an ActionMethod through _interface, await
 * the optional reply, then decode it or hand the text on untouched. A missing reply is a case of
 * its own, and each method settles what it becomes: nullopt, false, zero, an empty value or an
 * exception. Work on the local disk is limited to the geo files, which init puts in place before
 * the core is asked to start, and to the temporary file used to validate a text. coreController()
 * hands out the one shared instance.
 */
#include "core/core_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/background.h"
#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/replacement_file.h"
#include "common/string_ext.h"
#include "core/core_service.h"
#include "models/group_computation.h"

namespace vantrel {

namespace {

// Each name serves twice: as the source below m_geoAssetDir and as the target in the home
// directory, so a file must be called the same in both places.
const char* const kGeoFiles[] = {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"};

// A JSON text the core answered, or `fallback` for the empty text.
Json parseAnswer(const QString& text, Json fallback) {
    // An empty text is not valid JSON, so it has to be caught before the parser sees it.
    if (text.isEmpty()) return fallback;
    return parseJson(text);
}

// Removes a file when it goes out of scope, whatever happened meanwhile.
class TemporaryFile {
public:
    explicit TemporaryFile(QString path) : m_path(std::move(path)) {}
    // The file may never have come into being, for instance when writing it threw, so its absence
    // is not an error here.
    ~TemporaryFile() {
        if (QFileInfo::exists(m_path)) QFile::remove(m_path);
    }
    // Not copyable: with two owners of one path, the first to go would delete the file while the
    // other still used it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace

CoreController::CoreController(CoreHandlerInterface& handler, QString geoAssetDir)
    : _interface(handler), m_geoAssetDir(std::move(geoAssetDir)) {}

// Fills the home directory with the geo files it lacks. Runs synchronously on the caller's thread
// and can be repeated: a target that already has content is kept, even if the app carries a
// different copy. The first failure ends the loop, so the names after it are not tried.
void CoreController::initGeo() const {
    try {
        const QString home = appPath().homeDirPath();
        if (!QDir().mkpath(home)) throw AppError(QStringLiteral("Cannot create ") + home);
        for (const char* name : kGeoFiles) {
            const QString target = QDir(home).filePath(QLatin1String(name));
            // An empty file is a placeholder (a build without the real data):
            // the real one replaces it once the app carries it.
            const QFileInfo present(target);
            if (present.exists() && present.size() > 0) continue;
            QFile asset(QDir(m_geoAssetDir).filePath(QLatin1String(name)));
            if (!asset.open(QIODevice::ReadOnly)) {
                // An unreadable asset is tolerated while an empty placeholder is in place; only a
                // target that is missing altogether makes it an error.
                if (present.exists()) continue;
                throw AppError(QStringLiteral("Cannot read %1: %2").arg(asset.fileName(), asset.errorString()));
            }
            const QByteArray bytes = asset.readAll();
            // Replacing an empty placeholder with an empty asset would gain nothing. When the
            // target is missing, an empty asset is still written and becomes the placeholder.
            if (present.exists() && bytes.isEmpty()) continue;
            // Whole or not at all: a cut copy would look real and stay.
            replaceFileContent(target, bytes);
        }
    } catch (const std::exception& e) {
        // Logged here and raised again, so init() stops before it sends anything to the core.
        appLog(QStringLiteral("Failed to initialize geo data: ") + errorText(e), LogLevel::error);
        throw;
    }
}

// The geo files come first, and an exception from that step reaches whoever awaits the task. The
// result is true only if the core answered true; a missing answer counts as false.
QCoro::Task<bool> CoreController::init(int version) {
    initGeo();
    const InitParams params{appPath().homeDirPath(), version};
    auto requesting = _interface.invokeBool(ActionMethod::initClash, encodeParams(params));
    const std::optional<bool> answer = co_await std::move(requesting);
    co_return answer.value_or(false);
}

QCoro::Task<bool> CoreController::isInit() {
    auto requesting = _interface.invokeBool(ActionMethod::getIsInit);
    const std::optional<bool> answer = co_await std::move(requesting);
    co_return answer.value_or(false);
}

// Returns the core's text unchanged, or nullopt without an answer. The request is already on its
// way when preloadInvoke runs, so an exception from preloadInvoke leaves this call without reading
// the answer but does not take the request back.
QCoro::Task<std::optional<QString>> CoreController::setupConfig(SetupParams params,
                                                                std::function<QCoro::Task<>()> preloadInvoke) {
    // Sent first, so the run begins while the core takes the new configuration in.
    auto requesting = _interface.invokeText(ActionMethod::setupConfig, encodeParams(params));
    // Calling an empty std::function would throw, so having no preload step is allowed.
    if (preloadInvoke) {
        auto preloading = preloadInvoke();
        co_await std::move(preloading);
    }
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

QCoro::Task<std::optional<QString>> CoreController::updateConfig(UpdateParams params) {
    auto requesting = _interface.invokeText(ActionMethod::updateConfig, encodeParams(params));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

QCoro::Task<std::optional<QString>> CoreController::validateConfig(QString path) {
    auto requesting = _interface.invokeText(ActionMethod::validateConfig, toStd(path));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

// The core is given a path, not the text, so the text goes through a temporary file. That file
// lives in the coroutine's frame and is removed only when the coroutine ends. The validation must
// therefore be awaited here: returning its task directly would delete the file while the core
// might still have to read it.
QCoro::Task<std::optional<QString>> CoreController::validateConfigWithData(QString data) {
    const TemporaryFile file(appPath().tempFilePath());
    safeWriteAsString(file.path(), data);
    auto validating = validateConfig(file.path());
    std::optional<QString> answer = co_await std::move(validating);
    co_return answer;
}

// Reads a stored profile through the core and moves its "rule" entry to "rules": {"rule": ["a"]}
// becomes {"rules": ["a"]}. Without a "rule" entry, "rules" is set to null, so the key is present
// in every config returned. Raises an error when there is no reply, when the reply is an error, or
// when the data is not an object.
QCoro::Task<Json> CoreController::getConfig(qint64 profileId) {
    const QString path = appPath().getProfilePath(QString::number(profileId));
    auto requesting = _interface._invoke(ActionMethod::getConfig, toStd(path));
    const CoreReply reply = co_await std::move(requesting);
    // Without an answer nothing is known of the profile; an empty one would
    // be applied as if the profile had no proxies.
    if (!reply) throw AppError(QStringLiteral("The core did not answer the reading of the profile"));
    const Result<Json> result = reply->toResult();
    if (result.isError()) throw AppError(result.message);
    if (!result.data->is_object()) throw FormatError(QStringLiteral("The profile the core read is not an object"));
    Json config = *result.data;
    const auto rule = config.find("rule");
    // Copied out before the object is changed, so nothing reads through the iterator after the
    // insertion.
    const Json rules = rule == config.end() ? Json(nullptr) : *rule;
    config["rules"] = rules;
    config.erase("rule");
    co_return config;
}

// Fetches the proxies and computes the groups from them off this thread. The parameters are taken
// by value because they are moved into the worker, which may run long after the caller's own
// variables are gone.
QCoro::Task<std::vector<Group>> CoreController::getProxiesGroups(ProxiesSortType sortType, DelayMap delayMap,
                                                                 OrderedMap<QString, QString> selectedMap,
                                                                 QString defaultTestUrl) {
    auto requesting = _interface._invoke(ActionMethod::getProxies, nullptr, ReplyKind::object);
    CoreReply reply = co_await std::move(requesting);
    // The answer can be megabytes: it is read, and let go of, in the worker.
    auto computing = runInBackground([reply = std::move(reply), sortType, delayMap = std::move(delayMap),
                                      selectedMap = std::move(selectedMap),
                                      defaultTestUrl = std::move(defaultTestUrl)]() mutable {
        ComputeGroupsState state;
        // Unlike in getConfig, a missing reply is no error: proxiesData keeps its default and the
        // groups are computed from that.
        if (reply) state.proxiesData = ProxiesData::fromJson(reply->data);
        state.sortType = sortType;
        state.delayMap = std::move(delayMap);
        state.selectedMap = std::move(selectedMap);
        state.defaultTestUrl = std::move(defaultTestUrl);
        return computeGroups(state);
    });
    std::vector<Group> groups = co_await std::move(computing);
    co_return groups;
}

QCoro::Task<std::optional<QString>> CoreController::changeProxy(ChangeProxyParams params) {
    auto requesting = _interface.invokeText(ActionMethod::changeProxy, encodeParams(params));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

// The flag itself is the request's payload. A missing or empty answer gives a default Traffic, so
// a caller can't tell it from a core that reports nothing.
QCoro::Task<Traffic> CoreController::getTraffic(bool onlyStatisticsProxy) {
    auto requesting = _interface.invokeText(ActionMethod::getTraffic, onlyStatisticsProxy);
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer || answer->isEmpty()) co_return Traffic{};
    co_return Traffic::fromJson(parseJson(*answer));
}

QCoro::Task<Traffic> CoreController::getTotalTraffic(bool onlyStatisticsProxy) {
    auto requesting = _interface.invokeText(ActionMethod::getTotalTraffic, onlyStatisticsProxy);
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer || answer->isEmpty()) co_return Traffic{};
    co_return Traffic::fromJson(parseJson(*answer));
}

// Sent without a task to await, so the caller learns neither when it is done nor whether it
// worked.
void CoreController::resetTraffic() { _interface.invokeIgnored(ActionMethod::resetTraffic); }

// Two limits apply: "timeout" travels to the core with the test, while delayTestTimeout is passed
// to invokeText for the request itself.
QCoro::Task<Delay> CoreController::getDelay(QString testUrl, QString proxyName) {
    Json params = Json::object();
    params["proxy-name"] = toStd(proxyName);
    params["timeout"] = 5000;
    params["test-url"] = toStd(testUrl);
    auto requesting = _interface.invokeText(ActionMethod::asyncTestDelay, toStd(dumpJson(params)),
                                            timings().delayTestTimeout);
    const std::optional<QString> answer = co_await std::move(requesting);
    // No answer is reported as a delay of -1, still carrying the proxy and the URL so the caller
    // can match it to its test. Both are read after the wait, which is why the parameters are held
    // by value.
    if (!answer) co_return Delay{proxyName, testUrl, -1};
    co_return Delay::fromJson(parseJson(*answer));
}

// A missing answer gives an empty list at once. An empty text is read as {}, which passes the
// object check and has no "connections" field to take entries from.
QCoro::Task<std::vector<TrackerInfo>> CoreController::getConnections() {
    auto requesting = _interface.invokeText(ActionMethod::getConnections);
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer) co_return std::vector<TrackerInfo>{};
    const Json connections = parseAnswer(*answer, Json::object());
    requireJsonObject(connections);
    co_return jsonField<std::vector<TrackerInfo>>(connections, "connections", {});
}

// Waits for the request to end but drops the answer, so a refusal and a missing answer both look
// like success to the caller.
QCoro::Task<> CoreController::closeConnections() {
    auto requesting = _interface.invokeBool(ActionMethod::closeConnections);
    co_await std::move(requesting);
}

QCoro::Task<> CoreController::resetConnections() {
    auto requesting = _interface.invokeBool(ActionMethod::resetConnections);
    co_await std::move(requesting);
}

QCoro::Task<> CoreController::closeConnection(QString id) {
    auto requesting = _interface.invokeBool(ActionMethod::closeConnection, toStd(id));
    co_await std::move(requesting);
}

// The text is moved into the decoding, which is awaited as a task of its own; answer must not be
// read after that line.
QCoro::Task<std::vector<ExternalProvider>> CoreController::getExternalProviders() {
    auto requesting = _interface.invokeText(ActionMethod::getExternalProviders);
    std::optional<QString> answer = co_await std::move(requesting);
    if (!answer || answer->isEmpty()) co_return std::vector<ExternalProvider>{};
    auto decoding = commonToJsonAs<std::vector<ExternalProvider>>(std::move(*answer));
    std::vector<ExternalProvider> providers = co_await std::move(decoding);
    co_return providers;
}

// nullopt covers both a core that did not answer and one that answered with an empty text.
QCoro::Task<std::optional<ExternalProvider>> CoreController::getExternalProvider(QString name) {
    auto requesting = _interface.invokeText(ActionMethod::getExternalProvider, toStd(name));
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer || answer->isEmpty()) co_return std::nullopt;
    co_return ExternalProvider::fromJson(parseJson(*answer));
}

QCoro::Task<std::optional<QString>> CoreController::updateExternalProvider(QString name) {
    auto requesting = _interface.invokeText(ActionMethod::updateExternalProvider, toStd(name));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

// The provider's content travels inside the JSON itself as a string, not as a path for the core to
// open.
QCoro::Task<std::optional<QString>> CoreController::sideLoadExternalProvider(QString providerName, QString data) {
    Json params = Json::object();
    params["providerName"] = toStd(providerName);
    params["data"] = toStd(data);
    auto requesting = _interface.invokeText(ActionMethod::sideLoadExternalProvider, toStd(dumpJson(params)));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

QCoro::Task<std::optional<QString>> CoreController::updateGeoData(UpdateGeoDataParams params) {
    auto requesting = _interface.invokeText(ActionMethod::updateGeoData, encodeParams(params));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

// False means either that the core said no or that it did not answer.
QCoro::Task<bool> CoreController::startListener() {
    auto requesting = _interface.invokeBool(ActionMethod::startListener);
    const std::optional<bool> answer = co_await std::move(requesting);
    co_return answer.value_or(false);
}

QCoro::Task<bool> CoreController::stopListener() {
    auto requesting = _interface.invokeBool(ActionMethod::stopListener);
    const std::optional<bool> answer = co_await std::move(requesting);
    co_return answer.value_or(false);
}

void CoreController::startLog() { _interface.invokeIgnored(ActionMethod::startLog); }

void CoreController::stopLog() { _interface.invokeIgnored(ActionMethod::stopLog); }

// The core sends the number as decimal text: "1048576" gives 1048576, while "12 MB" raises a
// FormatError. A missing or empty answer gives 0.
QCoro::Task<qint64> CoreController::getMemory() {
    auto requesting = _interface.invokeText(ActionMethod::getMemory);
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer || answer->isEmpty()) co_return 0;
    bool ok = false;
    const qint64 bytes = answer->toLongLong(&ok);
    if (!ok) throw FormatError(QStringLiteral("FormatException: Invalid radix-10 number: ") + *answer);
    co_return bytes;
}

QCoro::Task<> CoreController::requestGc() {
    auto requesting = _interface.invokeBool(ActionMethod::forceGc);
    co_await std::move(requesting);
}

// The path goes to the core as given; StoreAction checks it with isInsideHome before calling. Its
// shakingStore takes an empty text as success, any other text as the reason for a refusal, and
// nullopt as a failure.
QCoro::Task<std::optional<QString>> CoreController::deleteFile(QString path) {
    auto requesting = _interface.invokeText(ActionMethod::deleteFile, toStd(path));
    std::optional<QString> answer = co_await std::move(requesting);
    co_return answer;
}

QCoro::Task<> CoreController::crash() {
    auto requesting = _interface.invokeBool(ActionMethod::crash);
    co_await std::move(requesting);
}

QCoro::Task<QString> CoreController::preload() {
    auto starting = _interface.preload();
    QString answer = co_await std::move(starting);
    co_return answer;
}

QCoro::Task<> CoreController::shutdown(bool wait) {
    auto stopping = _interface.shutdown(wait);
    co_await std::move(stopping);
}

QCoro::Task<> CoreController::destroy() {
    auto destroying = _interface.destroy();
    co_await std::move(destroying);
}

// Only looks at the state of the handler's completer, without waiting for it.
bool CoreController::isCompleted() const { return _interface.completer().isFinished(); }

// Built on the first call, which is also when coreService() is asked for its handler; later calls
// return the same object. The language makes this first construction happen once even if several
// threads arrive together.
CoreController& coreController() {
    static CoreController instance(coreService());
    return instance;
}

}  // namespace vantrel
