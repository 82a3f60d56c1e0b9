/*
 * Connects the rows of the basic configuration to three settings sections: the core patch, the app
 * settings and the network settings. Getters read the current section each time, and setters write
 * one field through writeField() without emitting anything themselves. The change signals come
 * back from the watches set up in the constructor, so a change made elsewhere reaches QML by the
 * same path. The controller secret is the exception: it is read asynchronously and kept in the
 * model, and its getter shows it only while the controller is open.
 */
#include "views/settings/general_settings_model.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/actions/setup_action.h"
#include "errors/errors.h"
#include "l10n/app_localizations.h"
#include "views/settings/settings_helpers.h"
#include "views/settings/settings_validation.h"

namespace vantrel {

namespace {

// Turns the AppError thrown when the actions are not available into a null pointer, so callers
// must test the result.
SetupAction* setupAction() {
    try {
        return &appActions().setupAction();
    } catch (const AppError&) {
        return nullptr;  // a view drawn without the app's actions
    }
}

}  // namespace

// Without settings the constructor stops here: no watches, no connection and no reading of the
// secret, so the model never signals a change.
GeneralSettingsModel::GeneralSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    if (!s) return;
    using G = GeneralSettingsModel;
    using P = PatchClashConfig;
    // Pairs each stored field with the signal of the property built on it; the names can differ,
    // as with geodataLoader and geodataLowMemoryChanged. Since the setters do not emit, a property
    // left out of this table would be written but never refreshed in QML.
    m_subscriptions += watchFields<P, G>(s->patchClashConfigProvider, this,
                                         {{fieldOf(&P::logLevel), &G::logLevelChanged},
                                          {fieldOf(&P::globalUa), &G::globalUaChanged},
                                          {fieldOf(&P::keepAliveInterval), &G::keepAliveIntervalChanged},
                                          {fieldOf(&P::mixedPort), &G::mixedPortChanged},
                                          {fieldOf(&P::hosts), &G::hostsChanged},
                                          {fieldOf(&P::ipv6), &G::ipv6Changed},
                                          {fieldOf(&P::allowLan), &G::allowLanChanged},
                                          {fieldOf(&P::unifiedDelay), &G::unifiedDelayChanged},
                                          {fieldOf(&P::findProcessMode), &G::findProcessChanged},
                                          {fieldOf(&P::tcpConcurrent), &G::tcpConcurrentChanged},
                                          {fieldOf(&P::geodataLoader), &G::geodataLowMemoryChanged},
                                          {fieldOf(&P::externalController), &G::externalControllerChanged}});
    m_subscriptions += watchFields<AppSettingProps, G>(s->appSettingProvider, this,
                                                       {{fieldOf(&AppSettingProps::testUrl), &G::testUrlChanged}});
    m_subscriptions += watchFields<NetworkProps, G>(s->networkSettingProvider, this,
                                                    {{fieldOf(&NetworkProps::appendSystemDns), &G::appendSystemDnsChanged}});
    // controllerSecret() depends on the switch as well as on the stored text, so its value changes
    // when the controller opens or closes. The emit comes first: closing blanks the field and
    // reopening shows a secret already read at once. The load then covers a secret that is not
    // known yet.
    connect(this, &G::externalControllerChanged, this, [this] {
        emit controllerSecretChanged();
        loadControllerSecret();
    });
    // A controller that is already open at construction raises no change signal, so the first read
    // has to be started here.
    loadControllerSecret();
}

// Starts a read only when the actions exist, the controller is open and no secret is held. A
// secret that has been read is kept for the life of the model, also while the controller is
// closed.
void GeneralSettingsModel::loadControllerSecret() {
    SetupAction* setup = setupAction();
    if (!setup || !externalController() || !m_controllerSecret.isEmpty()) return;
    // The lambda captures nothing on purpose. Its parameters are copied into the coroutine frame,
    // while captures would live in the local variable "read", which is gone once this function
    // returns and the coroutine may still be suspended.
    auto read = [](SetupAction* setup, GeneralSettingsModel* model, std::weak_ptr<int> alive) -> QCoro::Task<> {
        auto reading = setup->controllerSecret();
        const QString secret = co_await std::move(reading);
        // The model can be destroyed during the await, and m_lifetime with it, so the weak pointer
        // must be tested before "model" is touched. The comparison drops an empty result as well
        // as a repeated one: opening, closing and opening again before the first read ends starts
        // two reads, and the second one to finish emits nothing if the secret is the same.
        if (!alive.lock() || secret == model->m_controllerSecret) co_return;
        model->m_controllerSecret = secret;
        emit model->controllerSecretChanged();
    };
    spawn(read(setup, this, m_lifetime), QStringLiteral("external controller secret"));
}

QString GeneralSettingsModel::logLevel() const { return enumName(patchOf().logLevel); }

void GeneralSettingsModel::setLogLevel(const QString& name) {
    if (const auto level = enumFromName<LogLevel>(name))
        writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::logLevel, *level);
}

QStringList GeneralSettingsModel::logLevels() const { return enumNames<LogLevel>(); }

QString GeneralSettingsModel::globalUa() const { return patchOf().globalUa.value_or(QString()); }

// An empty text becomes "no value", the reverse of the getter's value_or(), so choosing the ""
// option clears the override instead of storing an empty User-Agent.
void GeneralSettingsModel::setGlobalUa(const QString& value) {
    const std::optional<QString> ua = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::globalUa, ua);
}

// The leading empty string is the option for no override; uaText() gives it a readable label,
// while the other options are shown as they are.
QStringList GeneralSettingsModel::uaOptions() const {
    return {QString(), QStringLiteral("clash-verge/v1.7.7"), QStringLiteral("ClashforWindows/0.20.39")};
}

QString GeneralSettingsModel::uaText(const QString& option) const {
    return option.isEmpty() ? AppLocalizations::current().defaultText() : option;
}

int GeneralSettingsModel::keepAliveInterval() const { return patchOf().keepAliveInterval; }

QString GeneralSettingsModel::testUrl() const { return sectionOf(&SettingsProviders::appSettingProvider).testUrl; }

// Taken from a freshly built section, so it follows the default declared there and no second copy
// of the URL has to be kept in step.
QString GeneralSettingsModel::defaultTestUrl() const { return AppSettingProps{}.testUrl; }

int GeneralSettingsModel::mixedPort() const { return patchOf().mixedPort; }

QVariantList GeneralSettingsModel::hosts() const { return entriesOf(patchOf().hosts); }

void GeneralSettingsModel::setHosts(const QVariantList& entries) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::hosts, mapOf(entries));
}

bool GeneralSettingsModel::ipv6() const { return patchOf().ipv6; }
void GeneralSettingsModel::setIpv6(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::ipv6, value);
}
bool GeneralSettingsModel::allowLan() const { return patchOf().allowLan; }
void GeneralSettingsModel::setAllowLan(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::allowLan, value);
}
bool GeneralSettingsModel::unifiedDelay() const { return patchOf().unifiedDelay; }
void GeneralSettingsModel::setUnifiedDelay(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::unifiedDelay, value);
}
bool GeneralSettingsModel::appendSystemDns() const {
    return sectionOf(&SettingsProviders::networkSettingProvider).appendSystemDns;
}
void GeneralSettingsModel::setAppendSystemDns(bool value) {
    writeField(&SettingsProviders::networkSettingProvider, &NetworkProps::appendSystemDns, value);
}
// The stored mode has its own enum but the row is a switch: any mode other than "always" reads as
// off, and switching writes either "always" or "off".
bool GeneralSettingsModel::findProcess() const { return patchOf().findProcessMode == FindProcessMode::always; }
void GeneralSettingsModel::setFindProcess(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::findProcessMode,
               value ? FindProcessMode::always : FindProcessMode::off);
}
bool GeneralSettingsModel::tcpConcurrent() const { return patchOf().tcpConcurrent; }
void GeneralSettingsModel::setTcpConcurrent(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::tcpConcurrent, value);
}
// Only memconservative reads as on; any other loader shows the switch off.
bool GeneralSettingsModel::geodataLowMemory() const { return patchOf().geodataLoader == GeodataLoader::memconservative; }
void GeneralSettingsModel::setGeodataLowMemory(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::geodataLoader,
               value ? GeodataLoader::memconservative : GeodataLoader::standard);
}
bool GeneralSettingsModel::externalController() const {
    return patchOf().externalController == ExternalControllerStatus::open;
}
// The write leads back through the constructor's watch, which raises externalControllerChanged and
// from there refreshes or loads the secret.
void GeneralSettingsModel::setExternalController(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::externalController,
               value ? ExternalControllerStatus::open : ExternalControllerStatus::close);
}

// The "settings::" prefix is needed: without it the name would find this member function and call
// itself.
QString GeneralSettingsModel::keepAliveError(const QString& text) const { return settings::keepAliveError(text); }

QString GeneralSettingsModel::testUrlError(const QString& text) const { return settings::testUrlError(text); }

// The check must stay ahead of the dereference below, because parseWholeNumber() gives a result
// that may be empty. Any text keepAliveError() accepts therefore has to be one that
// parseWholeNumber() can parse.
bool GeneralSettingsModel::submitKeepAlive(const QString& text) {
    if (!settings::keepAliveError(text).isEmpty()) return false;
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::keepAliveInterval,
               *settings::parseWholeNumber(text));
    return true;
}

// The text is stored exactly as passed, with no trimming or other change after the check.
bool GeneralSettingsModel::submitTestUrl(const QString& text) {
    if (!settings::testUrlError(text).isEmpty()) return false;
    writeField(&SettingsProviders::appSettingProvider, &AppSettingProps::testUrl, text);
    return true;
}

// Goes through the getter and not the member, so a closed controller counts as having no secret:
// nothing is copied and no notice appears.
void GeneralSettingsModel::copyControllerSecret() const {
    const QString secret = controllerSecret();
    if (secret.isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(secret);
    globalState().showNotifier(AppLocalizations::current().copySuccess());
}

}  // namespace vantrel
