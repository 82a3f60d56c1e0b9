#pragma once

#include "core/actions/app_actions.h"
#include "providers/global_state.h"

namespace vantrel {

// The app's state and its setup action, or none in a view drawn without the app.
inline AppContainer* appContainer() { return globalState().containerIfAttached(); }

inline SetupAction* setupAction() {
    AppActions* actions = appActionsIfMade();
    return actions ? &actions->setupAction() : nullptr;
}

}  // namespace vantrel
