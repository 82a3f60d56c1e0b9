#pragma once

#include <functional>
#include <memory>

#include <QtGlobal>

#include "core/actions/core_facing_providers.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// One profile's names for the custom overwrite, shared by the custom pages
// that are open and parsed again when the first of them opens. None without
// a container or a core.
std::shared_ptr<CustomOverwriteDateProvider> customOverwriteData(const OverwriteDeps& deps, qint64 profileId);

// An editor follows the custom data of its profile: its validity and choices
// change with the lists, its choices also with the profile's configuration.
std::shared_ptr<CustomOverwriteDateProvider> followEditorData(const OverwriteDeps& deps, qint64 profileId,
                                                              Subscriptions& subscriptions,
                                                              std::function<void()> onData,
                                                              std::function<void()> onConfig);

}  // namespace vantrel
