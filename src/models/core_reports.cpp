#include "models/core_reports.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/num_ext.h"
#include "common/text_form.h"

namespace vantrel {

namespace {

// A whole number goes out as an integer, as the core wrote it.
Json numberJson(double v) {
    if (std::trunc(v) == v && std::fabs(v) < 9.0e15) return std::int64_t(v);
    return v;
}

QString shown(double bytes) { return traffic(bytes).show(); }

IpInfo parseIpInfo(const Json& j, const char* ipKey, const char* countryKey) {
    const auto text = [&](const char* key) -> QString {
        if (!j.is_object()) throw FormatError(QStringLiteral("invalid json"));
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) throw FormatError(QStringLiteral("invalid json"));
        return fromStd(it->get<std::string>());
    };
    return IpInfo{text(ipKey), text(countryKey)};
}

}  // namespace

Delay Delay::fromJson(const Json& j) {
    requireJsonObject(j);
    Delay d;
    d.name = jsonRequired<QString>(j, "name");
    d.url = jsonRequired<QString>(j, "url");
    if (const auto value = jsonOptionalNumAsInt(j, "value"))
        d.value = int(std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return d;
}

Json Delay::toJson() const {
    Json j = Json::object();
    j["name"] = toJsonValue(name);
    j["url"] = toJsonValue(url);
    j["value"] = toJsonValue(value);
    return j;
}

QString Delay::toString() const { return RecordText(kTypeName).field("name", name).field("url", url).field("value", value).str(); }

Traffic Traffic::fromJson(const Json& j) {
    requireJsonObject(j);
    return Traffic{jsonField<double>(j, "up", 0), jsonField<double>(j, "down", 0)};
}

Json Traffic::toJson() const {
    Json j = Json::object();
    j["up"] = numberJson(up);
    j["down"] = numberJson(down);
    return j;
}

QString Traffic::toString() const { return RecordText(kTypeName).field("up", up).field("down", down).str(); }

QString Traffic::speedText() const {
    return QStringLiteral("↑ ") + shown(up) + QStringLiteral("/s   ↓ ") + shown(down) + QStringLiteral("/s");
}

QString Traffic::desc() const { return shown(up) + QStringLiteral(" ↑ ") + shown(down) + QStringLiteral(" ↓"); }

IpInfo IpInfo::fromIpCountryJson(const Json& j) { return parseIpInfo(j, "ip", "country"); }
IpInfo IpInfo::fromIpCountryCodeJson(const Json& j) { return parseIpInfo(j, "ip", "country_code"); }
IpInfo IpInfo::fromIpCcJson(const Json& j) { return parseIpInfo(j, "ip", "cc"); }
IpInfo IpInfo::fromQueryCountryCodeJson(const Json& j) { return parseIpInfo(j, "query", "countryCode"); }

QString IpInfo::toString() const { return RecordText(kTypeName).field("ip", ip).field("countryCode", countryCode).str(); }

}  // namespace vantrel
