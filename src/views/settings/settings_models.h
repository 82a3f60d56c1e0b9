#pragma once

#include <memory>

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// The fourteen rows of the basic configuration. Each setter writes a copy of
// its section with only that field changed; the store ignores an equal copy
// and saves the rest.
class GeneralSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString logLevel READ logLevel WRITE setLogLevel NOTIFY logLevelChanged)
    Q_PROPERTY(QStringList logLevels READ logLevels CONSTANT)
    // "" stands for none: the app's own User-Agent.
    Q_PROPERTY(QString globalUa READ globalUa WRITE setGlobalUa NOTIFY globalUaChanged)
    Q_PROPERTY(QStringList uaOptions READ uaOptions CONSTANT)
    Q_PROPERTY(int keepAliveInterval READ keepAliveInterval NOTIFY keepAliveIntervalChanged)
    Q_PROPERTY(QString testUrl READ testUrl NOTIFY testUrlChanged)
    Q_PROPERTY(QString defaultTestUrl READ defaultTestUrl CONSTANT)
    Q_PROPERTY(int mixedPort READ mixedPort NOTIFY mixedPortChanged)
    // [{key, value}, …] in the stored order.
    Q_PROPERTY(QVariantList hosts READ hosts WRITE setHosts NOTIFY hostsChanged)
    Q_PROPERTY(bool ipv6 READ ipv6 WRITE setIpv6 NOTIFY ipv6Changed)
    Q_PROPERTY(bool allowLan READ allowLan WRITE setAllowLan NOTIFY allowLanChanged)
    Q_PROPERTY(bool unifiedDelay READ unifiedDelay WRITE setUnifiedDelay NOTIFY unifiedDelayChanged)
    Q_PROPERTY(bool appendSystemDns READ appendSystemDns WRITE setAppendSystemDns NOTIFY appendSystemDnsChanged)
    // On: always; off: off.
    Q_PROPERTY(bool findProcess READ findProcess WRITE setFindProcess NOTIFY findProcessChanged)
    Q_PROPERTY(bool tcpConcurrent READ tcpConcurrent WRITE setTcpConcurrent NOTIFY tcpConcurrentChanged)
    // On: memconservative; off: standard.
    Q_PROPERTY(bool geodataLowMemory READ geodataLowMemory WRITE setGeodataLowMemory NOTIFY geodataLowMemoryChanged)
    // On: open; off: close.
    Q_PROPERTY(bool externalController READ externalController WRITE setExternalController NOTIFY externalControllerChanged)
    // The secret the core's controller asks for; "" until known, and while the controller is closed.
    Q_PROPERTY(QString controllerSecret READ controllerSecret NOTIFY controllerSecretChanged)

public:
    explicit GeneralSettingsModel(QObject* parent = nullptr);

    QString logLevel() const;
    // An unknown name, or the current level again, writes nothing.
    void setLogLevel(const QString& name);
    QStringList logLevels() const;
    QString globalUa() const;
    void setGlobalUa(const QString& value);
    QStringList uaOptions() const;
    Q_INVOKABLE QString uaText(const QString& option) const;
    int keepAliveInterval() const;
    QString testUrl() const;
    QString defaultTestUrl() const;
    int mixedPort() const;
    QVariantList hosts() const;
    void setHosts(const QVariantList& entries);
    bool ipv6() const;
    void setIpv6(bool value);
    bool allowLan() const;
    void setAllowLan(bool value);
    bool unifiedDelay() const;
    void setUnifiedDelay(bool value);
    bool appendSystemDns() const;
    void setAppendSystemDns(bool value);
    bool findProcess() const;
    void setFindProcess(bool value);
    bool tcpConcurrent() const;
    void setTcpConcurrent(bool value);
    bool geodataLowMemory() const;
    void setGeodataLowMemory(bool value);
    bool externalController() const;
    void setExternalController(bool value);
    QString controllerSecret() const { return externalController() ? m_controllerSecret : QString(); }

    // The input rows: the message under the field, or "".
    Q_INVOKABLE QString keepAliveError(const QString& text) const;
    Q_INVOKABLE QString testUrlError(const QString& text) const;
    // Checked again here, so a text that skipped the dialog's check writes
    // nothing; true when written (or already stored).
    Q_INVOKABLE bool submitKeepAlive(const QString& text);
    Q_INVOKABLE bool submitTestUrl(const QString& text);
    Q_INVOKABLE void copyControllerSecret() const;

signals:
    void logLevelChanged();
    void globalUaChanged();
    void keepAliveIntervalChanged();
    void testUrlChanged();
    void mixedPortChanged();
    void hostsChanged();
    void ipv6Changed();
    void allowLanChanged();
    void unifiedDelayChanged();
    void appendSystemDnsChanged();
    void findProcessChanged();
    void tcpConcurrentChanged();
    void geodataLowMemoryChanged();
    void externalControllerChanged();
    void controllerSecretChanged();

private:
    void loadControllerSecret();

    QString m_controllerSecret;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    Subscriptions m_subscriptions;
};

// The port dialog's form: five texts, the expanded flag, and the messages
// under the fields once each was checked. Submit checks all five, the hidden
// ones too, and opens the further fields when one of them fails.
class PortDialogForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // mixed, port, socks, redir, tproxy.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

public:
    enum Field { Mixed, Port, Socks, Redir, Tproxy, FieldCount };
    Q_ENUM(Field)

    // Filled once from the stored ports: a change elsewhere while open is not shown.
    explicit PortDialogForm(QObject* parent = nullptr);

    QStringList texts() const { return m_texts; }
    QStringList labels() const;
    QStringList errors() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);

    // A field's text as typed; the field is checked from now on.
    Q_INVOKABLE void setText(int field, const QString& text);
    // The message of a field whether shown yet or not.
    Q_INVOKABLE QString errorOf(int field) const;
    // Writes the five ports in one update and sends `done`, when all pass.
    Q_INVOKABLE bool submit();
    // Writes the defaults (27890 and four 0) and sends `done`.
    Q_INVOKABLE void resetToDefaults();

signals:
    void textsChanged();
    void errorsChanged();
    void expandedChanged();
    void done();

private:
    QStringList m_texts;
    QList<bool> m_checked;
    bool m_expanded = false;
};

// The nine switches of the application settings page.
class AppSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool minimizeOnExit READ minimizeOnExit WRITE setMinimizeOnExit NOTIFY minimizeOnExitChanged)
    Q_PROPERTY(bool autoLaunch READ autoLaunch WRITE setAutoLaunch NOTIFY autoLaunchChanged)
    Q_PROPERTY(bool silentLaunch READ silentLaunch WRITE setSilentLaunch NOTIFY silentLaunchChanged)
    Q_PROPERTY(bool autoRun READ autoRun WRITE setAutoRun NOTIFY autoRunChanged)
    Q_PROPERTY(bool isAnimateToPage READ isAnimateToPage WRITE setIsAnimateToPage NOTIFY isAnimateToPageChanged)
    Q_PROPERTY(bool openLogs READ openLogs WRITE setOpenLogs NOTIFY openLogsChanged)
    Q_PROPERTY(bool closeConnections READ closeConnections WRITE setCloseConnections NOTIFY closeConnectionsChanged)
    Q_PROPERTY(bool onlyStatisticsProxy READ onlyStatisticsProxy WRITE setOnlyStatisticsProxy NOTIFY onlyStatisticsProxyChanged)
    Q_PROPERTY(bool autoCheckUpdate READ autoCheckUpdate WRITE setAutoCheckUpdate NOTIFY autoCheckUpdateChanged)

public:
    explicit AppSettingsModel(QObject* parent = nullptr);

    bool minimizeOnExit() const;
    void setMinimizeOnExit(bool value);
    bool autoLaunch() const;
    void setAutoLaunch(bool value);
    bool silentLaunch() const;
    void setSilentLaunch(bool value);
    bool autoRun() const;
    void setAutoRun(bool value);
    bool isAnimateToPage() const;
    void setIsAnimateToPage(bool value);
    bool openLogs() const;
    void setOpenLogs(bool value);
    bool closeConnections() const;
    void setCloseConnections(bool value);
    bool onlyStatisticsProxy() const;
    void setOnlyStatisticsProxy(bool value);
    bool autoCheckUpdate() const;
    void setAutoCheckUpdate(bool value);

signals:
    void minimizeOnExitChanged();
    void autoLaunchChanged();
    void silentLaunchChanged();
    void autoRunChanged();
    void isAnimateToPageChanged();
    void openLogsChanged();
    void closeConnectionsChanged();
    void onlyStatisticsProxyChanged();
    void autoCheckUpdateChanged();

private:
    Subscriptions m_subscriptions;
};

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
    void setDefaultNameserver(const QStringList& value);
    QString enhancedMode() const;
    void setEnhancedMode(const QString& name);
    QStringList dnsModes() const;
    QString fakeIpRange() const;
    void setFakeIpRange(const QString& value);
    QStringList fakeIpFilter() const;
    void setFakeIpFilter(const QStringList& value);
    QVariantList nameserverPolicy() const;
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
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
