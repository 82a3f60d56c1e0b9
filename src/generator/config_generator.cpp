#include "generator/config_generator.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include "common/background.h"
#include "common/string_ext.h"
#include "common/text_form.h"
#include "generator/json_room.h"
#include "generator/yaml_writer.h"

namespace vantrel {

namespace {

const std::string kSystemDns = "system://";

// A section the generator writes into. A profile without it (or with
// something there that is not a map, which the core could not use either)
// gets an empty one, at the end if the key is new.
Json& mapSection(Json& config, const char* key) {
    Json& section = config[key];
    if (!section.is_object()) section = Json::object();
    return section;
}

// "1.1.1.1, 8.8.8.8" names two servers; "1.1.1.1" or "1.1.1.1, " names one
// and stays exactly as the user wrote it.
Json splitHostsValue(const QString& value) {
    static const QRegularExpression separators(QStringLiteral("[, ;]+"));
    const QStringList parts = value.split(separators, Qt::SkipEmptyParts);
    if (parts.size() >= 2) return toJsonValue(parts);
    return toStd(value);
}

Json splitHostsMap(const OrderedMap<QString, QString>& entries, Json target) {
    for (const auto& [name, value] : entries) target[toStd(name)] = splitHostsValue(value);
    return target;
}

Json portText(const Json& port) {
    if (port.is_string()) return port;
    if (port.is_number_unsigned()) return std::to_string(port.get<std::uint64_t>());
    if (port.is_number_integer()) return std::to_string(port.get<std::int64_t>());
    if (port.is_number_float()) return toStd(textOfDouble(port.get<double>()));
    return dumpJson(port).toStdString();
}

// The core reads sniffer ports as texts only ("443", "8000-9000").
void portsAsTexts(Json& config) {
    const auto sniffer = config.find("sniffer");
    if (sniffer == config.end() || !sniffer->is_object()) return;
    const auto sniff = sniffer->find("sniff");
    if (sniff == sniffer->end() || !sniff->is_object()) return;
    for (Json& protocol : *sniff) {
        if (!protocol.is_object()) continue;
        const auto ports = protocol.find("ports");
        if (ports == protocol.end() || !ports->is_array()) continue;
        for (Json& port : *ports) port = portText(port);
    }
}

// Downloaded providers are cached per profile, under the MD5 of their URL.
void setProviderPaths(Json& config, const char* section, const char* kind, const QString& profilesPath,
                      qint64 profileId) {
    const auto providers = config.find(section);
    if (providers == config.end() || !providers->is_object()) return;
    for (Json& provider : *providers) {
        if (!provider.is_object()) continue;
        const auto type = provider.find("type");
        const auto url = provider.find("url");
        if (type == provider.end() || *type != "http" || url == provider.end() || !url->is_string()) continue;
        const QString path = QStringLiteral("%1/providers/%2/%3/%4")
                                 .arg(profilesPath, QString::number(profileId), QLatin1String(kind),
                                      toMd5(fromStd(url->get<std::string>())));
        provider["path"] = toStd(QDir::toNativeSeparators(path));
    }
}

void setDns(Json& config, const MakeRealProfileState& state) {
    Json& dns = mapSection(config, "dns");
    const auto enable = dns.find("enable");
    const bool profileDnsEnabled = enable != dns.end() && *enable == true;
    if (state.overrideDns || !profileDnsEnabled) {
        Dns record = state.realPatchConfig.dns;
        if (!profileDnsEnabled) record.nameserver << fromStd(kSystemDns);
        Json written = record.toJson();
        written["nameserver-policy"] = splitHostsMap(record.nameserverPolicy, Json::object());
        dns = std::move(written);
    }
    if (!state.appendSystemDns) return;
    Json& nameserver = dns["nameserver"];
    if (nameserver.is_null()) nameserver = Json::array();
    if (!nameserver.is_array()) return;  // not a list the core could read; left as the profile has it
    for (const Json& server : nameserver)
        if (server == kSystemDns) return;
    nameserver.push_back(kSystemDns);
}

bool targetsMatch(const Rule& rule) {
    return rule.ruleTarget && rule.ruleTarget->toUpper() == QStringLiteral("MATCH");
}

// The target of the profile's last "MATCH,<target>" line, searched from the end.
std::optional<QString> profileMatchTarget(const Json& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->is_string()) continue;
        const std::string& line = it->get_ref<const std::string&>();
        // Only a line that starts with the word can parse to MATCH; skip the parse for the rest.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || std::string_view(line).substr(start, 5) != "MATCH") continue;
        try {
            // A fixed id: a new one would come from the id generator, which belongs to the UI thread.
            const Rule rule = Rule::parse(fromStd(line), 0);
            if (rule.ruleAction == RuleAction::MATCH && rule.ruleTarget && !rule.ruleTarget->isEmpty())
                return rule.ruleTarget;
        } catch (const FormatError&) {
            // Not a rule line; the core keeps it as it is and so do we.
        }
    }
    return std::nullopt;
}

Json ruleLines(Json& config, const MakeRealProfileState& state) {
    Json lines = Json::array();
    if (!state.rules.empty()) {
        for (const Rule& rule : state.rules) lines.push_back(toStd(rule.rawValue()));
        return lines;
    }
    Json profileLines = Json::array();
    if (const auto it = config.find("rules"); it != config.end() && it->is_array()) profileLines = std::move(*it);
    if (state.addedRules.empty()) return profileLines;

    std::optional<QString> matchTarget;
    if (std::any_of(state.addedRules.begin(), state.addedRules.end(), targetsMatch))
        matchTarget = profileMatchTarget(profileLines);
    lines.get_ref<Json::array_t&>().reserve(state.addedRules.size() + profileLines.size());
    for (const Rule& rule : state.addedRules) {
        if (matchTarget && targetsMatch(rule)) {
            Rule retargeted = rule;
            retargeted.ruleTarget = matchTarget;
            lines.push_back(toStd(retargeted.rawValue()));
        } else {
            lines.push_back(toStd(rule.rawValue()));
        }
    }
    for (Json& line : profileLines) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

QString GeneratedConfig::toString() const {
    return RecordText(QStringLiteral("GeneratedConfig")).field("a", QString::fromUtf8(a)).field("b", b).str();
}

GeneratedConfig _makeRealProfileTask(MakeRealProfileState state) { return makeRealProfile(state); }

GeneratedConfig makeRealProfile(MakeRealProfileState& state) {
    Json& config = state.rawConfig;
    if (!config.is_object()) config = Json::object();
    makeRoomForKeys(config, 27);  // the most keys the generator adds
    const PatchClashConfig& patch = state.realPatchConfig;

    config["external-controller"] = toStd(enumText(patch.externalController));
    // Carried whether the controller is open or not, so that opening it on the
    // running core later finds the secret already in place.
    if (!state.secret.isEmpty()) config["secret"] = toStd(state.secret);
    config["external-ui"] = "";
    config["interface-name"] = "";
    config["external-ui-url"] = "";
    config["tcp-concurrent"] = patch.tcpConcurrent;
    config["unified-delay"] = patch.unifiedDelay;
    config["ipv6"] = patch.ipv6;
    config["log-level"] = toStd(enumText(patch.logLevel));
    config["port"] = patch.port;
    config["socks-port"] = patch.socksPort;
    config["keep-alive-interval"] = patch.keepAliveInterval;
    config["mixed-port"] = patch.mixedPort;
    config["redir-port"] = patch.redirPort;
    config["tproxy-port"] = patch.tproxyPort;
    config["find-process-mode"] = toStd(enumText(patch.findProcessMode));
    config["allow-lan"] = patch.allowLan;
    config["mode"] = toStd(enumText(patch.mode));

    Json& tun = mapSection(config, "tun");
    tun["enable"] = patch.tun.enable;
    tun["device"] = toStd(patch.tun.device);
    tun["dns-hijack"] = toJsonValue(patch.tun.dnsHijack);
    tun["stack"] = toStd(enumText(patch.tun.stack));
    tun["route-address"] = Json::array();
    tun["auto-route"] = true;

    config["geodata-loader"] = toStd(enumText(patch.geodataLoader));
    portsAsTexts(config);
    mapSection(config, "profile");
    setProviderPaths(config, "proxy-providers", "proxies", state.profilesPath, state.profileId);
    setProviderPaths(config, "rule-providers", "rules", state.profilesPath, state.profileId);
    config["profile"]["store-selected"] = false;
    config["geox-url"] = patch.geoXUrl.toJson();
    config["global-ua"] = toStd(patch.globalUa.value_or(state.defaultUA));

    Json& hosts = mapSection(config, "hosts");
    hosts = splitHostsMap(patch.hosts, std::move(hosts));

    setDns(config, state);

    Json rules = ruleLines(config, state);
    if (!state.proxyGroups.empty()) config["proxy-groups"] = toJsonValue(state.proxyGroups);
    config["rules"] = std::move(rules);

    QByteArray bytes = yaml().encodeUtf8(config);
    QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    return {std::move(bytes), std::move(digest)};
}

QCoro::Task<GeneratedConfig> makeRealProfileTask(MakeRealProfileState state) {
    auto work = [state = std::move(state)]() mutable { return _makeRealProfileTask(std::move(state)); };
    co_return co_await runInBackground(std::move(work));
}

}  // namespace vantrel
