/*
 * Checks the names in a custom overwrite against those its profile offers. The free functions hold
 * the rules and work on plain data; the class wraps each rule in a family of computed values keyed
 * by profile id and the item to check. validity() builds those families, using the id to pick the
 * data to watch and the rest of the key as the item.
 */
#include "providers/custom_overwrite_validity.h"

#include <algorithm>

namespace vantrel {

namespace {

// True for an empty list, as all_of is when there is nothing to test.
bool allIn(const OrderedSet<QString>& set, const std::vector<QString>& names) {
    return std::all_of(names.begin(), names.end(), [&](const QString& name) { return set.contains(name); });
}

template <typename K>
using Maker = std::function<std::unique_ptr<Computed<bool>>(const K&)>;

template <typename K>
Maker<K> validity(const CustomOverwriteValidity::Source& source,
                  std::function<bool(const CustomOverwriteDate&, const K&)> test) {
    // Runs once per computed value to be made. The value keeps a reference to what source returns,
    // so that readable must outlive it; test and key are copied in.
    return [source, test](const K& key) {
        const Readable<CustomOverwriteDate>& data = source(key.first);
        return std::make_unique<Computed<bool>>([&data, test, key] { return test(data.get(), key); },
                                                std::initializer_list<const Observable*>{&data});
    };
}

}  // namespace

bool customOverwriteTargetIsValid(const CustomOverwriteDate& data, const std::optional<QString>& target) {
    return target && data.ruleTargets.contains(*target);
}

bool customOverwriteProxyProviderIsValid(const CustomOverwriteDate& data, const std::optional<QString>& provider) {
    return provider && data.proxyProviders.contains(*provider);
}

bool customOverwriteUseIsValid(const CustomOverwriteDate& data, const std::vector<QString>& use) {
    return allIn(data.proxyProviders, use);
}

bool customOverwriteProxiesIsValid(const CustomOverwriteDate& data, const std::vector<QString>& proxies) {
    return allIn(data.ruleTargets, proxies);
}

bool customOverwriteGroupIsValid(const CustomOverwriteDate& data, const ProxyGroup& group) {
    // An absent list counts as empty and so passes. With proxies absent and use holding "a", the
    // answer rests on whether proxyProviders contains "a".
    return customOverwriteProxiesIsValid(data, group.proxies.value_or(std::vector<QString>{})) &&
           customOverwriteUseIsValid(data, group.use.value_or(std::vector<QString>{}));
}

// m_source is declared last and therefore initialised last, so every family has copied source
// before it is moved from.
CustomOverwriteValidity::CustomOverwriteValidity(Source source)
    : customOverwriteTargetIsValidProvider(validity<std::pair<qint64, std::optional<QString>>>(
          source, [](const CustomOverwriteDate& d, const auto& key) { return customOverwriteTargetIsValid(d, key.second); })),
      customOverwriteProxyProviderIsValidProvider(validity<std::pair<qint64, std::optional<QString>>>(
          source,
          [](const CustomOverwriteDate& d, const auto& key) { return customOverwriteProxyProviderIsValid(d, key.second); })),
      customOverwriteUseIsValidProvider(validity<std::pair<qint64, std::vector<QString>>>(
          source, [](const CustomOverwriteDate& d, const auto& key) { return customOverwriteUseIsValid(d, key.second); })),
      customOverwriteProxiesIsValidProvider(validity<std::pair<qint64, std::vector<QString>>>(
          source, [](const CustomOverwriteDate& d, const auto& key) { return customOverwriteProxiesIsValid(d, key.second); })),
      customOverwriteGroupIsValidProvider(validity<std::pair<qint64, QString>>(
          source,
          [](const CustomOverwriteDate& d, const auto& key) {
              // The group travels inside the key as text and is parsed back here, so toJson and
              // fromJson must agree on proxies and use.
              return customOverwriteGroupIsValid(d, ProxyGroup::fromJson(Json::parse(key.second.toStdString())));
          })),
      m_source(std::move(source)) {}

const Computed<bool>& CustomOverwriteValidity::groupIsValid(qint64 profileId, const ProxyGroup& group) {
    // Groups with the same JSON text map to the same key, whichever objects they come from.
    return customOverwriteGroupIsValidProvider({profileId, QString::fromStdString(group.toJson().dump())});
}

}  // namespace vantrel
