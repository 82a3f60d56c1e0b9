#include "profile_model.h"
#include "text_helpers.h"

#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "home_paths.h"
#include "yaml_json.h"

namespace standin {
namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kDirect = QStringLiteral("DIRECT");
const QString kReject = QStringLiteral("REJECT");



bool flag(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

QStringList textList(const Json& obj, const char* key) {
    QStringList out;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) return out;
    for (const Json& item : *it) out.append(text(item));
    return out;
}

// Built-in outbounds a group may name.
bool isBuiltin(const QString& name) {
    static const QSet<QString> names{kDirect, kReject, QStringLiteral("REJECT-DROP"), QStringLiteral("PASS"),
                                     QStringLiteral("COMPATIBLE")};
    return names.contains(name);
}

QString coreGroupType(const QString& profileType) {
    static const QHash<QString, QString> names{{QStringLiteral("select"), QStringLiteral("Selector")},
                                               {QStringLiteral("url-test"), QStringLiteral("URLTest")},
                                               {QStringLiteral("fallback"), QStringLiteral("Fallback")},
                                               {QStringLiteral("load-balance"), QStringLiteral("LoadBalance")},
                                               {QStringLiteral("relay"), QStringLiteral("Relay")}};
    return names.value(profileType);
}

std::optional<ProxyNode> proxyNode(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    ProxyNode node{field(j, "name"), field(j, "type").toLower(), field(j, "server"), 0};
    if (node.name.isEmpty() || node.type.isEmpty()) return std::nullopt;
    auto port = j.find("port");
    if (port != j.end()) node.port = port->is_number_integer() ? port->get<int>() : text(*port).toInt();
    return node;
}

// The entries of a rule provider's file: its "payload" list, else its lines.
int ruleCount(const QByteArray& content) {
    try {
        const Json doc = yamlToJson(content.toStdString());
        if (doc.is_object() && doc.contains("payload") && doc["payload"].is_array()) return int(doc["payload"].size());
    } catch (const YamlError&) {
    }
    int count = 0;
    for (const QByteArray& line : content.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#')) ++count;
    }
    return count;
}

void loadProviderContent(ProviderState& p, const Json& entry) {
    p.proxies.clear();
    p.count = 0;
    p.updateAt = QDateTime::currentDateTimeUtc();
    if (p.kind == u"inline") {
        const Json payload = entry.value("payload", Json::array());
        if (p.isRule) {
            p.count = payload.is_array() ? int(payload.size()) : 0;
        } else if (payload.is_array()) {
            for (const Json& item : payload)
                if (auto node = proxyNode(item)) p.proxies.append(*node);
            p.count = int(p.proxies.size());
        }
        return;
    }
    if (p.path.isEmpty()) return;
    QFile file(p.path);
    if (!file.open(QIODevice::ReadOnly)) return;  // not fetched yet
    const QByteArray content = file.readAll();
    p.updateAt = QFileInfo(p.path).lastModified().toUTC();
    if (p.isRule) {
        p.count = ruleCount(content);
        return;
    }
    try {
        const Json doc = yamlToJson(content.toStdString());
        if (doc.is_object() && doc.contains("proxies") && doc["proxies"].is_array())
            for (const Json& item : doc["proxies"])
                if (auto node = proxyNode(item)) p.proxies.append(*node);
    } catch (const YamlError&) {
        // A broken cache counts as empty, as the core keeps running without it.
    }
    p.count = int(p.proxies.size());
}

QString validateProviders(const Json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end() || it->is_null()) return {};
    if (!it->is_object()) return QStringLiteral("\"%1\" must be a map").arg(QLatin1String(key));
    for (auto p = it->begin(); p != it->end(); ++p) {
        const QString name = QString::fromStdString(p.key());
        if (!p->is_object()) return QStringLiteral("%1 \"%2\" must be a map").arg(QLatin1String(key), name);
        const QString kind = field(*p, "type");
        if (kind != u"http" && kind != u"file" && kind != u"inline")
            return QStringLiteral("%1 \"%2\": unsupported type \"%3\"").arg(QLatin1String(key), name, kind);
        if (kind == u"http" && field(*p, "url").isEmpty())
            return QStringLiteral("%1 \"%2\": missing \"url\"").arg(QLatin1String(key), name);
    }
    return {};
}

}  // namespace

QString coreProxyType(const QString& profileType) {
    static const QHash<QString, QString> names{
        {QStringLiteral("http"), QStringLiteral("Http")},          {QStringLiteral("socks5"), QStringLiteral("Socks5")},
        {QStringLiteral("ss"), QStringLiteral("Shadowsocks")},     {QStringLiteral("ssr"), QStringLiteral("ShadowsocksR")},
        {QStringLiteral("vmess"), QStringLiteral("Vmess")},        {QStringLiteral("vless"), QStringLiteral("Vless")},
        {QStringLiteral("trojan"), QStringLiteral("Trojan")},      {QStringLiteral("snell"), QStringLiteral("Snell")},
        {QStringLiteral("hysteria"), QStringLiteral("Hysteria")},  {QStringLiteral("hysteria2"), QStringLiteral("Hysteria2")},
        {QStringLiteral("tuic"), QStringLiteral("Tuic")},          {QStringLiteral("wireguard"), QStringLiteral("WireGuard")},
        {QStringLiteral("ssh"), QStringLiteral("Ssh")},            {QStringLiteral("direct"), QStringLiteral("Direct")},
        {QStringLiteral("reject"), QStringLiteral("Reject")},      {QStringLiteral("dns"), QStringLiteral("Dns")}};
    const QString known = names.value(profileType.toLower());
    if (!known.isEmpty()) return known;
    return profileType.left(1).toUpper() + profileType.mid(1);
}

QString ProfileModel::validate(const Json& config) {
    if (config.is_null() || (config.is_object() && config.empty())) return QStringLiteral("config is empty");
    if (!config.is_object()) return QStringLiteral("config must be a map");

    QSet<QString> names;
    const Json proxies = config.value("proxies", Json());
    if (!proxies.is_null() && !proxies.is_array()) return QStringLiteral("\"proxies\" must be a list");
    int index = 0;
    for (const Json& proxy : proxies.is_array() ? proxies : Json::array()) {
        ++index;
        if (!proxy.is_object()) return QStringLiteral("proxy %1 must be a map").arg(index);
        const QString name = field(proxy, "name");
        if (name.isEmpty()) return QStringLiteral("proxy %1: missing \"name\"").arg(index);
        if (field(proxy, "type").isEmpty()) return QStringLiteral("proxy \"%1\": missing \"type\"").arg(name);
        if (names.contains(name) || isBuiltin(name)) return QStringLiteral("proxy \"%1\" is defined twice").arg(name);
        names.insert(name);
    }

    for (const char* key : {"proxy-providers", "rule-providers"})
        if (QString error = validateProviders(config, key); !error.isEmpty()) return error;
    const Json providers = config.value("proxy-providers", Json::object());
    const bool hasProviders = providers.is_object() && !providers.empty();
    if (names.isEmpty() && !hasProviders) return QStringLiteral("no \"proxies\" and no \"proxy-providers\"");

    const Json groups = config.value("proxy-groups", Json());
    if (!groups.is_null() && !groups.is_array()) return QStringLiteral("\"proxy-groups\" must be a list");
    const Json groupList = groups.is_array() ? groups : Json::array();
    index = 0;
    for (const Json& group : groupList) {
        ++index;
        if (!group.is_object()) return QStringLiteral("proxy group %1 must be a map").arg(index);
        const QString name = field(group, "name");
        if (name.isEmpty()) return QStringLiteral("proxy group %1: missing \"name\"").arg(index);
        if (coreGroupType(field(group, "type")).isEmpty())
            return QStringLiteral("proxy group \"%1\": unsupported type \"%2\"").arg(name, field(group, "type"));
        if (names.contains(name) || isBuiltin(name)) return QStringLiteral("proxy group \"%1\" is defined twice").arg(name);
        names.insert(name);
    }
    for (const Json& group : groupList) {
        const QString name = field(group, "name");
        const QStringList members = textList(group, "proxies");
        const QStringList uses = textList(group, "use");
        const bool includesAll = flag(group, "include-all") || flag(group, "include-all-proxies") ||
                                 flag(group, "include-all-providers");
        if (members.isEmpty() && uses.isEmpty() && !includesAll)
            return QStringLiteral("proxy group \"%1\": no \"proxies\" and no \"use\"").arg(name);
        for (const QString& member : members)
            if (!names.contains(member) && !isBuiltin(member))
                return QStringLiteral("proxy group \"%1\": proxy \"%2\" not found").arg(name, member);
        for (const QString& use : uses)
            if (!providers.is_object() || !providers.contains(str(use)))
                return QStringLiteral("proxy group \"%1\": provider \"%2\" not found").arg(name, use);
    }

    const Json rules = config.value("rules", Json());
    if (!rules.is_null()) {
        if (!rules.is_array()) return QStringLiteral("\"rules\" must be a list");
        for (const Json& rule : rules)
            if (!rule.is_string()) return QStringLiteral("every rule must be a text");
    }
    return {};
}

ProfileModel ProfileModel::build(const Json& config, const QString& homeDir) {
    ProfileModel m;
    m.m_config = config;
    m.m_homeDir = homeDir;
    if (auto it = config.find("mixed-port"); it != config.end() && it->is_number_integer()) {
        m.m_hasMixedPort = true;
        m.m_mixedPort = it->get<int>();
    }
    m.m_allowLan = flag(config, "allow-lan");
    if (QString mode = field(config, "mode").toLower(); !mode.isEmpty()) m.m_mode = mode;
    if (QString level = field(config, "log-level"); !level.isEmpty()) m.m_logLevel = level;

    QSet<QString> names;
    for (const Json& item : config.value("proxies", Json::array()))
        if (auto node = proxyNode(item); node && !names.contains(node->name)) {
            names.insert(node->name);
            m.m_proxies.append(*node);
        }
    const qsizetype profileProxies = m.m_proxies.size();

    for (const auto& [key, isRule] : {std::pair{"proxy-providers", false}, std::pair{"rule-providers", true}}) {
        const Json providers = config.value(key, Json::object());
        if (!providers.is_object()) continue;
        for (auto it = providers.begin(); it != providers.end(); ++it) {
            ProviderState p;
            p.name = QString::fromStdString(it.key());
            p.isRule = isRule;
            p.kind = field(*it, "type");
            p.url = field(*it, "url");
            const QString path = field(*it, "path");
            if (!path.isEmpty()) {
                p.path = realPathInsideHome(path, homeDir);
                if (p.path.isEmpty()) throw std::runtime_error("path is not subpath of home directory: " + str(path));
            }
            loadProviderContent(p, *it);
            for (const ProxyNode& node : p.proxies)
                if (!names.contains(node.name)) {
                    names.insert(node.name);
                    m.m_proxies.append(node);
                }
            m.m_providers.append(p);
        }
    }

    std::optional<ProxyGroupState> global;
    for (const Json& item : config.value("proxy-groups", Json::array())) {
        ProxyGroupState g;
        g.name = field(item, "name");
        g.type = coreGroupType(field(item, "type"));
        g.hidden = flag(item, "hidden");
        if (QString url = field(item, "url"); !url.isEmpty()) g.testUrl = url;
        g.icon = field(item, "icon");
        auto add = [&g](const QString& name) {
            if (!g.members.contains(name)) g.members.append(name);
        };
        for (const QString& member : textList(item, "proxies")) add(member);
        for (const QString& use : textList(item, "use"))
            if (const ProviderState* p = m.provider(use))
                for (const ProxyNode& node : p->proxies) add(node.name);
        if (flag(item, "include-all") || flag(item, "include-all-proxies"))
            for (qsizetype i = 0; i < profileProxies; ++i) add(m.m_proxies[i].name);
        if (flag(item, "include-all") || flag(item, "include-all-providers"))
            for (qsizetype i = profileProxies; i < m.m_proxies.size(); ++i) add(m.m_proxies[i].name);
        if (g.name == kGlobal) global = g;
        else m.m_groups.append(g);
    }
    if (!global) {
        // The core's own GLOBAL: every group and proxy, then the built-ins.
        global = ProxyGroupState{kGlobal, QStringLiteral("Selector"), {}, kDirect};
        for (const ProxyGroupState& g : m.m_groups) global->members.append(g.name);
        for (const ProxyNode& node : m.m_proxies) global->members.append(node.name);
        global->members << kDirect << kReject;
    }
    m.m_groups.append(*global);
    return m;
}

ProfileModel ProfileModel::rebuilt() const {
    ProfileModel fresh = build(m_config, m_homeDir);
    for (ProxyGroupState& g : fresh.m_groups)
        if (const ProxyGroupState* old = group(g.name)) g.chosen = old->chosen;
    return fresh;
}

std::optional<QString> ProfileModel::now(const ProxyGroupState& g) const {
    if (!g.chosen.isEmpty() && g.members.contains(g.chosen)) return g.chosen;
    if (g.members.isEmpty()) return std::nullopt;
    return g.members.first();
}

Json ProfileModel::proxiesJson() const {
    Json proxies = Json::object();
    Json all = Json::array();
    auto addGroup = [&](const ProxyGroupState& g) {
        Json members = Json::array();
        for (const QString& member : g.members) members.push_back(str(member));
        const auto current = now(g);
        proxies[str(g.name)] = Json{{"name", str(g.name)},
                                    {"type", str(g.type)},
                                    {"all", members},
                                    {"now", current ? Json(str(*current)) : Json()},
                                    {"hidden", g.hidden},
                                    {"testUrl", g.testUrl ? Json(str(*g.testUrl)) : Json()},
                                    {"icon", str(g.icon)}};
        all.push_back(str(g.name));
    };
    for (qsizetype i = 0; i + 1 < m_groups.size(); ++i) addGroup(m_groups[i]);
    for (const ProxyNode& node : m_proxies) {
        proxies[str(node.name)] = Json{{"name", str(node.name)}, {"type", str(coreProxyType(node.type))}, {"now", nullptr}};
        all.push_back(str(node.name));
    }
    proxies["DIRECT"] = Json{{"name", "DIRECT"}, {"type", "Direct"}};
    proxies["REJECT"] = Json{{"name", "REJECT"}, {"type", "Reject"}};
    all.push_back("DIRECT");
    all.push_back("REJECT");
    addGroup(m_groups.last());
    return Json{{"proxies", proxies}, {"all", all}};
}

QString ProfileModel::select(const QString& groupName, const QString& proxy) {
    ProxyGroupState* g = nullptr;
    for (ProxyGroupState& candidate : m_groups)
        if (candidate.name == groupName) g = &candidate;
    if (!g) return QStringLiteral("proxy group \"%1\" not found").arg(groupName);
    const bool fixable = g->type == u"URLTest" || g->type == u"Fallback";
    if (!fixable && g->type != u"Selector") return QStringLiteral("proxy group \"%1\" is not selectable").arg(groupName);
    if (proxy.isEmpty() && fixable) {
        g->chosen.clear();
        return {};
    }
    if (!g->members.contains(proxy))
        return QStringLiteral("proxy \"%1\" not found in group \"%2\"").arg(proxy, groupName);
    g->chosen = proxy;
    return {};
}

void ProfileModel::applySelections(const Json& selectedMap) {
    if (!selectedMap.is_object()) return;
    for (auto it = selectedMap.begin(); it != selectedMap.end(); ++it)
        if (it->is_string()) select(QString::fromStdString(it.key()), text(*it));  // stale entries are ignored
}

QStringList ProfileModel::route(const QString& start) const {
    QStringList passed;
    QString current = start;
    while (const ProxyGroupState* g = group(current)) {
        if (passed.contains(current)) return QStringList{kDirect} + passed;  // a loop of choices: go direct
        passed.prepend(current);
        const auto next = now(*g);
        if (!next) return QStringList{kDirect} + passed;
        current = *next;
    }
    passed.prepend(current);
    return passed;
}

const ProxyNode* ProfileModel::node(const QString& name) const {
    for (const ProxyNode& n : m_proxies)
        if (n.name == name) return &n;
    return nullptr;
}

const ProxyGroupState* ProfileModel::group(const QString& name) const {
    for (const ProxyGroupState& g : m_groups)
        if (g.name == name) return &g;
    return nullptr;
}

QString ProfileModel::firstGroupName() const {
    return m_groups.size() > 1 ? m_groups.first().name : QString();
}

const ProviderState* ProfileModel::provider(const QString& name) const {
    for (const ProviderState& p : m_providers)
        if (p.name == name) return &p;
    return nullptr;
}

QString ProfileModel::checkProviderContent(const ProviderState& provider, const QByteArray& content) {
    if (provider.isRule) return {};
    Json doc;
    try {
        doc = yamlToJson(content.toStdString());
    } catch (const YamlError& e) {
        return QStringLiteral("yaml: ") + QString::fromUtf8(e.what());
    }
    if (!doc.is_object() || !doc.contains("proxies") || !doc["proxies"].is_array())
        return QStringLiteral("file must have a `proxies` field");
    for (const Json& item : doc["proxies"])
        if (proxyNode(item)) return {};
    return QStringLiteral("file doesn't have any proxy");
}

Json ProfileModel::providerJson(const ProviderState& p) {
    static const QHash<QString, QString> vehicles{{QStringLiteral("http"), QStringLiteral("HTTP")},
                                                  {QStringLiteral("file"), QStringLiteral("File")},
                                                  {QStringLiteral("inline"), QStringLiteral("Inline")}};
    return Json{{"name", str(p.name)},
                {"type", p.isRule ? "Rule" : "Proxy"},
                {"path", p.path.isEmpty() ? Json() : Json(str(p.path))},
                {"count", p.count},
                {"subscription-info", nullptr},
                {"vehicle-type", str(vehicles.value(p.kind, p.kind))},
                {"update-at", str(p.updateAt.toString(Qt::ISODate))}};
}

}  // namespace standin
