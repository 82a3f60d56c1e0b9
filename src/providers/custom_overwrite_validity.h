#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "errors/errors.h"
#include "models/clash_config.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "state/family.h"

namespace vantrel {

// Whether a custom overwrite's names exist in its profile: rule targets and
// group members among the targets, providers among the proxy providers.
// Names compare exactly; an empty list is valid, a missing name is not.
bool customOverwriteTargetIsValid(const CustomOverwriteDate& data, const std::optional<QString>& target);
bool customOverwriteProxyProviderIsValid(const CustomOverwriteDate& data, const std::optional<QString>& provider);
bool customOverwriteUseIsValid(const CustomOverwriteDate& data, const std::vector<QString>& use);
bool customOverwriteProxiesIsValid(const CustomOverwriteDate& data, const std::vector<QString>& proxies);
bool customOverwriteGroupIsValid(const CustomOverwriteDate& data, const ProxyGroup& group);

// The validity answers per item that the custom-overwrite editors watch, each
// told only when its answer flips. `source` gives a profile's names (kept
// current from the core's parse of the profile and its custom groups).
class CustomOverwriteValidity {
public:
    using Source = std::function<const Readable<CustomOverwriteDate>&(qint64 profileId)>;
    explicit CustomOverwriteValidity(Source source);

    ComputedFamily<std::pair<qint64, std::optional<QString>>, bool> customOverwriteTargetIsValidProvider;
    ComputedFamily<std::pair<qint64, std::optional<QString>>, bool> customOverwriteProxyProviderIsValidProvider;
    ComputedFamily<std::pair<qint64, std::vector<QString>>, bool> customOverwriteUseIsValidProvider;
    ComputedFamily<std::pair<qint64, std::vector<QString>>, bool> customOverwriteProxiesIsValidProvider;
    ComputedFamily<std::pair<qint64, QString>, bool> customOverwriteGroupIsValidProvider;  // keyed by the group's JSON text

    // The group's answer, by content.
    const Computed<bool>& groupIsValid(qint64 profileId, const ProxyGroup& group);

private:
    Source m_source;
};

// The group or rule an editor sheet works on. It exists only inside the
// sheet: made with the value to edit and gone with the sheet; one made
// without a value raises on every use.
template <typename T>
class EditorState : public Readable<T> {
public:
    using typename Readable<T>::Listener;

    EditorState(QString initError, std::optional<T> initial)
        : m_initError(std::move(initError)), m_cell(initial ? std::make_unique<Cell<T>>(std::move(*initial)) : nullptr) {}

    const T& get() const override { return cell().get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        return cell().listen(std::move(listener), fireImmediately);
    }
    // Stores the edited copy unless it equals the current value.
    template <typename F>
    bool update(F&& builder) {
        return cell().update(std::forward<F>(builder));
    }

private:
    Cell<T>& cell() const {
        if (!m_cell) throw AppError(m_initError);
        return *m_cell;
    }

    QString m_initError;
    std::unique_ptr<Cell<T>> m_cell;
};

class ProxyGroupProvider : public EditorState<ProxyGroup> {
public:
    explicit ProxyGroupProvider(std::optional<ProxyGroup> group = std::nullopt)
        : EditorState(QStringLiteral("Initialization proxyGroupProvider error"), std::move(group)) {}
};

class RuleProvider : public EditorState<Rule> {
public:
    explicit RuleProvider(std::optional<Rule> rule = std::nullopt)
        : EditorState(QStringLiteral("Initialization RuleProvider error"), std::move(rule)) {}
};

}  // namespace vantrel
