/*
 * Declares the QML-facing object of the DNS page, where an editable setting is a bindable property
 * made of a getter, a setter and its own change signal. The class has no member for any DNS value,
 * only one for subscriptions, so it is a view over settings held elsewhere and not a second copy
 * of them. QML writes through the setters and reads again when the matching signal is emitted.
 * Input texts can be checked with requiredError(), and reset() acts on the DNS fields as a group.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// The DNS page: the override switch and the 20 fields of the DNS section.
class DnsSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool overrideDns READ overrideDns WRITE setOverrideDns NOTIFY overrideDnsChanged)
    Q_PROPERTY(bool enable READ enable WRITE setEnable NOTIFY enableChanged)
    Q_PROPERTY(QString listen READ listen WRITE setListen NOTIFY listenChanged)
    Q_PROPERTY(bool preferH3 READ preferH3 WRITE setPreferH3 NOTIFY preferH3Changed)
    Q_PROPERTY(bool useHosts READ useHosts WRITE setUseHosts NOTIFY useHostsChanged)
    Q_PROPERTY(bool useSystemHosts READ useSystemHosts WRITE setUseSystemHosts NOTIFY useSystemHostsChanged)
    Q_PROPERTY(bool respectRules READ respectRules WRITE setRespectRules NOTIFY respectRulesChanged)
    Q_PROPERTY(bool ipv6 READ ipv6 WRITE setIpv6 NOTIFY ipv6Changed)
    Q_PROPERTY(QStringList defaultNameserver READ defaultNameserver WRITE setDefaultNameserver NOTIFY defaultNameserverChanged)
    // Shown by the member name ("fakeIp").
    Q_PROPERTY(QString enhancedMode READ enhancedMode WRITE setEnhancedMode NOTIFY enhancedModeChanged)
    Q_PROPERTY(QStringList dnsModes READ dnsModes CONSTANT)
    Q_PROPERTY(QString fakeIpRange READ fakeIpRange WRITE setFakeIpRange NOTIFY fakeIpRangeChanged)
    Q_PROPERTY(QStringList fakeIpFilter READ fakeIpFilter WRITE setFakeIpFilter NOTIFY fakeIpFilterChanged)
    // [{key, value}, …] in the stored order.
    Q_PROPERTY(QVariantList nameserverPolicy READ nameserverPolicy WRITE setNameserverPolicy NOTIFY nameserverPolicyChanged)
    Q_PROPERTY(QStringList nameserver READ nameserver WRITE setNameserver NOTIFY nameserverChanged)
    Q_PROPERTY(QStringList fallback READ fallback WRITE setFallback NOTIFY fallbackChanged)
    Q_PROPERTY(QStringList proxyServerNameserver READ proxyServerNameserver WRITE setProxyServerNameserver NOTIFY proxyServerNameserverChanged)
    Q_PROPERTY(bool geoip READ geoip WRITE setGeoip NOTIFY geoipChanged)
    Q_PROPERTY(QString geoipCode READ geoipCode WRITE setGeoipCode NOTIFY geoipCodeChanged)
    Q_PROPERTY(QStringList geosite READ geosite WRITE setGeosite NOTIFY geositeChanged)
    Q_PROPERTY(QStringList ipcidr READ ipcidr WRITE setIpcidr NOTIFY ipcidrChanged)
    Q_PROPERTY(QStringList domain READ domain WRITE setDomain NOTIFY domainChanged)

public:
    // QML_ELEMENT lets QML create the object by itself, which needs a constructor that can be
    // called without arguments; the default parent provides that.
    explicit DnsSettingsModel(QObject* parent = nullptr);

    bool overrideDns() const;
    void setOverrideDns(bool value);
    bool enable() const;
    void setEnable(bool value);
    QString listen() const;
    void setListen(const QString& value);
    bool preferH3() const;
    void setPreferH3(bool value);
    bool useHosts() const;
    void setUseHosts(bool value);
    bool useSystemHosts() const;
    void setUseSystemHosts(bool value);
    bool respectRules() const;
    void setRespectRules(bool value);
    bool ipv6() const;
    void setIpv6(bool value);
    QStringList defaultNameserver() const;
    // The list setters take the whole list, so adding one entry means passing the old entries
    // together with the new one.
    void setDefaultNameserver(const QStringList& value);
    QString enhancedMode() const;
    // The text is a member name such as "fakeIp", the same form the getter gives, and not a label
    // meant for display.
    void setEnhancedMode(const QString& name);
    // Declared CONSTANT without a change signal, so QML does not evaluate bindings on it again;
    // the list has to stay the same for the life of the object.
    QStringList dnsModes() const;
    QString fakeIpRange() const;
    void setFakeIpRange(const QString& value);
    QStringList fakeIpFilter() const;
    void setFakeIpFilter(const QStringList& value);
    QVariantList nameserverPolicy() const;
    // A list of pairs keeps the order of the entries, which a QVariantMap would lose by sorting on
    // the key: "b" followed by "a" would come back as "a", "b".
    void setNameserverPolicy(const QVariantList& entries);
    QStringList nameserver() const;
    void setNameserver(const QStringList& value);
    QStringList fallback() const;
    void setFallback(const QStringList& value);
    QStringList proxyServerNameserver() const;
    void setProxyServerNameserver(const QStringList& value);
    bool geoip() const;
    void setGeoip(bool value);
    QString geoipCode() const;
    void setGeoipCode(const QString& value);
    QStringList geosite() const;
    void setGeosite(const QStringList& value);
    QStringList ipcidr() const;
    void setIpcidr(const QStringList& value);
    QStringList domain() const;
    void setDomain(const QStringList& value);

    // The input rows' one rule: not empty. The message, or "".
    Q_INVOKABLE QString requiredError(const QString& label, const QString& text) const;
    // Every DNS field back to its default at once; the override switch stays.
    Q_INVOKABLE void reset();

signals:
    // The signals carry no value. A binding calls the getter again when its signal arrives, so the
    // getter must already give the new value at the moment of the emit. A new property needs a
    // signal of its own here, or bindings on it go stale.
    void overrideDnsChanged();
    void enableChanged();
    void listenChanged();
    void preferH3Changed();
    void useHostsChanged();
    void useSystemHostsChanged();
    void respectRulesChanged();
    void ipv6Changed();
    void defaultNameserverChanged();
    void enhancedModeChanged();
    void fakeIpRangeChanged();
    void fakeIpFilterChanged();
    void nameserverPolicyChanged();
    void nameserverChanged();
    void fallbackChanged();
    void proxyServerNameserverChanged();
    void geoipChanged();
    void geoipCodeChanged();
    void geositeChanged();
    void ipcidrChanged();
    void domainChanged();

private:
    // Held as a member so that it lives as long as the model. C++ destroys it before the QObject
    // base, while the object's address is still valid.
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
