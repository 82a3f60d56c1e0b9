/*
 * Gathers database rows, settings and core replies into the values that setup and the overwrite
 * data need. The free functions fetch once per call, while CustomOverwriteDateProvider keeps the
 * last parsed config and combines it again with the profile's proxy groups when either changes. A
 * failed load keeps that config and arms a timer that loads again after a growing delay, until a
 * load succeeds or the attempts run out.
 */
#include "core/actions/core_facing_providers.h"

#include <algorithm>

#include "common/task.h"
#include "common/timings.h"

namespace vantrel {

QCoro::Task<std::vector<Rule>> DatabaseOverwriteSource::queryAddedRules(qint64 profileId) {
    std::vector<Rule> rules = co_await m_database.rulesDao().queryAddedRules(profileId).get();
    co_return rules;
}

QCoro::Task<std::vector<Rule>> DatabaseOverwriteSource::queryProfileCustomRules(qint64 profileId) {
    std::vector<Rule> rules = co_await m_database.rulesDao().queryProfileCustomRules(profileId).get();
    co_return rules;
}

QCoro::Task<std::vector<ProxyGroup>> DatabaseOverwriteSource::queryProxyGroups(qint64 profileId) {
    std::vector<ProxyGroup> groups = co_await m_database.proxyGroupsDao().query(profileId).get();
    co_return groups;
}

QCoro::Task<std::optional<Script>> DatabaseOverwriteSource::getScript(qint64 scriptId) {
    std::optional<Script> script = co_await m_database.scriptsDao().get(scriptId).get();
    co_return script;
}

QCoro::Task<SetupState> setupStateProvider(AppContainer& container, std::optional<qint64> profileId) {
    const std::optional<Profile> profile = container.derived.profileProvider(profileId)();
    // The settings are read before the wait, so changes made during it do not reach this state.
    // The source is a local of the coroutine and therefore outlives the queries made through it.
    const Dns dns = container.settings.patchClashConfigProvider().dns;
    const bool overrideDns = container.settings.overrideDnsProvider();
    DatabaseOverwriteSource source(container.database);
    SetupState state = co_await computeSetupState(profileId, profile, dns, overrideDns, source);
    co_return state;
}

QCoro::Task<> syncProviders(AppContainer& container, CoreController& core) {
    std::vector<ExternalProvider> providers = co_await core.getExternalProviders();
    container.app.providersProvider.set(std::move(providers));
}

QCoro::Task<ClashConfig> clashConfigProvider(CoreController& core, qint64 profileId) {
    const Json parsed = co_await core.getConfig(profileId);
    co_return ClashConfig::fromJson(parsed).withProxyTypeMap();
}

// `failures` counts failures in a row, from 1. With a first delay of 2 s and a longest of 15 s,
// the delays are 2, 4, 8, 15 and 15 s while attempts remain, then nullopt. The loop stops doubling
// at the limit, so a high count cannot overflow the delay.
std::optional<Millis> retryDelayAfter(int failures) {
    const Timings& t = timings();
    if (failures < 1 || failures > t.recomputeRetryAttempts) return std::nullopt;
    Millis delay = t.recomputeRetryFirst;
    for (int i = 1; i < failures && delay < t.recomputeRetryLongest; ++i) delay *= 2;
    return std::min(delay, t.recomputeRetryLongest);
}

CustomOverwriteDateProvider::CustomOverwriteDateProvider(AppContainer& container, CoreController& core, qint64 profileId)
    : m_container(container), m_core(core), m_profileId(profileId) {
    // A change of the groups rebuilds the value from the config already held, without asking the
    // core again.
    m_groups = m_container.overwrite.proxyGroupsProvider(profileId).listenChanges([this] { recompute(); });
    m_retry.setSingleShot(true);
    // The timer calls load(), not reload(), because reload() would reset the failure count and the
    // delays would not grow.
    m_retry.callOnTimeout([this] { spawn(load(), QStringLiteral("custom overwrite names")); });
    recompute();
}

void CustomOverwriteDateProvider::recompute() {
    m_value.set(CustomOverwriteDate::build(m_config.proxies, m_container.overwrite.proxyGroupsProvider(m_profileId).get(),
                                           m_config.proxyProviders, m_config.subRules));
}

QCoro::Task<> CustomOverwriteDateProvider::reload() {
    // A load requested from outside gets the full set of retries again, even after earlier ones
    // ran out.
    m_failures = 0;
    co_await load();
}

QCoro::Task<> CustomOverwriteDateProvider::load() {
    // This load takes the place of a retry still waiting, which would otherwise ask the core a
    // second time.
    m_retry.stop();
    std::weak_ptr<int> alive = m_lifetime;
    bool failed = false;
    try {
        ClashConfig config = co_await clashConfigProvider(m_core, m_profileId);
        // The provider may be destroyed while the core answers. The weak pointer lives in the
        // coroutine, so it can still be tested then; no member may be touched before this test,
        // and the same holds in the handler below.
        if (!alive.lock()) co_return;
        m_config = std::move(config);
        m_configValue.set(m_config);
        m_lastError.reset();
        m_failures = 0;
    } catch (const std::exception& e) {
        if (!alive.lock()) co_return;
        m_lastError = errorText(e);  // the last good parse stays in use
        failed = true;
    }
    recompute();
    if (!failed) co_return;
    // Counted before the lookup, so the first failure asks for retryDelayAfter(1). When that gives
    // nullopt the timer stays stopped, and the next attempt has to come from a new call.
    if (const auto delay = retryDelayAfter(++m_failures)) m_retry.start(*delay);
}

}  // namespace vantrel
