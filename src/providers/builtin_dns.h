#pragma once

#include <vector>

#include <QString>

#include "models/dns.h"

namespace vantrel {

// The DNS policy every start lays over the stored one: the service's own
// domains (and the local network) resolved through one DNS-over-HTTPS server.
// These are build settings.
const std::vector<std::pair<QString, QString>>& builtinNameserverPolicy();

// The stored DNS with the built-in policy put in (a built-in key keeps the
// stored key's place, new keys follow in table order) and no fallback servers.
Dns withBuiltinDnsPolicy(Dns dns);

}  // namespace vantrel
