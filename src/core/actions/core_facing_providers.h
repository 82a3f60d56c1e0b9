#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QTimer>

#include "core/core_controller.h"
#include "generator/setup_state_loader.h"
#include "models/clash_config.h"
#include "providers/app_container.h"
#include "state/computed.h"

namespace vantrel {

// The overwrite data of profiles as the database holds it.
class DatabaseOverwriteSource : public OverwriteDataSource {
public:
    explicit DatabaseOverwriteSource(db::Database& database) : m_database(database) {}
    QCoro::Task<std::vector<Rule>> queryAddedRules(qint64 profileId) override;
    QCoro::Task<std::vector<Rule>> queryProfileCustomRules(qint64 profileId) override;
    QCoro::Task<std::vector<ProxyGroup>> queryProxyGroups(qint64 profileId) override;
    QCoro::Task<std::optional<Script>> getScript(qint64 scriptId) override;

private:
    db::Database& m_database;
};

// What one apply of a profile needs, read fresh from the settings and the database.
QCoro::Task<SetupState> setupStateProvider(AppContainer& container, std::optional<qint64> profileId);

// The core's external providers become the provider list.
QCoro::Task<> syncProviders(AppContainer& container, CoreController& core);

// A profile as the core parses it, with the type of every proxy and group by name.
QCoro::Task<ClashConfig> clashConfigProvider(CoreController& core, qint64 profileId);

// How long to wait before computing a failed value again, after its
// `failures`-th failure in a row; none once the attempts are used up.
std::optional<Millis> retryDelayAfter(int failures);

// The names a profile's custom overwrite may use: kept current from the core's
// parse of the profile (its last good one) and the profile's custom groups.
// A parse the core refused is asked for again a few times (retryDelayAfter).
class CustomOverwriteDateProvider : public Readable<CustomOverwriteDate> {
public:
    CustomOverwriteDateProvider(AppContainer& container, CoreController& core, qint64 profileId);

    const CustomOverwriteDate& get() const override { return m_value.get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        return m_value.listen(std::move(listener), fireImmediately);
    }
    // Asks the core to parse the profile again (an editor opening).
    QCoro::Task<> reload();
    const std::optional<QString>& lastError() const { return m_lastError; }
    // The last good parse itself; none before the first one.
    const Readable<std::optional<ClashConfig>>& configValue() const { return m_configValue; }

private:
    QCoro::Task<> load();
    void recompute();

    AppContainer& m_container;
    CoreController& m_core;
    qint64 m_profileId;
    ClashConfig m_config;  // the last good parse
    std::optional<QString> m_lastError;
    Cell<CustomOverwriteDate> m_value;
    Cell<std::optional<ClashConfig>> m_configValue;
    Subscription m_groups;
    int m_failures = 0;  // in a row
    QTimer m_retry;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
