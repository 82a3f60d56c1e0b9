// A profile as the app reads it: the core parses the YAML, and the app takes
// groups, proxies, providers and rules from the parsed form.
#include <stdexcept>

#include "fuzz_support.h"
#include "models/clash_config.h"
#include "tools/standin_core/yaml_json.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json config;
    try {
        config = standin::yamlToJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;  // the core refuses it; the app never sees it
    }
    if (!config.is_object()) return 0;
    // The core hands the rules on under "rule".
    if (const auto rule = config.find("rule"); rule != config.end()) {
        config["rules"] = Json(*rule);
        config.erase("rule");
    }
    try {
        const ClashConfig read = ClashConfig::fromJson(config).withProxyTypeMap();
        fuzz::require(read.proxyTypeMap.size() <= read.proxies.size() + read.proxyGroups.size(),
                      QStringLiteral("type map names more than proxies and groups"));
        (void)read.toJson();
        (void)read.toString();
    } catch (const AppError&) {
    }
    return 0;
}
