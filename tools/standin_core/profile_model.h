#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// What the stand-in runs: the proxies, groups and providers of the applied
// configuration, with the selections made in its groups.

namespace standin {

using Json = nlohmann::ordered_json;

struct ProxyNode {
    QString name;
    QString type;  // the profile's word: "http", "socks5", "ss" …
    QString server;
    int port = 0;
};

struct ProxyGroupState {
    QString name;
    QString type;  // the core's word: "Selector", "URLTest" …
    QStringList members;
    QString chosen;  // a selection or fixed choice; empty when none
    bool hidden = false;
    std::optional<QString> testUrl;
    QString icon;
};

struct ProviderState {
    QString name;
    bool isRule = false;
    QString kind;  // "http", "file" or "inline"
    QString url;
    QString path;  // real path inside home; empty when the provider has no file
    int count = 0;
    QDateTime updateAt;
    QList<ProxyNode> proxies;
};

// The core's word for a proxy type ("ss" → "Shadowsocks").
QString coreProxyType(const QString& profileType);

class ProfileModel {
public:
    // Why the parsed profile cannot run, or "" when it can.
    static QString validate(const Json& config);

    // Builds the model of a validated configuration; provider files are read
    // from inside `homeDir` only. Raises std::runtime_error.
    static ProfileModel build(const Json& config, const QString& homeDir);

    // The getProxies answer.
    Json proxiesJson() const;

    // Selections as a group's user would make them; "" or the reason it failed.
    QString select(const QString& group, const QString& proxy);
    void applySelections(const Json& selectedMap);

    // The member a group uses now, or null when it has none.
    std::optional<QString> now(const ProxyGroupState& group) const;

    // From `start` (a group or proxy name) down to the proxy that carries the
    // traffic: the names passed, the proxy first.
    QStringList route(const QString& start) const;
    const ProxyNode* node(const QString& name) const;
    const ProxyGroupState* group(const QString& name) const;
    QString firstGroupName() const;

    const QList<ProviderState>& providers() const { return m_providers; }
    const ProviderState* provider(const QString& name) const;

    // The same configuration built again (after a provider file changed),
    // keeping the selections.
    ProfileModel rebuilt() const;

    static Json providerJson(const ProviderState& provider);
    // Why content cannot serve as the provider's file ("" when it can): a
    // proxy provider needs a "proxies" list with at least one proxy.
    static QString checkProviderContent(const ProviderState& provider, const QByteArray& content);

    int mixedPort() const { return m_mixedPort; }
    bool allowLan() const { return m_allowLan; }
    QString mode() const { return m_mode; }
    QString logLevel() const { return m_logLevel; }
    bool hasMixedPort() const { return m_hasMixedPort; }

private:
    Json m_config;
    QList<ProxyNode> m_proxies;  // the profile's, then the providers'
    QList<ProxyGroupState> m_groups;  // GLOBAL last
    QList<ProviderState> m_providers;
    QString m_homeDir;
    bool m_hasMixedPort = false;
    int m_mixedPort = 0;
    bool m_allowLan = false;
    QString m_mode = QStringLiteral("rule");
    QString m_logLevel = QStringLiteral("info");
};

}  // namespace standin
