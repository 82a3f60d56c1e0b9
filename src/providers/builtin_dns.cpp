/*
 * Lays a fixed resolver table over the stored DNS settings. The table is built once and shared by
 * later calls, while withBuiltinDnsPolicy works on its own copy of the settings, so the caller's
 * stay as they were.
 */
#include "providers/builtin_dns.h"

namespace vantrel {

const std::vector<std::pair<QString, QString>>& builtinNameserverPolicy() {
    static const QString resolver = QStringLiteral("https://dns.alidns.com/dns-query");
    // The lambda runs on the first call and uses resolver, which must therefore be initialised
    // before it.
    static const std::vector<std::pair<QString, QString>> table = [] {
        std::vector<std::pair<QString, QString>> t{{QStringLiteral("geosite:private"), resolver}};
        for (const char* domain : {"marlowen.com", "marlowen.net", "marlowen.org", "marlowen.app", "marlowen.io",
                                   "marlowen.cc", "marlowen.co", "marlowen.me", "marlowen.xyz", "marlowen.top",
                                   "marlowen.vip", "marlowen.pro", "marlowen.link", "marlowen.cloud", "marlowen.site",
                                   "marlowen.info"})
            t.emplace_back(QStringLiteral("+.") + QLatin1String(domain), resolver);
        return t;
    }();
    return table;
}

Dns withBuiltinDnsPolicy(Dns dns) {
    OrderedMap<QString, QString> policy = dns.nameserverPolicy;
    // A stored rule for the same key loses to the built-in one; rules under other keys stay.
    for (const auto& [key, value] : builtinNameserverPolicy()) policy.insert_or_assign(key, value);
    dns.nameserverPolicy = std::move(policy);
    dns.fallback.clear();
    return dns;
}

}  // namespace vantrel
