#pragma once

#include <memory>

#include <QObject>
#include <QString>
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

}  // namespace vantrel
