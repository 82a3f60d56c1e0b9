/*
 * Connects the settings pages to the stored settings through QObject models and a port form.
 * Getters read the current section from its cell, and setters put back a copy with one field
 * replaced, so the models keep almost no state of their own. Constructors subscribe to the cells,
 * and a listener compares the sections before and after to emit the signals of the fields that
 * differ. A write from elsewhere therefore reaches the page the same way as one made here. The
 * port form differs: it holds edited texts and stores them together on submit. Without the app's
 * container, getters give defaults and writes are dropped.
 */
#include "views/settings/settings_models.h"

#include <functional>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "errors/errors.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/actions/setup_action.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/settings/settings_validation.h"

namespace vantrel {

namespace {

// Gives null instead of reaching for a container that does not exist; settingsOf passes that null
// on, and the helpers below test for it.
AppContainer* appContainer() { return globalState().hasContainer() ? &globalState().container() : nullptr; }

// appActions() reports missing actions by throwing AppError, which becomes a null pointer here so
// that callers need a plain check. Other exception types pass through.
SetupAction* setupAction() {
    try {
        return &appActions().setupAction();
    } catch (const AppError&) {
        return nullptr;  // a view drawn without the app's actions
    }
}

SettingsProviders* settingsOf() {
    AppContainer* c = appContainer();
    return c ? &c->settings : nullptr;
}

// The section as stored, or its default in a view drawn without the app's state.
template <typename S>
S sectionOf(Cell<S> SettingsProviders::*cell) {
    SettingsProviders* s = settingsOf();
    return s ? (s->*cell)() : S{};
}

// One field replaced in a copy of its section; an equal copy is ignored by the cell.
template <typename S, typename F, typename V>
void writeField(Cell<S> SettingsProviders::*cell, F S::*member, const V& value) {
    // With no settings the write is silently dropped, so setters need no check of their own.
    if (SettingsProviders* s = settingsOf())
        (s->*cell).update([&](const S& section) {
            S next = section;
            next.*member = value;
            return next;
        });
}

// Dns is nested inside PatchClashConfig, so the whole config is copied and one member of its dns
// part replaced. The other dns fields and the rest of the config come from the value handed to
// update, not from an earlier read.
template <typename F, typename V>
void writeDns(F Dns::*member, const V& value) {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.dns.*member = value;
            return next;
        });
}

// The same for the fallback filter, one level deeper: config, then dns, then fallbackFilter.
// Writing geoipCode, for example, leaves geoip and the nameservers as they were.
template <typename F, typename V>
void writeFilter(F FallbackFilter::*member, const V& value) {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.dns.fallbackFilter.*member = value;
            return next;
        });
}

// Emits `signal` of `model` after a change in which `differs` holds.
template <typename T, typename M>
struct Watch {
    // Takes the section before and after the change, in that order, and returns true when the
    // signal is due.
    std::function<bool(const T&, const T&)> differs;
    // A pointer to a signal of M without arguments; watchFields calls it on the model it was
    // given.
    void (M::*signal)();
};

// One listener serves all the watches of a cell. If only ipv6 changed, only the watch comparing
// ipv6 returns true and the other signals stay quiet; a change of several fields emits one signal
// for each, in list order. The listener holds a plain pointer to the model, so the returned
// subscription must not outlive it, which is why the models collect theirs in m_subscriptions.
template <typename T, typename M>
Subscription watchFields(const Cell<T>& cell, M* model, std::vector<Watch<T, M>> watches) {
    return cell.listen([model, watches = std::move(watches)](const T& before, const T& after) {
        for (const Watch<T, M>& w : watches)
            if (w.differs(before, after)) emit(model->*w.signal)();
    });
}

template <typename T, typename F>
std::function<bool(const T&, const T&)> fieldOf(F T::*member) {
    // Written as a negated == so that the field's type needs no operator !=. The member pointer is
    // captured by value and stays valid after fieldOf returns.
    return [member](const T& a, const T& b) { return !(a.*member == b.*member); };
}

// fieldOf cannot reach a nested member, because a member pointer names a direct member of its
// class. This variant steps into dns first, and filterField goes on into fallbackFilter.
template <typename F>
std::function<bool(const PatchClashConfig&, const PatchClashConfig&)> dnsField(F Dns::*member) {
    return [member](const PatchClashConfig& a, const PatchClashConfig& b) { return !(a.dns.*member == b.dns.*member); };
}

template <typename F>
std::function<bool(const PatchClashConfig&, const PatchClashConfig&)> filterField(F FallbackFilter::*member) {
    return [member](const PatchClashConfig& a, const PatchClashConfig& b) {
        return !(a.dns.fallbackFilter.*member == b.dns.fallbackFilter.*member);
    };
}

// Turns the map into a list of {key, value} objects that QML can show, in the map's iteration
// order. mapOf reads the same two names back, so they have to be changed together.
QVariantList entriesOf(const OrderedMap<QString, QString>& map) {
    QVariantList list;
    for (const auto& [key, value] : map) list << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    return list;
}

OrderedMap<QString, QString> mapOf(const QVariantList& entries) {
    OrderedMap<QString, QString> map;
    for (const QVariant& entry : entries) {
        const QVariantMap pair = entry.toMap();
        // A repeated key keeps the last value: the entries a=1, a=2 store a=2. An entry lacking
        // "key" or "value" yields an empty string for it, since an invalid QVariant converts to
        // one.
        map.insert_or_assign(pair.value(QStringLiteral("key")).toString(), pair.value(QStringLiteral("value")).toString());
    }
    return map;
}

// Lists the names in the order enumValues gives. The setters parse a chosen name with
// enumFromName, so these are the strings to offer for them.
template <typename E>
QStringList enumNames() {
    QStringList names;
    for (E e : enumValues<E>()) names << enumName(e);
    return names;
}

PatchClashConfig patchOf() { return sectionOf(&SettingsProviders::patchClashConfigProvider); }

}  // namespace

// ---- basic configuration ----

GeneralSettingsModel::GeneralSettingsModel(QObject* parent) : QObject(parent) {
    // Without settings there is nothing to watch: the model stays usable, its getters return
    // defaults and no change signals come from the cells.
    SettingsProviders* s = settingsOf();
    if (!s) return;
    using G = GeneralSettingsModel;
    using P = PatchClashConfig;
    // Each stored field is paired with the signal of the property that shows it. A new property
    // backed by the config needs its own line here, or the page will not follow changes to it.
    // geodataLoader is an enum shown as a switch, so its signal carries the switch's name.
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
    // Toggling the controller also announces the secret, then tries to load it. The secret is thus
    // read when the controller is opened later, not just when the model is built.
    connect(this, &G::externalControllerChanged, this, [this] {
        emit controllerSecretChanged();
        loadControllerSecret();
    });
    // The listeners report changes only, so a controller already open at construction needs this
    // first call.
    loadControllerSecret();
}

void GeneralSettingsModel::loadControllerSecret() {
    SetupAction* setup = setupAction();
    // Nothing is read while the controller is closed, nor once a secret is held: closing and
    // reopening the controller keeps the loaded value.
    if (!setup || !externalController() || !m_controllerSecret.isEmpty()) return;
    // The coroutine can outlive both this call and the lambda object, so it captures nothing and
    // takes what it needs as parameters, which are copied into its frame. A capture would be read
    // through a destroyed lambda after the first suspension.
    auto read = [](SetupAction* setup, GeneralSettingsModel* model, std::weak_ptr<int> alive) -> QCoro::Task<> {
        auto reading = setup->controllerSecret();
        const QString secret = co_await std::move(reading);
        // The model may have been destroyed during the await. The weak pointer is tested first,
        // and || stops there, so model is not touched once its lifetime token is gone. An
        // unchanged secret ends without a signal.
        if (!alive.lock() || secret == model->m_controllerSecret) co_return;
        model->m_controllerSecret = secret;
        emit model->controllerSecretChanged();
    };
    spawn(read(setup, this, m_lifetime), QStringLiteral("external controller secret"));
}

QString GeneralSettingsModel::logLevel() const { return enumName(patchOf().logLevel); }

void GeneralSettingsModel::setLogLevel(const QString& name) {
    // A name that matches no level is ignored and the stored level stays.
    if (const auto level = enumFromName<LogLevel>(name))
        writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::logLevel, *level);
}

QStringList GeneralSettingsModel::logLevels() const { return enumNames<LogLevel>(); }

QString GeneralSettingsModel::globalUa() const { return patchOf().globalUa.value_or(QString()); }

void GeneralSettingsModel::setGlobalUa(const QString& value) {
    // An empty text is stored as no value rather than as an empty string; globalUa() turns the
    // absent value back into an empty string, so the page sees the same text it set.
    const std::optional<QString> ua = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::globalUa, ua);
}

QStringList GeneralSettingsModel::uaOptions() const {
    // The leading empty option selects the default: setGlobalUa stores it as no value, and uaText
    // shows a localized word for it.
    return {QString(), QStringLiteral("clash-verge/v1.7.7"), QStringLiteral("ClashforWindows/0.20.39")};
}

QString GeneralSettingsModel::uaText(const QString& option) const {
    return option.isEmpty() ? AppLocalizations::current().defaultText() : option;
}

int GeneralSettingsModel::keepAliveInterval() const { return patchOf().keepAliveInterval; }

QString GeneralSettingsModel::testUrl() const { return sectionOf(&SettingsProviders::appSettingProvider).testUrl; }

// Taken from a freshly built AppSettingProps, so it follows the default declared there and not the
// stored url.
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
// The switch shows a mode: it is on for always, and any other mode reads as off. Turning it off
// stores FindProcessMode::off.
bool GeneralSettingsModel::findProcess() const { return patchOf().findProcessMode == FindProcessMode::always; }
void GeneralSettingsModel::setFindProcess(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::findProcessMode,
               value ? FindProcessMode::always : FindProcessMode::off);
}
bool GeneralSettingsModel::tcpConcurrent() const { return patchOf().tcpConcurrent; }
void GeneralSettingsModel::setTcpConcurrent(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::tcpConcurrent, value);
}
// On means the memconservative loader. Switching off writes standard, whatever loader was stored
// before.
bool GeneralSettingsModel::geodataLowMemory() const { return patchOf().geodataLoader == GeodataLoader::memconservative; }
void GeneralSettingsModel::setGeodataLowMemory(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::geodataLoader,
               value ? GeodataLoader::memconservative : GeodataLoader::standard);
}
bool GeneralSettingsModel::externalController() const {
    return patchOf().externalController == ExternalControllerStatus::open;
}
void GeneralSettingsModel::setExternalController(bool value) {
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::externalController,
               value ? ExternalControllerStatus::open : ExternalControllerStatus::close);
}

QString GeneralSettingsModel::keepAliveError(const QString& text) const { return settings::keepAliveError(text); }

QString GeneralSettingsModel::testUrlError(const QString& text) const { return settings::testUrlError(text); }

// Returns false and writes nothing when the text has an error, so the caller can keep its dialog
// open. The parsed value is dereferenced unchecked, which relies on keepAliveError giving a
// message for every text parseWholeNumber cannot read.
bool GeneralSettingsModel::submitKeepAlive(const QString& text) {
    if (!settings::keepAliveError(text).isEmpty()) return false;
    writeField(&SettingsProviders::patchClashConfigProvider, &PatchClashConfig::keepAliveInterval,
               *settings::parseWholeNumber(text));
    return true;
}

bool GeneralSettingsModel::submitTestUrl(const QString& text) {
    if (!settings::testUrlError(text).isEmpty()) return false;
    // The text is stored exactly as it was checked, without trimming.
    writeField(&SettingsProviders::appSettingProvider, &AppSettingProps::testUrl, text);
    return true;
}

void GeneralSettingsModel::copyControllerSecret() const {
    const QString secret = controllerSecret();
    // With no secret loaded there is neither a copy nor a success notice.
    if (secret.isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(secret);
    globalState().showNotifier(AppLocalizations::current().copySuccess());
}

// ---- port dialog ----

PortDialogForm::PortDialogForm(QObject* parent) : QObject(parent), m_checked(FieldCount, false) {
    const PatchClashConfig p = patchOf();
    // The order has to match labels() and the field indices submit() uses: mixed, http port,
    // socks, redir, tproxy.
    for (int port : {p.mixedPort, p.port, p.socksPort, p.redirPort, p.tproxyPort}) m_texts << QString::number(port);
}

QStringList PortDialogForm::labels() const {
    const auto& l = AppLocalizations::current();
    return {l.mixedPort(), l.port(), l.socksPort(), l.redirPort(), l.tproxyPort()};
}

QString PortDialogForm::errorOf(int field) const {
    if (field < 0 || field >= FieldCount) return {};
    QStringList others = m_texts;
    // The field's own text is taken out so that it is not compared with itself. With texts 1000,
    // 2000, 3000, 0, 0, field 1 is checked against 1000, 3000, 0, 0. m_texts is untouched, because
    // others is a copy.
    others.removeAt(field);
    return settings::portError(labels().at(field), m_texts.at(field), others, field != Mixed);
}

// Gives one entry for each field, so positions match the inputs. A field not yet edited or
// submitted gets an empty string even if its text is wrong.
QStringList PortDialogForm::errors() const {
    QStringList shown;
    for (int field = 0; field < FieldCount; ++field) shown << (m_checked.at(field) ? errorOf(field) : QString());
    return shown;
}

void PortDialogForm::setExpanded(bool value) {
    if (value == m_expanded) return;
    m_expanded = value;
    emit expandedChanged();
}

void PortDialogForm::setText(int field, const QString& text) {
    if (field < 0 || field >= FieldCount) return;
    const bool changed = m_texts.at(field) != text;
    m_texts[field] = text;
    m_checked[field] = true;
    if (changed) emit textsChanged();
    // Sent even when the text is the same, because the field may just have become checked. A new
    // text can also alter the result of other fields, as each one is checked against the rest.
    emit errorsChanged();
}

// Checks everything before writing anything. The loop does not stop at the first failure, so one
// submit marks all fields as checked and shows all their messages. Returns false with the stored
// ports unchanged if a field fails; otherwise stores them and emits done().
bool PortDialogForm::submit() {
    bool ok = true;
    bool hiddenFailed = false;
    for (int field = 0; field < FieldCount; ++field) {
        m_checked[field] = true;
        if (errorOf(field).isEmpty()) continue;
        ok = false;
        // A failing mixed port does not expand the form by itself; a failure in another field
        // does.
        if (field != Mixed) hiddenFailed = true;
    }
    emit errorsChanged();
    // A further field that fails is shown with its message, never written unseen.
    if (hiddenFailed) setExpanded(true);
    if (!ok) return false;
    std::vector<int> ports;
    // The dereference depends on the loop above: portError must have refused each text that does
    // not parse.
    for (const QString& text : m_texts) ports.push_back(*settings::parseWholeNumber(text));
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&ports](const PatchClashConfig& config) {
            // The five ports go in with one update, so listeners never see a mix of old and new
            // ports.
            PatchClashConfig next = config;
            next.mixedPort = ports[Mixed];
            next.port = ports[Port];
            next.socksPort = ports[Socks];
            next.redirPort = ports[Redir];
            next.tproxyPort = ports[Tproxy];
            return next;
        });
    emit done();
    return true;
}

void PortDialogForm::resetToDefaults() {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([](const PatchClashConfig& config) {
            // Only the five ports are taken from the default config; the rest of the stored config
            // is kept. m_texts is not rewritten: the form ends with done() and its texts stay as
            // typed.
            const PatchClashConfig defaults;
            PatchClashConfig next = config;
            next.mixedPort = defaults.mixedPort;
            next.port = defaults.port;
            next.socksPort = defaults.socksPort;
            next.redirPort = defaults.redirPort;
            next.tproxyPort = defaults.tproxyPort;
            return next;
        });
    emit done();
}

// ---- application settings ----

AppSettingsModel::AppSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    if (!s) return;
    using A = AppSettingProps;
    using M = AppSettingsModel;
    // Every switch of this page has a line here, because the macro below generates getters and
    // setters but no signals.
    m_subscriptions += watchFields<A, M>(s->appSettingProvider, this,
                                         {{fieldOf(&A::minimizeOnExit), &M::minimizeOnExitChanged},
                                          {fieldOf(&A::autoLaunch), &M::autoLaunchChanged},
                                          {fieldOf(&A::silentLaunch), &M::silentLaunchChanged},
                                          {fieldOf(&A::autoRun), &M::autoRunChanged},
                                          {fieldOf(&A::isAnimateToPage), &M::isAnimateToPageChanged},
                                          {fieldOf(&A::openLogs), &M::openLogsChanged},
                                          {fieldOf(&A::closeConnections), &M::closeConnectionsChanged},
                                          {fieldOf(&A::onlyStatisticsProxy), &M::onlyStatisticsProxyChanged},
                                          {fieldOf(&A::autoCheckUpdate), &M::autoCheckUpdateChanged}});
}

// The getter's name is also the name of the AppSettingProps member, so a property and its stored
// field must be spelled alike. The macro is undefined after its last use to keep it out of the
// rest of the code.
#define VANTREL_APP_SWITCH(getter, setter)                                                                           \
    bool AppSettingsModel::getter() const { return sectionOf(&SettingsProviders::appSettingProvider).getter; }      \
    void AppSettingsModel::setter(bool value) {                                                                    \
        writeField(&SettingsProviders::appSettingProvider, &AppSettingProps::getter, value);                       \
    }
VANTREL_APP_SWITCH(minimizeOnExit, setMinimizeOnExit)
VANTREL_APP_SWITCH(autoLaunch, setAutoLaunch)
VANTREL_APP_SWITCH(silentLaunch, setSilentLaunch)
VANTREL_APP_SWITCH(autoRun, setAutoRun)
VANTREL_APP_SWITCH(isAnimateToPage, setIsAnimateToPage)
VANTREL_APP_SWITCH(openLogs, setOpenLogs)
VANTREL_APP_SWITCH(closeConnections, setCloseConnections)
VANTREL_APP_SWITCH(onlyStatisticsProxy, setOnlyStatisticsProxy)
VANTREL_APP_SWITCH(autoCheckUpdate, setAutoCheckUpdate)
#undef VANTREL_APP_SWITCH

// ---- DNS ----

DnsSettingsModel::DnsSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    if (!s) return;
    using M = DnsSettingsModel;
    // The override flag has a cell of its own, outside the config, so no fields are compared and
    // each notification is passed on.
    m_subscriptions += s->overrideDnsProvider.listen([this](bool, bool) { emit overrideDnsChanged(); });
    // One cell feeds both levels: dnsField watches the members of dns, and filterField those of
    // its fallback filter. A change to another part of the config, such as a port, emits nothing
    // here.
    m_subscriptions += watchFields<PatchClashConfig, M>(
        s->patchClashConfigProvider, this,
        {{dnsField(&Dns::enable), &M::enableChanged},
         {dnsField(&Dns::listen), &M::listenChanged},
         {dnsField(&Dns::preferH3), &M::preferH3Changed},
         {dnsField(&Dns::useHosts), &M::useHostsChanged},
         {dnsField(&Dns::useSystemHosts), &M::useSystemHostsChanged},
         {dnsField(&Dns::respectRules), &M::respectRulesChanged},
         {dnsField(&Dns::ipv6), &M::ipv6Changed},
         {dnsField(&Dns::defaultNameserver), &M::defaultNameserverChanged},
         {dnsField(&Dns::enhancedMode), &M::enhancedModeChanged},
         {dnsField(&Dns::fakeIpRange), &M::fakeIpRangeChanged},
         {dnsField(&Dns::fakeIpFilter), &M::fakeIpFilterChanged},
         {dnsField(&Dns::nameserverPolicy), &M::nameserverPolicyChanged},
         {dnsField(&Dns::nameserver), &M::nameserverChanged},
         {dnsField(&Dns::fallback), &M::fallbackChanged},
         {dnsField(&Dns::proxyServerNameserver), &M::proxyServerNameserverChanged},
         {filterField(&FallbackFilter::geoip), &M::geoipChanged},
         {filterField(&FallbackFilter::geoipCode), &M::geoipCodeChanged},
         {filterField(&FallbackFilter::geosite), &M::geositeChanged},
         {filterField(&FallbackFilter::ipcidr), &M::ipcidrChanged},
         {filterField(&FallbackFilter::domain), &M::domainChanged}});
}

bool DnsSettingsModel::overrideDns() const {
    SettingsProviders* s = settingsOf();
    // Reads as false when there are no settings.
    return s && s->overrideDnsProvider();
}

void DnsSettingsModel::setOverrideDns(bool value) {
    if (SettingsProviders* s = settingsOf()) s->overrideDnsProvider.set(value);
}

// For strings and string lists: the setter takes a const reference, while the switch variant below
// takes a bool by value. Unlike the application macro, the stored member is a separate argument,
// so it may differ from the property's name.
#define VANTREL_DNS_FIELD(Type, getter, setter, member)                                  \
    Type DnsSettingsModel::getter() const { return patchOf().dns.member; }               \
    void DnsSettingsModel::setter(const Type& value) { writeDns(&Dns::member, value); }
#define VANTREL_DNS_SWITCH(getter, setter, member)                                       \
    bool DnsSettingsModel::getter() const { return patchOf().dns.member; }               \
    void DnsSettingsModel::setter(bool value) { writeDns(&Dns::member, value); }
VANTREL_DNS_SWITCH(enable, setEnable, enable)
VANTREL_DNS_FIELD(QString, listen, setListen, listen)
VANTREL_DNS_SWITCH(preferH3, setPreferH3, preferH3)
VANTREL_DNS_SWITCH(useHosts, setUseHosts, useHosts)
VANTREL_DNS_SWITCH(useSystemHosts, setUseSystemHosts, useSystemHosts)
VANTREL_DNS_SWITCH(respectRules, setRespectRules, respectRules)
VANTREL_DNS_SWITCH(ipv6, setIpv6, ipv6)
VANTREL_DNS_FIELD(QStringList, defaultNameserver, setDefaultNameserver, defaultNameserver)
VANTREL_DNS_FIELD(QString, fakeIpRange, setFakeIpRange, fakeIpRange)
VANTREL_DNS_FIELD(QStringList, fakeIpFilter, setFakeIpFilter, fakeIpFilter)
VANTREL_DNS_FIELD(QStringList, nameserver, setNameserver, nameserver)
VANTREL_DNS_FIELD(QStringList, fallback, setFallback, fallback)
VANTREL_DNS_FIELD(QStringList, proxyServerNameserver, setProxyServerNameserver, proxyServerNameserver)
#undef VANTREL_DNS_SWITCH
#undef VANTREL_DNS_FIELD

#define VANTREL_FILTER_FIELD(Type, getter, setter, member)                                          \
    Type DnsSettingsModel::getter() const { return patchOf().dns.fallbackFilter.member; }           \
    void DnsSettingsModel::setter(const Type& value) { writeFilter(&FallbackFilter::member, value); }
VANTREL_FILTER_FIELD(QString, geoipCode, setGeoipCode, geoipCode)
VANTREL_FILTER_FIELD(QStringList, geosite, setGeosite, geosite)
VANTREL_FILTER_FIELD(QStringList, ipcidr, setIpcidr, ipcidr)
VANTREL_FILTER_FIELD(QStringList, domain, setDomain, domain)
#undef VANTREL_FILTER_FIELD

bool DnsSettingsModel::geoip() const { return patchOf().dns.fallbackFilter.geoip; }
void DnsSettingsModel::setGeoip(bool value) { writeFilter(&FallbackFilter::geoip, value); }

QString DnsSettingsModel::enhancedMode() const { return enumName(patchOf().dns.enhancedMode); }

void DnsSettingsModel::setEnhancedMode(const QString& name) {
    // An unknown mode name leaves the stored mode in place.
    if (const auto mode = enumFromName<DnsMode>(name)) writeDns(&Dns::enhancedMode, *mode);
}

QStringList DnsSettingsModel::dnsModes() const { return enumNames<DnsMode>(); }

QVariantList DnsSettingsModel::nameserverPolicy() const { return entriesOf(patchOf().dns.nameserverPolicy); }

// The list replaces the whole policy map: entries missing from it are removed, and for a repeated
// key the last value stays.
void DnsSettingsModel::setNameserverPolicy(const QVariantList& entries) { writeDns(&Dns::nameserverPolicy, mapOf(entries)); }

QString DnsSettingsModel::requiredError(const QString& label, const QString& text) const {
    return settings::requiredError(label, text);
}

void DnsSettingsModel::reset() {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            // Replaces the whole dns part, including the nested fallback filter. The override
            // switch lives in another cell and keeps its value. Only fields that differed from
            // their defaults emit a signal.
            next.dns = Dns{};
            return next;
        });
}

}  // namespace vantrel
