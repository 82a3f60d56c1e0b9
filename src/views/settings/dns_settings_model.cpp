/*
 * Lets the DNS page edit the dns part of the shared PatchClashConfig, plus the override switch,
 * which has a provider of its own. Getters read the current config on each call. Setters go
 * through writeDns or writeFilter, which build a changed copy of the whole config and hand it to
 * the provider. Signals come from the listeners made in the constructor, which compare old and new
 * configs field by field, so edits and reset reach the view by one path.
 */
#include "views/settings/dns_settings_model.h"

#include <functional>

#include "views/settings/settings_helpers.h"
#include "views/settings/settings_validation.h"

namespace vantrel {

namespace {

// The field to write is chosen by a member pointer, so one function serves all field types. F and
// V are deduced apart: the value need only be assignable to the field. Without providers the write
// is dropped.
template <typename F, typename V>
void writeDns(F Dns::*member, const V& value) {
    // The lambda captures by reference, so it is valid only while this call runs.
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&](const PatchClashConfig& config) {
            // Starts from a full copy, so that the fields not being written keep their values.
            PatchClashConfig next = config;
            next.dns.*member = value;
            return next;
        });
}

// As writeDns, but for the filter nested one level deeper, which a pointer to a Dns member cannot
// reach into.
template <typename F, typename V>
void writeFilter(F FallbackFilter::*member, const V& value) {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.dns.fallbackFilter.*member = value;
            return next;
        });
}

// Makes a test that is true when the field differs between two configs. If only listen was edited,
// the test for listen gives true and the one for enable gives false.
template <typename F>
std::function<bool(const PatchClashConfig&, const PatchClashConfig&)> dnsField(F Dns::*member) {
    // The member pointer is captured by value because the returned function outlives this call.
    // Negating == asks no more of a field type than that operator.
    return [member](const PatchClashConfig& a, const PatchClashConfig& b) { return !(a.dns.*member == b.dns.*member); };
}

template <typename F>
std::function<bool(const PatchClashConfig&, const PatchClashConfig&)> filterField(F FallbackFilter::*member) {
    return [member](const PatchClashConfig& a, const PatchClashConfig& b) {
        return !(a.dns.fallbackFilter.*member == b.dns.fallbackFilter.*member);
    };
}

}  // namespace

DnsSettingsModel::DnsSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    // A model made without providers stays silent for good, as nothing subscribes later.
    if (!s) return;
    using M = DnsSettingsModel;
    // This flag is not part of PatchClashConfig, so the field list below cannot cover it.
    m_subscriptions += s->overrideDnsProvider.listen([this](bool, bool) { emit overrideDnsChanged(); });
    // Each property backed by the config needs its pair here; one left out would still be written
    // but its bindings would not update.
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

// Reads as off when there are no providers.
bool DnsSettingsModel::overrideDns() const {
    SettingsProviders* s = settingsOf();
    return s && s->overrideDnsProvider();
}

void DnsSettingsModel::setOverrideDns(bool value) {
    if (SettingsProviders* s = settingsOf()) s->overrideDnsProvider.set(value);
}

// Unlike the switch macro below, the setter takes its value by const reference, which spares a
// copy of strings and lists. The member is named apart from the getter, so the two may differ.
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
// Written by hand because VANTREL_FILTER_FIELD would define a setter taking const bool& instead of
// bool.
void DnsSettingsModel::setGeoip(bool value) { writeFilter(&FallbackFilter::geoip, value); }

// The mode crosses to QML as its name, and setEnhancedMode turns that name back into the enum.
QString DnsSettingsModel::enhancedMode() const { return enumName(patchOf().dns.enhancedMode); }

void DnsSettingsModel::setEnhancedMode(const QString& name) {
    // A name that matches no mode is ignored and the stored mode stays.
    if (const auto mode = enumFromName<DnsMode>(name)) writeDns(&Dns::enhancedMode, *mode);
}

QStringList DnsSettingsModel::dnsModes() const { return enumNames<DnsMode>(); }

QVariantList DnsSettingsModel::nameserverPolicy() const { return entriesOf(patchOf().dns.nameserverPolicy); }

// Replaces the whole policy: entries missing from the list are gone afterwards, so the caller must
// pass the full set.
void DnsSettingsModel::setNameserverPolicy(const QVariantList& entries) { writeDns(&Dns::nameserverPolicy, mapOf(entries)); }

QString DnsSettingsModel::requiredError(const QString& label, const QString& text) const {
    // The qualifier is needed: inside the class the bare name finds this method, which would then
    // call itself without end.
    return settings::requiredError(label, text);
}

// Puts the whole dns part back to its defaults, including the nested fallback filter. The override
// switch is kept, as it lives in another provider, and so is the rest of the config.
void DnsSettingsModel::reset() {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.dns = Dns{};
            return next;
        });
}

}  // namespace vantrel
