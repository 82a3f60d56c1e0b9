/*
 * Presents network, TUN and VPN settings to QML as properties that read straight from three
 * settings stores, with no local copy of the values. A setter updates its store; the listeners
 * made in the constructor compare the old and new sections and emit a notify signal, on which QML
 * reads the getter again. The container is looked up on each call, so without one the getters that
 * need a store give fallback values and the setters write nothing.
 */
#include "views/settings/network_settings_model.h"

#include "providers/app_container.h"
#include "providers/global_state.h"

// Qt's build generates this function for the module, with dots in the URI turned into underscores.
// It is defined at global scope, so the declaration must stay outside the namespace or the call
// below would refer to a different, undefined function.
void qml_register_types_Vantrel_Settings();

namespace vantrel {

namespace {
// Null while no container is attached; callers test the result before using it.
AppContainer* networkContainer() { return globalState().containerIfAttached(); }
}  // namespace

NetworkSettingsModel::NetworkSettingsModel(QObject* parent) : QObject(parent) {
    AppContainer* c = networkContainer();
    // Listeners are attached only here, so the container has to exist before the model is built
    // for change signals to arrive.
    if (!c) return;
    m_subscriptions += c->settings.networkSettingProvider.listen([this](const NetworkProps& before, const NetworkProps& after) {
        if (before.systemProxy != after.systemProxy) emit systemProxyChanged();
        if (before.bypassDomain != after.bypassDomain) emit bypassDomainChanged();
    });
    m_subscriptions += c->settings.patchClashConfigProvider.listen(
        [this](const PatchClashConfig& before, const PatchClashConfig& after) {
            // Both TUN properties share this signal, so either field triggers it. Edits to other
            // parts of the same config, such as the ports, pass without one.
            if (before.tun.enable != after.tun.enable || before.tun.stack != after.tun.stack) emit tunChanged();
        });
    m_subscriptions += c->settings.vpnSettingProvider.listen([this](const VpnProps& before, const VpnProps& after) {
        if (before.enable != after.enable || before.systemProxy != after.systemProxy) emit vpnChanged();
    });
}

bool NetworkSettingsModel::systemProxy() const {
    AppContainer* c = networkContainer();
    // The null test comes first, so a missing container reads as off.
    return c && c->settings.networkSettingProvider().systemProxy;
}

void NetworkSettingsModel::setSystemProxy(bool value) {
    if (AppContainer* c = networkContainer())
        c->settings.networkSettingProvider.update([value](const NetworkProps& props) {
            // The whole section is copied first so that the fields not edited here keep their
            // stored values.
            NetworkProps next = props;
            next.systemProxy = value;
            return next;
        });
}

QStringList NetworkSettingsModel::bypassDomain() const {
    AppContainer* c = networkContainer();
    return c ? c->settings.networkSettingProvider().bypassDomain : QStringList();
}

void NetworkSettingsModel::setBypassDomain(const QStringList& value) {
    // The list is captured by reference, which relies on update running the function before it
    // returns.
    if (AppContainer* c = networkContainer())
        c->settings.networkSettingProvider.update([&value](const NetworkProps& props) {
            NetworkProps next = props;
            next.bypassDomain = value;
            return next;
        });
}

bool NetworkSettingsModel::tunEnabled() const {
    AppContainer* c = networkContainer();
    return c && c->settings.patchClashConfigProvider().tun.enable;
}

void NetworkSettingsModel::setTunEnabled(bool value) {
    if (AppContainer* c = networkContainer())
        c->settings.patchClashConfigProvider.update([value](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.tun.enable = value;
            return next;
        });
}

QString NetworkSettingsModel::tunStack() const {
    AppContainer* c = networkContainer();
    // Without a container the name of the mixed stack is given, so the result is still one of the
    // names tunStacks lists.
    return enumName(c ? c->settings.patchClashConfigProvider().tun.stack : TunStack::mixed);
}

void NetworkSettingsModel::setTunStack(const QString& value) {
    // The name is parsed before the store is touched; an unknown one gives an empty optional,
    // which must not reach the dereference below.
    const auto stack = enumFromName<TunStack>(value);
    AppContainer* c = networkContainer();
    if (!stack || !c) return;
    c->settings.patchClashConfigProvider.update([&stack](const PatchClashConfig& config) {
        PatchClashConfig next = config;
        next.tun.stack = *stack;
        return next;
    });
}

QStringList NetworkSettingsModel::tunStacks() const {
    QStringList names;
    for (TunStack stack : enumValues<TunStack>()) names << enumName(stack);
    return names;
}

bool NetworkSettingsModel::vpnEnable() const {
    AppContainer* c = networkContainer();
    return c && c->settings.vpnSettingProvider().enable;
}

void NetworkSettingsModel::setVpnEnable(bool value) {
    if (AppContainer* c = networkContainer())
        c->settings.vpnSettingProvider.update([value](const VpnProps& props) {
            VpnProps next = props;
            next.enable = value;
            return next;
        });
}

bool NetworkSettingsModel::vpnSystemProxy() const {
    AppContainer* c = networkContainer();
    return c && c->settings.vpnSettingProvider().systemProxy;
}

void NetworkSettingsModel::setVpnSystemProxy(bool value) {
    if (AppContainer* c = networkContainer())
        c->settings.vpnSettingProvider.update([value](const VpnProps& props) {
            VpnProps next = props;
            next.systemProxy = value;
            return next;
        });
}

void registerSettingsQmlModule() {
    // A function-local static runs its initialiser once, so repeated calls do not register again.
    // The comma operator turns the void call into the true that is stored.
    static const bool registered = (qml_register_types_Vantrel_Settings(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
