// The apply: the configuration generated from the current profile and the
// settings, handed to the core, the TUN authorisation settled before it, and
// the pushes of core parameters between applies.
#include "core/actions/setup_action.h"

#include <QRandomGenerator>

#include "common/app_path.h"
#include "common/debounce.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/task.h"
#include "common/text_form.h"
#include "core/actions/app_actions.h"
#include "core/actions/core_facing_providers.h"
#include "core/core_controller.h"
#include "errors/errors.h"
#include "generator/get_profile.h"
#include "l10n/app_localizations.h"
#include "platform/system_ops.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

// The generator reads profiles through the core link.
class ControllerConfigReader : public CoreConfigReader {
public:
    explicit ControllerConfigReader(CoreController& core) : m_core(core) {}
    QCoro::Task<Json> getConfig(qint64 profileId) override { return m_core.getConfig(profileId); }

private:
    // Held by reference, not owned: the controller has to outlive the reader and any read still
    // under way through it.
    CoreController& m_core;
};

// The secret is read and written under this one name; under a changed name the stored secret would
// no longer be found and a new one would take its place.
const QString kControllerSecretEntry = QStringLiteral("Vantrel/external-controller-secret");

// Four 32-bit words from the system's random source, each written as 8 hex digits, give 128 bits
// as a text of 32 characters.
QString newControllerSecret() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString text;
    // Padding with zeros keeps the length fixed: the word 0x1f becomes 0000001f, not 1f.
    for (quint32 word : words) text += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return text;
}

}  // namespace

// ---- apply --------------------------------------------------------------------------

QCoro::Task<> SetupAction::applyProfile(bool force, Step preloadInvoke, bool silence) {
    // Only handed along here: writeConfig runs it once the core has accepted the configuration, so
    // an apply that ends earlier or fails never reaches it.
    Step after = [this] { return afterApply(); };
    auto applying = _setupConfig(force, std::move(after), std::move(preloadInvoke), silence);
    co_await std::move(applying);
}

QCoro::Task<> SetupAction::afterApply() {
    ActionContext& c = context();
    // The groups come first because repairGlobalBinding, the last step, reads them from
    // groupsProvider to find the proxy GLOBAL should be bound to.
    auto refreshing = m_actions.proxiesAction().updateGroups();
    co_await std::move(refreshing);
    auto syncing = syncProviders(c.container, c.core);
    co_await std::move(syncing);
    auto repairing = repairGlobalBinding();
    co_await std::move(repairing);
}

QCoro::Task<> SetupAction::_setupConfig(bool force, Step afterApply, Step preloadInvoke, bool silence) {
    ActionContext& c = context();
    // A copy that lives in this coroutine, so it stays valid across the waits below. Having no
    // current profile is allowed: the configuration is then generated without a profile id.
    std::optional<Profile> profile = c.container.derived.currentProfileProvider();
    if (profile) {
        auto downloading = profile->checkAndUpdateAndCopy(c.subscriptions, c.core);
        std::optional<Profile> updated = co_await std::move(downloading);
        // A renewed profile is stored and also replaces the local copy, so this same apply already
        // uses it. Without one the apply goes on with the copy it has.
        if (updated) {
            c.container.profiles.put(*updated);
            profile = std::move(updated);
        }
    }
    appLog(QStringLiteral("setup ===> ") + (profile ? QString::number(profile->id) : QStringLiteral("null")));

    const bool wantedTun = c.container.settings.patchClashConfigProvider().tun.enable;
    // The `true` marks the request as an automatic one: after an authorisation failure in this
    // session it settles for no TUN instead of asking again.
    auto admitting = _requestAdmin(wantedTun, true);
    const Result<bool> admitted = co_await std::move(admitting);
    // The core restart that the authorisation started applies the profile itself.
    if (admitted.isError()) co_return;
    // Read again after the authorisation, since the outcome can differ from the wish: with TUN
    // wanted but suppressed, wantedTun is true and realTun false, and the apply goes on without
    // TUN.
    const bool realTun = c.container.app.realTunEnableProvider();
    logChange(m_lastSetupDiag, QStringLiteral("[TUN-DIAG] _setupConfig 期望TUN=") + textOf(wantedTun) +
                                   QStringLiteral(" 实际realTunEnable=") + textOf(realTun));

    // Taken only now because _requestAdmin may have changed the stored settings through
    // turnTunOff. The real TUN state goes into this copy alone; the stored wish is left as it is.
    PatchClashConfig settings = c.container.settings.patchClashConfigProvider();
    settings.tun.enable = realTun;
    const std::optional<qint64> profileId = profile ? std::optional<qint64>(profile->id) : std::nullopt;
    auto reading = setupStateProvider(c.container, profileId);
    SetupState state = co_await std::move(reading);
    const NetworkProps network = c.container.settings.networkSettingProvider();
    GenerationSettings generation;
    generation.defaultUA = packageUserAgent(c.globalState.packageInfo());
    generation.appendSystemDns = network.appendSystemDns;
    generation.routeMode = network.routeMode;
    generation.overrideDns = c.container.settings.overrideDnsProvider();
    auto securing = controllerSecret();
    generation.secret = co_await std::move(securing);
    // The generator uses the reader by reference; it sits in this coroutine's frame, which lasts
    // until the generation has been awaited.
    ControllerConfigReader reader(c.core);
    auto generating = getProfile(reader, std::move(settings), std::move(state), std::move(generation));
    const GeneratedConfig generated = co_await std::move(generating);

    // The digest stands for the last configuration the core accepted. An equal one ends the apply
    // here: no file is written, and neither preloadInvoke nor afterApply runs. A forced apply
    // skips the comparison.
    if (!force && c.globalState.lastConfigHash == generated.b) co_return;
    // Everything is captured by value and writeConfig takes its parameters by value too, so the
    // text and the steps live in its own frame while it waits for the core.
    std::function<QCoro::Task<>()> write = [this, text = generated.a, digest = generated.b, afterApply, preloadInvoke] {
        return writeConfig(text, digest, afterApply, preloadInvoke);
    };
    // The caller's `silence` decides only whether the run carries the loading tag of the proxies;
    // loadingRun's own silence argument is true either way.
    const std::optional<LoadingTag> tag = silence ? std::nullopt : std::optional<LoadingTag>(LoadingTag::proxies);
    auto running = c.globalState.loadingRun<void>(std::move(write), tag, /*silence=*/true);
    co_await std::move(running);
}

QCoro::Task<> SetupAction::writeConfig(QByteArray text, QString digest, Step afterApply, Step preloadInvoke) {
    ActionContext& c = context();
    // Writing the file and sending the request happen without a wait in
    // between, so overlapping applies cannot interleave them: the core
    // reads the file of the last request it got.
    safeWriteAsBytes(appPath().configFilePath(), text);
    // Until the core accepts this file, no configuration counts as applied,
    // so one the core refuses is sent again by the next apply.
    c.globalState.lastConfigHash.reset();
    // The core parameters are collected at the moment of sending, so a proxy chosen while the
    // configuration was being generated is included.
    auto sending = c.core.setupConfig(_setupParams(), std::move(preloadInvoke));
    const std::optional<QString> answer = co_await std::move(sending);
    // No value means no answer in time, while an empty text means accepted. Either throw leaves
    // lastConfigHash empty, so the next apply sends the configuration even when it is not forced.
    if (!answer) throw TimeoutError(QStringLiteral("The core did not answer the configuration in time"));
    // An answer that ends in "is empty" also counts as accepted: "x is empty" passes, whereas "x
    // is empty: y" raises an AppError.
    if (!answer->isEmpty() && !answer->endsWith(QStringLiteral("is empty"))) throw AppError(*answer);
    // Recorded before the follow-up steps: if one of those fails, the configuration still counts
    // as applied, because the core has it.
    c.globalState.lastConfigHash = digest;
    c.container.app.addCheckIpNum();
    auto finishing = afterApply();
    co_await std::move(finishing);
}

SetupParams SetupAction::_setupParams() const {
    const ActionContext& c = context();
    return SetupParams{c.container.derived.selectedMapProvider(), c.container.settings.appSettingProvider().testUrl};
}

void SetupAction::applyProfileDebounce(bool force) {
    // finishStartedWork drops m_lifetime, so a call that fires later finds the weak pointer empty
    // and does not touch `this`. Without this check it could start work on an action that is
    // ending or gone.
    std::weak_ptr<int> alive = m_lifetime;
    debouncer().call(FunctionTag::applyProfile, [this, alive, force] {
        if (alive.lock()) spawnOwn(applyProfile(force, {}, true), QStringLiteral("apply profile"));
    });
}

void SetupAction::autoApplyProfile() {
    std::weak_ptr<int> alive = m_lifetime;
    context().seams.afterFrame([this, alive] {
        // Not forced, so when the generated digest matches the last accepted one, nothing is sent
        // to the core.
        if (alive.lock()) spawnOwn(applyProfile(), QStringLiteral("apply profile"));
    });
}

QCoro::Task<QString> SetupAction::getProfileWithId(qint64 profileId) {
    ActionContext& c = context();
    const NetworkProps network = c.container.settings.networkSettingProvider();
    GenerationSettings generation;
    generation.defaultUA = packageUserAgent(c.globalState.packageInfo());
    generation.appendSystemDns = network.appendSystemDns;
    generation.routeMode = network.routeMode;
    generation.overrideDns = c.container.settings.overrideDnsProvider();
    // The generator gets only a reference; the pointer kept in this frame holds the reader until
    // the co_await below is done.
    auto reader = std::make_shared<ControllerConfigReader>(c.core);
    // The state is passed on as a task not yet awaited, so a failure in it surfaces inside the
    // called function, which deals with it like its other failures.
    auto generating = vantrel::getProfileWithId(*reader, setupStateProvider(c.container, profileId),
                                                c.container.settings.patchClashConfigProvider(), std::move(generation));
    co_return co_await std::move(generating);
}

QCoro::Task<QString> SetupAction::controllerSecret() {
    // Once settled, the secret is answered from memory and the store is not asked again.
    if (m_controllerSecret) co_return *m_controllerSecret;
    SecretStore* store = nullptr;
    try {
        Preferences* preferences = context().preferences;
        store = &(preferences ? *preferences : vantrel::preferences()).secrets();
    } catch (const AppError&) {
        // No settings store installed (tests): the secret lives for the process only.
    }
    // Stays empty without a store and after a failed read; both then lead to a new secret, as does
    // an empty stored text.
    std::optional<QString> stored;
    if (store) {
        try {
            auto reading = store->read(kControllerSecretEntry);
            stored = co_await std::move(reading);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("The external controller's secret could not be read: ") + errorText(e));
        }
    }
    // Another caller may have settled it meanwhile; both must give the same.
    if (m_controllerSecret) co_return *m_controllerSecret;
    if (stored && !stored->isEmpty()) {
        m_controllerSecret = stored;
        co_return *stored;
    }
    const QString secret = newControllerSecret();
    // Set before the wait for the store: a caller that comes while the write is running gets this
    // secret instead of making a second one. A failed write does not take it back.
    m_controllerSecret = secret;
    if (store) {
        try {
            auto writing = store->write(kControllerSecretEntry, secret);
            co_await std::move(writing);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("The external controller's secret could not be stored; a new one is made at the next start: ") +
                   errorText(e));
        }
    }
    co_return secret;
}

void SetupAction::fullSetup() {
    AppContainer& container = context().container;
    // Before the app is initialised there is nothing to renew, and no apply is started.
    if (!container.app.initProvider()) return;
    container.app.delayDataSourceProvider.set(DelayMap{});
    // Forced, so the core gets the new profile's configuration even if its digest equals the last
    // one.
    spawnOwn(applyProfile(true), QStringLiteral("apply profile"));
    // A fresh list replaces the old one instead of emptying it, so whoever still holds the old
    // shared list can go on reading it.
    container.app.logsProvider.set(std::make_shared<const FixedList<Log>>(500));
    container.app.requestsProvider.set(std::make_shared<const FixedList<TrackerInfo>>(500));
}

void SetupAction::updateConfigDebounce() {
    // The same lifetime check as in applyProfileDebounce: a push that fires after
    // finishStartedWork does nothing.
    std::weak_ptr<int> alive = m_lifetime;
    debouncer().call(FunctionTag::updateConfig, [this, alive] {
        if (alive.lock()) spawnOwn(updateConfigSilently(), QStringLiteral("update config"));
    });
}

QCoro::Task<> SetupAction::updateConfigSilently() {
    // updateConfig raises when the core is late or refuses; running it inside safeRun keeps that
    // from reaching the task started by the debounce.
    std::function<QCoro::Task<>()> push = [this] { return updateConfig(); };
    SafeRunOptions options;
    options.silence = true;
    auto pushing = context().globalState.safeRun<void>(std::move(push), std::move(options));
    co_await std::move(pushing);
}

QCoro::Task<> SetupAction::updateConfig() {
    ActionContext& c = context();
    UpdateParams params = c.container.derived.updateParamsProvider();
    // Not an automatic request, so a failed authorisation alone does not block it; m_tunSuppressed
    // still does.
    auto admitting = _requestAdmin(params.tun.enable);
    const Result<bool> admitted = co_await std::move(admitting);
    // The core is being restarted with TUN, and that restart brings its own apply, so these
    // parameters are not pushed.
    if (admitted.isError()) co_return;
    // The parameters were taken before the wait and hold the wished TUN value; the core must get
    // the settled one.
    params.tun.enable = c.container.app.realTunEnableProvider();
    auto updating = c.core.updateConfig(params);
    const std::optional<QString> answer = co_await std::move(updating);
    if (!answer) throw TimeoutError(QStringLiteral("The core did not answer the new parameters in time"));
    // Stricter than writeConfig: any text at all is a refusal here, including one that ends in "is
    // empty".
    if (!answer->isEmpty()) throw AppError(*answer);
}

// ---- TUN authorisation and fallback -------------------------------------------------

QCoro::Task<Result<bool>> SetupAction::_requestAdmin(bool enableTun, bool autoRequest) {
    // The checks run from cheap to costly: earlier refusals, then a search for another tunnel,
    // then the authorisation. Each path sets realTun before it returns, since callers read the
    // state from there and use the result only to see whether to go on.
    ActionContext& c = context();
    Cell<bool>& realTun = c.container.app.realTunEnableProvider;
    // Asked before every apply and push: only a change is worth a line.
    logChange(m_lastAdminDiag,
              QStringLiteral("[TUN-DIAG] _requestAdmin enableTun=%1 realTunEnable=%2 auto=%3 failedThisSession=%4")
                  .arg(textOf(enableTun), textOf(realTun()), textOf(autoRequest), textOf(m_failedThisSession)));
    // Has to come before the refusal check below; otherwise the flags left by the earlier failure
    // would turn down the user's new wish as well.
    if (enableTun && m_tunTurnedOff) {
        // The user turned TUN on again after it was turned off here: asked afresh.
        m_tunTurnedOff = false;
        m_failedThisSession = false;
        m_tunSuppressed = false;
    }
    // A refusal is a success with `false`, so the caller still applies, just without TUN. Example:
    // enableTun true, auto false and failedThisSession true passes this check as long as TUN is
    // not suppressed.
    if ((autoRequest && m_failedThisSession) || (enableTun && m_tunSuppressed)) {
        realTun.set(false);
        co_return Result<bool>::success(false);
    }
    const auto& l = AppLocalizations::current();
    // While the proxy runs, its own TUN holds routes: no looking for others then.
    if (enableTun && !c.container.derived.isStartProvider()) {
        auto detecting = c.system.detectThirdPartyTunnel();
        const std::optional<QString> program = co_await std::move(detecting);
        if (program) {
            // The first flag holds TUN off for later requests; the second records why, so
            // updateStatus can lift both at a start that finds the other program gone. The stored
            // TUN setting stays on, unlike after a failed authorisation.
            m_tunSuppressed = true;
            m_tunConflict = true;
            realTun.set(false);
            _ensureFallbackTransport(l.mwOtherProxyRunningSkipTun(*program));
            co_return Result<bool>::success(false);
        }
    }
    bool wish = enableTun;
    // With TUN already in effect no authorisation is asked for, which also lets the apply that
    // follows an authorised restart pass straight through.
    if (enableTun && !realTun()) {
        auto authorizing = c.system.authorizeCore();
        const AuthorizeCode code = co_await std::move(authorizing);
        appLog(QStringLiteral("[TUN-DIAG] _requestAdmin authorizeCore code=") + enumName(code));
        switch (code) {
        // The stored setting goes off and the system proxy takes over. The code then continues
        // below with `wish` false, so the caller applies without TUN.
        case AuthorizeCode::error:
            m_failedThisSession = true;
            m_tunSuppressed = true;
            realTun.set(false);
            turnTunOff();
            _ensureFallbackTransport(l.mwTunNotAuthorized());
            wish = false;
            break;
        case AuthorizeCode::success: {
            m_failedThisSession = false;
            // Set before the restart: the apply made during it asks _requestAdmin again and must
            // find TUN on, or it would authorise once more.
            realTun.set(true);
            auto restarting = m_actions.coreAction().restartCore();
            co_await std::move(restarting);
            // The empty error is a signal, not a failure: it tells the caller to leave the apply
            // to the restart.
            co_return Result<bool>::error(QString());
        }
        // No restart is needed, so the wish stands and the caller goes on with TUN.
        case AuthorizeCode::none: m_failedThisSession = false; break;
        }
    }
    realTun.set(wish);
    co_return Result<bool>::success(wish);
}

void SetupAction::_ensureFallbackTransport(const QString& reason) {
    ActionContext& c = context();
    const auto& l = AppLocalizations::current();
    Cell<NetworkProps>& network = c.container.settings.networkSettingProvider;
    // Already on: only the notice is shown and the settings stay untouched.
    if (network().systemProxy) {
        showRunNotice(l.mwKeptSystemProxyCarrying(reason));
        return;
    }
    network.update([](NetworkProps props) {
        props.systemProxy = true;
        return props;
    });
    appLog(QStringLiteral("[TUN-DIAG] fallback: enabled system proxy after TUN failure (") + reason + QLatin1Char(')'),
           LogLevel::warning);
    showRunNotice(l.mwTempEnabledSystemProxy(reason) + l.mwCompatModeOnlyProxyAware() + l.mwReopenTunAfterPermission());
}

void SetupAction::turnTunOff() {
    // Marks that the setting was switched off here, so the next request with TUN enabled is taken
    // as a new wish and clears the refusals in _requestAdmin.
    m_tunTurnedOff = true;
    context().container.settings.patchClashConfigProvider.update([](PatchClashConfig config) {
        config.tun.enable = false;
        return config;
    });
}

void SetupAction::showRunNotice(const QString& text) {
    // The notice may be shown much later, so it captures the global state and a copy of the text
    // instead of `this`, which may be gone by then.
    GlobalState* state = &context().globalState;
    context().seams.afterSignIn([state, text] { state->showNotifier(text); });
}

}  // namespace vantrel
