#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// The network fields the TUN, system-proxy and VPN rows show. Each setter
// writes a copy of its section with only that field changed; the store saves.
class NetworkSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool systemProxy READ systemProxy WRITE setSystemProxy NOTIFY systemProxyChanged)
    Q_PROPERTY(QStringList bypassDomain READ bypassDomain WRITE setBypassDomain NOTIFY bypassDomainChanged)
    Q_PROPERTY(bool tunEnabled READ tunEnabled WRITE setTunEnabled NOTIFY tunChanged)
    Q_PROPERTY(QString tunStack READ tunStack WRITE setTunStack NOTIFY tunChanged)
    Q_PROPERTY(QStringList tunStacks READ tunStacks CONSTANT)
    Q_PROPERTY(bool vpnEnable READ vpnEnable WRITE setVpnEnable NOTIFY vpnChanged)
    Q_PROPERTY(bool vpnSystemProxy READ vpnSystemProxy WRITE setVpnSystemProxy NOTIFY vpnChanged)

public:
    explicit NetworkSettingsModel(QObject* parent = nullptr);

    bool systemProxy() const;
    void setSystemProxy(bool value);
    QStringList bypassDomain() const;
    void setBypassDomain(const QStringList& value);
    bool tunEnabled() const;
    void setTunEnabled(bool value);
    QString tunStack() const;
    // An unknown name, or the current stack again, writes nothing.
    void setTunStack(const QString& value);
    QStringList tunStacks() const;
    bool vpnEnable() const;
    void setVpnEnable(bool value);
    bool vpnSystemProxy() const;
    void setVpnSystemProxy(bool value);

signals:
    void systemProxyChanged();
    void bypassDomainChanged();
    void tunChanged();
    void vpnChanged();

private:
    Subscriptions m_subscriptions;
};

// Makes the module "Vantrel.Settings" importable; call once before loading QML.
void registerSettingsQmlModule();

}  // namespace vantrel
