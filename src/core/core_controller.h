#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "common/ordered_map.h"
#include "core/core_handler_interface.h"
#include "enum/enums.h"
#include "models/core_protocol.h"
#include "models/core_reports.h"
#include "models/external_provider.h"
#include "models/group.h"
#include "models/profile_core.h"
#include "models/tracker_info.h"

namespace vantrel {

// The one way into the core for the rest of the app: typed operations that
// never show messages, ids or time-outs. When the core does not answer, each
// gives a neutral value, except where an empty answer would read as success:
// those give none, and callers take it as a failure.
class CoreController : public ProfileCore {
public:
    // `geoAssetDir`: where the app's copies of the geodata files are.
    explicit CoreController(CoreHandlerInterface& handler, QString geoAssetDir = QStringLiteral(":/assets/data"));

    // Copies missing geodata into home, then initClash; false without a reply.
    QCoro::Task<bool> init(int version);
    QCoro::Task<bool> isInit();
    // The request goes out first; `preloadInvoke` runs while the core works on it.
    QCoro::Task<std::optional<QString>> setupConfig(SetupParams params,
                                                    std::function<QCoro::Task<>()> preloadInvoke = {});
    QCoro::Task<std::optional<QString>> updateConfig(UpdateParams params);
    QCoro::Task<std::optional<QString>> validateConfig(QString path) override;
    // Validates the text through a temporary file, which is always removed.
    QCoro::Task<std::optional<QString>> validateConfigWithData(QString data);
    // The profile as the core reads it, with its rules under "rules". Raises
    // the core's error text, or an AppError when the core did not answer.
    QCoro::Task<Json> getConfig(qint64 profileId);
    // The groups of the running profile, built and sorted in a background worker.
    QCoro::Task<std::vector<Group>> getProxiesGroups(ProxiesSortType sortType, DelayMap delayMap,
                                                     OrderedMap<QString, QString> selectedMap, QString defaultTestUrl);
    QCoro::Task<std::optional<QString>> changeProxy(ChangeProxyParams params);
    QCoro::Task<Traffic> getTraffic(bool onlyStatisticsProxy);
    QCoro::Task<Traffic> getTotalTraffic(bool onlyStatisticsProxy);
    void resetTraffic();
    // Value -1 when the core did not answer within the delay-test limit.
    QCoro::Task<Delay> getDelay(QString testUrl, QString proxyName);
    QCoro::Task<std::vector<TrackerInfo>> getConnections();
    QCoro::Task<> closeConnections();
    QCoro::Task<> resetConnections();
    QCoro::Task<> closeConnection(QString id);
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders();
    QCoro::Task<std::optional<ExternalProvider>> getExternalProvider(QString name);
    QCoro::Task<std::optional<QString>> updateExternalProvider(QString name);
    QCoro::Task<std::optional<QString>> sideLoadExternalProvider(QString providerName, QString data);
    QCoro::Task<std::optional<QString>> updateGeoData(UpdateGeoDataParams params);
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();
    void startLog();
    void stopLog();
    QCoro::Task<qint64> getMemory();
    QCoro::Task<> requestGc();
    QCoro::Task<std::optional<QString>> deleteFile(QString path);
    QCoro::Task<> crash();

    QCoro::Task<QString> preload();
    QCoro::Task<> shutdown(bool wait);
    QCoro::Task<> destroy();
    // The core is connected to the pipe.
    bool isCompleted() const;

private:
    void initGeo() const;

    CoreHandlerInterface& _interface;
    QString m_geoAssetDir;
};

CoreController& coreController();

}  // namespace vantrel
