/*
 * Supplies the overwrite pages with their dependencies: an installed set wins, otherwise each call
 * gathers them from the global state and the app's actions. What cannot be reached stays null or
 * empty, so users check before use.
 */
#include "views/overwrite/overwrite_deps.h"

#include "core/actions/app_actions.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

std::optional<OverwriteDeps>& installedDeps() {
    static std::optional<OverwriteDeps> deps;
    return deps;
}

}  // namespace

OverwriteDeps overwriteDeps() {
    if (installedDeps()) return *installedDeps();
    OverwriteDeps deps;
    if (globalState().hasContainer()) deps.container = &globalState().container();
    try {
        AppActions* actions = &appActions();
        deps.autoApply = [actions] { actions->setupAction().autoApplyProfile(); };
        deps.core = &actions->context().core;
    } catch (const std::exception&) {
        // Pictures and tests without the app's actions apply nothing.
    }
    return deps;
}

// Passing nullopt returns to the app's own; models that already took a copy keep it.
void setOverwriteDeps(std::optional<OverwriteDeps> deps) { installedDeps() = std::move(deps); }

}  // namespace vantrel
