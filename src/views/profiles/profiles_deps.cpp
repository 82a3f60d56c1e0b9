/*
 * Gathers the objects and callbacks the profile pages work with. An installed set is used whole;
 * otherwise profilesDeps() builds one from the global state and the app's actions, and parts that
 * are absent stay null, so callers test them before use. Callers receive a copy, so a later
 * setProfilesDeps() does not reach models already built.
 */
#include "views/profiles/profiles_deps.h"

#include "core/actions/app_actions.h"
#include "network/request.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

std::optional<ProfilesDeps>& installedDeps() {
    static std::optional<ProfilesDeps> deps;
    return deps;
}

// Turns a throw from appActions() into null, which profilesDeps() can test.
AppActions* actionsOrNull() {
    try {
        return &appActions();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

ProfilesDeps profilesDeps() {
    if (installedDeps()) return *installedDeps();
    ProfilesDeps deps;
    if (globalState().hasContainer()) deps.container = &globalState().container();
    if (AppActions* actions = actionsOrNull()) {
        deps.action = &actions->profilesAction();
        deps.core = &actions->context().core;
        // Looked up when called: a form still open as the app ends closes after the actions went.
        deps.autoApply = [] {
            if (AppActions* current = actionsOrNull()) current->setupAction().autoApplyProfile();
        };
        deps.preview = [actions](qint64 id) { return actions->setupAction().getProfileWithId(id); };
        if (auto* request = dynamic_cast<Request*>(&actions->context().subscriptions))
            deps.fetchText = [request](QString url) { return request->getTextResponseForUrl(std::move(url)); };
    }
    return deps;
}

void setProfilesDeps(std::optional<ProfilesDeps> deps) { installedDeps() = std::move(deps); }

}  // namespace vantrel
