/*
 * Hands out one names provider per container and profile, so pages open together share a single
 * parse. The map holds only weak pointers: the pages own the provider, and it goes with the last
 * of them. followEditorData() adds an editor's two listeners to the same shared provider.
 */
#include "views/overwrite/custom_overwrite_data.h"

#include <map>
#include <tuple>

#include "common/task.h"
#include "providers/app_container.h"

namespace vantrel {

namespace {

struct DataKey {
    AppContainer* container;
    qint64 profileId;
    bool operator<(const DataKey& o) const {
        return std::tie(container, profileId) < std::tie(o.container, o.profileId);
    }
};

}  // namespace

std::shared_ptr<CustomOverwriteDateProvider> customOverwriteData(const OverwriteDeps& deps, qint64 profileId) {
    if (!deps.container || !deps.core) return nullptr;
    static std::map<DataKey, std::weak_ptr<CustomOverwriteDateProvider>> open;
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    // A missing key gets an empty weak pointer here, so lock() gives null and a new provider is
    // made.
    auto& slot = open[DataKey{deps.container, profileId}];
    if (auto shared = slot.lock()) return shared;
    auto made = std::make_shared<CustomOverwriteDateProvider>(*deps.container, *deps.core, profileId);
    slot = made;
    // Not awaited: the provider may be returned before its names are there, so callers listen for
    // changes.
    spawn(made->reload(), QStringLiteral("custom overwrite names"));
    return made;
}

std::shared_ptr<CustomOverwriteDateProvider> followEditorData(const OverwriteDeps& deps, qint64 profileId,
                                                              Subscriptions& subscriptions,
                                                              std::function<void()> onData,
                                                              std::function<void()> onConfig) {
    auto data = customOverwriteData(deps, profileId);
    if (data) {
        subscriptions += data->listenChanges(std::move(onData));
        subscriptions += data->configValue().listenChanges(std::move(onConfig));
    }
    return data;
}

}  // namespace vantrel
